#pragma once
// Walks over a parsed document shared by the XML mutation test and the
// native fuzzing target: every position operation over every element, and a
// signature of the tree to compare an edited document with a fresh parse.

#include "VLXmlDocument.h"

#include <cstddef>
#include <string>
#include <vector>

// Everything a reader does, over the whole document. Returns the elements
// visited by the position walk, which must equal the index's element count.
inline size_t Exercise(VLXmlDocument& doc)
{
    doc.IsWellFormed();
    doc.GetError();
    size_t visited = 0;
    const size_t limit = doc.GetElementCount() + 1;
    doc.ResetPos();
    for (;;) {
        if (doc.FindElem()) {
            if (++visited > limit)
                break;  // a cycle in the index; the caller's count check fails
            doc.GetTagName();
            doc.GetNodeName();
            doc.GetData();
            doc.GetAttrib(L"Name");
            doc.GetAttrib(L"version");
            if (doc.FindNode()) {
                doc.GetNodeName();
                doc.GetData();
            }
            doc.IntoElem();
            continue;
        }
        if (!doc.OutOfElem())
            break;
    }
    // Nodes at the top level.
    doc.ResetPos();
    for (int i = 0; i < 64 && doc.FindNode(); ++i) {
        doc.GetNodeName();
        doc.GetData();
    }
    const wchar_t* const paths[] = {
        L"/*/Settings/SupportFiles",
        L"/*/Package/Action",
        L"//Item[2]",
        L"/*/*[@Name]",
        L"//*[Name]",
        L"/*/MAINFRAME",
        L"//Type[@Name]",
        L"/*/DescriptionTypes/Audio",
        L"Item",
        L"*[3]/x",
    };
    for (const wchar_t* path : paths) {
        doc.GetDataAt(path);
        doc.ResetPos();
        if (doc.FindElem(path)) {
            doc.GetChildData(L"Action");
            doc.FindChildElem(nullptr, true);
            doc.FindChildElem(L"*[2]");
        }
    }
    return visited;
}

// Tag names, data and one attribute of every element in walk order.
inline std::vector<std::wstring> Signature(VLXmlDocument& doc)
{
    std::vector<std::wstring> out;
    doc.ResetPos();
    for (;;) {
        if (doc.FindElem()) {
            VLString name = doc.GetTagName(), data = doc.GetData(), attrib = doc.GetAttrib(L"Mut");
            out.push_back(std::wstring(name.GetString(), name.GetLength()) + L"|" +
                          std::wstring(data.GetString(), data.GetLength()) + L"|" +
                          std::wstring(attrib.GetString(), attrib.GetLength()));
            doc.IntoElem();
            continue;
        }
        if (!doc.OutOfElem())
            break;
        out.push_back(L"^");
    }
    return out;
}
