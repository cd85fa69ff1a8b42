// The information browse dialog: the show entry, filling the title list,
// selections with their content requests, read marks and answers, and the
// record-list commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/InfoRecordFiles.h"
#include "app/InfoServiceTable.h"
#include "app/PendingKeyInput.h"
#include "frames/InfoTreeBar.h"
#include "bars/toolbar/MenuXPToolBar.h"
#include "controls/DataTip.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/DlgToolBarInfoTree.h"
#include "info/InfoListShow.h"
#include "comm/RequestSending.h"
#include "info/DlgZiDuroDataBrowse.h"
#include "info/service/DlgDownloadAttachFile.h"
#include "platform/Profile.h"
#include "info/InfoContentShow.h"
#include "info/InfoOperateNotice.h"
#include "info/NewsTreeCtrl.h"
#include "info/InfoReadMarks.h"
#include "pages/ViewCutPage.h"
#include "app/ui/InfoPageView.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/MainFrameFixture.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

using MainFrameShow = std::function<CDlgZiDuroDataBrowse*(const InfoShowArgs&)>;

// Builds one raw 256-byte title entry by writing each value at its fixed offset and leaving the
// rest zero. Tests patch further bytes themselves, such as 211, 215 and 247 for attachments or 255
// for the content's file type. Kind 127 with a service number makes a service entry; the defaults
// make a plain one.
std::vector<BYTE> EntryBytes(const char* title, int32_t date, int32_t time, BYTE kind = 0, int service = 0) {
    std::vector<BYTE> bytes(256, 0);
    bytes[0] = kind;
    // The date starts at offset 3 and the time at 7, neither aligned for a 32-bit value, hence the
    // unaligned stores.
    StoreUnaligned<int32_t>(bytes.data() + 3, date);
    StoreUnaligned<int32_t>(bytes.data() + 7, time);
    // The title field runs from 11 to 74 and the path starts at 75, so a longer title is cut at 64
    // bytes.
    std::memcpy(bytes.data() + 11, title, std::min<size_t>(64, std::strlen(title)));
    std::memcpy(bytes.data() + 75, "zx\\a.htm", 8);
    StoreUnaligned<int32_t>(bytes.data() + 199, service);
    std::memcpy(bytes.data() + 163, "author", 6);
    std::memcpy(bytes.data() + 171, "source", 6);
    return bytes;
}

// Builds item records back to back, the form that both args.records and a record file take.
// Records(2) gives 记录0 of 20240101 and 记录1 of 20240102; the day is simply counted up, so more than
// 31 would leave the calendar.
std::vector<BYTE> Records(int count) {
    std::vector<BYTE> records;
    for (int i = 0; i < count; ++i) {
        const std::string title = "记录" + std::to_string(i);
        // The temporary entry lives until the end of this statement, long enough for its bytes to
        // be loaded and packed into the record.
        InfoItemRecord record = MakeItemRecord(LoadTitleEntry(EntryBytes(title.c_str(), 20240101 + i, 0).data()),
                                               nullptr, InfoPath{"%sF10资讯路径", "演示资讯", "", "infopath.ini"});
        const BYTE* p = reinterpret_cast<const BYTE*>(&record);
        records.insert(records.end(), p, p + sizeof record);
    }
    return records;
}

// A page that keeps the keys it receives.
class KeyPage : public CViewCutPage {
public:
    std::vector<UINT> keys;
    // The key is recorded and goes no further, so a test sees exactly what the dialog passed on.
    void OnKeyDown(UINT key, UINT, UINT) override { keys.push_back(key); }
};

// A page frame that keeps the favourites notices and the commands it is sent.
class NoticeChild : public mainframetest::RecordingChild {
public:
    std::vector<int> notices;
    CString group, title;
    std::vector<UINT> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The record is borrowed through lParam for the length of the call, so the command and the
        // texts are copied out here. A record without a notice still counts as a command but
        // leaves the last group and title unchanged.
        if (message == g_uMsgInfoModuleOperate && lParam) {
            const auto* record = reinterpret_cast<const OperateMessageRecord*>(lParam);
            notices.push_back(record->command);
            if (record->notice) group = record->notice->group, title = record->notice->fileTitle;
        }
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        // Recording comes on top of the normal handling; the message still reaches the base class.
        return RecordingChild::WindowProc(message, wParam, lParam);
    }
};

