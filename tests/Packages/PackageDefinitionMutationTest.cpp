// Seeded, bounded mutations of package definitions in both forms: the XML
// form of the sample package's definitions and an older INI form, read from
// a real file. A definition is read (an XML document whose root or version
// fails is refused with a reason and leaves nothing behind); what is read
// keeps its documented shape: top-level actions trimmed and never empty.
#include "PackageDefinition.h"
#include "VLTestFiles.h"
#include "VLTestMutation.h"
#include "VLTestText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using vltest::MutationRandom;

namespace {

// Constructed during static initialization, so vltest::ReportCrashesAs runs with this test's name
// before any test body does.
const struct CrashReporter {
    CrashReporter() { vltest::ReportCrashesAs("PackageDefinitionMutationTest"); }
} s_crashReporter;

// Scratch folder for the mutated definitions; SetUp and TearDown each delete the whole tree, so
// nothing from one test survives into the next.
const std::wstring kRoot = L"C:\\vl-package-mutation\\";

// INI-form sample: a [Package] section whose Action joins two words with "|", and an [Action]
// section with three numbered files, the first of which carries two numbered actions.
const char kIniForm[] =
    "[Package]\r\nName=Old Pack\r\nUrl=d.zip\r\nVersion=1.0\r\nAction=UNZIPDIR | RUNPROGRAM\r\nActionOpt=NONE\r\n"
    "[Action]\r\nFile1=a.dll\r\nFile1Action1=COPY_PLUGINDIR\r\nFile1Action2=RUN /S /Quiet\r\n"
    "File2=URL http://www.velmora.example/x\r\nFile2Action1=RUN DONTWAIT\r\nFile3=b.txt\r\nFile3Action1=DELETE\r\n";

class PackageDefinitionMutation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deleting before creating keeps a tree left by an aborted run out of this one; one
        // CreateDirectoryW call is enough because the folder is a single level below C:\.
        vltest::DeleteTree(kRoot);
        CreateDirectoryW(kRoot.c_str(), nullptr);
    }
    void TearDown() override { vltest::DeleteTree(kRoot); }

    // Writes the mutated bytes to one file and reads them back. A refusal must carry a reason and
    // leave the definition empty. An accepted read must have trimmed, non-empty top-level actions
    // and entry counts within the input size.
    void Check(const std::string& bytes, uint32_t seed)
    {
        const std::wstring path = kRoot + L"mutated.qbp";
        ASSERT_TRUE(vltest::WriteBytes(path, bytes));
        PackageDefinition definition;
        // Preset so that a refused read is seen to clear an old value, not merely leave an unset
        // one.
        definition.Name = L"stale";
        VLString error;
        if (!ReadPackageDefinition(path.c_str(), definition, error)) {
            ASSERT_FALSE(error.IsEmpty()) << "seed " << seed;
            ASSERT_TRUE(definition.Name.IsEmpty() && definition.Files.empty() && definition.Actions.GetCount() == 0)
                << "seed " << seed;
            return;
        }
        for (int i = 0; i < definition.Actions.GetCount(); ++i) {
            VLString action = definition.Actions[i];
            ASSERT_FALSE(action.IsEmpty()) << "seed " << seed;
            // Trimming a copy and comparing lengths shows the stored action had no leading or
            // trailing white space: "RUN " would trim from 4 characters to 3 and fail.
            action.Trim();
            ASSERT_EQ(action.GetLength(), definition.Actions[i].GetLength()) << "seed " << seed;
        }
        // A loose sanity bound: with 600 bytes of input, 601 file entries, or 601 actions on one
        // file, fail the seed.
        ASSERT_LE(definition.Files.size(), bytes.size()) << "seed " << seed;
        for (const PackageFileEntry& file : definition.Files)
            ASSERT_LE(file.Actions.size(), bytes.size()) << "seed " << seed;
    }
};

// EXPECT_TRUE rather than ASSERT_TRUE because ASSERT_* can only be used in functions returning
// void; a failed read returns an empty string, which the caller's ASSERT_FALSE stops on.
std::string SampleFile(const wchar_t* name)
{
    std::string bytes;
    EXPECT_TRUE(vltest::ReadBytes(
        vltest::FromUnix("VL_SOURCE_DIR", (std::wstring(L"\\scripts\\sample-package\\Support\\") + name).c_str()),
        bytes));
    return bytes;
}

}  // namespace

TEST_F(PackageDefinitionMutation, XmlForm)
{
    for (const wchar_t* name : {L"Echo Input.qbp", L"Midnight Skin.qbp"}) {
        const std::string sample = SampleFile(name);
        ASSERT_FALSE(sample.empty());
        // Each seed gives a repeatable mutation, so the seed in a failure message reproduces the
        // exact bytes. Odd seeds mutate raw bytes; even seeds substitute characters that matter to
        // XML markup and to line structure.
        for (uint32_t seed = 1; seed <= 400; ++seed) {
            MutationRandom rnd(seed);
            std::string bytes = sample;
            if (seed % 2) {
                vltest::MutateBytesInPlace(bytes, rnd, 4);
            } else {
                vltest::MutateNarrowText(bytes, rnd, L"<>/\"'=&; \r\nQ.");
            }
            Check(bytes, seed);
            // A fatal ASSERT inside Check returns only from Check, so this check is what ends the
            // test after the first failing seed.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(PackageDefinitionMutation, IniForm)
{
    const std::string sample = kIniForm;
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        MutationRandom rnd(seed);
        std::string bytes = sample;
        // Every seed mutates text here, using characters that matter to INI sections, keys, the
        // "|" list and the numbered key names.
        vltest::MutateNarrowText(bytes, rnd, L"[]=\r\n|;0123456789 <");
        Check(bytes, seed);
        if (HasFatalFailure())
            return;
    }
}
