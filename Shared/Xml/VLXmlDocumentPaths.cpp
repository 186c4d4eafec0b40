// VLXmlDocument positions: path steps and their matching, element and node
// searches, and moving into and out of elements.
#include "VLXmlDocument.h"

// One step of a path: a name or "*", with an optional condition.
struct VLXmlDocument::Step {
    // Left with a null name, zero length and any true, a default Step matches every element;
    // FindPath relies on this when the path is empty.
    const wchar_t* name = nullptr;
    size_t nameLength = 0;
    bool any = true;
    // Index picks the n-th match, which the searching caller counts rather than MatchStep.
    // Attribute needs the named attribute to be present, whatever its value. Child needs a child
    // element of that name.
    enum { None, Index, Attribute, Child } condition = None;
    size_t index = 0;
    const wchar_t* conditionName = nullptr;
    size_t conditionLength = 0;
};

namespace {

// Ends a step name. After the name ParseStep accepts only '[', '/' or the end, so a name followed
// by a space, '=' or ']' makes the step malformed.
bool IsStepEnd(wchar_t c)
{
    return c == 0 || c == L' ' || c == L'=' || c == L'/' || c == L'[' || c == L']';
}

}  // namespace

// Counts the records from the current element up to, but not including, record 0. A top-level
// element gives 1, and no current element gives 0.
int VLXmlDocument::GetLevel() const
{
    int level = 0;
    for (uint32_t r = m_current; r; r = Rec(r).parent)
        ++level;
    return level;
}

// Index conditions pass here; the callers count matches against step.index.
bool VLXmlDocument::MatchStep(uint32_t rec, const Step& step) const
{
    if (!step.any && !NameEquals(rec, step.name, step.nameLength))
        return false;
    if (step.condition == Step::Attribute) {
        size_t vs, vl, end;
        int quote;
        return FindAttribute(rec, step.conditionName, step.conditionLength, vs, vl, end, quote);
    }
    if (step.condition == Step::Child)
        return HasChildNamed(rec, step.conditionName, step.conditionLength);
    return true;
}

// Starts at the sibling after `after`, or at the first child when after is 0, and counts index
// matches from there. With a nonzero after, "[2]" therefore means the second match that follows
// it.
uint32_t VLXmlDocument::SearchLevel(uint32_t parent, uint32_t after, const Step& step) const
{
    size_t count = 0;
    for (uint32_t r = after ? Rec(after).next : Rec(parent).firstChild; r; r = Rec(r).next) {
        if (!MatchStep(r, step))
            continue;
        if (step.condition != Step::Index || ++count == step.index)
            return r;
    }
    return 0;
}

// Searches in document order: from the root when from is 0, otherwise the
// descendants of from and then everything after it.
uint32_t VLXmlDocument::SearchDocumentOrder(uint32_t from, const Step& step) const
{
    // The next record in document order is the first child, else the next sibling, else the next
    // sibling of the nearest ancestor that has one; past the last record it is 0.
    auto nextInOrder = [this](uint32_t r) -> uint32_t {
        if (Rec(r).firstChild)
            return Rec(r).firstChild;
        while (r) {
            if (Rec(r).next)
                return Rec(r).next;
            r = Rec(r).parent;
        }
        return 0;
    };
    size_t count = 0;
    for (uint32_t r = from ? nextInOrder(from) : Rec(0).firstChild; r; r = nextInOrder(r)) {
        if (!MatchStep(r, step))
            continue;
        if (step.condition != Step::Index || ++count == step.index)
            return r;
    }
    return 0;
}

// Resolves the first step among the children of parent that follow after (or, for an absolute
// path, against the root element alone), then each later step among the children of the element
// found so far.
bool VLXmlDocument::FindPath(uint32_t parent, uint32_t after, const wchar_t* path, uint32_t& found) const
{
    Step step;
    if (!path || !*path) {
        found = SearchLevel(parent, after, step);
        return found != 0;
    }
    uint32_t cur;
    const wchar_t* s = path;
    if (*s == L'/') {
        ++s;
        s = ParseStep(s, step);
        if (!s)
            return false;
        // The first step of an absolute path can only name the root element; "/" alone finds it,
        // because its empty step matches any name.
        uint32_t root = Rec(0).firstChild;
        if (!root || !MatchStep(root, step))
            return false;
        cur = root;
    } else {
        s = ParseStep(s, step);
        if (!s)
            return false;
        cur = SearchLevel(parent, after, step);
        if (!cur)
            return false;
    }
    while (*s == L'/') {
        ++s;
        if (!*s)
            break;  // a trailing "/" names the element before it
        // ParseStep sets the condition only when the step has brackets, so without this reset an
        // earlier step's condition would apply here too.
        step = Step();
        s = ParseStep(s, step);
        if (!s)
            return false;
        // Later steps count indexes from the first child: in "a/b[2]", a is the next a after
        // `after` and b is the second b inside it.
        cur = SearchLevel(cur, 0, step);
        if (!cur)
            return false;
    }
    if (*s)
        return false;
    found = cur;
    return true;
}

