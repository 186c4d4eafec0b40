// The reader module's entries. Which reader serves an address is decided by
// its scheme: "file://" and plain paths the file system, http(s) and ftp
// WinINet.

#include "DecodingReader.h"
#include "FileReader.h"
#include "InternetReaders.h"

#include <cwchar>

namespace {

bool HasScheme(const wchar_t* address, const wchar_t* scheme)
{
    // A case-insensitive prefix test; an address shorter than the scheme fails at its terminator.
    size_t length = std::wcslen(scheme);
    return _wcsnicmp(address, scheme, length) == 0;
}

IVLReader* CreateInternetReader(const wchar_t* address)
{
    if (HasScheme(address, L"http://") || HasScheme(address, L"https://"))
        return VLNewHttpReader(address);
    if (HasScheme(address, L"ftp://"))
        return VLNewFtpReader(address);
    // Other schemes get no reader, and the caller receives null.
    return nullptr;
}

}  // namespace

extern "C" __declspec(dllexport) int GetVLReaderVersion()
{
    // Reports kVLReaderInterfaceVersion, the reader interface this module's readers implement.
    return kVLReaderInterfaceVersion;
}

extern "C" __declspec(dllexport) IVLReader* CreateInternetReaderDLL(const wchar_t* address)
{
    if (address == nullptr || *address == 0)
        return nullptr;
    return CreateInternetReader(address);
}

extern "C" __declspec(dllexport) IVLReader* CreateGenericReaderDLL(const wchar_t* pathOrAddress)
{
    if (pathOrAddress == nullptr || *pathOrAddress == 0)
        return nullptr;
    if (HasScheme(pathOrAddress, L"file://"))
        return new CFileReader(pathOrAddress);
    if (std::wcsstr(pathOrAddress, L"://") != nullptr)
        return CreateInternetReader(pathOrAddress);
    // Anything without "://" is taken as a local path.
    return new CFileReader(pathOrAddress);
}

extern "C" __declspec(dllexport) IVLReader* CreateDecodingReaderDLL(IVLReader* source, const wchar_t* contentEncoding)
{
    CDecodingReader::Encoding encoding;
    // When this returns null, the source is not taken over and stays the caller's to release.
    if (source == nullptr || !CDecodingReader::Recognise(contentEncoding, encoding))
        return nullptr;
    return new CDecodingReader(source, encoding);
}