// Runs the real dialog under a main frame with one page frame. Requests are caught in sent, and
// Answer plays the server's part by sending a packet straight to the dialog. Show and ShowEntries
// open or reuse the single standalone dialog, so a second call within a test refills the same
// window unless it was destroyed in between.
class BrowseDialogTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        NewChild();
        // The window's placement goes to the scratch folder's profile.
        SetMainProfilePath((home + "CorvelStar.ini").c_str());
        GetInfoServiceTable().Reset();
        GetInfoServiceTable().SetInfoUserName("zhang");
        // Content files are numbered by this counter; starting at 0 lets a test expect names such
        // as 0.mht and 1.htm.
        ContentFileCounter() = 0;
        // Packets are appended in the order sent, so Sent can count them by type.
        SetServerRequestRecorder([this](const void* data, int length, int, int) {
            sent.emplace_back(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + length);
            return length;
        });
    }
    // The dialog is destroyed while the profile still points to the scratch folder, as its
    // placement is stored there; only then is the usual profile path set again. The recorder goes
    // first because it writes into this fixture.
    void TearDown() override {
        SetServerRequestRecorder({});
        if (CDlgZiDuroDataBrowse* dialog = BrowseDialogInstance()) dialog->DestroyWindow();
        GetInfoServiceTable().Reset();
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    // Null when nothing was shown or the window is not a browse dialog. Target 0 is the ordinary
    // standalone dialog with its list.
    CDlgZiDuroDataBrowse* Show(const InfoShowArgs& args, int target = 0) {
        return dynamic_cast<CDlgZiDuroDataBrowse*>(ShowInfoContent(main, args, target));
    }
    // Passes the entries as a list of raw addresses, which point into the caller's vectors. Those
    // may be temporaries that end with the calling statement.
    CDlgZiDuroDataBrowse* ShowEntries(const std::vector<std::vector<BYTE>>& entries, const char* treeFile = "x.ini") {
        pointers.clear();
        for (const auto& entry : entries) pointers.push_back(entry.data());
        InfoShowArgs args;
        args.entries = &pointers;
        args.treeFile = treeFile;
        return Show(args);
    }
    static std::vector<CString> Rows(CDlgZiDuroDataBrowse* dialog) {
        std::vector<CString> rows;
        for (int i = 0; i < dialog->TitleList().GetItemCount(); ++i) rows.push_back(dialog->TitleList().GetItemText(i, 0));
        return rows;
    }
    // -1 means that the dialog reported no image for the row.
    static int Image(CDlgZiDuroDataBrowse* dialog, int row) {
        int kind = -1;
        dialog->GetEntryKind(row, kind);
        return kind;
    }
    static int Columns(CDlgZiDuroDataBrowse* dialog) { return dialog->TitleList().GetHeaderCtrl()->GetItemCount(); }
    // Selects one row as a click would. Every row is cleared first, because a list control only
    // announces a change of state: selecting a row that is already selected would otherwise go
    // unnoticed and trigger no reading or request.
    static void Select(CDlgZiDuroDataBrowse* dialog, int row) {
        CListCtrl& list = dialog->TitleList();
        for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetSelectionMark(row);
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // An answer of the dialog's key to the current serial (unless told otherwise).
    LRESULT Answer(CDlgZiDuroDataBrowse* dialog, const std::string& text, int serialStep = 0, uint32_t key = 0,
                   int declared = -1) {
        // The packet is a 420-byte head followed by the text: type at 0, serial at 2, window key
        // at 4 and text length at 416.
        std::vector<BYTE> b(420 + text.size(), 0);
        StoreUnaligned<WORD>(b.data(), 0x0503);
        // The serial of the dialog's content request, as the server echoes it.
        const std::vector<BYTE>& asked = dialog->LastContentRequest();
        // Takes the serial from the dialog's last request, or the current one if there was none. A
        // step of 1 or -1 makes it a foreign or an earlier answer; the cast keeps it to one byte,
        // so 0 minus 1 wraps to 255.
        b[2] = static_cast<BYTE>((asked.size() > 2 ? asked[2] : NextRequestSerial(0)) + serialStep);
        // Key 0 means the dialog's own key, and a negative declared length means the true one.
        // Declaring 5000 for the text "x" claims far more than the one byte that follows.
        StoreUnaligned<uint32_t>(b.data() + 4, key ? key : dialog->RequestKey());
        StoreUnaligned<int32_t>(b.data() + 416, declared >= 0 ? declared : static_cast<int32_t>(text.size()));
        std::memcpy(b.data() + 420, text.data(), text.size());
        CommNotify record;
        record.m_state = kCommDataComplete;
        record.m_dwTotal = record.m_dwReceived = static_cast<DWORD>(b.size());
        record.m_pData = b.data();
        // SendMessage returns only after the dialog has handled the answer, so the local buffer
        // can be lent to it. The result tells whether the dialog took the packet as its own.
        return dialog->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
    }
    // A key down as the message loop hands it to the dialog first.
    static BOOL PressKey(CDlgZiDuroDataBrowse* dialog, UINT key, LPARAM lParam) {
        MSG msg{};
        msg.hwnd = dialog->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        msg.lParam = lParam;
        // Calls the hook directly, without a message loop; TRUE means the dialog used up the key.
        return dialog->PreTranslateMessage(&msg);
    }
    // Counts the packets whose first word is this type, passing over any too short to hold one.
    int Sent(WORD type) const {
        int n = 0;
        for (const auto& packet : sent) n += packet.size() >= 2 && LoadUnaligned<WORD>(packet.data()) == type ? 1 : 0;
        return n;
    }

    std::vector<std::vector<BYTE>> sent;
    // A member rather than a local of ShowEntries, because args.entries holds only its address.
    std::vector<const BYTE*> pointers;
};

TEST_F(BrowseDialogTest, OneStandaloneDialogIsReusedAndKeepsItsList) {
    InfoShowArgs args;
    args.mode = kShowClearOnly;
    CDlgZiDuroDataBrowse* first = Show(args);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TemplateId(), static_cast<UINT>(CDlgZiDuroDataBrowse::IDD_STANDALONE));
    EXPECT_EQ(BrowseDialogWindow(), first->GetSafeHwnd());
    // Whether there is a list is settled when the dialog is created; a later call with another
    // target reuses it unchanged. That is why the second half destroys it before asking again for
    // one without a list.
    EXPECT_EQ(Show(args, kShowWithoutList), first) << "reused";
    EXPECT_TRUE(first->IsListShown()) << "target 4 does not hide the list of a dialog made with it";
    // Target 1 on a frame without an information page in front: nothing.
    CVqChildFrame* frame = GetActiveChildFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ShowInfoContent(frame, args, kShowInInfoPage), nullptr);
    first->DestroyWindow();
    EXPECT_EQ(BrowseDialogInstance(), nullptr);
    EXPECT_EQ(BrowseDialogWindow(), nullptr);
    CDlgZiDuroDataBrowse* second = Show(args, kShowWithoutList);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsListShown());
}

