// The process record in shared memory: its bytes at the layout's offsets,
// text fields that never run past their slot, and the installed-program
// lookup against the real registry.
#include "VLFolders.h"
#include "VLProcessRecord.h"
#include "VLSharedMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// memcpy reads a 32-bit value at any byte offset without needing alignment.
uint32_t U32At(const unsigned char* block, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

// Reads one text slot. wcsnlen stops at 260 characters, 520 bytes, which is the slot width used in
// the zero-byte scan, so a slot filled with no terminator does not run into the next one.
std::wstring TextAt(const unsigned char* block, size_t offset)
{
    const wchar_t* text = reinterpret_cast<const wchar_t*>(block + offset);
    return std::wstring(text, wcsnlen(text, 260));
}

// The path of the running test executable, which the record's first text slot must hold. n is the
// number of characters copied.
std::wstring ProgramFile()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, n);
}

// A scratch installations record, removed before and after each test.
class InstallationsRecord : public ::testing::Test {
protected:
    // The lookup reads the real machine registry, so the key is removed before and after; a key
    // that is already missing needs no handling.
    void SetUp() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, VLProcessRecord::kInstallationsKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, VLProcessRecord::kInstallationsKey); }
    void AddInstallation(const wchar_t* name, const wchar_t* path)
    {
        // Each installation is a subkey named after it, with its folder in the Path value.
        std::wstring key = std::wstring(VLProcessRecord::kInstallationsKey) + L"\\" + name;
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr), 0);
        // The size counts the terminating zero, as REG_SZ data should.
        RegSetValueExW(h, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                       static_cast<DWORD>((wcslen(path) + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
    }
};

}  // namespace

TEST(SharedMemory, EmptyNameFailsAndLeavesNothingOpen)
{
    VLSharedMemory block;
    // Succeeds first, so the checks below show that a failed Open also closes what was open.
    ASSERT_TRUE(block.Open(L"VL test block", 64));
    EXPECT_FALSE(block.Open(L"", 64));
    EXPECT_FALSE(block.IsOpen());
    EXPECT_EQ(block.GetData(), nullptr);
}

TEST(SharedMemory, TwoOpensOfOneNameShareTheBytes)
{
    VLSharedMemory a, b;
    ASSERT_TRUE(a.Open(L"VL test shared", 128));
    ASSERT_TRUE(b.Open(L"VL test shared", 128));
    // The second opener finds the block that a created.
    EXPECT_TRUE(b.Existed());
    // Written through one view and read through the other, so both map the same bytes.
    a.GetData()[100] = 0x5A;
    EXPECT_EQ(b.GetData()[100], 0x5A);
}

TEST(ProcessRecord, BlockHoldsTheLayoutsBytes)
{
    VLProcessRecord& record = VLProcessRecord::Get();
    ASSERT_TRUE(record.IsOpen());
    EXPECT_TRUE(record.IsCreatedHere());
    // The block name ends in the process id in parentheses; 4242 shows the format.
    EXPECT_EQ(std::wstring(VLProcessRecord::BlockName(4242).GetString()), L"Velmora Process v22 (4242)");

    record.SetInstallerFlag(true);
    record.SetModuleFolder(L"C:\\Package\\Quenbox\\");
    record.SetProgramFolder(L"C:\\Package\\Quenbox\\");
    record.SetInstallPath(L"C:\\Program Files\\Auralis 22\\", false, true);
    record.SetPortable(true);
    // With portable set, the app-data folder becomes the install path plus "Application Data\", as
    // the check at offset 2090 shows. With portable cleared it becomes empty, as the check at the
    // end of the test shows.
    record.SetAppDataFolderFromInstallPath();
    record.SetMainWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234ABCD)));

    // Read through a second, independent view of the named block.
    VLSharedMemory view;
    // Opens the block by this process's id: a second view of the same shared memory.
    ASSERT_TRUE(VLProcessRecord::ReadOther(GetCurrentProcessId(), view));
    const unsigned char* b = view.GetData();
    EXPECT_EQ(b[0], 1);
    // Text slots start at 2 and lie 522 bytes apart (2, 524, 1046, 1568, 2090). Each is 520 bytes
    // of text followed by 2 bytes that must stay zero.
    EXPECT_EQ(TextAt(b, 2), ProgramFile());
    EXPECT_EQ(TextAt(b, 524), L"C:\\Program Files\\Auralis 22\\");
    EXPECT_EQ(TextAt(b, 1046), L"C:\\Package\\Quenbox\\");
    EXPECT_EQ(TextAt(b, 1568), L"C:\\Package\\Quenbox\\");
    EXPECT_EQ(TextAt(b, 2090), L"C:\\Program Files\\Auralis 22\\Application Data\\");
    EXPECT_EQ(b[2612], 1);
    // The thread id is stored at 2616, just after the installer flag at 2612 and 3 zero bytes.
    EXPECT_EQ(U32At(b, 2616), GetCurrentThreadId());
    EXPECT_EQ(U32At(b, 2620), 0x80000001u);
    EXPECT_EQ(b[2624], 1);
    EXPECT_EQ(U32At(b, 3152), 0x1234ABCDu);
    EXPECT_EQ(U32At(b, 3160), 0xFFFFFFFFu);
    EXPECT_EQ(U32At(b, 3164), 0xFFFFFFFFu);
    EXPECT_EQ(U32At(b, 3168), 99u);
    // Every byte outside the fields is 0.
    const size_t textFields[] = {2, 524, 1046, 1568, 2090};
    // Every byte outside a field must be zero, for example 522–523 after the first slot and
    // 2613–2615 after the flag.
    for (size_t i = 0; i < VLProcessRecord::kBlockSize; ++i) {
        bool inField = i == 0 || i == 2612 || (i >= 2616 && i < 2624) || i == 2624 || (i >= 3152 && i < 3156) ||
                       (i >= 3160 && i < 3172);
        for (size_t f : textFields)
            inField = inField || (i >= f && i < f + 520);
        if (!inField) {
            ASSERT_EQ(b[i], 0) << "byte " << i;
        }
    }
    // The record is one per process and shared by every test here, so portable mode and the window
    // are reset.
    record.SetPortable(false);
    record.SetAppDataFolderFromInstallPath();
    // Read through the view opened earlier, so the change shows at once in shared memory.
    EXPECT_EQ(TextAt(b, 2090), L"");
    record.SetMainWindow(nullptr);
}

