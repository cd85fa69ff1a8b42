// The information message list: the ring file read newest first, the row
// texts, and opening a row.
#include "info/PimPrompList.h"
#include "info/InfoTempFolder.h"
#include "info/service/DlgDownloadAttachFile.h"

#include <cstring>
#include <functional>

#include "app/Environment.h"
#include "app/InfoServiceTable.h"
#include "app/TextEncoding.h"
#include "comm/CommConnection.h"
#include "info/InfoListShow.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

namespace {

using ScriptedList = testsupport::ScriptedModal<CPimPrompList>;

// Column 0 is read from the top row down, so position i in the result is row i on screen and the
// tests can check the order by index.
std::vector<CString> Texts(CPimPrompList& list) {
    std::vector<CString> texts;
    for (int i = 0; i < list.List().GetItemCount(); ++i) texts.push_back(list.List().GetItemText(i, 0));
    return texts;
}

// The tests fill the ring file with Head and Slot first and only then run the dialog over it. The
// user name in connection 1 and the name in the file's path must stay the same, or the list would
// look for its ring in another folder than the one written here.
class PimPrompListTest : public mainframetest::MainFrameFixture {
protected:
    // The base fixture and a child frame come first. The connection is checked before its settings
    // are written, because an assertion that fails here leaves the function before the pointer is
    // used.
    void SetUp() override {
        MainFrameFixture::SetUp();
        NewChild();
        CCommConnection* quotes = GetCommManager()->GetConnection(1);
        ASSERT_NE(quotes, nullptr);
        std::strcpy(quotes->Settings().m_szUser, "zhang");
        file = TempFolderFor("zhang", 2) + "PrompList.dat";
        // The pending index is shared by the whole process, and -1 stands for no item. Starting
        // from -1 lets a test see that opening a row really stored an index.
        PendingInfoItemIndex() = -1;
    }
    // An item left pending would be selected in another test's title list.
    void TearDown() override {
        PendingInfoItemIndex() = -1;
        MainFrameFixture::TearDown();
    }
    // Writes one record into the ring under its slot number. The fields sit at fixed byte offsets:
    // index at 16, path at 20, date at 87, time at 91, title at 95 and service at 283. The letters
    // argument cuts the encoded value short, which makes a damaged or older record.
    void Slot(int slot, int date, int time, const char* title, int index = 0, const char* path = "",
              int letters = 680, int32_t service = 0) {
        InfoPromptRecord r;
        StoreUnaligned<int32_t>(r.bytes + 16, index);
        // Offset 283 is no multiple of four, nor are 87 and 91, so these integers go through
        // StoreUnaligned instead of a cast pointer.
        StoreUnaligned<int32_t>(r.bytes + 283, service);
        // A path shorter than 60 bytes is padded with zeros up to that length. One of 60 bytes or
        // more would be cut and get no terminator from strncpy.
        std::strncpy(reinterpret_cast<char*>(r.bytes + 20), path, 60);
        StoreUnaligned<int32_t>(r.bytes + 87, date);
        StoreUnaligned<int32_t>(r.bytes + 91, time);
        std::strncpy(reinterpret_cast<char*>(r.bytes + 95), title, 63);
        const CString value = EncodeNibbleLetters(r.bytes, InfoPromptRecord::kSize).Left(letters);
        char key[8];
        std::snprintf(key, sizeof key, "%d", slot);
        WritePrivateProfileString("PROMP", key, value.GetString(), file.GetString());
    }
    // The next value names the slot to be written next, so the newest message lies just before it,
    // counting backwards around the ring. With a count of 20 and next 3, reading starts at slot 2,
    // passes 0, goes on at 19 and ends at 4.
    void Head(int count, int next) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", count);
        WritePrivateProfileString("PROMP", "LISTCOUNT", text, file.GetString());
        std::snprintf(text, sizeof text, "%d", next);
        WritePrivateProfileString("PROMP", "LIST", text, file.GetString());
    }
    // The modal run calls the step while the dialog is open. The texts are copied there, before
    // the cancel ends the dialog and takes its list control away.
    std::vector<CString> Shown() {
        std::vector<CString> texts;
        ScriptedList list;
        list.step = [&](ScriptedList& l) {
            texts = Texts(l);
            l.SendMessage(WM_COMMAND, IDCANCEL);
        };
        list.DoModal();
        return texts;
    }
    CString file;
};

TEST_F(PimPrompListTest, AFullRingShowsEverySlotButTheNextNewestFirst) {
    Head(20, 3);
    // Slot s is s minutes past ten on one day; newest first is 2, 1, 0, 19 ... 4.
    for (int s = 0; s < 20; ++s) Slot(s, 20240105, 100000 + (s < 3 ? 3000 + s * 100 : s * 100), "标题");
    const std::vector<CString> texts = Shown();
    // The size is asserted and not merely expected, because the lines below index up to 18. Twenty
    // slots less the one at next, slot 3, give 19.
    ASSERT_EQ(texts.size(), 19u);
    EXPECT_EQ(texts[0], "2024年01月05日10:32:00  标题");
    // Row 3 is where the reading wraps from slot 0 to slot 19. Slots 0 to 2 carry 10:30 to 10:32
    // and slot 19 carries 10:19, so the rows still fall in time across the wrap.
    EXPECT_EQ(texts[3], "2024年01月05日10:19:00  标题");
    EXPECT_EQ(texts[18], "2024年01月05日10:04:00  标题");
}