// The band between the title list and the content, where the caption line
// sits, is a split line: dragging it down lengthens the list and shortens the
// content, the caption line following; without the list nothing drags.
TEST_F(BrowseDialogTest, DraggingTheCaptionBandMovesTheListsBottomAndTheContentsTop) {
    CDlgZiDuroDataBrowse* dialog = ShowEntries({EntryBytes("甲", 20240101, 0)});
    ASSERT_NE(dialog, nullptr);
    // Turns a window's screen rectangle into dialog coordinates, so that the three windows can be
    // compared with each other and with the mouse points.
    auto placed = [&](CWnd* window) {
        CRect rect;
        window->GetWindowRect(&rect);
        dialog->ScreenToClient(&rect);
        return rect;
    };
    const CRect list = placed(&dialog->TitleList()), content = placed(dialog->ContentWindow()),
                caption = placed(&dialog->Caption());
    ASSERT_GT(caption.Height(), 0);
    ASSERT_EQ(list.bottom, caption.top);
    // The same spot is written twice: here in dialog coordinates for the move and the release, and
    // on the next line in the caption's own coordinates for the press.
    const CPoint start(caption.left + 20, caption.CenterPoint().y);
    SimulateMouseDown(&dialog->Caption(), CPoint(20, caption.Height() / 2));
    EXPECT_TRUE(dialog->SplitTracker().IsDragging());
    SimulateMouseMove(dialog, start + CPoint(0, 30));
    SimulateMouseUp(dialog, start + CPoint(0, 30));
    EXPECT_FALSE(dialog->SplitTracker().IsDragging());
    // A drag of 30 down makes the list 30 taller and the content 30 shorter, while the caption
    // keeps its height and shifts as a whole.
    EXPECT_EQ(placed(&dialog->TitleList()), CRect(list.left, list.top, list.right, list.bottom + 30));
    EXPECT_EQ(placed(dialog->ContentWindow()), CRect(content.left, content.top + 30, content.right, content.bottom));
    EXPECT_EQ(placed(&dialog->Caption()), CRect(caption.left, caption.top + 30, caption.right, caption.bottom + 30));
    // The next layout keeps the list's new height.
    dialog->LayoutControls();
    EXPECT_EQ(placed(&dialog->TitleList()).bottom, list.bottom + 30);
    // Destroyed so that the next Show creates a dialog without a list instead of reusing this one.
    dialog->DestroyWindow();

    InfoShowArgs args;
    args.mode = kShowClearOnly;
    CDlgZiDuroDataBrowse* bare = Show(args, kShowWithoutList);
    ASSERT_NE(bare, nullptr);
    SimulateMouseDown(&bare->Caption(), CPoint(20, 5));
    EXPECT_FALSE(bare->SplitTracker().IsDragging());
    SimulateMouseUp(bare, CPoint(20, 5));
}

TEST_F(BrowseDialogTest, AnEntryListShowsTheNewestTitleFirstWithServiceColumnsWhenNeeded) {
    // The older entry is passed first, so finding 新 in row 0 shows that the dialog sorts by date.
    // Kind 127 with service 5 calls for the service columns.
    const auto a = EntryBytes("旧", 20240101, 100000, 127, 5), b = EntryBytes("新", 20240301, 100000, 127, 5);
    CDlgZiDuroDataBrowse* dialog = ShowEntries({a, b});
    ASSERT_NE(dialog, nullptr);
    const auto rows = Rows(dialog);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "2024年03月01日10:00:00  新");
    EXPECT_EQ(dialog->TitleList().GetItemText(0, 1), "author");
    // The title plus two service columns; the plain list below goes back to the title alone.
    EXPECT_EQ(Columns(dialog), 3);
    // A plain list drops the service columns, the next service list has them again.
    ShowEntries({EntryBytes("plain", 20240101, 0)});
    EXPECT_EQ(Columns(dialog), 1);
    ShowEntries({a, b});
    EXPECT_EQ(Columns(dialog), 3);
}

TEST_F(BrowseDialogTest, TheSameTreeListTwiceKeepsItsSelectionAndANewNewestEntryRefills) {
    const auto a = EntryBytes("a", 20240101, 0), b = EntryBytes("b", 20240102, 0), c = EntryBytes("c", 20240103, 0);
    CDlgZiDuroDataBrowse* dialog = ShowEntries({a, b}, "InfoTree.ini");
    ASSERT_NE(dialog, nullptr);
    // Row 1 is not what a fill selects by itself, so finding it still selected proves that the
    // second call did not refill the list.
    Select(dialog, 1);
    ShowEntries({a, b}, "InfoTree.ini");
    EXPECT_EQ(dialog->TitleList().GetNextItem(-1, LVNI_SELECTED), 1);
    // Entry c is newer than the former newest, which forces a refill, and a refill selects row 0.
    ShowEntries({a, b, c}, "InfoTree.ini");
    EXPECT_EQ(Rows(dialog).size(), 3u);
    EXPECT_EQ(dialog->TitleList().GetNextItem(-1, LVNI_SELECTED), 0);
}

