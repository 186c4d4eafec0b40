// Shared memory blocks and CPostString with its receiver, in one process:
// texts in the block and through a temporary file, the block's free part,
// a receiver that is missing or gone, and messages that point at nothing.
// (The same across processes, with the product's main program: ProductMessagesTest.)

#include "CPostString.h"
#include "CPostStringReceiver.h"
#include "SystemTestSupport.h"
#include "VLLog.h"
#include "VLSharedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace VLPostStringBlock;

namespace {

// Record space of an empty block: its size less the header and one record header.
constexpr int kFittingUnits = static_cast<int>((kSize - kFirstRecord - kRecordHeader) / sizeof(wchar_t));

// Repeats piece until the text holds at least units UTF-16 units, then cuts it to exactly that
// many. For example, a 2-unit piece with units 5 is repeated 3 times and cut to 5.
VLString Repeat(const wchar_t* piece, int units)
{
    VLString text;
    while (text.GetLength() < units)
        text += piece;
    return text.Left(units);
}

// Counts files in the temp folder whose names start with the sender's file prefix and end in .tmp.
// The tests compare the count before and after to see that every temporary file was deleted.
int CountSenderFiles()
{
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(VLFolders::GetTempFolder() + kFilePrefix + L"*.tmp", &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
        ++count;
    while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return count;
}

// One message taken from the queue; arrived stays false when none was waiting.
struct Posted {
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool arrived = false;
};

// A receiver with a message-only window of this thread.
class PostStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time from sharing
        // one block. The message-only window uses the default procedure and nothing dispatches its
        // messages, so Take reads posts straight from this thread's queue.
        m_target = VLString::Format(L"VL Post String Test (%d)", static_cast<int>(::GetCurrentProcessId()));
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VLPostStringTest";
        ::RegisterClassW(&windowClass);
        m_window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr);
        ASSERT_NE(m_window, nullptr);
        VLLog::Close();
        VLLog::SetFolder(m_scratch / L"logs");
    }
    void TearDown() override
    {
        if (m_window)
            ::DestroyWindow(m_window);
        VLLog::Close();
        VLLog::SetFolder(nullptr);
    }

    // The next post-string message of the window, taken from the queue.
    Posted Take()
    {
        Posted posted;
        MSG msg;
        // Only kMessage posts to this window are removed. PeekMessageW does not wait, so a post
        // that never happened shows as arrived == false.
        if (::PeekMessageW(&msg, m_window, kMessage, kMessage, PM_REMOVE)) {
            posted = {msg.wParam, msg.lParam, true};
        }
        return posted;
    }

    // The kind of the record a message points at, read straight from the block.
    uint32_t KindAt(LPARAM offset, VLString* payload = nullptr)
    {
        // Opens a separate view of the receiver's block; 0xDEAD is returned when no block of that
        // name exists.
        VLSharedMemory block;
        if (!block.OpenExisting(m_target, kSize))
            return 0xDEAD;
        uint32_t kind = 0, units = 0;
        // The record is read as 32-bit words: the kind at bytes 8-11, the payload length in UTF-16
        // units at bytes 12-15, and the payload from kRecordHeader on. The last test writes the
        // same layout as {size, 1, kind, units}.
        std::memcpy(&kind, block.GetData() + offset + 8, 4);
        std::memcpy(&units, block.GetData() + offset + 12, 4);
        if (payload)
            *payload = VLString(reinterpret_cast<const wchar_t*>(block.GetData() + offset + kRecordHeader),
                                static_cast<int>(units));
        return kind;
    }

    ScratchFolder m_scratch{L"PostString"};
    VLString m_target;
    HWND m_window = nullptr;
};

}  // namespace

TEST(SharedMemoryTest, EmptyNameOpensNothingAndOpenExistingNeverCreates)
{
    VLSharedMemory block;
    // Existed() is false because this Open created the block.
    ASSERT_TRUE(block.Open(L"VL Shared Memory Test", 64));
    EXPECT_FALSE(block.Existed());
    block.GetData()[3] = 0x5A;
    // Opening again first closes the earlier view, so a failed open with an empty name leaves the
    // object closed, with no name and no data.
    EXPECT_FALSE(block.Open(L"", 64));
    EXPECT_FALSE(block.IsOpen()) << "the earlier block is closed, nothing new opened";
    EXPECT_TRUE(block.GetName().IsEmpty());
    EXPECT_EQ(block.GetData(), nullptr);

    VLSharedMemory first, second;
    ASSERT_TRUE(first.Open(L"VL Shared Memory Test", 64));
    first.GetData()[3] = 0x5A;
    ASSERT_TRUE(second.OpenExisting(L"VL Shared Memory Test", 64));
    // Both objects map the same memory, so a byte written through first is read through second.
    EXPECT_EQ(second.GetData()[3], 0x5A) << "one block, two views";

    VLSharedMemory missing;
    // OpenExisting only maps a block someone else created. The second attempt shows the failed
    // call did not create one.
    EXPECT_FALSE(missing.OpenExisting(L"VL Shared Memory Test Missing", 64));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.OpenExisting(L"VL Shared Memory Test Missing", 64)) << "the failed open made no block";
    EXPECT_FALSE(missing.OpenExisting(L"", 64));
}

