// VLXmlDocument text: entity and character references decoded and encoded,
// and the names and data of nodes and elements read from the text.
#include "VLXmlDocument.h"
#include "VLXmlDocumentInternal.h"

#include <cwchar>
#include <string>

using namespace VLXmlDetail;

VLString VLXmlDocument::GetNodeName() const
{
    const wchar_t* p = m_p;
    // With no node selected, the name is the current element's tag name.
    if (!m_nodeLength)
        return GetTagName();
    const size_t end = m_nodeOffset + m_nodeLength;
    switch (m_nodeType) {
    case NodeText:
    case NodeWhitespace:
        return VLString(L"#text");
    case NodeCData:
        return VLString(L"#cdata-section");
    case NodeComment:
        return VLString(L"#comment");
    case NodeProcessingInstruction:
    case NodeLoneEndTag: {
        // Skips the two-character opener "<?" or "</"; the name runs to the first name stop or to
        // the token's end.
        size_t s = m_nodeOffset + 2;
        size_t q = s;
        while (q < end && !IsNameStop(p[q]))
            ++q;
        return VLString(p + s, static_cast<int>(q - s));
    }
    case NodeDocType: {
        size_t s = m_nodeOffset + 9;  // after "<!DOCTYPE"
        // Clamped for a token shorter than "<!DOCTYPE". The name follows any whitespace and ends
        // at whitespace, '[' or '>'.
        if (s > end)
            s = end;
        while (s < end && IsSpace(p[s]))
            ++s;
        size_t q = s;
        while (q < end && !IsSpace(p[q]) && p[q] != L'[' && p[q] != L'>')
            ++q;
        return VLString(p + s, static_cast<int>(q - s));
    }
    default:
        return VLString();
    }
}

VLString VLXmlDocument::GetData() const
{
    const wchar_t* p = m_p;
    if (m_nodeLength) {
        size_t s = m_nodeOffset, e = m_nodeOffset + m_nodeLength;
        // Strips `open` characters from the start and `close` characters from the end; a token
        // shorter than both yields an empty string rather than a reversed range. For
        // "<![CDATA[x]]>", inner(9, 3) gives "x", and for "</a>", inner(2, 1) gives "a".
        auto inner = [&](size_t open, size_t close) {
            size_t a = s + open, b = e >= close ? e - close : s;
            if (a > b)
                a = b;
            if (a > e)
                a = b = e;
            return VLString(p + a, static_cast<int>(b - a));
        };
        switch (m_nodeType) {
        case NodeText:
            // Only text is decoded. CDATA, comment and instruction contents come back as written,
            // and other node types come back as the whole token.
            return DecodeText(p + s, e - s);
        case NodeCData:
            return inner(9, 3);
        case NodeProcessingInstruction:
            return inner(2, 2);
        case NodeComment:
            return inner(4, 3);
        case NodeLoneEndTag:
            return inner(2, 1);
        default:
            return VLString(p + s, static_cast<int>(e - s));
        }
    }
    // With no node selected, returns the current element's data, or an empty string when there is
    // no current element.
    if (!m_current)
        return VLString();
    return ElementData(m_current);
}

VLString VLXmlDocument::ElementData(uint32_t rec) const
{
    const Record& r = Rec(rec);
    // An element with child elements, or without an end tag, has no data.
    if (r.firstChild || r.endLength == 0)
        return VLString();
    const wchar_t* p = m_p;
    size_t s = r.start + r.startLength;
    size_t e = r.start + r.length - r.endLength;
    if (e <= s)
        return VLString();
    // When no '<' appears in the content, the whole content is one text and is decoded at once.
    if (FindUnit(p, s, e, L'<') >= e)
        return DecodeText(p + s, e - s);
    std::wstring out;
    Token t;
    // Mixed content joins the decoded text and whitespace tokens with the raw CDATA contents;
    // comments and processing instructions are left out.
    for (size_t pos = s; pos < e; pos = t.end) {
        NextToken(p, e, pos, t);
        if (t.type == NodeText || t.type == NodeWhitespace) {
            VLString part = DecodeText(p + t.start, t.end - t.start);
            out.append(part.GetString(), static_cast<size_t>(part.GetLength()));
        } else if (t.type == NodeCData) {
            size_t a = t.start + 9, b = t.end - 3;
            if (a < b)
                out.append(p + a, b - a);
        }
    }
    return ToVLString(out);
}