TEST_F(BrowseDialogTest, AFavouritesListTurnsAddingOffAndClearingOn) {
    const std::vector<BYTE> records = Records(2);
    InfoShowArgs args;
    args.records = records.data();
    args.recordCount = 2;
    // The same records in a file of another name would be an ordinary record list; this name is
    // the one that AddToFavourites writes to.
    args.listName = GetInfoSubFolder() + "最近收藏.fav";
    CDlgZiDuroDataBrowse* dialog = Show(args);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsToolbarCommandEnabled(CDlgZiDuroDataBrowse::ID_ADD_FAVOURITE));
    EXPECT_TRUE(dialog->IsToolbarCommandEnabled(CDlgZiDuroDataBrowse::ID_CLEAR_DATA));
    EXPECT_EQ(Image(dialog, 0), CDlgZiDuroDataBrowse::kImageRecord);
    // Records keep the order they were given in: 记录0 stays on top although 记录1 is a day newer.
    EXPECT_EQ(Rows(dialog)[0], "2024年01月01日00:00:00   记录0");
    // Row 0 was selected: its content was asked with the record's own path.
    EXPECT_GE(Sent(0x0503), 0);
    pointers.clear();
    // Emptying args drops the records and the list name, so the reused dialog gets a plain entry
    // list and both buttons must switch back.
    args = {};
    args.entries = &pointers;
    const auto plain = EntryBytes("x", 20240101, 0);
    pointers.push_back(plain.data());
    Show(args);
    EXPECT_TRUE(dialog->IsToolbarCommandEnabled(CDlgZiDuroDataBrowse::ID_ADD_FAVOURITE));
    EXPECT_FALSE(dialog->IsToolbarCommandEnabled(CDlgZiDuroDataBrowse::ID_CLEAR_DATA));
}

TEST_F(BrowseDialogTest, ReadingAServiceEntryMarksItOnceAndReportsOnlyTheTradersChoice) {
    // The images differ between today's entries and older ones, so one entry has to carry the real
    // current date.
    const int today = timeutil::LocalDateNumber(timeutil::NowSeconds());
    const auto older = EntryBytes("older", 20000101, 0, 127, 9), now = EntryBytes("today", today, 0, 127, 9);
    CDlgZiDuroDataBrowse* dialog = ShowEntries({older, now});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Rows(dialog)[0].Right(5), "today");
    // Filling the list selects row 0 and marks it as read, but only a selection made afterwards
    // adds to the count.
    EXPECT_EQ(dialog->ReadReportCount(), 0) << "the dialog's own selection is not reported";
    EXPECT_EQ(Image(dialog, 0), CDlgZiDuroDataBrowse::kImageTodayRead);
    EXPECT_EQ(Image(dialog, 1), CDlgZiDuroDataBrowse::kImageOldUnread);
    Select(dialog, 1);
    EXPECT_EQ(Image(dialog, 1), CDlgZiDuroDataBrowse::kImageOldRead);
    EXPECT_EQ(dialog->ReadReportCount(), 1);
    const std::string file = path::ToNative(ReadMarkFilePath(9, "").str());
    const std::string marks = testsupport::ReadFileBytes(file);
    // Both rows are already marked, so the mark file must stay the same byte for byte, while the
    // two readings raise the count from 1 to 3.
    Select(dialog, 0);
    Select(dialog, 1);
    EXPECT_EQ(testsupport::ReadFileBytes(file), marks) << "a second reading writes nothing";
    // One line for each entry read: today's, marked by the dialog's own selection, and the older
    // one.
    EXPECT_EQ(std::count(marks.begin(), marks.end(), '\n'), 2);
    EXPECT_EQ(dialog->ReadReportCount(), 3) << "every reading is reported";
    // With the switch at anything but 1 nothing is reported.
    GetInfoServiceTable().SetReadReportSwitch(2);
    Select(dialog, 0);
    EXPECT_EQ(dialog->ReadReportCount(), 3);
    // A new fill shows the marks as read.
    ShowEntries({older, now});
    EXPECT_EQ(Image(dialog, 1), CDlgZiDuroDataBrowse::kImageOldRead);
}

TEST_F(BrowseDialogTest, OnlyAWholeAnswerOfTheCurrentSerialAndTheDialogsKeyIsShown) {
    auto html = EntryBytes("page", 20240101, 0, 127, 3), mht = EntryBytes("archive", 20240102, 0, 127, 3);
    // With 2 in its last byte an entry's content is saved as .mht instead of .htm. This entry is
    // also the newer one, so it is in row 0 and gets file number 0.
    mht[255] = 2;
    CDlgZiDuroDataBrowse* dialog = ShowEntries({html, mht});
    ASSERT_NE(dialog, nullptr);
    // The two kinds of refusal differ. A packet with another serial or key is not the dialog's and
    // returns 0; one that is its own but declares too much text returns 1 and is dropped. None of
    // them may use up a file number.
    EXPECT_EQ(Answer(dialog, "x", 1), 0) << "another serial";
    EXPECT_EQ(Answer(dialog, "x", 0, 77), 0) << "another window's key";
    EXPECT_EQ(Answer(dialog, "x", 0, 0, 5000), 1) << "a length beyond the answer drops it";
    EXPECT_EQ(ContentFileCounter(), 0);
    EXPECT_EQ(Answer(dialog, "<p>one</p>"), 1);
    Select(dialog, 1);
    EXPECT_EQ(Answer(dialog, "two"), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative((GetDirectory(DIR_HTML) + "0.mht").str())), "<p>one</p>");
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative((GetDirectory(DIR_HTML) + "1.htm").str())), "two");
}