TEST_F(PostStringTest, TextsArriveUnchangedThroughTheBlockOrAFile)
{
    CPostStringReceiver receiver;
    ASSERT_TRUE(receiver.Open(m_target));
    CPostStringReceiver second;
    // A second receiver cannot open under a name that is already taken.
    EXPECT_FALSE(second.Open(m_target)) << "one receiver per name";

    struct Case {
        const char* what;
        VLString text;
        uint32_t kind;
    };
    // "fills the block" is exactly kFittingUnits units, the most one record in an empty block can
    // hold, so it travels as text. One unit more goes through a temp file, and the record's
    // payload is that file's path.
    const Case cases[] = {
        {"plain", L"/Play C:\\Music\\one.mp3", kText},
        {"empty", L"", kText},
        {"non-ASCII", L"/Open C:\\M\u00fcsik\\\u65e5\u672c\u8a9e \u266b \U0001F3B5.flac", kText},
        {"fills the block", Repeat(L"\u00e9x", kFittingUnits), kText},
        {"one unit more", Repeat(L"\u00e9x", kFittingUnits + 1), kFile},
        {"64 KB", Repeat(L"/Play C:\\\u00c4\u00d6\u00dc\\\u97f3\u697d ", 32768), kFile},
    };
    const int filesBefore = CountSenderFiles();
    int type = 0;
    for (const Case& c : cases) {
        EXPECT_TRUE(CPostString(m_target).Post(m_window, 7, c.text)) << c.what;
        Posted posted = Take();
        ASSERT_TRUE(posted.arrived) << c.what;
        EXPECT_EQ(posted.wParam, ::GetCurrentProcessId()) << c.what;
        // Every case lands at kFirstRecord because the previous case's Receive freed its record.
        EXPECT_EQ(posted.lParam, static_cast<LPARAM>(kFirstRecord)) << c.what << ": the block was free again";
        VLString payload;
        EXPECT_EQ(KindAt(posted.lParam, &payload), c.kind) << c.what;
        if (c.kind == kFile) {
            EXPECT_TRUE(VLFileSystem::FileExists(payload)) << c.what;
        }
        VLString text;
        ASSERT_TRUE(receiver.Receive(posted.wParam, posted.lParam, type, text)) << c.what;
        EXPECT_EQ(type, 7) << c.what;
        EXPECT_TRUE(text == c.text) << c.what << ": " << text.GetLength() << " units arrived";
        if (c.kind == kFile) {
            EXPECT_FALSE(VLFileSystem::FileExists(payload)) << c.what << ": the receiver deleted the file";
        }
        // Read once only: the same message again points at nothing.
        EXPECT_FALSE(receiver.Receive(posted.wParam, posted.lParam, type, text)) << c.what;
    }
    // No temporary sender file is left behind after all the cases.
    EXPECT_EQ(CountSenderFiles(), filesBefore);
    const std::string log = ReadTextFile(VLLog::GetFilePath());
    EXPECT_NE(log.find("[CPostString::Post] Using file to send string"), std::string::npos);
    EXPECT_NE(log.find("[CPostString::Post] Actual message, type 7, WParam "), std::string::npos);
}

TEST_F(PostStringTest, ATextLargerThanTheFreePartGoesThroughAFile)
{
    CPostStringReceiver receiver;
    ASSERT_TRUE(receiver.Open(m_target));
    // Three texts before the receiver reads any: the third would fit an
    // empty block, but not what the first two left free.
    const VLString first = Repeat(L"a", 4000), second = Repeat(L"b", 3000), third = Repeat(L"c", 3000);
    ASSERT_TRUE(CPostString(m_target).Post(m_window, 1, first));
    ASSERT_TRUE(CPostString(m_target).Post(m_window, 2, second));
    ASSERT_TRUE(CPostString(m_target).Post(m_window, 3, third));
    Posted posts[3] = {Take(), Take(), Take()};
    EXPECT_EQ(KindAt(posts[0].lParam), kText);
    EXPECT_EQ(KindAt(posts[1].lParam), kText);
    // The third text did not fit in the part the first two left free, so it went to a file. Only
    // its path takes room in the block.
    EXPECT_EQ(KindAt(posts[2].lParam), kFile);
    // Records are laid one after another, so the second starts past the first.
    EXPECT_GT(posts[1].lParam, posts[0].lParam);

    const VLString* want[3] = {&first, &second, &third};
    for (int i = 0; i < 3; ++i) {
        int type = 0;
        VLString text;
        ASSERT_TRUE(receiver.Receive(posts[i].wParam, posts[i].lParam, type, text)) << i;
        EXPECT_EQ(type, i + 1);
        EXPECT_TRUE(text == *want[i]) << i;
    }
    // All read: the next text starts at the beginning again.
    ASSERT_TRUE(CPostString(m_target).Post(m_window, 4, third));
    // Once every pending record is read, space is handed out from kFirstRecord again.
    EXPECT_EQ(Take().lParam, static_cast<LPARAM>(kFirstRecord));
}

