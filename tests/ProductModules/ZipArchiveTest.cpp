// Zip unpacking: stored and deflated entries written for real, folders kept
// or flattened, and entries that would land outside the target refused
// before anything is written.
#include "VLTestFiles.h"
#include "VLTestZip.h"
#include "ZipArchive.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vltest::DeleteTree;
using vltest::Exists;
using vltest::ReadBytes;
using vltest::WriteBytes;

namespace {

using vltest::MakeZip;
using vltest::ZipEntry;

// Tests zip unpacking in four parts: a table of entry names that CZipArchive::SafeRelativePath
// either turns into a relative Windows path or refuses; real extraction of stored and deflated
// entries, with folders kept or flattened; refusal of archives holding an escaping entry, with
// nothing written; and failure with a non-empty error for damaged or missing archives. Archives
// are built in memory by MakeZip, written under kRoot, then passed to Extract with a target
// folder, a keep-folders flag and an error string. The fixture's tests share kRoot, which is
// recreated before and deleted after each of them.
const std::wstring kRoot = L"C:\\vl-zip-test\\";

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deleting first means files left by an earlier aborted run cannot satisfy or spoil the
        // Exists and ReadBytes checks.
        DeleteTree(kRoot);
        CreateDirectoryW(kRoot.c_str(), nullptr);
    }
    void TearDown() override { DeleteTree(kRoot); }
};

}  // namespace

// A plain TEST without the fixture, because it only checks names and touches no files.
TEST(ZipNames, OnlyNamesInsideTheTargetAreAccepted)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* want;  // nullptr: refused
    };
    // Accepted names use backslashes, lose a trailing slash and drop "." segments, as
    // "./a/./b.txt" becoming "a\b.txt" shows.
    const Case cases[] = {
        {L"a.txt", L"a.txt"},
        {L"Skins/Blue/main.xml", L"Skins\\Blue\\main.xml"},
        {L"Skins/", L"Skins"},
        {L"./a/./b.txt", L"a\\b.txt"},
        {L"../evil.txt", nullptr},
        {L"a/../../evil.txt", nullptr},
        {L"a/../b.txt", nullptr},  // any ".." is refused, even one that stays inside
        {L"/etc/evil", nullptr},
        {L"\\Windows\\evil.dll", nullptr},
        {L"C:\\Windows\\evil.dll", nullptr},
        {L"C:evil.dll", nullptr},
        {L"\\\\server\\share\\evil", nullptr},
        {L"a.txt:stream", nullptr},
        {L"a//b.txt", nullptr},
        {L"...\\evil.txt", nullptr},  // all-dots names Windows may trim
        {L".. /evil.txt", nullptr},
        {L"a/b?.txt", nullptr},
        {L"", nullptr},
        {L".", nullptr},
    };
    for (const Case& c : cases) {
        VLString relative;
        // The output path is compared only when the name is accepted; it is not checked after a
        // refusal.
        const bool ok = CZipArchive::SafeRelativePath(c.name, relative);
        EXPECT_EQ(ok, c.want != nullptr) << VLString(c.name).ToUtf8();
        if (ok && c.want != nullptr) {
            EXPECT_EQ(std::wstring(relative.GetString()), std::wstring(c.want)) << VLString(c.name).ToUtf8();
        }
    }
}