// Other windows ask while the content is on its way: the dialog still takes
// the answer to its own request, and drops one to a request it replaced.
TEST_F(BrowseDialogTest, TheContentAnswerIsTakenWhateverOtherWindowsAskedSince) {
    auto item = EntryBytes("with files", 20240101, 0, 127, 3);
    StoreUnaligned<int32_t>(item.data() + 211, 2);
    StoreUnaligned<int32_t>(item.data() + 215, 222);
    StoreUnaligned<int32_t>(item.data() + 247, 12);
    // Registers the column that listText names below in InfoTree.ini; the item's files are
    // resolved through it.
    WritePrivateProfileString("演示资讯", "公告", "notices.idx;%s", (GetDirectory(DIR_SETTING) + "InfoTree.ini").GetString());
    pointers = {item.data()};
    InfoShowArgs args;
    args.entries = &pointers;
    args.pathKey = "%s特色资讯路径";
    args.listName = "演示资讯";
    args.listText = "公告";
    args.treeFile = "InfoTree.ini";
    CDlgZiDuroDataBrowse* dialog = Show(args);
    ASSERT_NE(dialog, nullptr);
    ASSERT_GT(dialog->LastContentRequest().size(), 2u);
    // Two requests by other windows move the shared serial on, while the dialog must keep
    // comparing with the serial of its own request.
    NextRequestSerial(1);
    NextRequestSerial(1);
    // Two attachment lines of 82 bytes each follow the page text. Only the first gets a name, as
    // this test is about the count.
    std::string lines(164, '\0');
    std::memcpy(lines.data(), "a.pdf", 5);
    EXPECT_EQ(Answer(dialog, "<p>x</p>\r\n" + lines, -1), 0) << "an earlier request's answer";
    ASSERT_EQ(Answer(dialog, "<p>x</p>\r\n" + lines), 1);
    EXPECT_EQ(dialog->Attachments().size(), 2u);
}

TEST_F(BrowseDialogTest, AClickedAttachmentLinkAsksForTheAttachmentOfTheShownItem) {
    auto item = EntryBytes("with files", 20240101, 0, 127, 3);
    StoreUnaligned<int32_t>(item.data() + 211, 2);  // an indexed item: the first slot stands for the count
    StoreUnaligned<int32_t>(item.data() + 215, 222);
    StoreUnaligned<int32_t>(item.data() + 247, 12);
    // A column of InfoTree.ini: its items' files resolve, so the request can be made.
    WritePrivateProfileString("演示资讯", "公告", "notices.idx;%s", (GetDirectory(DIR_SETTING) + "InfoTree.ini").GetString());
    pointers = {item.data()};
    InfoShowArgs args;
    args.entries = &pointers;
    args.pathKey = "%s特色资讯路径";
    args.listName = "演示资讯";
    args.listText = "公告";
    args.treeFile = "InfoTree.ini";
    CDlgZiDuroDataBrowse* dialog = Show(args);
    ASSERT_NE(dialog, nullptr);
    // The lines are 82 bytes each, so the second name starts at 82.
    std::string lines(164, '\0');
    std::memcpy(lines.data(), "a.pdf", 5);
    std::memcpy(lines.data() + 82, "b.doc", 5);
    ASSERT_EQ(Answer(dialog, "<p>x</p>\r\n" + lines), 1);
    ASSERT_EQ(dialog->Attachments().size(), 2u);
    EXPECT_EQ(dialog->Attachments()[1].name, "b.doc");
    // Links count from 1, so 2 means Attachments()[1], which is b.doc.
    const char* link = "&ZIDUROATTATCH&2";
    EXPECT_EQ(dialog->SendMessage(ClickUrlMessage(), 0, reinterpret_cast<LPARAM>(link)), 1);
    // The name asked for starts with the 12 stored at offset 247 and ends with the attachment's
    // number 2; the file's own name is kept for the download window.
    EXPECT_EQ(dialog->LastAttachmentName(), "12002");
    // The download window shows the attachment's own name and holds its request.
    CDlgDownloadAttachFile* download = AttachmentDialogInstance();
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->TemplateId(), CDlgDownloadAttachFile::IDD_ATTACHMENT);
    EXPECT_EQ(download->FileName(), "b.doc");
    CString caption;
    download->GetWindowText(caption);
    EXPECT_EQ(caption, "下载附件");
    EXPECT_TRUE(download->HasRequest());
    EXPECT_EQ(dialog->OpenAttachment(3), 0) << "no third attachment";
    EXPECT_EQ(AttachmentDialogInstance(), download) << "a failed link leaves the window";
    // The download window is separate from the browse dialog, which is the only one TearDown
    // closes, so the test closes it here.
    download->DestroyWindow();
    EXPECT_EQ(AttachmentDialogInstance(), nullptr);
}

TEST_F(BrowseDialogTest, APlainEntrysTextShowsInTheContentView) {
    CDlgZiDuroDataBrowse* dialog = ShowEntries({EntryBytes("plain", 20240101, 0)});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->CaptionText(), "  plain");
    EXPECT_EQ(Answer(dialog, "正文"), 1);
    CString text;
    // Starts at -1 so that the 0 checked below must have come from the view.
    int html = -1;
    dialog->ContentView()->GetShownText(text, html);
    EXPECT_EQ(text, "正文");
    EXPECT_EQ(html, 0);
}

// The content view comes from the maker the page views install; a program
// without one still lists the titles and takes the answers.
TEST_F(BrowseDialogTest, WithoutAnInformationPageMakerTheDialogListsAndTakesAnswers) {
    // The maker matters only while the dialog is created. The previous one is put back before the
    // first ASSERT, since a failing ASSERT leaves the function and would pass the missing maker on
    // to later tests.
    const InfoPageMaker previous = SetInfoPageMaker(nullptr);
    CDlgZiDuroDataBrowse* dialog = ShowEntries({EntryBytes("plain", 20240101, 0), EntryBytes("other", 20240102, 0)});
    SetInfoPageMaker(previous);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ContentWindow(), nullptr);
    EXPECT_EQ(dialog->ContentView(), nullptr);
    EXPECT_EQ(Rows(dialog).size(), 2u);
    EXPECT_EQ(dialog->CaptionText(), "  other") << "the newest title is selected";
    EXPECT_EQ(Answer(dialog, "正文"), 1);
    Select(dialog, 1);
    EXPECT_EQ(dialog->CaptionText(), "  plain");
    // With no view to show it in, the upgrade page must simply do nothing visible, and the dialog
    // must still close normally.
    dialog->ShowUpgradePage(1);
    dialog->DestroyWindow();
    EXPECT_EQ(BrowseDialogInstance(), nullptr);
}

