// Command lines forwarded to the product's running main program (the
// stand-in Auralis.exe, which records every text it receives): they arrive
// unchanged but for "/Play", non-ASCII and 64 KB texts included; without a
// running product the program is started with the command line; a window
// that never listens ends in "Timeout"; and the package interpreter's
// "UPDATE_SERVICELIST" reaches the product through the same way.
// Runs alone: it needs to know every "QBFrame" window of the prefix.

#include "CAUCommandLine.h"
#include "CInstallPackage.h"
#include "ProcessTestSupport.h"
#include "ToolsModuleFixture.h"
#include "VLTestAutomation.h"
#include "VLTestPackages.h"
#include "VLToolsHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

VLString Repeat(const wchar_t* piece, int units)
{
    VLString text;
    while (text.GetLength() < units)
        text += piece;
    return text.Left(units);
}

class ProductMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(VLFileSystem::CopyFileTo(StandinFolder() + L"StandinMainProgram.exe", Program(), true));
        VLLog::Close();
        VLLog::SetFolder(m_scratch / L"logs");
    }
    void TearDown() override
    {
        StopProduct();
        VLLog::Close();
        VLLog::SetFolder(nullptr);
    }

    VLString Program() const { return m_scratch / L"Auralis.exe"; }

    // Starts the main program and waits until its window is there.
    void StartProduct()
    {
        ASSERT_TRUE(m_product.Start(Std(Program()), L""));
        m_window = vltest::WaitForWindow(m_product, L"QBFrame", 60000);
        ASSERT_NE(m_window, nullptr) << "the main program shows no window";
    }
    // Closes it; every message posted before is handled first.
    void StopProduct()
    {
        if (!m_product.IsRunning())
            return;
        ::PostMessageW(m_window, WM_CLOSE, 0, 0);
        DWORD code = 0;
        if (!m_product.Wait(30000, code))
            m_product.Kill();
    }

    // What the main program recorded, in order, without the close that
    // StopProduct asked for.
    std::vector<std::wstring> Arguments() const
    {
        std::vector<std::wstring> lines;
        for (const StandinJournalEntry& entry : m_journal.Entries())
            if (entry.Program == L"Auralis.exe" && entry.Arguments != L"WM_CLOSE 0")
                lines.push_back(entry.Arguments);
        return lines;
    }

    ScratchFolder m_scratch{L"ProductMessages"};
    JournalScope m_journal{m_scratch};
    vltest::TestProcess m_product;
    HWND m_window = nullptr;
};

}  // namespace

TEST_F(ProductMessagesTest, CommandLinesReachTheRunningProductUnchanged)
{
    StartProduct();
    struct Case {
        VLString sent, received;
    };
    const VLString large = Repeat(L"/Open \"C:\\Musik\\\u00c4rger \u266b \u97f3\u697d \U0001F3B5.flac\" ", 32768);
    const Case cases[] = {
        {L"/Play C:\\Music\\one.mp3", L"/PlayReplace C:\\Music\\one.mp3"},
        {L"/Playlist C:\\Music\\list.m3u", L"/Playlist C:\\Music\\list.m3u"},
        {L"/ServiceUpdate", L"/ServiceUpdate"},
        {L"/Open C:\\M\u00fcsik\\\u65e5\u672c\u8a9e \u266b.flac",
         L"/Open C:\\M\u00fcsik\\\u65e5\u672c\u8a9e \u266b.flac"},
        {L"/Library TREEPATH=Music\\Artists\\\u00c9dith", L"/Library TREEPATH=Music\\Artists\\\u00c9dith"},
        {large, large},
    };
    CAUCommandLine forwarder(Program());
    for (const Case& c : cases)
        EXPECT_TRUE(forwarder.Execute(c.sent)) << c.sent.GetLength() << " units";
    StopProduct();

    std::vector<std::wstring> want;
    for (const Case& c : cases)
        want.push_back(L"Received (1): " + Std(c.received));
    const std::vector<std::wstring> got = Arguments();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(got[i] == want[i]) << "line " << i << ": " << got[i].size() << " units";
    const std::string log = LogText();
    EXPECT_NE(log.find("[CAUCommandLine::Execute] Have lock"), std::string::npos);
    EXPECT_NE(log.find("[CAUCommandLine::Execute] Posting: /PlayReplace C:\\Music\\one.mp3"), std::string::npos);
    EXPECT_NE(log.find("[CPostString::Post] Using file to send string"), std::string::npos) << "64 KB do not fit";
}

