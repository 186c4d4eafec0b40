// Stand-ins for what the file loader's source names besides the reader: the
// reader module's host hands out the readers of the factory a target sets
// and decodes no content encoding; files, folders and paths beyond the
// in-memory table are not there (the targets load into memory only).

#include "NetStandins.h"
#include "VLFile.h"
#include "VLFileSystem.h"
#include "VLFolders.h"
#include "VLPath.h"
#include "VLReaderHost.h"

#include <atomic>

namespace {
std::atomic<VLCreateReaderFn> g_create{nullptr};
}  // namespace

void FuzzSetReaderFactory(VLCreateReaderFn create)
{
    g_create.store(create);
}

VLReaderHost& VLReaderHost::Get()
{
    static VLReaderHost host;
    return host;
}

VLUniqueReader VLReaderHost::CreateGenericReader(const VLString& pathOrAddress)
{
    VLCreateReaderFn create = g_create.load();
    return VLUniqueReader(create ? create(pathOrAddress.GetString()) : nullptr);
}

VLUniqueReader VLReaderHost::CreateDecodingReader(VLUniqueReader&, const VLString&)
{
    return VLUniqueReader();
}

bool VLFile::Open(const VLString&, bool, bool, int, int, int)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

bool VLFile::Read(void*, DWORD, DWORD* done)
{
    if (done)
        *done = 0;
    return false;
}

bool VLFile::Write(const void*, DWORD, DWORD* done)
{
    if (done)
        *done = 0;
    return false;
}

bool VLFile::Seek(LONGLONG, DWORD, ULONGLONG*)
{
    return false;
}

LONGLONG VLFileSystem::GetFileSize(const VLString&)
{
    return -1;
}

void VLFileSystem::SetRemoteSizeQuery(RemoteSizeQuery) {}

bool VLFileSystem::EnsureDirectory(const VLString&, bool)
{
    return false;
}

bool VLFileSystem::RemoveFile(const VLString&)
{
    return false;
}

VLString VLFileSystem::MakeUniqueFileName(const VLString& path)
{
    return path;
}

bool VLFileSystem::SafeReplaceFile(const VLString&, const VLString&)
{
    return false;
}

VLString VLFolders::GetTempFolder()
{
    return L"C:\\Temp\\";
}

VLString VLPath::GetFolder(const VLString& path)
{
    const int slash = path.ReverseFind(L'\\');
    return slash < 0 ? VLString() : path.Left(slash + 1);
}

VLString VLPath::ToSystemPath(const VLString& path)
{
    return path;
}
