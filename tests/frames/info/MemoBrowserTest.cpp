// The memo browser: memos saved into their bodies and the stock's index,
// what picking, deleting and switching the stock save, and the memo folders
// that must survive a window that never read their index.
#include "info/MemoInfoDataBrowseDlg.h"

#include <filesystem>
#include <set>

#include "app/DirectoryTable.h"
#include "app/StockLabel.h"
#include "data/MemoIndex.h"
#include "app/ui/MemoBrowserEntry.h"
#include "pages/ViewCutPage.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "tests/frames/MainFrameFixture.h"

namespace {

using D = CMemoInfoDataBrowseDlg;

StockCode Code(WORD market, const char* text) {
    StockCode code{};
    code.m_wMarket = market;
    code.SetCodeText(text);
    return code;
}

// A page of one stock that counts the refreshes it is asked for.
class StockPage : public CViewCutPage {
public:
    StockInfo stock;
    int refreshes = 0;
    StockInfo* GetCurrentStockRecord() override { return &stock; }
    int RefreshActiveCut(CExpression*) override { return ++refreshes; }
};

class MemoBrowserTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        child = NewChild();
        InstallMemoBrowser();
    }
    void TearDown() override {
        if (D* browser = GetMemoInfoBrowser()) browser->DestroyWindow();
        SetMemoBrowserOpener(nullptr);
        SetMemoTextStarter(nullptr);
        MainFrameFixture::TearDown();
    }
    D* Open(const StockCode& code, BOOL listOnly = FALSE) { return ShowMemoInfoBrowser(main, &code, listOnly, FALSE); }
    static void Click(D* d, UINT id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Typed text: the editor tells the window of the change.
    static void Type(CMemoRichEdit& editor, const char* text) {
        editor.SetSel(0, -1);
        editor.ReplaceSel(text);
    }
    static CString Text(CWnd& window) {
        CString text;
        window.GetWindowText(text);
        return text;
    }
    std::string Folder(const char* code) { return path::ToNative((GetDirectory(13) + code).GetString()); }
    static std::vector<MemoIndexRecord> Index(const StockCode& code) {
        std::vector<MemoIndexRecord> list;
        LoadMemoIndex(&code, list);
        return list;
    }
    // A memo typed into a new row and saved.
    static void AddMemo(D* d, const char* title, const char* body) {
        Click(d, D::IDC_NEW);
        Type(d->TitleEditor(), title);
        Type(d->BodyEditor(), body);
        Click(d, D::IDC_SAVE);
    }
    static void Pick(D* d, int row) { d->List().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }
    mainframetest::RecordingChild* child = nullptr;
    timeutil::ScopedTestClock clock{1704430800000};  // 2024-01-05 13:00 Shanghai
};

TEST_F(MemoBrowserTest, SavedMemosGoIntoTheirBodiesAndTheIndexTheChartReads) {
    const StockCode code = Code(0x1101, "600000");
    D* d = Open(code);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Text(*d), "备忘录 [ 600000 ] ");
    EXPECT_EQ(d->List().GetItemCount(), 0);
    EXPECT_FALSE(d->GetDlgItem(D::IDC_SAVE)->IsWindowEnabled());

    AddMemo(d, "年报要点", "营收增长\n利润下降");
    // A memo saved without title takes its body's first line, one without
    // body the placeholder text.
    Click(d, D::IDC_NEW);
    Type(d->BodyEditor(), "第一行\n第二行");
    Click(d, D::IDC_SAVE);
    Click(d, D::IDC_NEW);
    Type(d->TitleEditor(), "空白");
    Click(d, D::IDC_SAVE);
    // A new memo never saved stays out of the index.
    Click(d, D::IDC_NEW);
    ASSERT_EQ(d->List().GetItemCount(), 4);
    EXPECT_EQ(d->List().GetItemText(0, D::kTitleColumn), "年报要点");
    EXPECT_EQ(d->List().GetItemText(0, D::kDateColumn), "2024/01/05");
    EXPECT_EQ(d->List().GetItemText(1, D::kTitleColumn), "第一行");

    // Another stock dropped on the window: the index of this one is written.
    CStockLabel label;
    const StockCode other = Code(0x1201, "000002");
    label.SetCode(&other);
    d->SendMessage(g_uMsgCompileDragData, 0, reinterpret_cast<LPARAM>(&label));
    EXPECT_EQ(d->GetStock().GetCode(), "000002");
    EXPECT_EQ(d->List().GetItemCount(), 0);
    const std::vector<MemoIndexRecord> index = Index(code);
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[1].GetTitle(), "第一行");
    EXPECT_EQ(index[2].GetTitle(), "空白");
    EXPECT_EQ(LoadMemoBody(&code, index[0]), "营收增长\r\n利润下降");
    EXPECT_EQ(LoadMemoBody(&code, index[2]), D::kEmptyBody);
    std::set<int32_t> times;
    for (const MemoIndexRecord& r : index) times.insert(r.GetCreationTime());
    EXPECT_EQ(times.size(), 3u) << "memos made in one second keep a body each";

    // Back on the first stock the memos are listed again.
    label.SetCode(&code);
    d->SendMessage(g_uMsgCompileDragData, 0, reinterpret_cast<LPARAM>(&label));
    ASSERT_EQ(d->List().GetItemCount(), 3);
    EXPECT_EQ(Text(d->BodyEditor()), "营收增长\n利润下降") << "row 0 is shown";
    EXPECT_EQ(Text(d->TitleEditor()), "年报要点");
}

