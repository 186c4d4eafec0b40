#include "VLReaderHost.h"

#include "VLFolders.h"
#include "VLLog.h"
#include "VLPath.h"
#include "VLProcessRecord.h"

namespace {

template <class Fn>
Fn Entry(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

VLReaderHost& VLReaderHost::Get()
{
    static VLReaderHost s_host;
    return s_host;
}

bool VLReaderHost::LoadLocked(const VLString& folder)
{
    if (m_module)
        return true;
    VLString path = VLPath::AddTrailingBackslash(folder) + ModuleFileName();
    VLUniqueModule module(::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module)
        return false;
    auto version = Entry<VLGetReaderVersionFn>(module.Get(), kVLReaderVersionEntryName);
    auto generic = Entry<VLCreateReaderFn>(module.Get(), kVLGenericReaderEntryName);
    auto internet = Entry<VLCreateReaderFn>(module.Get(), kVLInternetReaderEntryName);
    auto decoding = Entry<VLCreateDecodingReaderFn>(module.Get(), kVLDecodingReaderEntryName);
    if (version == nullptr || generic == nullptr || internet == nullptr || decoding == nullptr ||
        version() < kVLReaderInterfaceVersion) {
        VLLog::WriteFormat(L"VLReaderHost", L"%s is not a usable reader module", path);
        return false;
    }
    m_module = std::move(module);
    m_generic = generic;
    m_internet = internet;
    m_decoding = decoding;
    return true;
}

bool VLReaderHost::Load(const VLString& folder)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return LoadLocked(folder);
}

bool VLReaderHost::EnsureLoaded()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_module)
        return true;
    VLString moduleFolder = VLProcessRecord::Get().GetModuleFolder();
    return (!moduleFolder.IsEmpty() && LoadLocked(moduleFolder)) || LoadLocked(VLFolders::GetProgramFolder());
}

bool VLReaderHost::IsLoaded()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_module.IsValid();
}

VLUniqueReader VLReaderHost::CreateGenericReader(const VLString& pathOrAddress)
{
    if (!EnsureLoaded())
        return VLUniqueReader();
    return VLUniqueReader(m_generic(pathOrAddress));
}

VLUniqueReader VLReaderHost::CreateInternetReader(const VLString& address)
{
    if (!EnsureLoaded())
        return VLUniqueReader();
    return VLUniqueReader(m_internet(address));
}

VLUniqueReader VLReaderHost::CreateDecodingReader(VLUniqueReader& source, const VLString& contentEncoding)
{
    if (!source || !EnsureLoaded())
        return VLUniqueReader();
    IVLReader* decoder = m_decoding(source.Get(), contentEncoding);
    if (decoder != nullptr)
        source.Release();  // the decoder owns it now
    return VLUniqueReader(decoder);
}