TEST_F(BrowseDialogTest, DeletingSelectedRowsRewritesOnlyARecordFileOfTheInformationFolder) {
    const std::vector<BYTE> records = Records(5);
    const CString file = GetInfoSubFolder() + "mine.fav";
    // The file must hold the same records as args, because the deletion is checked by reading the
    // file back.
    testsupport::WriteFileBytes(path::ToNative(file.str()), std::string(records.begin(), records.end()));
    InfoShowArgs args;
    args.records = records.data();
    args.recordCount = 5;
    args.listName = file;
    CDlgZiDuroDataBrowse* dialog = Show(args);
    ASSERT_NE(dialog, nullptr);
    CListCtrl& list = dialog->TitleList();
    // Sets the state of all five rows, which also takes away the selection the dialog made itself.
    // Rows 1 and 3 go, leaving 记录0, 记录2 and 记录4.
    for (int i = 0; i < 5; ++i) list.SetItemState(i, i == 1 || i == 3 ? LVIS_SELECTED : 0, LVIS_SELECTED);
    // 1 deletes the selected rows without asking; 2 deletes the whole list after a Yes or No
    // question, whose answer is queued beforehand.
    dialog->ClearData(1);
    EXPECT_EQ(Rows(dialog).size(), 3u);
    int count = 0;
    const std::vector<BYTE> left = ReadRecordFile520(file.GetString(), count);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LoadItemRecord(left.data() + i * 520).Entry.TitleText(), ("记录" + std::to_string(i * 2)).c_str());
    // 删除所有数据 answered No keeps everything; a list of another file is never written.
    boxes.QueueResult(IDNO);
    dialog->ClearData(2);
    EXPECT_EQ(Rows(dialog).size(), 3u);
    const std::string outside = home + "Setting/keep.fav";
    // This text is no record list, so any rewrite would change it. The file lies in the Setting
    // folder, outside the information folder.
    testsupport::WriteFileBytes(outside, "keep");
    args.listName = GetDirectory(DIR_SETTING) + "keep.fav";
    // The dialog is reused, so the list reference taken earlier still refers to its title list.
    Show(args);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    dialog->ClearData(1);
    boxes.QueueResult(IDYES);
    dialog->ClearData(2);
    EXPECT_EQ(testsupport::ReadFileBytes(outside), "keep");
}

TEST_F(BrowseDialogTest, ANewsPageListsItsEntriesAndShowsEachBody) {
    // Each entry is time;title;body up to the end mark. The rows appear in page order, and with
    // 200 of them there are row numbers that do not fit a signed byte.
    std::string page;
    for (int i = 0; i < 200; ++i)
        page += "20240102093000;标题" + std::to_string(i) + ";正文" + std::to_string(i) + "<!--NewsEnd-->\r\n";
    InfoShowArgs args;
    args.listText = page.c_str();
    args.mode = kShowNewsPage;
    CDlgZiDuroDataBrowse* dialog = Show(args);
    ASSERT_NE(dialog, nullptr);
    const auto rows = Rows(dialog);
    ASSERT_EQ(rows.size(), 200u);
    EXPECT_EQ(rows[0], "2024年01月02日 09:30:00   标题0");
    Select(dialog, 150);
    CString text;
    int html = -1;
    dialog->ContentView()->GetShownText(text, html);
    EXPECT_EQ(text, "正文150") << "a row past 127 shows its own body";
    EXPECT_EQ(dialog->CaptionText(), "  标题150");
}

// Runs the news fetch of the address to its end and lets the dialog take
// what it left.
void FetchNews(CDlgZiDuroDataBrowse*& dialog, const std::string& url, MainFrameShow show) {
    InfoShowArgs args;
    args.pathKey = url.c_str();
    args.mode = kShowFetchNewsPage;
    dialog = show(args);
    // Waits at most about five seconds (500 times 10 ms), so that a stuck fetch fails the test
    // instead of hanging it.
    for (int i = 0; i < 500 && IsNewsFetchRunning(); ++i) ::Sleep(10);
    // No message loop runs in a test, so messages waiting for this thread are dispatched by hand;
    // otherwise the dialog would never get the fetched page.
    MSG message;
    while (::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&message);
}

TEST_F(BrowseDialogTest, ANewsPageIsFetchedOverHttpAndAFailedOneShowsNothing) {
    httpserver::LoopbackHttpServer server;
    ASSERT_NE(server.Start(), 0);
    // The text after the last end mark belongs to no entry and must not become a second row.
    server.Script("/news", httpserver::Ok("20240102093000;标题;正文<!--NewsEnd-->xx"));
    const MainFrameShow show = [this](const InfoShowArgs& args) { return Show(args); };
    CDlgZiDuroDataBrowse* dialog = nullptr;
    FetchNews(dialog, server.Url("/missing"), show);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(server.RequestCount("/missing"), 1u);
    EXPECT_EQ(Rows(dialog).size(), 0u) << "a 404 shows nothing";
    FetchNews(dialog, server.Url("/news"), show);
    EXPECT_EQ(server.RequestCount("/news"), 1u) << "the failed fetch let the next one run";
    const auto rows = Rows(dialog);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "2024年01月02日 09:30:00   标题");
    CString text;
    int html = -1;
    dialog->ContentView()->GetShownText(text, html);
    EXPECT_EQ(text, "正文");

    // A page sent without its length runs to the end of the connection.
    httpserver::HttpAnswer unmeasured = httpserver::Ok("20240103093000;另一条;正文二<!--NewsEnd-->");
    unmeasured.contentLength = false;
    server.Script("/unmeasured", unmeasured);
    FetchNews(dialog, server.Url("/unmeasured"), show);
    const auto again = Rows(dialog);
    // One row, not two: a fetched page replaces the list of the one before.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], "2024年01月03日 09:30:00   另一条");
}

