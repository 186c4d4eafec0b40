// VLXmlDocument tokenizer and parser: the hot scan loop and the helpers it
// inlines stay in this one file.
#include "VLXmlDocument.h"
#include "VLXmlDocumentInternal.h"

#include <cwchar>
#include <string>
#include <vector>

using namespace VLXmlDetail;

namespace {

// ASCII letters, ":", "_" and any unit from 0x7B up can start a name. Digits, "-" and "." cannot,
// so "<1" is reported as an incorrect tag name character.
inline bool IsStartTagChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L':' || c == L'_' || c >= 0x7B;
}

// A power of two, so the hash can be masked instead of taken modulo.
constexpr uint32_t kNameBuckets = 1024;

// Length, first and last unit: cheap, and equal names always share a bucket.
inline uint32_t NameBucket(const wchar_t* name, size_t length, bool ignoreCase)
{
    if (length == 0)
        return 0;
    // Units are folded when case is ignored, so "Item" and "item" fall into the same bucket.
    // Example: "item" gives (4*61 + 105*31 + 109) & 1023 = 3608 & 1023 = 536.
    uint32_t first = ignoreCase ? FoldCase(name[0]) : name[0];
    uint32_t last = ignoreCase ? FoldCase(name[length - 1]) : name[length - 1];
    return (uint32_t(length) * 61u + first * 31u + last) & (kNameBuckets - 1);
}

// First index >= pos of ">", a double or a single quote, or n.
inline size_t FindTagStop(const wchar_t* p, size_t pos, size_t n)
{
    // Compares eight units at a time with SSE2. movemask yields two bits per 16-bit unit, so ctz
    // >> 1 is the unit index. The scalar tail keeps every read below n.
    const __m128i gt = _mm_set1_epi16(L'>');
    const __m128i dq = _mm_set1_epi16(L'"');
    const __m128i sq = _mm_set1_epi16(L'\'');
    while (pos + 8 <= n) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(units, gt),
                                   _mm_or_si128(_mm_cmpeq_epi16(units, dq), _mm_cmpeq_epi16(units, sq)));
        int mask = _mm_movemask_epi8(hit);
        if (mask)
            return pos + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
        pos += 8;
    }
    while (pos < n && p[pos] != L'>' && p[pos] != L'"' && p[pos] != L'\'')
        ++pos;
    return pos;
}

// Index of the first occurrence of the 2- or 3-unit sequence at or after pos,
// or n when there is none.
size_t FindSequence(const wchar_t* p, size_t pos, size_t n, const wchar_t* seq, size_t seqLength)
{
    for (;;) {
        // Jumps from one candidate first unit to the next. If fewer than seqLength units remain,
        // the sequence cannot fit and n is returned.
        pos = FindUnit(p, pos, n, seq[0]);
        if (pos + seqLength > n)
            return n;
        if (std::wmemcmp(p + pos, seq, seqLength) == 0)
            return pos;
        ++pos;
    }
}

void AppendNumber(std::wstring& out, size_t value)
{
    // Digits are produced least significant first, then appended in reverse. The do-while makes 0
    // print as "0". 24 slots hold the 20 digits of the largest 64-bit value.
    wchar_t digits[24];
    int i = 0;
    do {
        digits[i++] = wchar_t(L'0' + value % 10);
        value /= 10;
    } while (value);
    while (i)
        out += digits[--i];
}

}  // namespace

// ---------------------------------------------------------------------------
// Tokenizer

// Start tag at pos ("<" and a name character). Inlined into the parse loop:
// start and end tags are most of the markup.
__attribute__((always_inline)) inline bool VLXmlDocument::ScanStartTag(const wchar_t* p, size_t n, size_t pos, Token& t)
{
    size_t q = NameEnd(p, pos + 1, n);
    t.nameStart = pos + 1;
    t.nameLength = q - (pos + 1);
    // Hops from one ">" or quote to the next. A quote jumps to its matching closing quote, so a
    // ">" inside an attribute value does not end the tag. An unclosed quote or a missing ">" makes
    // the token faulty, running to n.
    for (;;) {
        q = FindTagStop(p, q, n);
        if (q >= n)
            break;
        if (p[q] == L'>') {
            t.type = NodeElement;
            // A "/" directly before the ">" marks an empty element, which Parse never pushes on
            // its stack.
            t.empty = p[q - 1] == L'/';
            t.end = q + 1;
            return true;
        }
        size_t close = FindUnit(p, q + 1, n, p[q]);
        if (close >= n)
            break;
        q = close + 1;
    }
    t.type = NodeFaulty;
    t.end = n;
    t.message = L"%s at offset %d unterminated";
    t.kind = L"Element tag";
    return false;
}

