#pragma once
// The loader's access to the product reader module "VLReader.dll": loads it
// once per process (from the module folder unless told otherwise), checks
// its interface version and hands out its readers. The module stays loaded
// until the process ends, since readers may live on any thread.

#include "VLHandle.h"
#include "VLReaderInterface.h"
#include "VLString.h"

#include <mutex>

// Owns one reader of the module: Release when it goes.
struct VLReaderTraits {
    using Type = IVLReader*;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type reader) noexcept { reader->Release(); }
};
using VLUniqueReader = VLUniqueHandle<VLReaderTraits>;

class VLReaderHost {
public:
    static VLReaderHost& Get();

    static const wchar_t* ModuleFileName() { return L"VLReader.dll"; }

    // Loads the module from folder. True when it is loaded (now or before);
    // false when the file cannot be loaded, lacks an entry or serves an
    // older interface.
    bool Load(const VLString& folder);
    // Loaded, or loaded now from the process record's module folder, else
    // from the program's folder.
    bool EnsureLoaded();
    bool IsLoaded();

    // Null when the module is not loaded or has no reader for the path.
    VLUniqueReader CreateGenericReader(const VLString& pathOrAddress);
    VLUniqueReader CreateInternetReader(const VLString& address);
    // Takes source over when it returns a reader; null (source untouched)
    // for an encoding the module cannot decode.
    VLUniqueReader CreateDecodingReader(VLUniqueReader& source, const VLString& contentEncoding);

private:
    VLReaderHost() = default;
    bool LoadLocked(const VLString& folder);

    std::mutex m_lock;
    VLUniqueModule m_module;
    VLCreateReaderFn m_generic = nullptr;
    VLCreateReaderFn m_internet = nullptr;
    VLCreateDecodingReaderFn m_decoding = nullptr;
};
