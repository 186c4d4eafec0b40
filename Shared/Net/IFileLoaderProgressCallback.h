#pragma once
// Receives the file loader's progress: the text to show and a percentage
// (0 when the total size is not known).

#include "VLString.h"

class IFileLoaderProgressCallback {
public:
    virtual void OnFileLoaderProgress(const VLString& text, int percent) = 0;

protected:
    ~IFileLoaderProgressCallback() = default;
};
