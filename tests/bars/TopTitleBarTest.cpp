// The top bar's self-drawn buttons: loading a section of the button file in
// both looks, the layout of the button-mode bar and its hit tests, and the
// web page a button-mode bar always takes from TopTitleButton.cfg.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "bars/MainFrmTopTitle.h"
#include "bars/TopBarButtonGroup.h"
#include "platform/BmpFormat.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/Frame.h"
#include "platform/ui/HtmlViewCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

using namespace marketfixtures;

namespace {

// Gives each test a visible 600 by 80 parent window and freshly read bar settings. The settings
// are reset both before and after, so a look chosen by one test doesn't reach the next. Bars are
// locals of the test bodies, so they are destroyed before TearDown destroys the window they sit
// in.
class TopTitleBarTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ResetTopBarSettingsForTesting();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 600, 80, nullptr, nullptr));
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an ASSERT in SetUp has failed, so the window may not
        // exist here.
        if (parent.GetSafeHwnd()) parent.DestroyWindow();
        ResetTopBarSettingsForTesting();
        MarketTest::TearDown();
    }
    // Writes one button as a key of its section. The comma-separated fields used here are image,
    // flags, command, name, an extra field, tip and label. For a page list the name is also the
    // section its items come from. Four fields are enough to load a button, as the bitmap test
    // shows, while two are not.
    void Button(const char* section, const char* key, const char* line, const char* file = "TopTitleButton.cfg") {
        WritePrivateProfileString(section, key, line, (GetDirectory(DIR_SETTING) + file).GetString());
    }
    // Switches the bar to the look whose buttons need no image and sets its height. The tests call
    // it before they load the settings or create a bar, so that the values are in the file when it
    // is read.
    void TextLook(int height) {
        const CString file = GetAdvanceFileCfgPath();
        WritePrivateProfileString("自绘制顶部工具条设置", "是否使用高级绘制", "1", file.GetString());
        WritePrivateProfileString("自绘制顶部工具条设置", "高度", std::to_string(height).c_str(), file.GetString());
    }
    void WriteImage(const char* name, int width, int height) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xFF336699);
        // A BMP file is a file header followed by the DIB, and the header is worked out from the
        // finished DIB, so the DIB has to be built first.
        const std::string dib = bmp::MakeDib32(width, height, pixels.data());
        testsupport::WriteFileBytes(home + "Face/3/images/" + name, bmp::FileHeaderFor(dib) + dib);
    }
    CWnd parent;
};

// Four keys are written in the order b, a, c, d. The line for c is dropped and the page list a
// moves behind the ordinary buttons, so the group holds b, d, a and Load returns 3. The spaces
// around the fields of d check that name, tip and label are trimmed.
TEST_F(TopTitleBarTest, ASectionLoadsItsButtonsInFileOrderWithThePageListLast) {
    TextLook(24);
    Button("Left", "b", ",0,30013,分时,,实时行情,分时");
    Button("Left", "a", ",32768,0,版面列表,,,版面");  // a page list: its items are [版面列表]
    Button("Left", "c", "x,1");                        // too few fields
    Button("Left", "d", ",33,29878, 打开 ,p, 选择股票 , 打开 ");
    Button("版面列表", "1", ",256,0,我的版面,,,我的版面");
    TopBarButtonGroup group;
    ASSERT_EQ(group.Load("Left", "TopTitleButton.cfg", &LoadTopBarSettings(), TopBarButtonGroup::kLeftToRight), 3);
    const auto& buttons = group.Buttons();
    EXPECT_EQ(buttons[0]->command, 30013);
    EXPECT_EQ(buttons[1]->command, 29878);
    EXPECT_EQ(buttons[1]->flags, 33 & ~TopBarButton::kHot) << "the hot bit is never read";
    EXPECT_EQ(buttons[1]->name, CString("打开"));
    EXPECT_EQ(buttons[1]->tip, CString("选择股票"));
    EXPECT_EQ(buttons[1]->label, CString("打开"));
    ASSERT_EQ(buttons[2]->flags, TopBarButton::kPageList);
    ASSERT_EQ(buttons[2]->items.size(), 1u);
    EXPECT_EQ(buttons[2]->items[0]->label, CString("我的版面"));
    // The configured height of 24 leaves 22 for a button, while the layout test below sees the
    // whole bar keep 24.
    EXPECT_EQ(group.ButtonHeight(), 22);
    EXPECT_GT(group.ButtonWidth(), 4);
    // A missing file or section gives no buttons.
    TopBarButtonGroup none;
    EXPECT_EQ(none.Load("Left", "Missing.cfg", &LoadTopBarSettings(), 0), 0);
    EXPECT_EQ(none.Load("Nothing", "TopTitleButton.cfg", &LoadTopBarSettings(), 0), 0);
}

