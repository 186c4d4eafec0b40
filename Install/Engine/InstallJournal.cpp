/*
 * Records what an install run creates or moves so that a failed run can be undone. New files and
 * folders go into lists, set-aside folders into pairs of original and held path, and other changes
 * into undo callbacks. Rollback walks each list newest first, then clears them all.
 * DiscardSetAside is the completion path: it deletes the held copies and drops the undo callbacks.
 */
#include "InstallJournal.h"

#include "VLFileSystem.h"
#include "VLLog.h"
#include "VLPath.h"

void CInstallJournal::NoteCreatedFile(const VLString& path)
{
    m_files.Add(path);
}

bool CInstallJournal::CreateFolder(const VLString& folder)
{
    VLString path = VLPath::AddTrailingBackslash(folder);
    if (VLFileSystem::DirectoryExists(path))
        return true;
    // The missing levels, deepest last: they are noted in the order made.
    VLStringArray missing;
    // Walks up from the target until a level exists; the length check stops at a root whose parent
    // is no shorter, so a missing drive cannot loop forever.
    for (VLString level = path; !level.IsEmpty() && !VLFileSystem::DirectoryExists(level);) {
        missing.InsertAt(0, level);
        VLString parent = VLPath::GetFolder(VLPath::RemoveTrailingBackslash(level));
        if (parent.GetLength() >= level.GetLength())
            break;
        level = parent;
    }
    if (!VLFileSystem::EnsureDirectory(path))
        return false;
    // Levels are noted only after creation succeeded, shallowest first, so Rollback's reverse walk
    // removes the deepest first.
    for (int i = 0; i < missing.GetCount(); ++i)
        m_folders.Add(missing[i]);
    return true;
}

void CInstallJournal::NoteSetAside(const VLString& folder, const VLString& heldAt)
{
    m_setAside.Add(folder);
    m_setAside.Add(heldAt);
}

void CInstallJournal::NoteUndo(std::function<void()> undo)
{
    m_undo.push_back(std::move(undo));
}

void CInstallJournal::DiscardSetAside()
{
    // Odd indices hold where each folder was moved; the originals at even indices are left alone.
    for (int i = 1; i < m_setAside.GetCount(); i += 2)
        VLFileSystem::DeleteDirectoryTree(m_setAside[i]);
    m_setAside.RemoveAll();
    m_undo.clear();
}

void CInstallJournal::Fail(const VLString& path, DWORD error, const VLString& text)
{
    VLLog::WriteFormat(L"CInstallJournal::Fail", L"%s", text);
    // Every failure is logged, but only the first one is stored.
    if (m_failed)
        return;
    m_failed = true;
    m_failure.Path = path;
    m_failure.Error = error;
    m_failure.Text = text;
}

int CInstallJournal::Rollback()
{
    int deleted = 0;
    for (int i = m_files.GetCount() - 1; i >= 0; --i) {
        if (VLFileSystem::RemoveFile(m_files[i]))
            ++deleted;
        else if (VLFileSystem::FileExists(m_files[i]))
            VLLog::WriteFormat(L"CInstallJournal::Rollback", L"Could not delete '%s' (error %d)", m_files[i],
                               static_cast<int>(::GetLastError()));
    }
    // Deepest first; a folder that still holds something (a file that was
    // there before, or one that could not be deleted) stays.
    for (int i = m_folders.GetCount() - 1; i >= 0; --i)
        VLFileSystem::RemoveFolder(m_folders[i]);
    VLLog::WriteFormat(L"CInstallJournal::Rollback", L"%d of %d created files and the empty folders removed", deleted,
                       m_files.GetCount());
    // Newest first: a folder set aside inside one set aside later comes
    // back once its parent is back.
    for (int i = m_setAside.GetCount() - 2; i >= 0; i -= 2) {
        const VLString& folder = m_setAside[i];
        // When the original path exists again, for example because it held this run's files that
        // could not be deleted, the held copy is not moved back and stays where it is.
        if (VLFileSystem::DirectoryExists(folder) || !VLFileSystem::MoveFileTo(m_setAside[i + 1], folder))
            VLLog::WriteFormat(L"CInstallJournal::Rollback", L"'%s' stays at '%s'", folder, m_setAside[i + 1]);
    }
    // Undo callbacks run after the files are restored, newest first.
    for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo)
        (*undo)();
    m_undo.clear();
    m_files.RemoveAll();
    m_folders.RemoveAll();
    m_setAside.RemoveAll();
    return deleted;
}

VLString VLSystemErrorText(DWORD error)
{
    wchar_t buffer[512] = {};
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                    buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    // FormatMessageW returns 0 on failure, so the text is empty and the bare "error N" form is
    // used.
    VLString text(buffer, static_cast<int>(length));
    text.TrimRight(L" \r\n.");
    if (text.IsEmpty())
        return VLString::Format(L"error %d", static_cast<int>(error));
    return VLString::Format(L"%s (error %d)", text, static_cast<int>(error));
}
