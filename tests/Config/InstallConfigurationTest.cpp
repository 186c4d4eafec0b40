// Install.xml: where it is found, when its settings count, how folder values
// resolve, and the support-file lookup and package collection.

#include "InstallConfiguration.h"
#include "VLFileSystem.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies exactly GetLength() characters into a std::wstring, so gtest can compare the result with
// std::wstring values and print both sides when a check fails.
std::wstring Str(const VLString& s)
{
    return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// A package folder per test: <root>\ holds the parent-folder Install.xml,
// <root>\Setup\ is the installer folder.
class InstallConfigurationTest : public ::testing::Test {
protected:
    // Each test gets its own numbered folder under a shared root. CreateDirectoryW fails on a name
    // that already exists, and that failure is what moves the loop on to the next number, so a
    // folder left by an earlier run is never reused.
    void SetUp() override
    {
        // Process ids repeat across runs under Wine: take the first free name.
        CreateDirectoryW(L"C:\\VLConfigTest", nullptr);
        // The loop ends at the first name that CreateDirectoryW creates. If all 10000 attempts
        // fail, m_root stays empty and the assertion below stops the test.
        for (int i = 0; m_root.empty() && i < 10000; ++i) {
            std::wstring name =
                L"C:\\VLConfigTest\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(i) + L"\\";
            if (CreateDirectoryW(name.c_str(), nullptr))
                m_root = name;
        }
        ASSERT_FALSE(m_root.empty());
        // Load passes this folder on, so the parent-folder Install.xml sits exactly one level
        // above the folder the loader is given.
        m_installer = m_root + L"Setup\\";
        ASSERT_TRUE(CreateDirectoryW(m_installer.c_str(), nullptr));
    }

    // Deletes the numbered folder and everything a test wrote into it. It is skipped when SetUp
    // found no free name.
    void TearDown() override
    {
        if (!m_root.empty())
            VLFileSystem::DeleteDirectoryTree(VLString(m_root.c_str()));
    }

    void MakeFolder(const std::wstring& path) { ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)); }

    // Writes UTF-16 LE with a byte-order mark, as the usual editors do.
    void WriteText(const std::wstring& path, const std::wstring& text)
    {
        // CREATE_ALWAYS truncates an existing file, so a loop can rewrite Install.xml between
        // loads without deleting it first.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        std::wstring bytes = L"\xFEFF" + text;
        DWORD written = 0;
        // The byte count is the character count times two, because wchar_t is two bytes on
        // Windows. The leading U+FEFF is included in that count. The written count is not checked.
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size() * 2), &written, nullptr);
        CloseHandle(file);
    }

    // Builds a small well-formed document: a VLIC root carrying the given version attribute, with
    // one Settings element around the raw settings text. For example, Doc(L"1.0",
    // L"<AllowDowngrade>0</AllowDowngrade>") wraps that single element.
    static std::wstring Doc(const std::wstring& version, const std::wstring& settings)
    {
        return L"<?xml version=\"1.0\"?>\r\n<VLIC version=\"" + version + L"\">\r\n<Settings>\r\n" + settings +
               L"\r\n</Settings>\r\n</VLIC>\r\n";
    }

    // Output slots for LoadInstallConfiguration. allowDowngrade starts as true, which is the value
    // the tests expect whenever no document takes effect.
    struct Result {
        VLStringArray support;
        VLString library;
        VLString media;
        bool allowDowngrade = true;
    };
    // Every load is expected to report success, even with no document or one that is not used. The
    // four outputs go in as one braced aggregate, in the order support, library, media,
    // allowDowngrade.
    Result Load()
    {
        Result r;
        EXPECT_TRUE(
            LoadInstallConfiguration(VLString(m_installer.c_str()), {r.support, r.library, r.media, r.allowDowngrade}));
        return r;
    }

    std::wstring m_root;
    std::wstring m_installer;
};

// With no Install.xml in either folder, the test expects exactly one support folder
// (<installer>\Support\), the library in <installer>\Library\, and no media folder.
TEST_F(InstallConfigurationTest, DefaultsWithoutADocument)
{
    Result r = Load();
    ASSERT_EQ(r.support.GetCount(), 1);
    EXPECT_EQ(Str(r.support[0]), m_installer + L"Support\\");
    EXPECT_EQ(Str(r.library), m_installer + L"Library\\");
    EXPECT_EQ(Str(r.media), L"");
    EXPECT_TRUE(r.allowDowngrade);
}