// Runs without TextLook, so a button whose image file is missing is left out and three lines give
// two buttons. The slots share one size, the largest width and the largest height taken
// separately: images of 30 by 20 and 26 by 24 give 30 by 24.
TEST_F(TopTitleBarTest, BitmapButtonsNeedTheirImageAndGrowTheSlotsToIt) {
    WriteImage("open.bmp", 30, 20);
    // The hot image is looked up under the normal image's name with .bmp added. Only open.bmp has
    // such a partner, so only the first button gets hasHot.
    WriteImage("open.bmp.bmp", 30, 20);
    WriteImage("chart.bmp", 26, 24);
    Button("Right", "1", "open.bmp,0,29878,打开");
    Button("Right", "2", "missing.bmp,0,29879,叠加");
    Button("Right", "3", "chart.bmp,0,30012,日线");
    TopBarButtonGroup group;
    ASSERT_EQ(group.Load("Right", "TopTitleButton.cfg", &LoadTopBarSettings(), TopBarButtonGroup::kRightToLeft), 2);
    EXPECT_TRUE(group.Buttons()[0]->hasHot);
    EXPECT_FALSE(group.Buttons()[1]->hasHot);
    EXPECT_EQ(group.ButtonWidth(), 30);
    EXPECT_EQ(group.ButtonHeight(), 24);
}

// Left buttons start at the left edge, Right ones end at the right edge and
// are searched from the last; a button the painter has not placed, or one
// without a command, never answers a click.
TEST_F(TopTitleBarTest, TheButtonBarLaysOutItsGroupsAndHitTestsThem) {
    TextLook(24);
    Button("Left", "1", ",0,101,甲,,,甲");
    Button("Middle", "1", ",0,201,乙,,,乙");
    // Command 0 makes this a button that is placed and drawn like its neighbour but can't be hit.
    Button("Middle", "2", ",0,0,丙,,,丙");
    Button("Right", "1", ",0,301,丁,,,丁");
    Button("Right", "2", ",0,302,戊,,,戊");
    CMainFrmTopTitle bar(0, 1, "TopTitleButton.cfg", 1, 0, 1);
    ASSERT_TRUE(bar.CreateBar(&parent, CMainFrmTopTitle::kButtonBarId));
    EXPECT_EQ(bar.NaturalHeight(), 24);
    EXPECT_EQ(bar.RightGroup().HitTest(590, 10), nullptr) << "nothing placed before the first paint";
    bar.MoveWindow(0, 0, 600, 24);
    bar.UpdateWindow();
    // Invalidating the whole bar forces a complete paint at its final size. The rectangles read
    // below are set by the painter, so they mean nothing until it has run.
    bar.Invalidate();
    bar.UpdateWindow();
    const CRect first = bar.LeftGroup().Buttons()[0]->rect;
    EXPECT_EQ(first.left, 0);
    // Buttons() keeps the file order even in the group laid out from the right, so the last entry
    // is the one that touches the edge at 600.
    const CRect last = bar.RightGroup().Buttons()[1]->rect;
    EXPECT_EQ(last.right, 600);
    const CRect middle = bar.MiddleGroup().Buttons()[0]->rect;
    EXPECT_GT(middle.left, first.left);
    EXPECT_LT(middle.left, 300);
    TopBarButton* hit = bar.RightGroup().HitTest(last.CenterPoint().x, last.CenterPoint().y);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->command, 302);
    // HitTest also remembers what it found. The index counts in file order, although the search
    // starts from the last button.
    EXPECT_EQ(bar.RightGroup().SelectedIndex(), 1);
    const CRect noCommand = bar.MiddleGroup().Buttons()[1]->rect;
    EXPECT_EQ(bar.MiddleGroup().HitTest(noCommand.CenterPoint().x, noCommand.CenterPoint().y), nullptr);
}

