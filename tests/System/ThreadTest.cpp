// VLThread on real threads: the priority it starts with, the result Stop
// hands back, a restart, a worker that ignores its stop (ended by force and
// logged), and a worker that needs its owner's messages while it stops.

#include "ProcessTestSupport.h"
#include "VLThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Waits for its stop, then returns the result it was given.
class ObedientThread final : public VLThread {
public:
    explicit ObedientThread(bool result) : m_result(result) {}
    ~ObedientThread() override { Stop(); }
    std::atomic<int> Priority{THREAD_PRIORITY_ERROR_RETURN};
    std::atomic<DWORD> Id{0};

protected:
    bool Run() override
    {
        Priority = ::GetThreadPriority(::GetCurrentThread());
        Id = ::GetCurrentThreadId();
        ::WaitForSingleObject(StopEvent(), INFINITE);
        return m_result;
    }

private:
    bool m_result;
};

// Never looks at its stop.
class DeafThread final : public VLThread {
public:
    explicit DeafThread(int timeoutMs) { SetDefaultTimeout(timeoutMs); }
    ~DeafThread() override { Stop(); }
    std::atomic<bool> Started{false};

protected:
    bool Run() override
    {
        Started = true;
        for (;;)
            ::Sleep(20);
    }
};

// Asks its owner's window something (SendMessage) once it is told to stop:
// only an owner that serves its messages while waiting lets it finish.
class AskingThread final : public VLThread {
public:
    explicit AskingThread(HWND owner) : m_owner(owner)
    {
        SetPumpMessages(true);
        SetAllowHardKill(false);
    }
    ~AskingThread() override { Stop(); }
    std::atomic<LRESULT> Answer{0};

protected:
    bool Run() override
    {
        ::WaitForSingleObject(StopEvent(), INFINITE);
        Answer = ::SendMessageW(m_owner, WM_APP + 7, 0, 0);
        return Answer == 42;
    }

private:
    HWND m_owner;
};

LRESULT CALLBACK AnswerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 7)
        return 42;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VLLog::Close();
        VLLog::SetFolder(m_scratch / L"logs");
    }
    void TearDown() override
    {
        VLLog::Close();
        VLLog::SetFolder(nullptr);
    }
    ScratchFolder m_scratch{L"Thread"};
};

}  // namespace

TEST_F(ThreadTest, StopHandsBackTheResultOfRunAndTheThreadStartsAgain)
{
    for (bool want : {true, false}) {
        ObedientThread thread(want);
        EXPECT_TRUE(thread.Stop()) << "nothing running yet";
        ASSERT_TRUE(thread.Start(THREAD_PRIORITY_BELOW_NORMAL));
        EXPECT_FALSE(thread.Start()) << "already running";
        while (thread.Id == 0)
            ::Sleep(1);
        EXPECT_EQ(thread.Priority.load(), THREAD_PRIORITY_BELOW_NORMAL) << "the priority is set before it runs";
        EXPECT_EQ(thread.GetThreadId(), thread.Id.load());
        EXPECT_TRUE(thread.IsRunning());
        EXPECT_EQ(thread.Stop(), want);
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_EQ(thread.GetThreadId(), 0u);

        // Started anew, it runs with a fresh stop request.
        thread.Id = 0;
        ASSERT_TRUE(thread.Start(THREAD_PRIORITY_ABOVE_NORMAL));
        while (thread.Id == 0)
            ::Sleep(1);
        EXPECT_EQ(thread.Priority.load(), THREAD_PRIORITY_ABOVE_NORMAL);
        EXPECT_FALSE(thread.IsStopRequested());
        EXPECT_EQ(thread.Stop(VLThread::kUseDefaultTimeout), want);
    }
}

TEST_F(ThreadTest, AThreadThatIgnoresItsStopIsEndedByForceAndLogged)
{
    DeafThread thread(300);
    ASSERT_TRUE(thread.Start());
    while (!thread.Started)
        ::Sleep(1);
    const DWORD id = thread.GetThreadId();
    VLUniqueHandleObj watch(::OpenThread(SYNCHRONIZE, FALSE, id));
    ASSERT_TRUE(watch.IsValid());

    EXPECT_FALSE(thread.Stop()) << "a thread ended by force gave no result";
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(::WaitForSingleObject(watch.Get(), 5000), WAIT_OBJECT_0) << "the thread is really gone";
    const std::string log = LogText();
    const std::string line = "[VLThread::StopThread] Hard killing thread (handle=";
    const size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string rest = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(rest.find("threadId=" + std::to_string(id) + "), it exceeded timeout=300 MS"), std::string::npos) << rest;
}

TEST_F(ThreadTest, StopServesTheOwnersMessagesWhileItWaits)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = AnswerProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VLThreadTestOwner";
    ::RegisterClassW(&windowClass);
    HWND owner = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
    ASSERT_NE(owner, nullptr);

    AskingThread thread(owner);
    ASSERT_TRUE(thread.Start());
    // No hard kill and no time limit: without serving the message this would never return.
    EXPECT_TRUE(thread.Stop(0));
    EXPECT_EQ(thread.Answer.load(), 42);
    ::DestroyWindow(owner);
}