// End tag at pos ("</").
__attribute__((always_inline)) inline bool VLXmlDocument::ScanEndTag(const wchar_t* p, size_t n, size_t pos, Token& t)
{
    size_t q = NameEnd(p, pos + 2, n);
    t.nameStart = pos + 2;
    t.nameLength = q - (pos + 2);
    // Anything between the end tag's name and the first ">" is ignored.
    q = FindUnit(p, q, n, L'>');
    if (q >= n) {
        t.type = NodeFaulty;
        t.end = n;
        t.message = L"%s at offset %d unterminated";
        t.kind = L"Element end tag";
        return false;
    }
    t.type = NodeEndTag;
    t.end = q + 1;
    return true;
}

// Reads the markup token whose "<" is at pos. Returns false when the token
// is faulty (type NodeFaulty); t.message then says why, when there is a
// message. t.end is where the next token starts.
bool VLXmlDocument::NextMarkupToken(const wchar_t* p, size_t n, size_t pos, Token& t, bool inDocType)
{
    t.start = pos;
    t.nameStart = t.nameLength = 0;
    t.empty = false;
    t.message = nullptr;
    t.kind = nullptr;
    auto unterminated = [&](const wchar_t* kind) {
        t.type = NodeFaulty;
        t.end = n;
        t.message = L"%s at offset %d unterminated";
        t.kind = kind;
        return false;
    };
    // A faulty token ends after the next ">", so the parse skips the bad markup and goes on.
    auto incorrect = [&](const wchar_t* kind) {
        t.type = NodeFaulty;
        size_t gt = FindUnit(p, pos + 1, n, L'>');
        t.end = gt < n ? gt + 1 : n;
        t.message = kind ? L"Incorrect %s at offset %d" : nullptr;
        t.kind = kind;
        return false;
    };

    // A "<" that is the last unit of the text.
    if (pos + 1 >= n)
        return unterminated(L"tag");
    wchar_t c = p[pos + 1];
    if (IsStartTagChar(c))
        return ScanStartTag(p, n, pos, t);
    switch (c) {
    case L'/':
        return ScanEndTag(p, n, pos, t);
    case L'?': {
        size_t q = FindSequence(p, pos + 2, n, L"?>", 2);
        if (q >= n)
            return unterminated(L"Processing instruction");
        t.type = NodeProcessingInstruction;
        t.end = q + 2;
        return true;
    }
    case L'!':
        break;
    default:
        return incorrect(L"tag name character");
    }

    if (pos + 2 >= n)
        return unterminated(L"tag");
    wchar_t c2 = p[pos + 2];
    if (c2 == L'-') {
        if (pos + 3 >= n)
            return unterminated(L"Comment");
        if (p[pos + 3] != L'-')
            return incorrect(L"comment tag");
        size_t q = FindSequence(p, pos + 4, n, L"-->", 3);
        if (q >= n)
            return unterminated(L"Comment");
        t.type = NodeComment;
        t.end = q + 3;
        return true;
    }
    // Inside a document type declaration, only "<!E", "<!A" and "<!N" are accepted. Each ends at
    // the first ">", with no handling of quotes.
    if (inDocType) {
        // Markup declarations inside a document type declaration.
        if (c2 == L'E' || c2 == L'A' || c2 == L'N') {
            size_t q = FindUnit(p, pos + 3, n, L'>');
            if (q >= n)
                return unterminated(L"tag");
            t.type = NodeDocType;
            t.end = q + 1;
            return true;
        }
        return incorrect(L"! tag");
    }
    if (c2 == L'[') {
        if (pos + 3 >= n)
            return unterminated(L"CDATA Section");
        // Only "<![C" is checked. The rest of the CDATA opening is not verified before "]]>" is
        // searched for.
        if (p[pos + 3] != L'C')
            return incorrect(L"tag");
        size_t q = FindSequence(p, pos + 3, n, L"]]>", 3);
        if (q >= n)
            return unterminated(L"CDATA Section");
        t.type = NodeCData;
        t.end = q + 3;
        return true;
    }
    // Only the "D" is checked. Each round finds the next "<" and ">". If the ">" comes first, it
    // closes the declaration. Otherwise the "<" is read as nested markup and the scan resumes
    // after it. Example: "<!DOCTYPE r [<!ELEMENT r ANY>]>" reads "<!ELEMENT r ANY>" as nested
    // markup, then finds the final ">" before any "<".
    if (c2 == L'D') {
        const wchar_t* nestedMessage = nullptr;
        const wchar_t* nestedKind = nullptr;
        size_t nestedStart = 0;
        size_t q = pos + 3;
        for (;;) {
            size_t lt = FindUnit(p, q, n, L'<');
            size_t gt = FindUnit(p, q, lt, L'>');
            if (gt < lt) {
                q = gt;
                break;
            }
            if (lt >= n)
                return unterminated(L"Doctype");
            Token nested;
            NextMarkupToken(p, n, lt, nested, true);
            // A nested token that is unterminated (its message starts with "%") makes the whole
            // declaration unterminated. For any other nested fault, the first one is kept and
            // reported at the nested token's offset.
            if (nested.type == NodeFaulty && nested.end >= n && nested.message && nested.message[0] == L'%')
                return unterminated(L"Doctype");
            if (nested.type == NodeFaulty && nested.message && !nestedMessage) {
                nestedMessage = nested.message;
                nestedKind = nested.kind;
                nestedStart = lt;
            }
            q = nested.end;
        }
        t.end = q + 1;
        if (nestedMessage) {
            t.type = NodeFaulty;
            t.message = nestedMessage;
            t.kind = nestedKind;
            t.start = nestedStart;  // the message names the nested token
            return false;
        }
        t.type = NodeDocType;
        return true;
    }
    if (c2 == L'E' || c2 == L'A' || c2 == L'N')
        return incorrect(nullptr);
    return incorrect(L"! tag");
}