// Buttons taller or shorter than the row they are painted on keep their
// height and sit centred on it, in both directions, so their labels are
// centred on the row and never cut at its bottom.
TEST_F(TopTitleBarTest, TextButtonsSitCentredOnARowOfAnyHeight) {
    TextLook(40);
    Button("Top", "1", ",0,101,报价,,,报价");
    Button("Top", "2", ",0,102,分时,,,分时");
    for (const int direction : {TopBarButtonGroup::kLeftToRight, TopBarButtonGroup::kRightToLeft})
        for (const int rowHeight : {23, 60}) {
            // Painting stores the rectangles in the buttons, so each combination starts with a
            // newly loaded group.
            TopBarButtonGroup group;
            ASSERT_EQ(group.Load("Top", "TopTitleButton.cfg", &LoadTopBarSettings(), direction), 2);
            const int height = group.ButtonHeight();
            const CRect row(100, 0, 500, rowHeight);
            group.SetRect(row, 1);
            CRecordingDC dc(600, 80);
            if (direction == TopBarButtonGroup::kLeftToRight) group.PaintLeftToRight(&dc, row.left, row.top, row.right, &LoadTopBarSettings());
            else group.PaintRightToLeft(&dc, row.left, row.top, row.right, &LoadTopBarSettings());
            for (const auto& button : group.Buttons()) {
                EXPECT_EQ(button->rect.Height(), height) << direction << " " << rowHeight;
                // Halving odd heights rounds, so the two centres may differ slightly. A row of 23,
                // for example, has its centre at 11, not 11.5.
                EXPECT_LE(std::abs(button->rect.CenterPoint().y - row.CenterPoint().y), 2) << direction << " " << rowHeight;
            }
        }
}

// The first bar names Other.cfg, which the test never writes, and still gets an HTML view from the
// Url key in TopTitleButton.cfg. The view exists as soon as CreateBar returns, so the key has to
// be changed before the second bar is created.
TEST_F(TopTitleBarTest, AButtonBarTakesItsWebPageFromTopTitleButtonCfgWhateverItsFile) {
    Button("WebButton", "Url", "web.htm");
    testsupport::WriteFileBytes(home + "Face/1/web.htm", "<html><body>网页按钮</body></html>");
    CMainFrmTopTitle own(0, 1, "Other.cfg", 1, 0, 1);
    ASSERT_TRUE(own.CreateBar(&parent, CMainFrmTopTitle::kButtonBarId));
    EXPECT_NE(own.GetHtmlView(), nullptr);
    Button("WebButton", "Url", "");
    CMainFrmTopTitle none(0, 1, "TopTitleButton.cfg", 1, 0, 1);
    ASSERT_TRUE(none.CreateBar(&parent, CMainFrmTopTitle::kButtonBarId));
    EXPECT_EQ(none.GetHtmlView(), nullptr);
}

// The second constructor argument is 2 here, where the horizontal bars pass 1. In a bar 200 high
// the left group must start above 100 and the right group at 100 or below. The middle group is
// still loaded, but its button keeps an empty rectangle.
TEST_F(TopTitleBarTest, AVerticalButtonBarStacksLeftOverRightAndNeverShowsTheMiddle) {
    TextLook(24);
    Button("Left", "1", ",0,101,甲,,,甲");
    Button("Middle", "1", ",0,201,乙,,,乙");
    Button("Right", "1", ",0,301,丁,,,丁");
    CMainFrmTopTitle bar(0, 2, "TopTitleButton.cfg", 1, 0, 1);
    ASSERT_TRUE(bar.CreateBar(&parent, CMainFrmTopTitle::kButtonBarId));
    bar.MoveWindow(0, 0, 80, 200);
    bar.Invalidate();
    bar.UpdateWindow();
    const CRect left = bar.LeftGroup().Buttons()[0]->rect;
    const CRect right = bar.RightGroup().Buttons()[0]->rect;
    EXPECT_LT(left.top, 100);
    EXPECT_GE(right.top, 100);
    EXPECT_TRUE(bar.MiddleGroup().Buttons()[0]->rect.IsRectEmpty());
}