// The list takes the information colours (资讯背景颜色, 资讯前景颜色) and the
// 资讯浏览 font of the environment; each row starts with the letter picture,
// its white drawn in the list's background.
TEST_F(PimPrompListTest, TheListTakesTheInformationColoursAndFont) {
    CEnvironment* env = GetEnvironment();
    ASSERT_NE(env, nullptr);
    // The defaults are loaded only when the colour item is missing, so an environment that another
    // test has already filled is left as it is.
    if (!env->FindColorItem(83)) env->InitColorsAndFonts();
    CLineAttr* back = env->FindColorItem(83);
    CLineAttr* text = env->FindColorItem(84);
    CEnvValueItem* font = env->FindFontItem(2009);
    ASSERT_TRUE(back && text && font && font->font);
    // The process's environment outlives this test.
    struct Keep {
        // Puts a colour back when the test function is left. As a destructor it also runs when an
        // assertion returns early from the function.
        CLineAttr* item;
        COLORREF color;
        ~Keep() { item->color = color; }
    } keepBack{back, back->color}, keepText{text, text->color};
    back->color = RGB(1, 2, 3);
    text->color = RGB(250, 251, 252);
    Head(20, 1);
    Slot(0, 20240105, 93000, "甲");
    ScriptedList list;
    list.step = [&](ScriptedList& l) {
        EXPECT_EQ(l.List().GetBkColor(), RGB(1, 2, 3));
        EXPECT_EQ(l.List().GetTextBkColor(), RGB(1, 2, 3));
        EXPECT_EQ(l.List().GetTextColor(), RGB(250, 251, 252));
        EXPECT_EQ(l.List().GetFont(), font->font.get());
        LVITEM item{};
        // GetItem fills in only what the mask names, so iImage is meaningful here because
        // LVIF_IMAGE is set.
        item.mask = LVIF_IMAGE;
        item.iItem = 0;
        ASSERT_TRUE(l.List().GetItem(&item));
        EXPECT_EQ(item.iImage, 0);
        CRect row;
        ASSERT_TRUE(l.List().GetItemRect(0, &row, LVIR_BOUNDS));
        const ImageData image = RenderWindowToImage(&l.List());
        ASSERT_FALSE(image.IsNull());
        // The picture is 16 pixels high and centred in its row. In a row of 20 pixels it would
        // start 2 pixels below the row's top, and the three sample points are counted from there.
        const int top = row.top + (row.Height() - 16) / 2;
        EXPECT_EQ(image.ColorAt(row.left, top), RGB(1, 2, 3)) << "the picture's white is masked";
        EXPECT_EQ(image.ColorAt(row.left + 1, top + 3), RGB(0x2A, 0x4F, 0x8A)) << "the letter's edge";
        EXPECT_EQ(image.ColorAt(row.left + 7, top + 11), RGB(0xFF, 0xF3, 0xC0)) << "the letter's paper";
        l.SendMessage(WM_COMMAND, IDCANCEL);
    };
    list.DoModal();
}

// Covers three borders of the reading: a ring without records, a record that ends before its date,
// and two records with the same date and time.
TEST_F(PimPrompListTest, EmptyRingsShortRecordsAndTies) {
    Head(20, 0);
    EXPECT_TRUE(Shown().empty());
    // A short value decodes with the rest zero; equal times sort by title.
    Head(20, 4);
    Slot(0, 20240105, 93000, "甲");
    Slot(1, 20240105, 93000, "乙");
    // With a nibble per letter, 100 letters hold 50 bytes, and the date begins at byte 87. Date,
    // time and title therefore all come out as zero.
    Slot(2, 20240105, 93000, "标题", 0, "", 100);
    const std::vector<CString> texts = Shown();
    ASSERT_EQ(texts.size(), 3u);
    // The zero date sorts behind the real ones. The year is padded with blanks to four places and
    // the other parts with zeros, and nothing follows the two separating blanks because the title
    // is empty.
    EXPECT_EQ(texts[2], "   0年00月00日00:00:00  ");
    EXPECT_EQ(texts[0].Right(2), "乙");
    EXPECT_EQ(texts[1].Right(2), "甲");
}

