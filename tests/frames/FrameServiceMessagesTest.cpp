// The page frame's service messages: "DOWNLOAD_VQ_MESSAGE" (compressed
// blocks, the local channel, the historical finance job, formula files)
// and the "NUV_GET_NUVMAIN" sub-codes of its own (received code lists, the
// user-grade prompts, prompt cells).
#include <gtest/gtest.h>

#include "frames/ClosePromptRunner.h"

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/CodeListTable.h"
#include "app/MainProfile.h"
#include "app/ui/ProgramGlobals.h"
#include "data/LocalDataChannel.h"
#include "frames/DownloadMessages.h"
#include "frames/VqChildFrame.h"
#include "info/InfoServiceDialogHooks.h"
#include "data/InstallJobRecord.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Zlib.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Two child frames are open: `frame` receives the messages under test, and `spy` records what is
// sent to other pages.
struct FrameServiceMessagesTest : mainframetest::MainFrameFixture {
    void SetUp() override {
        mainframetest::MainFrameFixture::SetUp();
        SetMainProfilePath((GetDirectory(DIR_SETTING) + "CorvelStar.ini").GetString());
        // The hook captures this fixture, so TearDown has to clear it before the fixture goes.
        GetInfoServiceDialogOpeners().userGrade = [this](int) { ++userGradeShows; };
        ClearCodeList();
        spy = NewChild();
        frame = new CVqChildFrame;
        ASSERT_TRUE(frame->Create(nullptr, "页面", WS_CHILD | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    }
    void TearDown() override {
        // The frame is destroyed while the main window, its parent, still exists; the base
        // TearDown comes last.
        frame->DestroyWindow();
        ClearCodeList();
        GetInfoServiceDialogOpeners().userGrade = nullptr;
        SetMainProfilePath("CorvelStar.ini");
        mainframetest::MainFrameFixture::TearDown();
    }
    LRESULT Download(WPARAM code, const void* argument) {
        return ServeDownloadMessage(frame, code, reinterpret_cast<LPARAM>(argument));
    }
    // Sub-codes are offsets from the registered message number, so 113 is sent as g_uMsgGetNuvMain
    // + 113.
    LRESULT SubCode(int code, LPARAM argument) {
        return frame->OnGetMainWindow(g_uMsgGetNuvMain + static_cast<UINT>(code), argument);
    }
    // A code-1000 block of text.
    static std::string Compressed(const std::string& text, int32_t claimed = 0) {
        std::string packed;
        EXPECT_TRUE(zlib::Deflate(text, packed));
        // The header is 12 bytes: four left at zero, the packed length at 4 and the unpacked
        // length at 8. The deflated data follows directly.
        std::string block(12, '\0');
        const int32_t packedLength = static_cast<int32_t>(packed.size());
        // A claim of 0 means the true length. Any other value goes into the header as it is, which
        // lets a test state a wrong size.
        const int32_t unpacked = claimed ? claimed : static_cast<int32_t>(text.size());
        std::memcpy(block.data() + 4, &packedLength, 4);
        std::memcpy(block.data() + 8, &unpacked, 4);
        return block + packed;
    }
    // The record of a received file (path at 224, length at 416, data at 420).
    static std::string FileRecord(const std::string& path, const std::string& data) {
        // The record is filled with zeros, so the copied path needs no terminator of its own. From
        // 224 to 416 there is room for 191 characters and the closing zero.
        std::string record(420, '\0');
        std::memcpy(record.data() + 224, path.data(), path.size());
        const int32_t length = static_cast<int32_t>(data.size());
        std::memcpy(record.data() + 416, &length, 4);
        return record + data;
    }

    mainframetest::RecordingChild* spy = nullptr;
    CVqChildFrame* frame = nullptr;
    int userGradeShows = 0;
};

TEST_F(FrameServiceMessagesTest, CompressedBlocksInflateIntoTheirOwnBuffer) {
    const std::string first = Compressed("first block"), second = Compressed("second");
    // The result is the address of the inflated bytes. The text is compared with a given length,
    // 11 for "first block", so the check does not depend on a closing zero.
    const auto* a = reinterpret_cast<const char*>(Download(1000, first.data()));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ("first block", std::string(a, 11));
    // The second block takes the place of the first as the kept one, so `a` is not read again
    // after this call.
    const auto* b = reinterpret_cast<const char*>(Download(1000, second.data()));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("second", std::string(b, 6));
    EXPECT_EQ(reinterpret_cast<const BYTE*>(b), LastInflatedBlock());
    // A claim past the cap is refused before anything is allocated or freed;
    // a wrong length drops the block.
    EXPECT_EQ(0, Download(1000, Compressed("x", 0x7FFFFFF0).data()));
    EXPECT_EQ(reinterpret_cast<const BYTE*>(b), LastInflatedBlock());
    // "abc" inflates to 3 bytes but the header claims 4. This time the kept block goes as well, so
    // `b` must not be used from here on.
    EXPECT_EQ(0, Download(1000, Compressed("abc", 4).data()));
    EXPECT_EQ(nullptr, LastInflatedBlock());
}

TEST_F(FrameServiceMessagesTest, ChannelJobAndRefusedFormulaFile) {
    // Without a local store, code 5 has no channel to hand out and answers 0.
    SetLocalStoreHandle(0);
    EXPECT_EQ(0, Download(5, nullptr));
    // Code 6 needs no argument. It returns a start record whose job names the file to fetch,
    // hisfinance.dat in the settings folder.
    auto* start = reinterpret_cast<const DownloadStartRecord*>(Download(6, nullptr));
    ASSERT_NE(nullptr, start);
    const auto* job = static_cast<const InstallJobRecord*>(start->job);
    EXPECT_EQ(0x8008u, job->m_dwFlags);
    EXPECT_EQ((GetDirectory(DIR_SETTING) + "hisfinance.dat").str(), job->m_strPath.str());

    // Without the formula plug-in the file is refused: no drag data goes
    // out and the written file is gone again.
    std::string data = "formula text";
    // The block has only four bytes for the data's address, so it carries a handle from the
    // registry. The text must stay alive until the handle is released.
    const uint32_t handle = handles::Register(data.data());
    std::string block(16, '\0');
    const int32_t length = static_cast<int32_t>(data.size());
    // The handle stands at 4 and the length at 8 in a 16-byte block.
    std::memcpy(block.data() + 4, &handle, 4);
    std::memcpy(block.data() + 8, &length, 4);
    EXPECT_EQ(0, Download(10001, block.data()));
    handles::Release(handle);
    EXPECT_EQ(0, spy->Count(g_uMsgCompileDragData));
    EXPECT_FALSE(files::IsFile((GetDirectory(DIR_EXTERN_DLL) + "fun.fun").str()));
}

TEST_F(FrameServiceMessagesTest, ReceivedCodeListsAreInstalled) {
    // Only the file name of the sender's path counts, in any case: codelistextend.INI is stored as
    // CodeListExtend.ini in the settings folder, byte for byte.
    const std::string extend = FileRecord("D:\\srv\\codelistextend.INI", "[ext]\r\na=1\r\n");
    EXPECT_EQ(0, SubCode(113, reinterpret_cast<LPARAM>(extend.data())));
    EXPECT_EQ("[ext]\r\na=1\r\n",
              testsupport::ReadFileBytes(path::ToNative((GetDirectory(DIR_SETTING) + "CodeListExtend.ini").str())));
    // This list goes into the code list table. " K =1;2;abc" is stored under the trimmed key K
    // with 1, 2 and "abc"; "J=5" lacks the other two parts and is left out.
    const std::string amberlad = FileRecord("AmberladList.ini", " K =1;2;abc\r\nJ=5\r\nnoequals\r\n");
    SubCode(113, reinterpret_cast<LPARAM>(amberlad.data()));
    const auto* entry = FindCodeListEntry("K");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(1, entry->first);
    EXPECT_EQ(2, entry->second);
    EXPECT_EQ("abc", entry->text);
    EXPECT_EQ(nullptr, FindCodeListEntry("J"));
    EXPECT_EQ(0, SubCode(113, 0));
}

TEST_F(FrameServiceMessagesTest, UserGradePromptRemembersItsBox) {
    std::vector<std::string> texts;
    BOOL ticked = TRUE;
    int answer = IDCANCEL;
    // The runner answers in place of the dialog and refers to this test's locals, so it is taken
    // out again before they go.
    SetClosePromptRunner([&](const char* text, int waitMs, BOOL* box) {
        texts.emplace_back(text);
        EXPECT_EQ(waitMs, 1000000);
        *box = ticked;
        return answer;
    });
    // The string is created with new and not deleted here: ownership passes to the receiver with
    // the message.
    SubCode(109, reinterpret_cast<LPARAM>(new CString("升级?")));
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(texts[0], "升级?");
    // The ticked box is stored even though the answer was Cancel.
    EXPECT_EQ(1, static_cast<int>(GetPrivateProfileInt("GradeAutoUpdatePrompt", "AutoUpdatePrompt", 0, GetMainProfilePath())));
    // With 1 stored, neither 108 nor another 109 asks again. The count of prompts stays at 1 and
    // the user-grade dialog does not open.
    SubCode(108, 0);
    SubCode(109, reinterpret_cast<LPARAM>(new CString("升级?")));
    EXPECT_EQ(0, userGradeShows);
    EXPECT_EQ(1u, texts.size());

    // Setting the value back to 0 lets the prompt appear again. This time the answer is OK, which
    // opens the dialog once.
    WritePrivateProfileString("GradeAutoUpdatePrompt", "AutoUpdatePrompt", "0", GetMainProfilePath());
    ticked = FALSE;
    answer = IDOK;
    SubCode(109, reinterpret_cast<LPARAM>(new CString("升级?")));
    EXPECT_EQ(1, userGradeShows);
    SetClosePromptRunner(nullptr);
}

TEST_F(FrameServiceMessagesTest, PromptCellsAreFreed) {
    // The argument is a cell on the heap that holds a pointer to a string. An empty string still
    // counts as a string and gives 1; a null pointer in the cell, or no cell at all, gives 0.
    EXPECT_EQ(1, SubCode(5, reinterpret_cast<LPARAM>(new CString*(new CString("")))));
    EXPECT_EQ(0, SubCode(5, reinterpret_cast<LPARAM>(new CString*(nullptr))));
    EXPECT_EQ(0, SubCode(5, 0));
    EXPECT_EQ(0, SubCode(8, 0));
}

}  // namespace