// Parses one step at path; returns the position after it (at "/" or the end),
// or null when the step is malformed.
const wchar_t* VLXmlDocument::ParseStep(const wchar_t* path, Step& step)
{
    const wchar_t* s = path;
    while (!IsStepEnd(*s))
        ++s;
    step.name = path;
    step.nameLength = static_cast<size_t>(s - path);
    // An empty name or "*" matches any element.
    step.any = step.nameLength == 0 || (step.nameLength == 1 && path[0] == L'*');
    if (*s == L'[') {
        const wchar_t* c = ++s;
        while (*s && *s != L']')
            ++s;
        if (*s != L']')
            return nullptr;
        size_t length = static_cast<size_t>(s - c);
        ++s;
        // Only a condition starting with 1 to 9 is an index, so "[0]" is read as a child named
        // "0", and "[]" adds no condition.
        if (length && *c >= L'1' && *c <= L'9') {
            step.condition = Step::Index;
            size_t value = 0;
            // Digits are read up to the first non-digit, so "[3x]" gives 3. The value stops
            // growing once it reaches 100000000, so a long run of digits cannot overflow.
            for (const wchar_t* d = c; d < c + length && *d >= L'0' && *d <= L'9'; ++d)
                value = value < 100000000 ? value * 10 + size_t(*d - L'0') : value;
            step.index = value;
        } else if (length > 1 && *c == L'@') {
            step.condition = Step::Attribute;
            step.conditionName = c + 1;
            step.conditionLength = length - 1;
        } else if (length) {
            step.condition = Step::Child;
            step.conditionName = c;
            step.conditionLength = length;
        }
    }
    // Anything else before the next "/" is not part of a step we know.
    if (*s && *s != L'/')
        return nullptr;
    return s;
}

// Returns to the document start with no parent, current or child element and no node, so the next
// FindElem searches the top level.
void VLXmlDocument::ResetPos()
{
    m_parent = m_current = m_child = 0;
    m_nodeType = 0;
    m_nodeOffset = m_nodeLength = 0;
}

bool VLXmlDocument::FindElem(const wchar_t* path)
{
    uint32_t found = 0;
    // A "//name" search goes through the descendants of the current element and then everything
    // after it in document order, or through the whole document when there is no current element.
    // Only one step may follow "//".
    if (path && path[0] == L'/' && path[1] == L'/') {
        Step step;
        const wchar_t* end = ParseStep(path + 2, step);
        if (!end || *end)
            return false;
        found = SearchDocumentOrder(m_current, step);
        if (!found)
            return false;
    } else if (!FindPath(m_parent, m_current, path, found)) {
        return false;
    }
    // A path of several steps lands deeper than m_current, so the parent is taken from the record
    // found rather than kept.
    m_current = found;
    m_parent = Rec(found).parent;
    m_child = 0;
    m_nodeType = 0;
    m_nodeOffset = m_nodeLength = 0;
    return true;
}

bool VLXmlDocument::FindChildElem(const wchar_t* path, bool reset)
{
    if (reset)
        m_child = 0;
    // With no current element, moves to the next top-level element first.
    if (!m_current && !FindElem())
        return false;
    uint32_t found = 0;
    if (path && path[0] == L'/')
        return false;  // child searches are relative
    // Searches the current element's children after m_child; reset=true starts again at the first
    // child.
    if (!FindPath(m_current, m_child, path, found))
        return false;
    uint32_t parent = Rec(found).parent;
    if (parent != m_current) {
        // A path of several steps: the position follows it down.
        m_current = parent;
        m_parent = Rec(parent).parent;
    }
    m_child = found;
    m_nodeType = 0;
    m_nodeOffset = m_nodeLength = 0;
    return true;
}

bool VLXmlDocument::IntoElem()
{
    if (!m_current)
        return false;
    m_parent = m_current;
    // With no child selected, m_current becomes 0, so the next FindElem starts at the first child
    // of the element entered.
    m_current = m_child;
    m_child = 0;
    m_nodeType = 0;
    m_nodeOffset = m_nodeLength = 0;
    return true;
}

bool VLXmlDocument::OutOfElem()
{
    if (!m_parent)
        return false;
    // The element being left becomes the child, so a following FindChildElem continues after it.
    m_child = m_current;
    m_current = m_parent;
    m_parent = Rec(m_parent).parent;
    m_nodeType = 0;
    m_nodeOffset = m_nodeLength = 0;
    return true;
}

bool VLXmlDocument::FindNode(int types)
{
    const wchar_t* p = m_p;
    const size_t n = m_n;
    size_t pos, limit = n;
    // Node searches stay inside the parent's content, which runs from the end of its start tag to
    // the start of its end tag. The limit is clamped so it never falls before the end of the start
    // tag.
    if (m_parent) {
        const Record& parent = Rec(m_parent);
        limit = parent.start + parent.length - parent.endLength;
        if (limit < parent.start + parent.startLength)
            limit = parent.start + parent.startLength;
    }
    // Continues after the current node, else after the current element, else after the parent's
    // start tag, else at the document start.
    if (m_nodeLength)
        pos = m_nodeOffset + m_nodeLength;
    else if (m_current)
        pos = Rec(m_current).start + Rec(m_current).length;
    else if (m_parent)
        pos = Rec(m_parent).start + Rec(m_parent).startLength;
    else
        pos = 0;
    Token t;
    while (pos < limit) {
        NextToken(p, limit, pos, t);
        // Reaching an element ends the search without moving the position, so FindNode never steps
        // into or past an element.
        if (t.type == NodeElement)
            return false;
        // End tags are reported as NodeLoneEndTag. types is a bit mask, and 0 accepts any type;
        // NodeFaulty tokens are skipped in every case.
        int type = t.type == NodeEndTag ? int(NodeLoneEndTag) : t.type;
        if (type != NodeFaulty && (types == 0 || (type & types))) {
            m_nodeType = type;
            m_nodeOffset = t.start;
            m_nodeLength = t.end - t.start;
            return true;
        }
        pos = t.end;
    }
    return false;
}
