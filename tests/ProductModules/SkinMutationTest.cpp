// Seeded, bounded mutations of a sample skin's look document ("Look.xml")
// and main document ("main.xml"), loaded by the skin service from a real
// folder with real images. A skin either loads, and its colours and images
// answer, or does not and answers nothing; an image named outside the skin
// folder is never read.
#include "SkinService.h"
#include "VLHandle.h"
#include "VLTestFiles.h"
#include "VLTestMutation.h"
#include "VLTestText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

using vltest::MutationRandom;

namespace {

// Each test deletes and rebuilds this root. The skin folder sits one level below it, so
// outside.png, which SetUp writes straight into kRoot, lies just outside the skin folder and is
// reachable as "..\\outside.png".
const std::wstring kRoot = L"C:\\vl-skin-mutation\\";
const std::wstring kSkin = kRoot + L"Noir\\";
// After each load Check queries these names. It only requires them to answer nothing when the load
// failed; a loaded skin may answer or not for any of them.
const wchar_t* const kColorNames[] = {L"Header Background", L"Page Text", L"Buttons Line", L"Unknown"};
const wchar_t* const kImageNames[] = {L"Header", L"Titlebar Icon"};

std::string SampleFile(const wchar_t* name)
{
    std::string bytes;
    EXPECT_TRUE(vltest::ReadBytes(
        vltest::FromUnix("VL_SOURCE_DIR",
                         (std::wstring(L"\\scripts\\sample-package\\Quenbox\\Skins\\Standard View\\Noir\\") + name).c_str()),
        bytes));
    return bytes;
}

// Odd seeds get byte-level damage with a limit of 4 passed to MutateBytesInPlace. Even seeds get
// text edits drawn from the XML and path characters listed. The seed alone fixes the result, so a
// reported seed reproduces the same bytes.
std::string Mutated(const std::string& sample, uint32_t seed)
{
    MutationRandom rnd(seed);
    std::string bytes = sample;
    if (seed % 2) {
        vltest::MutateBytesInPlace(bytes, rnd, 4);
        return bytes;
    }
    vltest::MutateNarrowText(bytes, rnd, L"<>/\"'=#\\. ");
    return bytes;
}

class SkinMutation : public ::testing::Test {
protected:
    void SetUp() override
    {
        vltest::DeleteTree(kRoot);
        vltest::MakeFolders(kSkin + L"Images\\");
        // The pictures are written by WriteBmp under .png names, and outside.png goes into kRoot,
        // outside the skin folder, so a read of it would succeed if the service ever followed such
        // a path.
        auto red = [](int, int) -> COLORREF { return RGB(200, 0, 0); };
        ASSERT_TRUE(vltest::WriteBmp(kSkin + L"Images\\Header.png", 16, 8, red));
        ASSERT_TRUE(vltest::WriteBmp(kSkin + L"Images\\Titlebar.png", 8, 8, red));
        ASSERT_TRUE(vltest::WriteBmp(kRoot + L"outside.png", 4, 4, red));
        m_look = SampleFile(L"Look.xml");
        m_main = SampleFile(L"main.xml");
        ASSERT_FALSE(m_look.empty());
        ASSERT_FALSE(m_main.empty());
    }
    void TearDown() override { vltest::DeleteTree(kRoot); }

    // Loads the skin as written; true when it loaded.
    bool Check(const std::string& look, const std::string& main, uint32_t seed)
    {
        EXPECT_TRUE(vltest::WriteBytes(kSkin + L"Look.xml", look));
        EXPECT_TRUE(vltest::WriteBytes(kSkin + L"main.xml", main));
        CSkinService skin;
        const bool loaded = skin.LoadSkin(kSkin.c_str());
        // IsLoaded must agree with LoadSkin's return on every seed, whether the load succeeded or
        // not.
        EXPECT_EQ(skin.IsLoaded(), loaded) << "seed " << seed;
        for (const wchar_t* name : kColorNames) {
            COLORREF color = 0;
            const bool found = skin.GetColor(name, color);
            if (!loaded) {
                EXPECT_FALSE(found) << "seed " << seed;
            }
        }
        for (const wchar_t* name : kImageNames) {
            // The owning wrapper frees each returned bitmap, so hundreds of loads leave no GDI
            // objects behind; a null result tests false.
            VLUniqueGdiObject image(skin.CreateImage(name));
            if (!loaded) {
                EXPECT_FALSE(image) << "seed " << seed;
            }
        }
        return loaded;
    }

    std::string m_look;
    std::string m_main;
};

}  // namespace

TEST_F(SkinMutation, LookAndMainDocuments)
{
    // The unmutated pair must load first, or every later expectation about failed loads would
    // prove nothing.
    ASSERT_TRUE(Check(m_look, m_main, 0));
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        Check(Mutated(m_look, seed), m_main, seed);
        // The main document is damaged only on every third seed, each time paired with the
        // original look document so that only one file is wrong at once.
        if (seed % 3 == 0)
            Check(m_look, Mutated(m_main, seed), seed);
        // Check reports with EXPECT, so HasFailure is used here to stop at the first seed that
        // failed.
        if (HasFailure())
            return;
    }
}

TEST_F(SkinMutation, ImagesOutsideTheSkinFolderAreNeverRead)
{
    const std::string file = "Images\\Header.png";
    const size_t at = m_look.find(file);
    ASSERT_NE(at, std::string::npos);
    // Each variant replaces the Header image's file reference with a path aimed at kRoot's
    // outside.png: parent-relative, absolute, rooted, climbing out of Images, forward-slash,
    // spaced dots and an extended-length prefix.
    for (const char* outside : {"..\\outside.png", "C:\\vl-skin-mutation\\outside.png", "\\vl-skin-mutation\\outside.png",
                                "Images\\..\\..\\outside.png", "../outside.png", ". .\\outside.png",
                                "\\\\?\\C:\\vl-skin-mutation\\outside.png"}) {
        std::string look = m_look;
        look.replace(at, file.size(), outside);
        CSkinService skin;
        ASSERT_TRUE(vltest::WriteBytes(kSkin + L"Look.xml", look));
        ASSERT_TRUE(vltest::WriteBytes(kSkin + L"main.xml", m_main));
        // The skin itself must still load; only the Header image is refused, while Titlebar Icon
        // still answers, so the refusal applies per image and not to the whole skin.
        ASSERT_TRUE(skin.LoadSkin(kSkin.c_str())) << outside;
        VLUniqueGdiObject header(skin.CreateImage(L"Header"));
        EXPECT_FALSE(header) << outside;
        VLUniqueGdiObject icon(skin.CreateImage(L"Titlebar Icon"));
        EXPECT_TRUE(icon) << outside;
    }
}