// The expected page is worked out from the frame's client area, not from the bar, which is only 30
// high: the bottom is 60, the top lies 4 above the bar, and the right edge goes one scroll bar
// width past 1000. The left edge is the configured 30 when the last constructor argument is 0, and
// 0 when it is 1.
TEST_F(TopTitleBarTest, TheHtmlPageCoversTheFramesClientPastItsScrollBarFromTheLeftOffset) {
    testsupport::WriteFileBytes(home + "Face/1/1/title.htm", "<html><body>标题</body></html>");
    WritePrivateProfileString("选项", "菜单条左边宽度", "30", (GetDirectory(DIR_SETTING) + "FilterMenu.cfg").GetString());
    auto* frame = new CFrameWnd;  // deletes itself when destroyed
    ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 1000, 60)));
    CRect client;
    frame->GetClientRect(&client);
    ASSERT_EQ(CRect(0, 0, 1000, 60), client);
    const int v = GetSystemMetrics(SM_CXVSCROLL);
    for (const auto& [offsetSwitch, left] : std::vector<std::pair<int, int>>{{0, 30}, {1, 0}}) {
        CMainFrmTopTitle bar(1, 1, "title.htm", 1, 1, offsetSwitch);
        ASSERT_TRUE(bar.CreateBar(frame, CMainFrmTopTitle::kHtmlBarId));
        bar.MoveWindow(0, 0, 1000, 30);
        ASSERT_NE(nullptr, bar.GetHtmlView());
        bar.PositionHtmlPage();
        CRect page;
        bar.GetHtmlView()->GetWindowRect(&page);
        bar.ScreenToClient(&page);
        EXPECT_EQ(CRect(left, -4, 1000 + v, 60), page) << offsetSwitch;
        // A given rectangle moves by the same offsets.
        bar.PositionHtmlPage(CRect(10, 10, 200, 30));
        bar.GetHtmlView()->GetWindowRect(&page);
        bar.ScreenToClient(&page);
        // Only the left and top move. The rectangle (10, 10, 200, 30) becomes (40, 6, 200, 30)
        // with the offset of 30 and (10, 6, 200, 30) without it.
        EXPECT_EQ(CRect(10 + left, 6, 200, 30), page) << offsetSwitch;
        // Each pass creates a bar with the same id on the same frame, so the old one goes first.
        bar.DestroyWindow();
    }
    frame->DestroyWindow();
}

TEST_F(TopTitleBarTest, AButtonOpensItsMenuAtItsOwnBottomLeftCornerOnTheScreen) {
    TextLook(24);
    Button("Left", "1", ",0,101,分时,,分时走势,分时");
    Button("Left", "2", ",0,102,日线,,日线图,日线");
    // The list has command 1 because a button without a command doesn't answer a click, and then
    // no menu would open.
    Button("Right", "1", ",32768,1,版面列表,,,版面");
    Button("版面列表", "1", ",256,0,我的版面,,,我的版面");
    CMainFrmTopTitle bar(0, 1, "TopTitleButton.cfg", 1, 0, 1);
    ASSERT_TRUE(bar.CreateBar(&parent, CMainFrmTopTitle::kButtonBarId));
    bar.MoveWindow(0, 0, 600, 24);
    bar.Invalidate();
    bar.UpdateWindow();
    ASSERT_EQ(1u, bar.RightGroup().Buttons().size());
    const CRect button = bar.RightGroup().Buttons()[0]->rect;
    ASSERT_EQ(600, button.right);
    CPoint corner(button.left, button.bottom);
    bar.ClientToScreen(&corner);
    std::vector<CPoint> shownAt;
    // The tracker stands in for the real popup menu, which would wait for the user. It records the
    // requested position and returns 0.
    SetPopupTracker([&](const PopupRequest& request) -> UINT {
        shownAt.push_back(request.pt);
        return 0;
    });
    // The click lands near the top right corner, so a menu opened at the cursor would not match
    // the expected bottom left corner.
    SimulateClick(&bar, CPoint(button.right - 2, button.top + 1));
    // The tracker holds a reference to the local shownAt, so it must be removed before the test
    // returns.
    SetPopupTracker(nullptr);
    ASSERT_EQ(1u, shownAt.size());
    EXPECT_EQ(corner, shownAt[0]);
    EXPECT_TRUE(RenderWindowToPng(&bar, (testsupport::MakeScratchDir("title-bar") + "title-bar.png").c_str()));
}

}  // namespace