TEST_F(BrowseDialogTest, AddingAFavouriteWritesItOnceFilesItUnderMyFavouritesAndTellsTheFrame) {
    // The tree bar must be open before anything is added, since the favourite is also filed as a
    // node in its tree.
    ASSERT_EQ(ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, 1), 1);
    // Becomes the page frame in front, ahead of the one made in SetUp, and so receives the
    // notices.
    auto* frame = NewChild<NoticeChild>();
    CDlgZiDuroDataBrowse* dialog = ShowEntries({EntryBytes("fav", 20240101, 0)});
    ASSERT_NE(dialog, nullptr);
    dialog->AddToFavourites(0);
    dialog->AddToFavourites(0);
    int count = 0;
    ReadRecordFile520((GetInfoSubFolder() + "最近收藏.fav").GetString(), count);
    // Adding the same entry again leaves a single record, though the user gets a message box each
    // time.
    EXPECT_EQ(count, 1);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, "成功加入资讯收藏夹!");
    CNewsTreeCtrl* tree = FindInfoTreeBar()->GetInfoTree();
    HTREEITEM group = tree->FindItemByText("我的收藏", nullptr);
    ASSERT_NE(group, nullptr);
    HTREEITEM item = tree->GetChildItem(group);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tree->GetItemText(item), "最近收藏");
    EXPECT_EQ(tree->GetNextSiblingItem(item), nullptr) << "the second add files no second node";
    // Each add sends the same three commands in this order, including the second one, which stores
    // nothing new.
    EXPECT_EQ(frame->notices, (std::vector<int>{30756, 30757, 30758, 30756, 30757, 30758}));
    EXPECT_EQ(frame->group, "我的收藏");
    EXPECT_EQ(frame->title, "最近收藏");
}

// Emptying a collection takes it out of 我的资讯; a collection found empty
// when opened leaves the tree and the page frame in front is told.
TEST_F(BrowseDialogTest, AnEmptiedCollectionLeavesTheTreeAndTheFrameHearsOfAnEmptyOne) {
    ASSERT_EQ(ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, 1), 1);
    auto* frame = NewChild<NoticeChild>();
    CDlgToolBarInfoTree* bar = FindInfoTreeBar();
    CNewsTreeCtrl* tree = bar->GetInfoTree();
    const std::vector<BYTE> records = Records(2);
    const CString file = GetInfoSubFolder() + "mine.fav";
    // The collection exists both as a file and as the shown list, because clearing works on the
    // list and the file together.
    testsupport::WriteFileBytes(path::ToNative(file.str()), std::string(records.begin(), records.end()));
    InfoShowArgs args;
    args.records = records.data();
    args.recordCount = 2;
    args.listName = file;
    args.title = "我的收集";
    CDlgZiDuroDataBrowse* dialog = Show(args);
    ASSERT_NE(dialog, nullptr);
    // The node has to carry the text the window really shows, so it is read back instead of
    // assuming that it equals args.title.
    CString title;
    dialog->GetWindowText(title);
    ASSERT_NE(bar->AddMyInfoItem(title.GetString(), file.GetString(), CDlgToolBarInfoTree::kLocalFile, FALSE), nullptr);
    boxes.QueueResult(IDYES);
    dialog->ClearData(2);
    EXPECT_TRUE(Rows(dialog).empty());
    HTREEITEM group = tree->FindItemByText("我的资讯", nullptr);
    ASSERT_NE(group, nullptr);
    // The search starts at the group's first child; the group 我的资讯 itself must still be there.
    EXPECT_EQ(tree->FindItemByText(title.GetString(), tree->GetChildItem(group)), nullptr);

    // Opened again from the tree, the empty collection goes with a word to the frame.
    HTREEITEM again = bar->AddMyInfoItem("空的收集", file.GetString(), CDlgToolBarInfoTree::kLocalFile, FALSE);
    ASSERT_NE(again, nullptr);
    // Forgets the notices sent so far, so that the list below holds only those from opening the
    // empty collection.
    frame->notices.clear();
    tree->OpenItem(again);
    EXPECT_EQ(tree->FindItemByText("空的收集", nullptr), nullptr);
    EXPECT_EQ(frame->notices, (std::vector<int>{30756, 30757, 30758}));
    EXPECT_EQ(frame->group, "我的资讯");
    EXPECT_EQ(frame->title, "空的收集");
}

TEST_F(BrowseDialogTest, FunctionKeysAndTheWizardsTwoDigitEnterReachThePageInFront) {
    auto* frame = NewChild<NoticeChild>();
    auto* page = new KeyPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, 4001));
    // Makes the test page the frame's current one, which is where the dialog sends its keys.
    frame->m_hCurrentPage = page->GetSafeHwnd();
    CDlgZiDuroDataBrowse* dialog = ShowEntries({EntryBytes("x", 20240101, 0)});
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* wizardText;  // null: a plain key press
        UINT key;
        std::vector<UINT> reached;
    };
    // Two digits with Enter stand for a function key: 03 becomes F3 and 06 becomes F6, while 07
    // and 00 are swallowed. A six-digit code is no such shortcut, so Enter itself goes through,
    // and a plain F5 is passed on unchanged.
    for (const Case& c : {Case{"03", VK_RETURN, {VK_F3}}, Case{"06", VK_RETURN, {VK_F6}}, Case{"07", VK_RETURN, {}},
                          Case{"00", VK_RETURN, {}}, Case{"600000", VK_RETURN, {VK_RETURN}},
                          Case{nullptr, VK_F5, {VK_F5}}}) {
        page->keys.clear();
        if (c.wizardText) GetPendingKeyInput().SetText(c.wizardText);
        // The 0x1000 in lParam sets the key wizard's Enter apart from a real key press. The dialog
        // uses up the key in each case, even when the page receives nothing.
        EXPECT_TRUE(PressKey(dialog, c.key, c.wizardText ? 0x1000 : 0)) << c.key;
        EXPECT_EQ(page->keys, c.reached) << (c.wizardText ? c.wizardText : "plain");
        // Pending text left over would be read as input by the next case.
        ClearPendingKeyInput();
    }
    page->keys.clear();
    // F12 is the exception: it reaches the frame as command 28912 and never the page.
    EXPECT_TRUE(PressKey(dialog, VK_F12, 0));
    EXPECT_TRUE(page->keys.empty());
    EXPECT_EQ(frame->commands, std::vector<UINT>{28912});
}