TEST_F(ProductMessagesTest, WithoutARunningProductItIsStartedWithTheCommandLine)
{
    EXPECT_TRUE(CAUCommandLine(Program()).Execute(L"/Play C:\\Music\\two.mp3"));
    // Started by RunProgram, which does not wait: the journal line comes when it ran.
    for (int i = 0; i < 600 && Arguments().empty(); ++i)
        ::Sleep(50);
    EXPECT_EQ(Arguments(), std::vector<std::wstring>{L"/Play C:\\Music\\two.mp3"});
    EXPECT_NE(LogText().find("[CAUCommandLine::Execute] Nuvicore not running"), std::string::npos);

    // Nothing to start: nothing happens.
    EXPECT_FALSE(CAUCommandLine().Execute(L"/Play C:\\Music\\three.mp3"));
    EXPECT_FALSE(CAUCommandLine(m_scratch / L"Missing.exe").Execute(L"/Play C:\\Music\\three.mp3"));
    ::Sleep(200);
    EXPECT_EQ(Arguments().size(), 1u);
}

TEST_F(ProductMessagesTest, AWindowThatNeverListensEndsInTimeout)
{
    // A "QBFrame" window of a process that opened no block for command lines.
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = CAUCommandLine::kWindowClass;
    ::RegisterClassW(&windowClass);
    HWND deaf = ::CreateWindowExW(0, CAUCommandLine::kWindowClass, L"Auralis 22", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(deaf, nullptr);
    CAUCommandLine forwarder(Program());
    forwarder.SetPostTimeout(500);
    EXPECT_FALSE(forwarder.Execute(L"/ServiceUpdate"));
    ::DestroyWindow(deaf);
    EXPECT_NE(LogText().find("[CAUCommandLine::Execute] Timeout"), std::string::npos);
    EXPECT_TRUE(Arguments().empty()) << "a running product is not started again";
}

TEST_F(ProductMessagesTest, UpdateServiceListOfAPackageReachesTheRunningProduct)
{
    const std::wstring root = Std(m_scratch.Path());
    ASSERT_TRUE(vltest::MakePackage(root + L"Tools\\", ""));
    vltest::ToolsModuleFixture module;
    ASSERT_TRUE(module.Load(root + L"Tools\\")) << module.Error();
    VLToolsHost tools(module.Tools());
    ASSERT_TRUE(WriteTextFile(m_scratch / L"s.txt", "s"));
    ASSERT_TRUE(WriteTextFile(m_scratch / L"svc.qbp",
                              "<?xml version=\"1.0\"?>\r\n<QBPF version=\"2.0\">\r\n<Package><Name>Svc</Name>"
                              "<URL>x.zip</URL><Action>NONE</Action><HasActions>1</HasActions></Package>\r\n"
                              "<Actions><FileEntry><File>s.txt</File><FileType>Data</FileType><Action>"
                              "<Command>UPDATE_SERVICELIST</Command><Param></Param></Action></FileEntry>"
                              "</Actions>\r\n</QBPF>\r\n"));
    StartProduct();
    CInstallPackageServices services;  // no forwarder of its own: the product's command line
    services.Tools = &tools;
    services.ProgramFolder = m_scratch / L"Program\\";
    services.TempFolder = m_scratch / L"Temp\\";
    CInstallPackage package(services);
    ASSERT_TRUE(package.Load(m_scratch / L"svc.qbp"));
    EXPECT_TRUE(package.Install()) << Std(package.GetError());
    StopProduct();
    EXPECT_EQ(Arguments(), std::vector<std::wstring>{L"Received (1): /ServiceUpdate"});
}