// Any token at pos (text or markup).
void VLXmlDocument::NextToken(const wchar_t* p, size_t n, size_t pos, Token& t)
{
    if (p[pos] == L'<') {
        NextMarkupToken(p, n, pos, t, false);
        return;
    }
    t.start = pos;
    // Text runs to the next "<". It is NodeWhitespace unless some unit is not white space.
    t.end = FindUnit(p, pos, n, L'<');
    t.nameStart = t.nameLength = 0;
    t.empty = false;
    t.message = t.kind = nullptr;
    t.type = NodeWhitespace;
    for (size_t i = pos; i < t.end; ++i) {
        if (!IsSpace(p[i])) {
            t.type = NodeText;
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Parser

void VLXmlDocument::Parse()
{
    const wchar_t* p = m_p;
    const size_t n = m_n;
    const bool ignoreCase = (m_flags & FlagIgnoreCase) != 0;

    m_error.Empty();
    ClearIndex();
    // A first guess of one record per 64 units plus 8. NewRecord grows the index by half when it
    // fills.
    ReserveRecords(n / 64 + 8);
    // The index is empty here, so this record gets index 0.
    NewRecord();  // record 0: the document
    m_parent = m_current = m_child = 0;
    m_nodeType = 0;
    m_nodeOffset = m_nodeLength = 0;
    // A capacity of 0 means ReserveRecords could not allocate even one record.
    if (m_capacity == 0)
        return;  // out of memory: not even the document record
    Rec(0).length = static_cast<uint32_t>(n);

    std::vector<OpenElem> stack;
    stack.reserve(6);
    // Open elements chained by name hash, so an end tag finds its start tag
    // (or learns there is none) without walking the whole stack: lone end
    // tags under deep nesting would otherwise cost depth x count.
    std::vector<uint32_t> bucketTop(kNameBuckets, 0);  // stack index + 1
    std::wstring message;
    auto errorOnce = [&](const std::wstring& text) {
        if (m_error.IsEmpty())
            m_error = ToVLString(text);
    };
    auto markFault = [&]() {
        MarkNotWellFormed();
        if (!stack.empty())
            Rec(stack.back().record).flags |= RecError;
    };

    size_t pos = 0;
    Token t;
    while (pos < n) {
        // Text between markup is not tokenized; the parser jumps straight to the next "<".
        if (p[pos] != L'<') {
            pos = FindUnit(p, pos, n, L'<');
            continue;
        }
        t.start = pos;
        t.empty = false;
        t.message = t.kind = nullptr;
        wchar_t next = pos + 1 < n ? p[pos + 1] : 0;
        // Start and end tags go directly to the inlined scanners; the rarer markup goes through
        // NextMarkupToken.
        if (IsStartTagChar(next))
            ScanStartTag(p, n, pos, t);
        else if (next == L'/')
            ScanEndTag(p, n, pos, t);
        else
            NextMarkupToken(p, n, pos, t, false);
        switch (t.type) {
        case NodeElement: {
            uint32_t r = NewRecord();
            // Without a record the element is neither linked nor pushed. Its end tag then finds no
            // start tag.
            if (!r) {
                markFault();
                errorOnce(L"Out of memory");
                break;
            }
            // The parent is the innermost open element, or the document when the stack is empty.
            LinkLast(stack.empty() ? 0 : stack.back().record, r);
            Record& rec = Rec(r);
            rec.start = static_cast<uint32_t>(pos);
            rec.startLength = static_cast<uint32_t>(t.end - pos);
            StoreNameLength(r);
            if (t.empty)
                rec.length = rec.startLength;
            else {
                uint32_t bucket = NameBucket(p + t.nameStart, t.nameLength, ignoreCase);
                stack.push_back({r, static_cast<uint32_t>(t.nameStart), static_cast<uint32_t>(t.nameLength), bucket,
                                 bucketTop[bucket]});
                bucketTop[bucket] = static_cast<uint32_t>(stack.size());
            }
            break;
        }
        case NodeEndTag: {
            size_t k = stack.size();
            // Fast path: the innermost element matches. Otherwise the search walks only the chain
            // of the end tag's bucket. Names are still compared there, because different names can
            // share a bucket.
            if (k && stack[k - 1].nameLength == t.nameLength &&
                NamesEqual(p + stack[k - 1].nameStart, p + t.nameStart, t.nameLength, ignoreCase)) {
                // the usual case: the innermost element ends
            } else {
                k = bucketTop[NameBucket(p + t.nameStart, t.nameLength, ignoreCase)];
            }
            while (k > 0) {
                const OpenElem& open = stack[k - 1];
                if (open.nameLength == t.nameLength &&
                    NamesEqual(p + open.nameStart, p + t.nameStart, t.nameLength, ignoreCase))
                    break;
                k = open.prevSame;
            }
            // An end tag with no open start tag is skipped and leaves the stack unchanged.
            if (k == 0) {
                markFault();
                if (m_error.IsEmpty()) {
                    message.assign(L"No start tag for end tag '");
                    message.append(p + t.nameStart, t.nameLength);
                    message.append(L"' at offset ");
                    AppendNumber(message, pos);
                    errorOnce(message);
                }
                break;
            }
            Record& matched = Rec(stack[k - 1].record);
            // The matched element's length now reaches through its end tag, and endLength is the
            // end tag alone.
            matched.length = static_cast<uint32_t>(t.end - matched.start);
            matched.endLength = static_cast<uint32_t>(t.end - pos);
            if (k < stack.size()) {
                MarkNotWellFormed();
                if (m_error.IsEmpty()) {
                    const OpenElem& top = stack.back();
                    message.assign(L"End tag '");
                    message.append(p + t.nameStart, t.nameLength);
                    message.append(L"' at offset ");
                    AppendNumber(message, pos + 1);
                    message.append(L" does not match start tag '");
                    message.append(p + top.nameStart, top.nameLength);
                    message.append(L"' at offset ");
                    AppendNumber(message, Rec(top.record).start);
                    errorOnce(message);
                }
                // Outermost first, so each child moves up only once.
                for (size_t j = k; j < stack.size(); ++j)
                    CutNotEnded(stack[j].record);
            }
            // From the top down to the matched element, each bucket's previous top is restored. k
            // is at least 1 here, so j stops at k - 1 without wrapping. Example: stack a, b, c
            // closed by "</a>" (k = 1) undoes c, b, then a, and resize leaves the stack empty.
            for (size_t j = stack.size(); j >= k; --j)
                bucketTop[stack[j - 1].bucket] = stack[j - 1].prevSame;
            stack.resize(k - 1);
            break;
        }
        case NodeFaulty:
            markFault();
            if (t.message && m_error.IsEmpty()) {
                std::wstring kind = t.kind ? t.kind : L"";
                message.clear();
                // The token's message is not used as a format; only its first unit chooses between
                // the two wordings. t.start is the nested token's offset when a document type
                // declaration holds the fault.
                if (t.message[0] == L'%') {
                    message = kind;
                    message.append(L" at offset ");
                    AppendNumber(message, t.start);
                    message.append(L" unterminated");
                } else {
                    message = L"Incorrect ";
                    message.append(kind);
                    message.append(L" at offset ");
                    AppendNumber(message, t.start);
                }
                errorOnce(message);
            }
            break;
        default:
            break;
        }
        // Every token's end lies beyond pos, so the loop always moves forward.
        pos = t.end;
    }

    // Elements still open at the end of the text keep only their start tags. Their children move
    // up to become siblings.
    if (!stack.empty()) {
        MarkNotWellFormed();
        if (m_error.IsEmpty()) {
            const OpenElem& top = stack.back();
            message.assign(L"Element '");
            message.append(p + top.nameStart, top.nameLength);
            message.append(L"' at offset ");
            AppendNumber(message, Rec(top.record).start);
            message.append(L" not ended");
            errorOnce(message);
        }
        for (const OpenElem& open : stack)
            CutNotEnded(open.record);
    }

    const Record& doc = Rec(0);
    // These checks assign m_error directly, so they replace any earlier message.
    if (n == 0)
        m_error = VLString(L"Empty document");
    else if (!doc.firstChild)
        m_error = VLString(L"No root element");
    else if (Rec(doc.firstChild).next)
        m_error = VLString(L"Root element has sibling");
}
