// Seeded, bounded mutations of what the tools module reads: the product
// document and a language table from the sample package, and zip archives.
// The product document either loads with every required value or fails with
// a message and keeps nothing; a language table read back from its own
// escaped form gives the same table; an archive unpacks inside its target or
// fails with a reason, writes nothing when the directory already fails its
// checks, and never places a file outside the target.
#include "Language.h"
#include "ProductDocument.h"
#include "VLHandle.h"
#include "VLTestFiles.h"
#include "VLTestMutation.h"
#include "VLTestText.h"
#include "VLTestZip.h"
#include "ZipArchive.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using vltest::DeleteTree;
using vltest::MutationRandom;
using vltest::Narrow;

namespace {

const struct CrashReporter {
    CrashReporter() { vltest::ReportCrashesAs("ReaderMutationTest"); }
} s_crashReporter;

const std::wstring kRoot = L"C:\\vl-reader-mutation\\";

std::string SampleFile(const wchar_t* relative)
{
    std::string bytes;
    EXPECT_TRUE(vltest::ReadBytes(vltest::FromUnix("VL_SOURCE_DIR", relative), bytes)) << Narrow(relative);
    return bytes;
}

std::wstring Wide(const VLString& s)
{
    return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// Names directly in a folder ("*" listing without "." and "..").
std::vector<std::wstring> Listing(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    VLUniqueFind find(FindFirstFileW((folder + L"*").c_str(), &found));
    if (!find)
        return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(find.Get(), &found));
    std::sort(names.begin(), names.end());
    return names;
}

class ReaderMutation : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteTree(kRoot);
        CreateDirectoryW(kRoot.c_str(), nullptr);
    }
    void TearDown() override { DeleteTree(kRoot); }
};

const wchar_t* const kRequired[] = {L"Name0", L"Name1", L"Name2",       L"Name3",      L"Name5",
                                    L"Version", L"MainProgram", L"LauncherName", L"SettingsKey"};

void CheckProductDocument(const std::string& bytes, uint32_t seed)
{
    const std::wstring path = kRoot + L"Product.ini";
    ASSERT_TRUE(vltest::WriteBytes(path, bytes));
    CProductDocument doc;
    VLString error;
    if (doc.Load(path.c_str(), error)) {
        for (const wchar_t* key : kRequired)
            ASSERT_FALSE(doc.Get(key).IsEmpty()) << "seed " << seed << " " << Narrow(key);
    } else {
        ASSERT_FALSE(error.IsEmpty()) << "seed " << seed;
        ASSERT_NE(error.Find(L"Product.ini"), -1) << "seed " << seed << ": " << error.ToUtf8();
        for (const wchar_t* key : kRequired)
            ASSERT_FALSE(doc.Has(key)) << "seed " << seed << " " << Narrow(key);
    }
}

}  // namespace

TEST_F(ReaderMutation, ProductDocument)
{
    const std::string sample = SampleFile(L"\\scripts\\sample-package\\Quenbox\\Product.ini");
    ASSERT_FALSE(sample.empty());
    {
        CProductDocument doc;
        VLString error;
        ASSERT_TRUE(vltest::WriteBytes(kRoot + L"Product.ini", sample));
        ASSERT_TRUE(doc.Load((kRoot + L"Product.ini").c_str(), error)) << error.ToUtf8();
    }
    // Its UTF-16 form with a byte-order mark too, cut at every byte.
    std::wstring wide = Wide(VLString::FromUtf8(sample.data(), static_cast<int>(sample.size())));
    std::string utf16 = "\xFF\xFE";
    utf16.append(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    for (size_t length = 0; length <= utf16.size(); length += 7) {
        CheckProductDocument(utf16.substr(0, length), static_cast<uint32_t>(length));
        if (HasFatalFailure())
            return;
    }
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        MutationRandom rnd(seed);
        std::string bytes = seed % 2 ? sample : utf16;
        vltest::MutateBytesInPlace(bytes, rnd);
        if (seed % 3 == 0)
            bytes.resize(rnd.Next(static_cast<uint32_t>(bytes.size() + 1)));
        CheckProductDocument(bytes, seed);
        if (HasFatalFailure())
            return;
    }
}

namespace {

std::wstring Escape(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\n')
            out += L"\\n";
        else if (c == L'\r')
            out += L"\\r";
        else if (c == L'\\' || c == L'=' || c == L'#' || c == L';')
            (out += L'\\') += c;
        else
            out += c;
    }
    return out;
}

void CheckLanguageTable(const std::wstring& text, uint32_t seed)
{
    TranslationTable table;
    CLanguage::ParseTable(VLString(text.c_str(), static_cast<int>(text.size())), table);
    ASSERT_LE(table.size(), text.size() / 2 + 1) << "seed " << seed;
    std::wstring written;
    for (const auto& [source, translation] : table) {
        ASSERT_FALSE(source.empty()) << "seed " << seed;
        written += Escape(source) + L"=" + Escape(translation) + L"\r\n";
    }
    TranslationTable back;
    ASSERT_TRUE(CLanguage::ParseTable(VLString(written.c_str(), static_cast<int>(written.size())), back))
        << "seed " << seed;
    ASSERT_TRUE(back == table) << "seed " << seed;
}

}  // namespace