TEST_F(PimPrompListTest, OpeningARowOpensItsColumnAndRemembersTheItem) {
    Head(20, 1);
    Slot(0, 20240105, 93000, "标题", 7, "Info\\每日要闻.txt");
    // The lambda below captures nothing, so it counts in a static. The separate assignment clears
    // it again when the test is repeated within one process.
    static int opened = 0;
    opened = 0;
    const InfoTreePageOpener previous = SetInfoTreePageOpener([](const InfoTreePageList& page) {
        EXPECT_EQ(page.mode, 2) << "the page's list is cleared for the column's titles";
        ++opened;
        return true;
    });
    ScriptedList list;
    list.step = [&](ScriptedList& l) {
        // Without a selection the call returns false and the dialog stays open, so the same step
        // can go on to select a row.
        EXPECT_FALSE(l.OpenSelected()) << "nothing selected";
        l.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_TRUE(l.OpenSelected());
    };
    // The step sends no cancel here. The successful open itself ends the dialog with IDOK.
    EXPECT_EQ(list.DoModal(), IDOK);
    // The opener is shared by the process, so the former one goes back as soon as the dialog has
    // returned.
    SetInfoTreePageOpener(previous);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(PendingInfoItemIndex(), 7);
    char value[256] = {};
    GetPrivateProfileString("_系统信息_", "每日要闻", "", value, sizeof value,
                            (GetDirectory(DIR_SETTING) + "InfoTree.ini").GetString());
    // The path "Info\\每日要闻.txt" loses its folder and extension. The remaining name becomes the key
    // and is repeated inside the value.
    EXPECT_STREQ(value, "每日要闻\\每日要闻;每日要闻\\%s");
    // The column's titles are asked for by the title-list window.
    CDlgDownloadAttachFile* titles = TitlesDialogInstance();
    ASSERT_NE(titles, nullptr);
    CString caption;
    titles->GetWindowText(caption);
    EXPECT_EQ(caption, "下载资讯标题");
    EXPECT_TRUE(titles->IsWindowVisible());
    // The title window is a shared instance that is still open after the list has closed, so the
    // test has to destroy it.
    titles->DestroyWindow();
}

// Runs the same record twice, first with its service denied and then granted, so that only the
// rights table decides between the question and the opening.
TEST_F(PimPrompListTest, AnItemOfADeniedServiceOffersTheGradeApplication) {
    Head(20, 1);
    Slot(0, 20240105, 93000, "标题", 7, "Info\\每日要闻.txt", 680, 5);
    GetInfoServiceTable().Reset();  // rights not loaded: every service is denied
    auto* child = dynamic_cast<mainframetest::RecordingChild*>(GetActiveChildFrame());
    ASSERT_NE(child, nullptr);
    // Earlier messages of the child are dropped, so the count further down covers this test's
    // requests alone.
    child->received.clear();
    PendingInfoItemIndex() = -1;
    // The answers are used in the order they are queued: the first open gets No, the second Yes.
    boxes.QueueResult(IDNO);
    boxes.QueueResult(IDYES);
    ScriptedList list;
    list.step = [&](ScriptedList& l) {
        l.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_FALSE(l.OpenSelected()) << "No keeps the list";
        EXPECT_FALSE(l.OpenSelected()) << "Yes asks the frame and keeps the list";
        l.SendMessage(WM_COMMAND, IDCANCEL);
    };
    EXPECT_EQ(list.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[0].text, "您目前的级别已经不够看该条资讯，是否马上提升你的级别？");
    EXPECT_EQ(PendingInfoItemIndex(), -1);
    // Messages still in the queue are dispatched first, so a request that was posted instead of
    // sent reaches the child before it is counted. One is expected, since No must ask for nothing.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    ASSERT_EQ(child->Count(g_uMsgGetNuvMain), 1);
    for (const auto& r : child->received)
        if (r.message == g_uMsgGetNuvMain) {
            EXPECT_EQ(r.wParam, g_uMsgGetNuvMain + 108);
            EXPECT_EQ(r.lParam, 38);
        }

    // A granted service opens.
    GetInfoServiceTable().SetRightsLoaded(1);
    GetInfoServiceTable().SetServicePermission(5, 1);
    ScriptedList granted;
    granted.step = [&](ScriptedList& l) {
        l.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_TRUE(l.OpenSelected());
    };
    EXPECT_EQ(granted.DoModal(), IDOK);
    EXPECT_EQ(PendingInfoItemIndex(), 7);
    GetInfoServiceTable().Reset();
}

TEST_F(PimPrompListTest, TheUsersTemporaryFolder) {
    // An empty user or a zero number gives an empty path, not a shortened one. For a valid pair
    // the path ends in a backslash, so a file name can be appended directly, as SetUp does.
    EXPECT_EQ(TempFolderFor("", 2), "");
    EXPECT_EQ(TempFolderFor("li", 0), "");
    EXPECT_EQ(TempFolderFor("li", 3), GetAppDirectory() + "Temp\\li\\3\\");
    // The name comes from the server: it stays one folder inside Temp.
    for (const char* name : {".", "..", "a\\b", "../x", "c:x"}) EXPECT_EQ(TempFolderFor(name, 3), "") << name;
}

}  // namespace

