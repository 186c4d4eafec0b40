// Seeded, bounded mutations of the sample package's "FileAssociations.xml",
// loaded from a real file. A catalogue either loads, and every list, record
// and look-up over it answers, or fails and stays empty.
#include "CFileAssociationCatalog.h"
#include "VLTestFiles.h"
#include "VLTestMutation.h"
#include "VLTestText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using vltest::MutationRandom;

namespace {

// A namespace-scope constant whose constructor runs during static initialisation, before any test,
// so crashes during the mutations are reported under this test's name.
const struct CrashReporter {
    CrashReporter() { vltest::ReportCrashesAs("FileAssociationsMutationTest"); }
} s_crashReporter;

// A fixed folder shared by every case; SetUp and TearDown delete it so each run starts from
// nothing.
const std::wstring kRoot = L"C:\\vl-associations-mutation\\";

class FileAssociationsMutation : public ::testing::Test {
protected:
    void SetUp() override
    {
        vltest::DeleteTree(kRoot);
        CreateDirectoryW(kRoot.c_str(), nullptr);
    }
    void TearDown() override { vltest::DeleteTree(kRoot); }
};

// True only when every list, read without the gate, and the MIME record list are all empty. A
// failed Load must leave the catalogue in this state.
bool IsEmpty(const CFileAssociationCatalog& catalog)
{
    for (int i = 0; i < CFileAssociationCatalog::kListCount; ++i) {
        if (catalog.GetList(i, false).GetCount() != 0)
            return false;
    }
    return catalog.GetMimeRecords().GetCount() == 0;
}

// Writes the bytes as the catalogue file and loads it. On failure it requires an unloaded, empty
// catalogue. On success it calls every read and look-up, whose results are discarded: these calls
// only need to return. Each assertion carries the seed, so a failure can be reproduced.
void Check(const std::string& bytes, uint32_t seed)
{
    const std::wstring path = kRoot + L"FileAssociations.xml";
    ASSERT_TRUE(vltest::WriteBytes(path, bytes));
    CFileAssociationCatalog catalog;
    VLString versionText;
    if (!catalog.Load(path.c_str(), nullptr, versionText)) {
        // The version is as written, which may be nothing.
        ASSERT_FALSE(catalog.IsLoaded()) << "seed " << seed;
        ASSERT_TRUE(IsEmpty(catalog)) << "seed " << seed;
        return;
    }
    for (int i = 0; i < CFileAssociationCatalog::kListCount; ++i) {
        const VLStringArray list = catalog.GetList(i, true);
        // A coarse bound: a list with more entries than the file has bytes would show that parsing
        // kept growing a list.
        ASSERT_LE(static_cast<size_t>(list.GetCount()), bytes.size()) << "seed " << seed;
        for (int e = 0; e < list.GetCount(); ++e)
            CFileAssociationCatalog::ParseEntryExtensions(list[e]);
    }
    catalog.GetSupportedEntries();
    const VLStringArray extensions = catalog.GetSupportedExtensions();
    for (int e = 0; e < extensions.GetCount(); ++e)
        catalog.GetMimeTypes(extensions[e], e % 2 == 0);
    for (int r = 0; r < catalog.GetMimeRecords().GetCount(); ++r) {
        const CMimeInfo& record = catalog.GetMimeRecords()[r];
        if (!record.extension.IsEmpty())
            catalog.GetMimeTypes(record.extension, true);
    }
}

}  // namespace

TEST_F(FileAssociationsMutation, SampleCatalogue)
{
    std::string sample;
    ASSERT_TRUE(vltest::ReadBytes(
        vltest::FromUnix("VL_SOURCE_DIR",
                         L"\\scripts\\sample-package\\Quenbox\\Data\\Default Resources\\FileAssociations.xml"),
        sample));
    {
        CFileAssociationCatalog catalog;
        VLString versionText;
        // A file that does not exist fails and reports "Unknown" as its version.
        ASSERT_FALSE(catalog.Load((kRoot + L"none.xml").c_str(), nullptr, versionText));
        EXPECT_EQ(std::wstring(versionText.GetString()), L"Unknown");
    }
    // The root and its version, each way they can fail, with the lists intact.
    const size_t root = sample.find("<QBFA version=\"1.2\">");
    // The edge cases below need this exact opening tag in the sample; without it, the test stops
    // here.
    ASSERT_NE(root, std::string::npos);
    uint32_t edge = 0;
    for (const char* opening : {"<QBFA version=\"0.9\">", "<QBFA version=\"\">", "<QBFA>", "<QBFA version=\"x\">",
                                "<QBFX version=\"1.2\">", "<QBFA version=\"-1\">"}) {
        std::string bytes = sample;
        bytes.replace(root, std::strlen("<QBFA version=\"1.2\">"), opening);
        // Edge cases use seeds from 10001 upwards, so a failure message cannot be confused with
        // one of the random seeds 1 to 500.
        Check(bytes, 10000 + ++edge);
    }
    for (uint32_t seed = 1; seed <= 500; ++seed) {
        MutationRandom rnd(seed);
        std::string bytes = sample;
        // Odd seeds change raw bytes, and even seeds change text using the listed characters,
        // which are the ones XML and the catalogue's list syntax give meaning to.
        if (seed % 2) {
            vltest::MutateBytesInPlace(bytes, rnd, 4);
        } else {
            vltest::MutateNarrowText(bytes, rnd, L"<>/\"'=;,() \r\n.");
        }
        Check(bytes, seed);
        // Stops at the first fatal failure rather than reporting the same fault for many more
        // seeds.
        if (HasFatalFailure())
            return;
    }
}