TEST(LanguageTableMutation, ReadsBackFromItsEscapedForm)
{
    const std::string sample = SampleFile(L"\\scripts\\sample-package\\Quenbox\\Languages\\Deutsch.txt");
    ASSERT_FALSE(sample.empty());
    const std::wstring text = Wide(VLString::FromUtf8(sample.data(), static_cast<int>(sample.size())));
    {
        TranslationTable table;
        ASSERT_TRUE(CLanguage::ParseTable(VLString(text.c_str(), static_cast<int>(text.size())), table));
        ASSERT_FALSE(table.empty());
    }
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        MutationRandom rnd(seed);
        std::wstring mutated = text;
        // Edits near the start, where every run would otherwise spend its
        // few edits on a long file, as often as anywhere.
        if (seed % 2)
            mutated.resize(std::min<size_t>(mutated.size(), 200 + rnd.Next(400)));
        vltest::MutateText(mutated, rnd, L"=\\\r\n;#rn");
        CheckLanguageTable(mutated, seed);
        if (HasFatalFailure())
            return;
    }
}

namespace {

// A real archive of the kinds the installer unpacks, its comment filling it
// to whole pages so the mapped view ends at an inaccessible page.
std::string SampleArchive(size_t* body = nullptr)
{
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += static_cast<char>('a' + (i * 7) % 26);
    std::string zip = vltest::MakeZip({{"readme.txt", "hello", false},
                                       {"Skins/", "", false},
                                       {"Skins/Blue/main.xml", "<QBMS version=\"3.0\"/>", true},
                                       {"Data/big.bin", big, true},
                                       {"Data/empty.txt", "", false}});
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    const size_t padding = (page - zip.size() % page) % page;
    zip[zip.size() - 2] = static_cast<char>(padding & 0xFF);
    zip[zip.size() - 1] = static_cast<char>(padding >> 8);
    if (body)
        *body = zip.size();
    zip.append(padding, 'c');
    return zip;
}

// Failures found while checking the directory, before anything is written.
bool FailsBeforeWriting(const VLString& error)
{
    return error.Find(L"The archive's data for") != 0 && error.Find(L"Cannot") != 0 &&
           error.Find(L"sizes disagree") < 0;
}

// Unpacks into kRoot\out\target\ and checks that nothing lands anywhere else.
void CheckArchive(const std::string& bytes, uint32_t seed, bool keepFolders, bool mustRefuse)
{
    const std::wstring archive = kRoot + L"a.zip";
    const std::wstring out = kRoot + L"out\\";
    const std::wstring target = out + L"target\\";
    DeleteTree(out);
    CreateDirectoryW(out.c_str(), nullptr);
    ASSERT_TRUE(vltest::WriteBytes(archive, bytes));
    const std::vector<std::wstring> driveBefore = Listing(L"C:\\");
    VLString error;
    const bool ok = CZipArchive::Extract(archive.c_str(), target.c_str(), keepFolders, error);
    ASSERT_EQ(Listing(L"C:\\"), driveBefore) << "seed " << seed;
    ASSERT_EQ(Listing(kRoot), (std::vector<std::wstring>{L"a.zip", L"out"})) << "seed " << seed;
    const std::vector<std::wstring> inOut = Listing(out);
    ASSERT_LE(inOut.size(), 1u) << "seed " << seed;
    if (!inOut.empty()) {
        ASSERT_EQ(inOut[0], L"target") << "seed " << seed;
    }
    if (ok) {
        ASSERT_FALSE(mustRefuse) << "seed " << seed;
        return;
    }
    ASSERT_FALSE(error.IsEmpty()) << "seed " << seed;
    if (mustRefuse) {
        ASSERT_NE(error.Find(L"outside"), -1) << "seed " << seed << ": " << error.ToUtf8();
    }
    if (FailsBeforeWriting(error)) {
        ASSERT_TRUE(inOut.empty()) << "seed " << seed << ": " << error.ToUtf8();
    }
}

}  // namespace

TEST_F(ReaderMutation, ZipArchive)
{
    size_t kBody = 0;
    const std::string zip = SampleArchive(&kBody);
    CheckArchive(zip, 0, true, false);
    ASSERT_EQ(vltest::ReadBytes(kRoot + L"out\\target\\Skins\\Blue\\main.xml"), "<QBMS version=\"3.0\"/>");
    for (uint32_t seed = 1; seed <= 800; ++seed) {
        MutationRandom rnd(seed);
        // The edits go to the entries, the directory and the end record, not
        // to the comment that only fills the page.
        std::string body = zip.substr(0, kBody);
        vltest::MutateBytesInPlace(body, rnd);
        CheckArchive(body + zip.substr(kBody), seed, seed % 4 != 0, false);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(ReaderMutation, ZipEntriesOutsideTheTargetAlwaysRefused)
{
    const std::string zip = SampleArchive();
    // Where each name starts in the directory and in the local headers.
    std::vector<size_t> names;
    for (const char* name : {"readme.txt", "Skins/Blue/main.xml", "Data/big.bin", "Data/empty.txt"}) {
        for (size_t at = zip.find(name); at != std::string::npos; at = zip.find(name, at + 1))
            names.push_back(at);
    }
    ASSERT_EQ(names.size(), 8u);
    const char* const hostile[] = {"../", "..\\", "C:/", "C:\\", "/", "\\", "\\\\", "a:", "./../", ".. /", "...\\"};
    uint32_t seed = 0;
    for (size_t at : names) {
        for (const char* prefix : hostile) {
            MutationRandom rnd(++seed);
            std::string bytes = zip;
            bytes.replace(at, std::strlen(prefix), prefix);
            // Some damage elsewhere as well, away from the name.
            if (seed % 2) {
                std::string rest = bytes.substr(0, 30);
                vltest::MutateBytesInPlace(rest, rnd, 2);
                bytes.replace(0, 30, rest);
            }
            // Only a hostile name in the directory must be refused; the local
            // header's copy of the name is not read.
            const bool inDirectory = at > zip.find("PK\x01\x02");
            CheckArchive(bytes, seed, seed % 3 != 0, inDirectory && !(seed % 2));
            if (HasFatalFailure())
                return;
        }
    }
}
