// VLXmlDocument: construction, loading and replacing the text, and the
// well-formed check. The other parts live in VLXmlDocument*.cpp beside it.
#include "VLXmlDocument.h"

#include "VLFileLoaderText.h"

#include <cstdlib>

VLXmlDocument::VLXmlDocument()
{
    SetText();
    Parse();
}

VLXmlDocument::VLXmlDocument(const VLString& text) : m_text(text)
{
    SetText();
    Parse();
}

void VLXmlDocument::SetText()
{
    m_p = m_text.GetString();
    m_n = static_cast<size_t>(m_text.GetLength());
}

VLXmlDocument::~VLXmlDocument()
{
    for (Record* chunk : m_chunks)
        std::free(chunk);
}

bool VLXmlDocument::Load(const wchar_t* path)
{
    VLString text;
    if (!VLLoadTextFile(path, text))
        return false;
    return SetDoc(text);
}

bool VLXmlDocument::SetDoc(const VLString& text)
{
    m_text = text;
    SetText();
    m_flags &= ~FlagModified;
    Parse();
    return IsWellFormed();
}

bool VLXmlDocument::SetDocView(const wchar_t* text, size_t length)
{
    if (length >= 0x7FFFFFFF)
        length = 0;  // offsets are 32-bit
    m_text.Empty();
    m_p = text ? text : L"";
    m_n = text ? length : 0;
    m_flags &= ~FlagModified;
    Parse();
    return IsWellFormed();
}

const VLString& VLXmlDocument::GetDoc() const
{
    if (m_p != m_text.GetString()) {
        // A view: the text becomes the document's own from here on.
        m_text = VLString(m_p, static_cast<int>(m_n));
        m_p = m_text.GetString();
    }
    return m_text;
}

bool VLXmlDocument::IsWellFormed() const
{
    const Record& doc = Rec(0);
    if (doc.flags & RecNotWellFormed)
        return false;
    return doc.firstChild != 0 && Rec(doc.firstChild).next == 0;
}