// If any of these texts were honoured, it would add ..\Extras (which exists) as a second support
// folder and turn downgrades off. A support count of 1 together with true shows the document was
// ignored. The versions "0.9" and "abc" are both rejected.
TEST_F(InstallConfigurationTest, DocumentsThatAreNotUsed)
{
    const std::wstring settings = L"<SupportFiles>..\\Extras</SupportFiles><AllowDowngrade>0</AllowDowngrade>";
    const std::wstring texts[] = {
        Doc(L"0.9", settings),
        Doc(L"abc", settings),
        L"<VLIC><Settings>" + settings + L"</Settings></VLIC>",                    // no version
        L"<Other version=\"1.0\"><Settings>" + settings + L"</Settings></Other>",  // another root
        L"<VLIC version=\"1.0\"><Settings>" + settings + L"</Settings>",           // not well-formed
        L"<VLIC version=\"1.0\">" + settings + L"</VLIC>",                         // no Settings
    };
    // Extras has to exist. Without it, a count of 1 would prove nothing, because folders that are
    // not found are dropped anyway.
    MakeFolder(m_root + L"Extras");
    for (const std::wstring& text : texts) {
        WriteText(m_installer + L"Install.xml", text);
        Result r = Load();
        EXPECT_EQ(r.support.GetCount(), 1);
        EXPECT_TRUE(r.allowDowngrade);
    }
}

// "1", "1.0" and "2.5" are all accepted versions: with each of them, AllowDowngrade 0 takes
// effect.
TEST_F(InstallConfigurationTest, AcceptedVersions)
{
    for (const wchar_t* version : {L"1", L"1.0", L"2.5"}) {
        WriteText(m_installer + L"Install.xml", Doc(version, L"<AllowDowngrade>0</AllowDowngrade>"));
        EXPECT_FALSE(Load().allowDowngrade) << version;
    }
}

TEST_F(InstallConfigurationTest, AllowDowngradeValues)
{
    struct Case {
        const wchar_t* element;
        bool allow;
    };
    // Expected outcomes: "0", "yes" and "true" give false. Other numbers, including " 7" and "-2",
    // give true. An empty or self-closing element keeps true. When the element repeats, only the
    // first occurrence counts.
    const Case cases[] = {
        {L"<AllowDowngrade>0</AllowDowngrade>", false},
        {L"<AllowDowngrade>1</AllowDowngrade>", true},
        {L"<AllowDowngrade> 7</AllowDowngrade>", true},
        {L"<AllowDowngrade>-2</AllowDowngrade>", true},
        {L"<AllowDowngrade>yes</AllowDowngrade>", false},
        {L"<AllowDowngrade>true</AllowDowngrade>", false},
        {L"<AllowDowngrade></AllowDowngrade>", true},
        {L"<AllowDowngrade/>", true},
        {L"<AllowDowngrade>0</AllowDowngrade><AllowDowngrade>1</AllowDowngrade>", false},  // the first wins
    };
    for (const Case& c : cases) {
        WriteText(m_installer + L"Install.xml", Doc(L"1.0", c.element));
        // The element text is printed with the failure, so the failing row can be told apart from
        // the others.
        EXPECT_EQ(Load().allowDowngrade, c.allow) << testing::PrintToString(std::wstring(c.element));
    }
}

TEST_F(InstallConfigurationTest, DocumentBesideTheInstallerWins)
{
    MakeFolder(m_root + L"Extras");
    MakeFolder(m_root + L"Media");
    // This document sits only in the parent folder. Its relative value Media resolves against the
    // parent, giving <root>\Media\.
    WriteText(m_root + L"Install.xml", Doc(L"1.0", L"<BundledMedia>Media</BundledMedia>"));
    // Only in the parent: used, and relative values start from the parent.
    Result parent = Load();
    EXPECT_EQ(Str(parent.media), m_root + L"Media\\");

    // In both places: the installer's own folder wins.
    WriteText(m_installer + L"Install.xml", Doc(L"1.0", L"<SupportFiles>..\\Extras</SupportFiles>"));
    Result both = Load();
    // Index 0 is still the default <installer>\Support\, and the configured folder is appended
    // after it.
    ASSERT_EQ(both.support.GetCount(), 2);
    EXPECT_EQ(Str(both.support[1]), m_root + L"Extras\\");
    EXPECT_EQ(Str(both.media), L"");
}