TEST_F(PostStringTest, NoReceiverOrNoWindowLeavesNothingBehind)
{
    const int filesBefore = CountSenderFiles();
    const VLString big = Repeat(L"z", 40000);
    // Nobody listens under the name: nothing is created for it.
    EXPECT_FALSE(CPostString(m_target).Post(m_window, 1, L"/Play x"));
    EXPECT_FALSE(CPostString(m_target).Post(m_window, 1, big));
    VLSharedMemory block;
    EXPECT_FALSE(block.OpenExisting(m_target, kSize));
    EXPECT_FALSE(Take().arrived);

    // The receiver's window is gone: the post fails, its file and its room
    // in the block are taken back.
    CPostStringReceiver receiver;
    ASSERT_TRUE(receiver.Open(m_target));
    HWND gone = m_window;
    ::DestroyWindow(m_window);
    m_window = nullptr;
    // Posting to a destroyed window fails. The sender removes the temp file and takes back its
    // record, so the used end returns to kFirstRecord and the pending count to 0.
    EXPECT_FALSE(CPostString(m_target).Post(gone, 1, big));
    EXPECT_FALSE(CPostString(m_target).Post(gone, 1, L"small"));
    EXPECT_EQ(CountSenderFiles(), filesBefore);
    ASSERT_TRUE(block.OpenExisting(m_target, kSize));
    uint32_t used = 0, pending = 0;
    std::memcpy(&used, block.GetData() + kUsedEnd, 4);
    std::memcpy(&pending, block.GetData() + kPending, 4);
    EXPECT_EQ(used, kFirstRecord);
    EXPECT_EQ(pending, 0u);
}

TEST_F(PostStringTest, MessagesThatPointAtNoRecordAndForeignFilesAreRefused)
{
    CPostStringReceiver receiver;
    ASSERT_TRUE(receiver.Open(m_target));
    int type = 0;
    VLString text;
    // Each offset is refused. Some lie before the first record, one is not a multiple of 4, and
    // some are at or past the block's end. kFirstRecord itself fails because nothing was posted.
    for (LPARAM offset : {LPARAM(-4), LPARAM(0), LPARAM(4), LPARAM(kFirstRecord), LPARAM(kFirstRecord + 2),
                          LPARAM(kSize), LPARAM(kSize * 4)})
        EXPECT_FALSE(receiver.Receive(0, offset, type, text)) << offset;

    // A record that names a file the sender did not make: read nothing, delete nothing.
    const VLString keep = m_scratch / L"keep.txt";
    ASSERT_TRUE(WriteTextFile(keep, std::string("\x41\x00", 2)));
    VLSharedMemory block;
    ASSERT_TRUE(block.OpenExisting(m_target, kSize));
    unsigned char* data = block.GetData();
    const uint32_t units = static_cast<uint32_t>(keep.GetLength());
    // The record size is the header plus the payload bytes, rounded up to a multiple of 4, so a
    // 58-byte total becomes 60.
    const uint32_t size = static_cast<uint32_t>((kRecordHeader + units * 2 + 3) & ~3u);
    const uint32_t header[4] = {size, 1, kFile, units};
    std::memcpy(data + kFirstRecord, header, sizeof header);
    std::memcpy(data + kFirstRecord + kRecordHeader, keep.GetString(), units * 2);
    // Sets the used end past the hand-made record and the pending count to 1, so the block looks
    // as if Post had written it.
    const uint32_t used = static_cast<uint32_t>(kFirstRecord) + size, pending = 1;
    std::memcpy(data + kUsedEnd, &used, 4);
    std::memcpy(data + kPending, &pending, 4);
    // The record names a file outside the sender's temp files. Receive refuses it and leaves the
    // file in place.
    EXPECT_FALSE(receiver.Receive(0, kFirstRecord, type, text));
    EXPECT_TRUE(VLFileSystem::FileExists(keep));
}