TEST_F(ZipArchiveTest, UnpacksStoredAndDeflatedEntriesKeepingOrFlatteningFolders)
{
    std::string big;
    // Since 7 and 26 share no factor, (i*7)%26 visits every letter before repeating, e.g. i=0
    // gives 'a', i=1 'h' and i=4 'c' (28%26=2).
    for (int i = 0; i < 200000; ++i)
        big += static_cast<char>('a' + (i * 7) % 26);
    // The third field marks the entries written deflated, so both storage methods are covered;
    // "Skins/" is a folder entry with no data.
    const std::string zip = MakeZip({{"readme.txt", "hello", false},
                                     {"Skins/", "", false},
                                     {"Skins/Blue/main.xml", "<QBMS/>", true},
                                     {"Data/big.bin", big, true},
                                     {"Data/empty.txt", "", false}});
    ASSERT_TRUE(WriteBytes(kRoot + L"pack.zip", zip));
    VLString error;
    ASSERT_TRUE(CZipArchive::Extract((kRoot + L"pack.zip").c_str(), (kRoot + L"kept").c_str(), true, error))
        << error.ToUtf8();
    EXPECT_EQ(ReadBytes(kRoot + L"kept\\readme.txt"), "hello");
    EXPECT_EQ(ReadBytes(kRoot + L"kept\\Skins\\Blue\\main.xml"), "<QBMS/>");
    EXPECT_EQ(ReadBytes(kRoot + L"kept\\Data\\big.bin"), big);
    EXPECT_EQ(ReadBytes(kRoot + L"kept\\Data\\empty.txt"), "");

    // Here the target ends in a backslash and the folders flag is false, so files land directly in
    // "flat" and no subfolders are made.
    ASSERT_TRUE(CZipArchive::Extract((kRoot + L"pack.zip").c_str(), (kRoot + L"flat\\").c_str(), false, error))
        << error.ToUtf8();
    EXPECT_EQ(ReadBytes(kRoot + L"flat\\main.xml"), "<QBMS/>");
    EXPECT_EQ(ReadBytes(kRoot + L"flat\\big.bin"), big);
    EXPECT_FALSE(Exists(kRoot + L"flat\\Skins"));
    EXPECT_FALSE(Exists(kRoot + L"flat\\Data"));
}

TEST_F(ZipArchiveTest, RefusesArchivesWithEntriesOutsideTheFolderBeforeWritingAnything)
{
    // Each name escapes in a different way: a parent step, a drive path, a rooted path and a
    // nested parent step.
    for (const char* evil : {"../evil.txt", "C:/vl-zip-test/evil.txt", "/vl-zip-test/evil.txt", "ok/../../evil.txt"}) {
        // The harmless entry comes first: it must not be written either.
        ASSERT_TRUE(WriteBytes(kRoot + L"evil.zip", MakeZip({{"first.txt", "1", false}, {evil, "pwned", true}})));
        VLString error;
        // The target lies two levels below kRoot, so the escaping names would land in "out" or in
        // kRoot itself; both places are checked below.
        EXPECT_FALSE(CZipArchive::Extract((kRoot + L"evil.zip").c_str(), (kRoot + L"out\\inner").c_str(), true, error))
            << evil;
        EXPECT_NE(error.Find(L"outside"), -1) << error.ToUtf8();
        EXPECT_FALSE(Exists(kRoot + L"evil.txt")) << evil;
        EXPECT_FALSE(Exists(kRoot + L"out\\evil.txt")) << evil;
        // first.txt must be missing too, so every name is checked before the first file is
        // written.
        EXPECT_FALSE(Exists(kRoot + L"out\\inner\\first.txt")) << evil;
    }
}

TEST_F(ZipArchiveTest, DamagedArchivesFail)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string truncated = MakeZip({{"a.txt", "some text to pack", true}});
    // Removing 30 bytes cuts into the records at the end of the archive.
    truncated.resize(truncated.size() - 30);
    std::string badData = MakeZip({{"a.txt", std::string(5000, 'x'), true}});
    // The local header is 30 bytes plus the 5-byte name "a.txt", so the data starts at offset 35
    // and offsets 40 and 41 fall inside it.
    badData[40] = static_cast<char>(0xFF);  // inside the deflated data
    badData[41] = static_cast<char>(0xFF);
    const Case cases[] = {
        {"empty file", ""},        {"not a zip", "just some text that is long enough to hold an end record"},
        {"cut short", truncated},  {"wrong checksum", MakeZip({{"a.txt", "data", false, true}})},
        {"damaged data", badData},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(kRoot + L"bad.zip", c.bytes));
        VLString error;
        EXPECT_FALSE(CZipArchive::Extract((kRoot + L"bad.zip").c_str(), (kRoot + L"out").c_str(), true, error))
            << c.what;
        EXPECT_FALSE(error.IsEmpty()) << c.what;
    }
    VLString error;
    // An archive file that does not exist must also fail.
    EXPECT_FALSE(CZipArchive::Extract((kRoot + L"missing.zip").c_str(), (kRoot + L"out").c_str(), true, error));
}