TEST(ProcessRecord, LongTextsStayInsideTheirField)
{
    VLProcessRecord& record = VLProcessRecord::Get();
    // 300 characters, more than a slot holds.
    std::wstring longPath(300, L'x');
    record.SetProgramFolder(longPath.c_str());
    record.SetModuleFolder(L"C:\\M\\");
    // Cut to 260 characters, which fill the 520-byte slot with no room for a terminator; this is
    // why readers stop at 260.
    EXPECT_EQ(std::wstring(record.GetProgramFolder().GetString()), std::wstring(260, L'x'));
    EXPECT_EQ(std::wstring(record.GetModuleFolder().GetString()), L"C:\\M\\");  // the neighbour is intact
    // The rest of the slot is cleared, so no tail of the earlier x's shows after the shorter text.
    record.SetProgramFolder(L"C:\\P\\");                                        // a shorter text clears the rest
    EXPECT_EQ(std::wstring(record.GetProgramFolder().GetString()), L"C:\\P\\");
}

// The library starts the product's own programs (the package installer)
// from the installed product's folder: the install path once it is known.
TEST(ProcessRecord, InstallPathIsTheInstalledProductFolder)
{
    VLProcessRecord& record = VLProcessRecord::Get();
    record.SetInstallPath(L"C:\\Program Files\\Auralis 22\\", false, false);
    EXPECT_EQ(std::wstring(VLFolders::GetInstalledProductFolder().GetString()), L"C:\\Program Files\\Auralis 22\\");
    record.SetInstallPath(L"", false, false);  // none known: the program's own folder
    EXPECT_EQ(std::wstring(VLFolders::GetInstalledProductFolder().GetString()),
              std::wstring(VLFolders::GetProgramFolder().GetString()));
}

TEST_F(InstallationsRecord, LookupFindsTheNamedInstallationOrNothing)
{
    // Starts true, to show that the lookup sets it to false even when it finds nothing.
    bool portable = true;
    EXPECT_EQ(std::wstring(VLProcessRecord::FindInstallPath(L"C:\\Elsewhere\\", L"Auralis 22", portable).GetString()),
              L"");
    EXPECT_FALSE(portable);

    AddInstallation(L"Auralis 21", L"C:\\Program Files\\Auralis 21\\");
    AddInstallation(L"Auralis 22", L"C:\\Program Files\\Auralis 22\\");
    struct Case {
        const wchar_t* programFolder;
        const wchar_t* name;
        const wchar_t* want;
    };
    // Names match exactly, letter case included. Without a name, the program folder must lie
    // inside an installation's folder, compared ignoring case. A folder that only shares the start
    // of a name does not match.
    const Case cases[] = {
        {L"C:\\Elsewhere\\", L"Auralis 22", L"C:\\Program Files\\Auralis 22\\"},
        {L"C:\\Elsewhere\\", L"Auralis 21", L"C:\\Program Files\\Auralis 21\\"},
        {L"C:\\Elsewhere\\", L"auralis 22", L""},  // names compare exactly
        {L"C:\\Elsewhere\\", L"Auralis", L""},
        // Without a name: the installation holding the program's folder.
        {L"C:\\Program Files\\Auralis 22\\", L"", L"C:\\Program Files\\Auralis 22\\"},
        {L"c:\\program files\\auralis 21\\Plugins\\", L"", L"C:\\Program Files\\Auralis 21\\"},
        {L"C:\\Program Files\\Auralis 2\\", L"", L""},
        {L"C:\\Elsewhere\\", L"", L""},
    };
    for (const Case& c : cases) {
        // The result uses the registry's spelling, not the program folder's, as the lower-case row
        // shows.
        std::wstring got = VLProcessRecord::FindInstallPath(c.programFolder, c.name, portable).GetString();
        EXPECT_EQ(got, std::wstring(c.want))
            << VLString(c.programFolder).ToUtf8() << " / " << VLString(c.name).ToUtf8();
        // A registry hit never counts as portable.
        EXPECT_FALSE(portable);
    }
}

TEST_F(InstallationsRecord, PortableMarkerBesideTheProgramWins)
{
    AddInstallation(L"Auralis 22", L"C:\\Program Files\\Auralis 22\\");
    const wchar_t* folder = L"C:\\vl-portable-test\\";
    CreateDirectoryW(folder, nullptr);
    std::wstring marker = std::wstring(folder) + VLProcessRecord::kPortableMarker;
    HANDLE h = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    bool portable = false;
    // The folder is given without a trailing backslash and comes back with one. The marker beside
    // the program wins even though the registry names an installation for this name.
    EXPECT_EQ(
        std::wstring(VLProcessRecord::FindInstallPath(L"C:\\vl-portable-test", L"Auralis 22", portable).GetString()),
        L"C:\\vl-portable-test\\");
    EXPECT_TRUE(portable);
    DeleteFileW(marker.c_str());
    RemoveDirectoryW(folder);
}