TEST_F(MemoBrowserTest, PickingAnotherRowSavesTheEditedMemoIntoItsOwnRecord) {
    const StockCode code = Code(0x1101, "600036");
    D* d = Open(code);
    AddMemo(d, "甲", "甲的正文");
    AddMemo(d, "乙", "乙的正文");
    Pick(d, 0);
    ASSERT_EQ(Text(d->TitleEditor()), "甲");
    Type(d->BodyEditor(), "甲改过了");
    Pick(d, 1);
    EXPECT_EQ(Text(d->BodyEditor()), "乙的正文");
    EXPECT_EQ(LoadMemoBody(&code, *d->RowMemo(0)), "甲改过了");
    EXPECT_EQ(LoadMemoBody(&code, *d->RowMemo(1)), "乙的正文");
    EXPECT_EQ(d->List().GetItemText(1, D::kTitleColumn), "乙");

    // A title past 64 bytes is cut to 64.
    Type(d->TitleEditor(), std::string(70, 't').c_str());
    Click(d, D::IDC_SAVE);
    EXPECT_EQ(d->RowMemo(1)->GetTitle(), CString(std::string(64, 't').c_str()));
}

TEST_F(MemoBrowserTest, ADeletedMemoLeavesTheIndexAndTheLastOneTakesTheFolder) {
    const StockCode code = Code(0x1101, "600519");
    D* d = Open(code);
    AddMemo(d, "一", "1");
    AddMemo(d, "二", "2");
    const int32_t second = d->RowMemo(1)->GetCreationTime();
    Pick(d, 1);
    boxes.QueueResult(IDNO);
    Click(d, D::IDC_DELETE);
    ASSERT_EQ(d->List().GetItemCount(), 2);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "你确定要删除此项？");
    EXPECT_EQ(boxes.calls[0].caption, "提示");
    boxes.QueueResult(IDYES);
    Click(d, D::IDC_DELETE);
    ASSERT_EQ(d->List().GetItemCount(), 1);
    EXPECT_EQ(Text(d->TitleEditor()), "一");
    ASSERT_TRUE(d->SaveIndex());
    ASSERT_EQ(Index(code).size(), 1u);
    EXPECT_EQ(Index(code)[0].GetTitle(), "一");
    MemoIndexRecord gone;
    gone.SetCreationTime(second);
    EXPECT_EQ(LoadMemoBody(&code, gone), "2") << "a deleted memo's body stays";

    // The last memo deleted, closing removes the stock's memo folder.
    boxes.QueueResult(IDYES);
    Click(d, D::IDC_DELETE);
    EXPECT_EQ(d->List().GetItemCount(), 0);
    EXPECT_EQ(Text(d->TitleEditor()), "");
    Click(d, IDCANCEL);
    EXPECT_EQ(GetMemoInfoBrowser(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Folder("600519")));
}

TEST_F(MemoBrowserTest, AFolderWhoseIndexWasNotReadKeepsItsMemos) {
    const StockCode code = Code(0x1201, "000001");
    const std::string folder = Folder("000001");
    // An index that cannot be read (a folder in its place) beside a body.
    std::filesystem::create_directories(folder + "/000001.idx");
    testsupport::WriteFileBytes(folder + "/1704430800.cnt", "旧的备忘");
    D* d = Open(code);
    EXPECT_EQ(d->List().GetItemCount(), 0);
    Click(d, IDCANCEL);
    EXPECT_TRUE(std::filesystem::exists(folder + "/1704430800.cnt"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/000001.idx"));

    // Nor is a readable index touched by a window that only emptied its list.
    std::filesystem::remove_all(folder);
    MemoIndexRecord kept;
    kept.SetTitle("保留");
    kept.SetCreationTime(1704430800);
    ASSERT_TRUE(SaveMemoBody(&code, kept, "正文"));
    ASSERT_TRUE(SaveMemoIndex(&code, {&kept}, true));
    d = Open(code, TRUE);
    EXPECT_EQ(d->List().GetItemCount(), 0);
    Click(d, IDCANCEL);
    ASSERT_EQ(Index(code).size(), 1u);
    EXPECT_EQ(Index(code)[0].GetTitle(), "保留");
}

TEST_F(MemoBrowserTest, ThePageOfTheSameStockRedrawsItsMarksAfterASave) {
    auto* page = new StockPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), child, 4001));
    child->m_hCurrentPage = page->GetSafeHwnd();
    page->stock.m_code = Code(0x1101, "600000");
    const StockCode same = Code(0x1101, "600000"), other = Code(0x1101, "600036");
    D* d = Open(other);
    AddMemo(d, "别的", "x");
    ASSERT_TRUE(d->SaveIndex());
    EXPECT_EQ(page->refreshes, 0);
    d = Open(same);
    AddMemo(d, "同一只", "y");
    ASSERT_TRUE(d->SaveIndex());
    EXPECT_EQ(page->refreshes, 1);

    // The page's 备忘录 command opens the window on the page's stock.
    d->DestroyWindow();
    child->SendMessage(WM_COMMAND, 29804, 0);
    ASSERT_NE(GetMemoInfoBrowser(), nullptr);
    EXPECT_EQ(GetMemoInfoBrowser()->GetStock().GetCode(), "600000");
    EXPECT_EQ(GetMemoInfoBrowser()->List().GetItemCount(), 1);
}

TEST_F(MemoBrowserTest, TitlesFromBodiesTakeTheFirstLineUpTo64Bytes) {
    std::string chinese = "x";
    for (int i = 0; i < 40; ++i) chinese += "中";
    const struct {
        std::string body, title;
    } cases[] = {
        {"第一行\r\n第二行", "第一行"},
        {"one\ntwo", "one"},
        {std::string(80, 'a'), std::string(64, 'a')},
        {chinese, chinese.substr(0, 63)},  // never half a character
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(D::TitleFromBody(c.body.c_str()), c.title.c_str()) << c.body;
}

}  // namespace