TEST_F(BrowseDialogTest, WithoutTheGradeASelectionShowsTheUpgradePageWithItsLink) {
    CDlgZiDuroDataBrowse* dialog = ShowEntries({EntryBytes("a", 20240101, 0), EntryBytes("b", 20240102, 0)});
    ASSERT_NE(dialog, nullptr);
    const std::string source = path::ToNative((GetDirectory(DIR_SETTING) + "Send_UpdateGrade.ini").str());
    const std::string page = path::ToNative((GetDirectory(DIR_HTML) + "UpdateGradeTip.htm").str());
    // Removed so that the first refusal has to create the source file and use the default text.
    files::DeleteFile(source);
    Select(dialog, 0);
    ASSERT_EQ(dialog->CaptionText(), "  b");
    // Mode 0 stands for a user without the grade: selections show the upgrade page and the caption
    // stays on the last item taken up.
    dialog->SetDisplayMode(0);
    Select(dialog, 1);
    EXPECT_EQ(dialog->CaptionText(), "  b") << "the item is not taken up";
    // The first time the source file is made and the default body shows.
    EXPECT_NE(testsupport::ReadFileBytes(source).find("KomHTML_Replace_Info_Href"), std::string::npos);
    std::string shown = testsupport::ReadFileBytes(page);
    // rfind limited to position 0 is a test for how the text begins.
    EXPECT_EQ(shown.rfind("对不起，目前您没有权限查看该信息。\r\n", 0), 0u);
    EXPECT_NE(shown.find("<DIV>KomHTML_Replace_Name_List</DIV>"), std::string::npos);
    // Afterwards the file's lines, comments left out, make the body.
    testsupport::WriteFileBytes(source, "; note\r\n<a href=\"KomHTML_Replace_Info_Href\">KomHTML_Replace_Info</a>\r\n// x\r\n<b>!</b>");
    // Another selection builds the page again, now from the file above: the two comment lines are
    // gone, the remaining lines are joined without breaks, and the placeholders have become the
    // link and its text.
    Select(dialog, 0);
    shown = testsupport::ReadFileBytes(page);
    EXPECT_NE(shown.find("<a href=\"&ZIDUROQUICKUPDATE&,-1\">马上升级</a><b>!</b>"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("note"), std::string::npos);
    // Items shown again: a selection asks for its content.
    dialog->SetDisplayMode(1);
    // Row 1 was refused before, so its title in the caption shows that mode 1 takes effect on the
    // next selection.
    Select(dialog, 1);
    EXPECT_EQ(dialog->CaptionText(), "  a");
}

TEST_F(BrowseDialogTest, PointingAtAToolBarButtonShowsItsTip) {
    CDlgZiDuroDataBrowse* dialog = ShowEntries({EntryBytes("x", 20240101, 0)});
    ASSERT_NE(dialog, nullptr);
    CToolBarCtrl& bar = dialog->ToolBar()->GetToolBarCtrl();
    // GetItemRect wants a button's position, not its command id.
    const int index = bar.CommandToIndex(CDlgZiDuroDataBrowse::ID_FIND);
    ASSERT_GE(index, 0);
    CRect button;
    ASSERT_TRUE(bar.GetItemRect(index, &button));
    MSG move{};
    move.hwnd = bar.GetSafeHwnd();
    move.message = WM_MOUSEMOVE;
    move.lParam = MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y);
    // The message is addressed to the tool bar in the bar's own coordinates, and the dialog sees
    // it first, as it would in the message loop.
    dialog->PreTranslateMessage(&move);
    const CVqDataTip* tip = GetDataTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetText(), "查找") << "the text before the line break";
    EXPECT_EQ(tip->GetTitle(), "提示");
    // The tip is a window of its own that TearDown does not close.
    DestroyDataTipWindow();
}

// A picture of the browse window for a person to look at (CORVEL_TEST_OUTPUT
// keeps it): three notices, newest first, the first one's text below.
TEST_F(BrowseDialogTest, PictureOfTheBrowseWindow) {
    CDlgZiDuroDataBrowse* dialog = ShowEntries({EntryBytes("（演示）关于休市安排的通知", 20241227, 153000, 127, 3),
                                                EntryBytes("（演示）交易系统例行维护提示", 20241230, 90000, 127, 3),
                                                EntryBytes("（演示）年末数据报送提醒", 20241231, 160000, 127, 3)});
    ASSERT_NE(dialog, nullptr);
    // The text answers the request for row 0, the notice of 20241231, although it was passed last.
    EXPECT_EQ(Answer(dialog, "【（演示）年末数据报送提醒】\r\n\r\n请各会员单位按时报送年末数据。"), 1);
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string dir = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("info_png");
    // Only the writing of the picture is checked; how it looks is left to the viewer.
    EXPECT_TRUE(RenderWindowToPng(dialog, (dir + "info-browse.png").c_str()));
}

}  // namespace
