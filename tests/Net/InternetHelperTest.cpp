// CInternetHelper: Download's results, cancel from a second thread, and
// the per-thread temporary files.

#include "CInternetHelper.h"
#include "NetTestSupport.h"
#include "VLTestFiles.h"
#include "VLTestText.h"

#include <chrono>
#include <thread>

using namespace nettest;
using namespace vltest;

TEST_F(NetTest, DownloadResults)
{
    struct Case {
        const char* name;
        VLString url;
        int result;
        bool file;  // the file argument names the downloaded file
    };
    const Case cases[] = {
        {"downloaded", Url(L"files/plain.bin"), CInternetHelper::kDownloaded, true},
        {"404 with a network", Url(L"files/missing.bin"), CInternetHelper::kFailed, false},
        {"500 with a network", Url(L"error"), CInternetHelper::kFailed, false},
    };
    for (const Case& c : cases) {
        CInternetHelper helper;
        VLString file;
        EXPECT_EQ(helper.Download(c.url, file), c.result) << c.name;
        EXPECT_EQ(!file.IsEmpty(), c.file) << c.name;
        if (c.file) {
            EXPECT_STREQ(file.GetString(), CInternetHelper::TemporaryFileName().GetString()) << c.name;
            EXPECT_TRUE(ReadBytes(file.GetString()) == Served(L"plain.bin")) << c.name;
        } else {
            EXPECT_FALSE(Exists(CInternetHelper::TemporaryFileName().GetString())) << c.name;
        }
        ::DeleteFileW(CInternetHelper::TemporaryFileName());
    }
}

// Cancel from a second thread while the slow location trickles (1 MB at
// 256 KB/s, about 4 s): Download ends with -2 at the next chunk, well
// before the data could have arrived, and removes only what a later
// attempt cannot use.
TEST_F(NetTest, CancelFromAnotherThread)
{
    const std::string plain = Served(L"plain.bin");
    struct Case {
        const char* name;
        int mode;
        const char* before;  // an earlier copy, or nullptr
        bool partKept;       // a resumable part stays
    };
    const Case cases[] = {
        {"new file", 1, nullptr, false},
        {"resume keeps its part", 2, nullptr, true},
        {"mode 3 keeps the earlier copy", 3, "earlier copy", false},
    };
    for (const Case& c : cases) {
        DeleteTree(m_folder);
        MakeFolders(m_folder);
        const std::wstring target = m_folder + L"slow.bin";
        if (c.before != nullptr) {
            WriteBytes(target, std::string(c.before));
            SetWriteSeconds(target, UtcSeconds(2001, 1, 1, 0, 0, 0));
        }
        CInternetHelper helper;
        std::chrono::steady_clock::time_point cancelledAt;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            cancelledAt = std::chrono::steady_clock::now();
            EXPECT_TRUE(helper.Cancel()) << c.name;
            EXPECT_FALSE(helper.Cancel()) << c.name << ": signalled already";
        });
        VLString file = target.c_str();
        int result = helper.Download(Url(L"slow/plain.bin"), file, c.mode);
        auto returnedAt = std::chrono::steady_clock::now();
        canceller.join();
        EXPECT_EQ(result, CInternetHelper::kCancelled) << c.name;
        auto late = std::chrono::duration_cast<std::chrono::milliseconds>(returnedAt - cancelledAt).count();
        // The slow body takes four seconds in all and the cancel comes after
        // 0.7 s: ending well before the body could is what shows the stop (a
        // loose bound, so a busy machine does not fail it).
        EXPECT_LT(late, 2500) << c.name << ": the cancel did not stop the transfer";

        std::string now = ReadBytes(target);
        if (c.before != nullptr) {
            EXPECT_EQ(now, c.before) << c.name;
        } else if (c.partKept) {
            EXPECT_GT(now.size(), 0u) << c.name;
            EXPECT_LT(now.size(), plain.size()) << c.name;
            EXPECT_TRUE(now == plain.substr(0, now.size())) << c.name << ": the part is the resource's start";
            // The part is continued to the whole file.
            CInternetHelper again;
            EXPECT_EQ(again.Download(Url(L"files/plain.bin"), file, 2), CInternetHelper::kDownloaded) << c.name;
            EXPECT_TRUE(ReadBytes(target) == plain) << c.name;
        } else {
            EXPECT_EQ(now, "<missing>") << c.name;
        }
        std::vector<std::wstring> files;
        ListFiles(m_folder, L"", files);
        EXPECT_EQ(files.size(), Exists(target) ? 1u : 0u) << c.name << ": no temporary file left";
    }
}

// Two threads downloading at once each get a temporary file of their own.
TEST_F(NetTest, ThreadsGetTheirOwnTemporaryFiles)
{
    VLString files[2];
    int results[2] = {1, 1};
    auto run = [&](int i) {
        CInternetHelper helper;
        results[i] = helper.Download(Url(L"slow/text.txt"), files[i]);
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    const std::string text = Served(L"text.txt");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i], CInternetHelper::kDownloaded);
        EXPECT_TRUE(ReadBytes(files[i].GetString()) == text) << Narrow(files[i].GetString());
        EXPECT_NE(files[i].Find(L"VL Download ("), -1);
    }
    EXPECT_STRNE(files[0].GetString(), files[1].GetString());
    ::DeleteFileW(files[0]);
    ::DeleteFileW(files[1]);
}