VLString VLXmlDocument::GetChildData(const wchar_t* name)
{
    VLString data;
    // reset=true searches from the first child, whichever child was selected before.
    if (FindChildElem(name, true)) {
        IntoElem();
        data = GetData();
        OutOfElem();
    }
    // Leaves no child selected, so the next FindChildElem starts at the first child again. A name
    // of several steps leaves the position at the parent of the element that was read.
    m_child = 0;
    return data;
}

VLString VLXmlDocument::GetDataAt(const wchar_t* path)
{
    // Resolves the path from the document start; a found element stays as the current position.
    ResetPos();
    if (!FindElem(path))
        return VLString();
    return GetData();
}

VLString VLXmlDocument::DecodeText(const wchar_t* text, size_t length)
{
    // Text without '&' is returned as it is, without running the decoding loop.
    size_t amp = FindUnit(text, 0, length, L'&');
    if (amp >= length)
        return VLString(text, static_cast<int>(length));
    struct Named {
        const wchar_t* name;
        size_t length;
        wchar_t unit;
    };
    // The five predefined entities are matched case-sensitively and only together with their ';'.
    static const Named kNamed[] = {
        {L"lt;", 3, L'<'}, {L"amp;", 4, L'&'}, {L"gt;", 3, L'>'}, {L"apos;", 5, L'\''}, {L"quot;", 5, L'"'},
    };
    std::wstring out;
    out.reserve(length);
    out.append(text, amp);
    size_t i = amp;
    while (i < length) {
        wchar_t c = text[i];
        if (c != L'&') {
            out += c;
            ++i;
            continue;
        }
        size_t rest = length - i - 1;
        const wchar_t* r = text + i + 1;
        bool done = false;
        for (const Named& named : kNamed) {
            if (rest >= named.length && std::wmemcmp(r, named.name, named.length) == 0) {
                out += named.unit;
                i += 1 + named.length;
                done = true;
                break;
            }
        }
        // "&#" takes decimal digits and "&#x" hexadecimal ones, with a lowercase x only. At most
        // seven characters may stand between that prefix and the ';'.
        if (!done && rest >= 1 && r[0] == L'#') {
            size_t j = 1;
            bool hex = rest > 1 && r[1] == L'x';
            if (hex)
                ++j;
            size_t semi = j;
            while (semi < rest && semi - j <= 7 && r[semi] != L';')
                ++semi;
            if (semi < rest && r[semi] == L';' && semi - j <= 7) {
                uint32_t value = 0;
                for (size_t k = j; k < semi; ++k) {
                    wchar_t d = r[k];
                    uint32_t digit;
                    if (d >= L'0' && d <= L'9')
                        digit = d - L'0';
                    else if (hex && d >= L'a' && d <= L'f')
                        digit = d - L'a' + 10;
                    else if (hex && d >= L'A' && d <= L'F')
                        digit = d - L'A' + 10;
                    else
                        break;
                    value = value * (hex ? 16 : 10) + digit;
                }
                // The value is cut to one 16-bit unit; a zero value leaves the reference
                // undecoded.
                value &= 0xFFFF;
                if (value != 0) {
                    out += wchar_t(value);
                    // Steps over the '&', the characters up to the ';' and the ';' itself: for
                    // "&#x41;", semi is 4 and i moves on by 6.
                    i += 1 + semi + 1;
                    done = true;
                }
            }
        }
        // An '&' that starts no known reference is kept as it is.
        if (!done) {
            out += c;
            ++i;
        }
    }
    return ToVLString(out);
}

VLString VLXmlDocument::EncodeText(const wchar_t* text, bool attribute)
{
    std::wstring out;
    // A null text gives an empty string.
    if (!text)
        return VLString();
    for (const wchar_t* s = text; *s; ++s) {
        wchar_t c = *s;
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        // Quotes are escaped only in attribute values.
        case L'\'':
            if (attribute)
                out += L"&apos;";
            else
                out += c;
            break;
        case L'"':
            if (attribute)
                out += L"&quot;";
            else
                out += c;
            break;
        // U+0001 is written as a character reference. Tab, line feed and carriage return pass
        // through, and every other control character below 0x20 becomes '?'.
        case 0x01:
            out += L"&#x1;";
            break;
        case L'\t':
        case L'\n':
        case L'\r':
            out += c;
            break;
        default:
            out += c < 0x20 ? L'?' : c;
            break;
        }
    }
    return ToVLString(out);
}