TEST_F(InstallConfigurationTest, SettingsInAnyOrderAndMissingFolders)
{
    MakeFolder(m_root + L"Extras");
    MakeFolder(m_installer + L"Media");
    const wchar_t* support = L"<SupportFiles>..\\Extras</SupportFiles>";
    const wchar_t* media = L"<BundledMedia>.\\Media\\</BundledMedia>";
    // Both element orders must produce the same result. ".\Media\" resolves against the installer
    // folder, and its trailing backslash does not add a second one.
    for (bool mediaFirst : {false, true}) {
        std::wstring settings = mediaFirst ? std::wstring(media) + support : std::wstring(support) + media;
        WriteText(m_installer + L"Install.xml", Doc(L"1.0", settings));
        Result r = Load();
        ASSERT_EQ(r.support.GetCount(), 2);
        EXPECT_EQ(Str(r.support[1]), m_root + L"Extras\\");
        EXPECT_EQ(Str(r.media), m_installer + L"Media\\");
    }
    // A relative name and an absolute path that both point nowhere are dropped: support keeps only
    // its default, and media stays empty.
    WriteText(m_installer + L"Install.xml",
              Doc(L"1.0", L"<SupportFiles>Nowhere</SupportFiles><BundledMedia>C:\\Nowhere\\</BundledMedia>"));
    Result missing = Load();
    EXPECT_EQ(missing.support.GetCount(), 1);
    EXPECT_EQ(Str(missing.media), L"");

    // Values are used as written: the line breaks and spaces around a name
    // on its own lines are part of it, and no such folder is there.
    WriteText(m_installer + L"Install.xml",
              Doc(L"1.0", L"<SupportFiles>\r\n  ..\\Extras\r\n</SupportFiles><BundledMedia> .\\Media\\ </BundledMedia>"));
    Result untrimmed = Load();
    EXPECT_EQ(untrimmed.support.GetCount(), 1);
    EXPECT_EQ(Str(untrimmed.media), L"");
}

TEST(InstallConfiguration, ResolvesFolderValues)
{
    struct Case {
        const wchar_t* document;
        const wchar_t* value;
        const wchar_t* folder;
    };
    const Case cases[] = {
        {L"C:\\Pkg\\Setup\\Install.xml", L"..\\Extras", L"C:\\Pkg\\Extras\\"},
        {L"C:\\Pkg\\Setup\\..\\Install.xml", L"Extras", L"C:\\Pkg\\Extras\\"},
        {L"C:\\Pkg\\Setup\\Install.xml", L".\\a\\.\\b\\", L"C:\\Pkg\\Setup\\a\\b\\"},
        {L"C:\\Pkg\\Setup\\Install.xml", L"a\\..\\..\\..\\..\\b", L"C:\\b\\"},  // never above the drive
        {L"C:\\Pkg\\Setup\\Install.xml", L"D:\\Media", L"D:\\Media\\"},
        {L"C:\\Pkg\\Setup\\Install.xml", L"\\\\server\\share\\x", L"\\\\server\\share\\x\\"},
        {L"\\\\server\\share\\Setup\\Install.xml", L"..\\Extras", L"\\\\server\\share\\Extras\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Str(ResolveConfigurationFolder(c.document, c.value)), std::wstring(c.folder))
            << testing::PrintToString(std::wstring(c.value));
    }
}

// With false, the lookup returns the name joined to the first folder without checking that the
// file exists. With true, it needs an existing file and returns empty when there is none. An empty
// folder list always gives empty.
TEST_F(InstallConfigurationTest, SupportFileLookupAndPackages)
{
    VLStringArray folders;
    folders.Add((m_installer + L"Support\\").c_str());  // does not exist
    EXPECT_EQ(Str(FindSupportFile(folders, L"dx.exe", false)), m_installer + L"Support\\dx.exe");
    EXPECT_EQ(Str(FindSupportFile(folders, L"dx.exe", true)), L"");
    EXPECT_EQ(Str(FindSupportFile(VLStringArray(), L"dx.exe", false)), L"");

    MakeFolder(m_installer + L"Support");
    MakeFolder(m_root + L"Extras");
    folders.Add((m_root + L"Extras\\").c_str());
    WriteText(m_root + L"Extras\\dx.exe", L"x");
    WriteText(m_root + L"Extras\\b.qbp", L"x");
    WriteText(m_root + L"Extras\\notes.txt", L"x");
    WriteText(m_installer + L"Support\\a.QBP", L"x");
    EXPECT_EQ(Str(FindSupportFile(folders, L"dx.exe", true)), m_root + L"Extras\\dx.exe");

    VLStringArray packages;
    // Collects .qbp files in either letter case (a.QBP and b.qbp), skips notes.txt, and lists them
    // in the order of the folders.
    CollectPackages(folders, packages);
    ASSERT_EQ(packages.GetCount(), 2);
    EXPECT_EQ(Str(packages[0]), m_installer + L"Support\\a.QBP");  // folder order
    EXPECT_EQ(Str(packages[1]), m_root + L"Extras\\b.qbp");
}

}  // namespace
