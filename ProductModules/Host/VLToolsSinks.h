#pragma once
// The installer's answers from the product tools module: one text sink and
// one list sink for every query.

#include "VLString.h"
#include "VLStringArray.h"
#include "VLToolsInterface.h"

// Takes one text answer; `value` keeps its default when nothing is answered.
struct VLStringSink final : IVLTextSink {
    VLString value;
    VLStringSink() = default;
    explicit VLStringSink(const VLString& initial) : value(initial) {}
    void Set(const wchar_t* text, int length) override
    {
        value = text == nullptr ? VLString() : length < 0 ? VLString(text) : VLString(text, length);
    }
};

// Collects a list answer into an array.
struct VLStringListSink final : IVLListSink {
    VLStringArray& items;
    explicit VLStringListSink(VLStringArray& target) : items(target) {}
    void Add(const wchar_t* text, int length, DWORD) override
    {
        items.Add(text == nullptr ? VLString() : length < 0 ? VLString(text) : VLString(text, length));
    }
};
