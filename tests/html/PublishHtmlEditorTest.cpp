// The publishing window with the HTML editor: the tool bar above the
// editor, the text in and out, the document commands the window sends, the
// tool bar's toggle, a picture of the window with a formatted item, links
// and a rule as the surface draws them, and 导出文件 saving the item.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

#include "app/InfoServiceTable.h"
#include "controls/PublishEditor.h"
#include "html/editor/view/HtmlEditor.h"
#include "html/editor/view/PublishHtmlEditor.h"
#include "info/InfoSend.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Frame.h"
#include "platform/ui/HtmlEditView.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WinApp.h"

namespace {

class PublishHtmlEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        previous = SetPublishEditorMaker(nullptr);
        InstallPublishHtmlEditor();
        CInfoServiceTable::Session& session = GetInfoServiceTable().GetSession();
        session = {};
        session.publishRights = 0x10000000u | 0x0F800000u;
        session.starSwitch = 1;
        owner = new CFrameWnd;  // a frame deletes itself with its window
        ASSERT_TRUE(owner->Create(nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
        dialog = OpenInfoSendDialog(owner);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->Editor(), nullptr);
        Settle();
    }
    void TearDown() override {
        if (dialog && ::IsWindow(dialog->GetSafeHwnd())) dialog->DestroyWindow();
        if (owner && ::IsWindow(owner->GetSafeHwnd())) owner->DestroyWindow();
        SetPublishEditorMaker(previous);
        GetInfoServiceTable().GetSession() = {};
    }
    void Settle() { ProcessPendingEvents(60); }
    // Loads the text and waits until the editor shows it.
    bool Show(const char* html, const char* marker) {
        dialog->Editor()->SetHtml(html);
        for (int i = 0; i < 200; ++i) {
            ProcessPendingEvents(10);
            if (dialog->Editor()->GetHtml().Find(marker) >= 0) return true;
        }
        return false;
    }
    CRect ChildRect(CWnd* child) const {
        CRect rect;
        child->GetWindowRect(&rect);
        dialog->ScreenToClient(&rect);
        return rect;
    }

    CWinApp app{"资讯录入测试"};
    CFrameWnd* owner = nullptr;
    CInfoSend* dialog = nullptr;
    PublishEditorMaker previous = nullptr;
    MessageBoxRecorder boxes;
};

TEST_F(PublishHtmlEditorTest, TheToolBarSitsAboveTheEditorAndHidesOnTheToggle) {
    CWnd* bar = dialog->Editor()->ToolBar();
    ASSERT_NE(bar, nullptr);
    const CRect barRect = ChildRect(bar);
    CWnd* editorPlace = dialog->GetDlgItem(CInfoSend::IDC_EDITOR);
    // The text moves once its document is ready.
    for (int i = 0; i < 100 && ChildRect(editorPlace).top < barRect.bottom; ++i) ProcessPendingEvents(20);
    const CRect placeholder = ChildRect(editorPlace);
    CRect client;
    dialog->GetClientRect(&client);
    EXPECT_EQ(barRect.left, 0);
    // The text (moved with its placeholder) starts under the last row.
    EXPECT_EQ(barRect.bottom, placeholder.top);
    EXPECT_LE(barRect.right, client.right);
    // Narrower than its buttons, the bar takes a second row; every button
    // lies inside it.
    auto* toolBar = dynamic_cast<CToolBar*>(bar);
    ASSERT_NE(toolBar, nullptr);
    CRect barClient;
    toolBar->GetClientRect(&barClient);
    for (int i = 0; i < toolBar->GetCount(); ++i) {
        CRect item;
        toolBar->GetItemRect(i, &item);
        EXPECT_TRUE(item.right <= barClient.right && item.bottom <= barClient.bottom) << i;
    }
    CRect last;
    toolBar->GetItemRect(toolBar->GetCount() - 1, &last);
    EXPECT_EQ(barRect.Height(), 50) << last.top << " " << barClient.Width();
    EXPECT_EQ(dialog->Editor()->ToolBarRows(), 2);
    EXPECT_TRUE(boxes.calls.empty());
    dialog->SendMessage(WM_COMMAND, 33318, 0);
    Settle();
    EXPECT_FALSE(bar->IsWindowVisible());
    dialog->SendMessage(WM_COMMAND, 33318, 0);
    Settle();
    EXPECT_TRUE(bar->IsWindowVisible());
}

TEST_F(PublishHtmlEditorTest, TheItemsTextGoesInAndOutAndClearEmptiesIt) {
    ASSERT_TRUE(Show("<p><b>Bold</b> text</p>", "Bold"));
    const CString html = dialog->Editor()->GetHtml();
    EXPECT_NE(html.Find("<B>Bold</B>"), -1) << html.GetString();
    dialog->SendMessage(WM_COMMAND, CInfoSend::IDC_CLEAR, 0);
    Settle();
    EXPECT_EQ(dialog->Editor()->GetHtml().Find("Bold"), -1);
}

TEST_F(PublishHtmlEditorTest, TheWindowShowsAFormattedItemUnderTheEditorsToolBar) {
    dialog->TitleBox().SetWindowText("今日策略");
    ASSERT_TRUE(Show("<p><font color=#ff0000 style='font-size: 24px'>红色标题 red</font></p>"
                     "<table rules=all bordercolor=#0000ff width=60%><tr><td>股票</td><td>600000</td></tr></table>",
                     "600000"));
    const CRect editor = ChildRect(dialog->GetDlgItem(CInfoSend::IDC_EDITOR));
    // The red heading shows on the surface once the load has been shown.
    ImageData image;
    int red = 0;
    for (int i = 0; i < 100 && red <= 30; ++i) {
        ProcessPendingEvents(20);
        image = RenderWindowToImage(dialog);
        ASSERT_FALSE(image.IsNull());
        red = 0;
        for (int y = editor.top; y < editor.bottom && y < image.height; ++y)
            for (int x = editor.left; x < editor.right && x < image.width; ++x) {
                const COLORREF c = image.ColorAt(x, y);
                if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60) ++red;
            }
    }
    EXPECT_GT(red, 30);
    if (const char* shot = std::getenv("CORVEL_INFO_SEND_SHOT")) SaveImageDataToPng(image, shot);
}

// The save dialog answered with a path (empty: cancelled).
class SaveTo : public ICommonDialogService {
public:
    std::string answer;
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL open, OPENFILENAME& ofn) override {
        if (open || answer.empty() || answer.size() >= ofn.nMaxFile) return FALSE;
        std::copy(answer.begin(), answer.end(), ofn.lpstrFile);
        ofn.lpstrFile[answer.size()] = 0;
        return TRUE;
    }
};

// Pixels of the editor's surface that pass the test, and the rows of which
// more than half the width does.
struct Census {
    int pixels = 0;
    int rows = 0;
};
template <typename Test>
Census Count(const ImageData& image, const CRect& area, Test test) {
    Census census;
    for (int y = area.top; y < area.bottom && y < image.height; ++y) {
        int row = 0;
        for (int x = area.left; x < area.right && x < image.width; ++x) row += test(image.ColorAt(x, y)) ? 1 : 0;
        census.pixels += row;
        census.rows += row > area.Width() / 2 ? 1 : 0;
    }
    return census;
}

// In the publishing window a link with a colour of its own shows in that
// colour, a plain one in the link colour; a rule shows in its colour and
// size; 导出文件 (33) writes the item cleaned (the script named in a box),
// its colours, sizes and links kept.
TEST_F(PublishHtmlEditorTest, LinksAndARuleShowInTheirColoursAndExportWritesTheCleanedItem) {
    ASSERT_TRUE(Show("<p><a href=\"http://x.cn/\"><font color=#ff0000 style='font-size: 24px'>OWN LINK</font></a> "
                     "<a href=\"http://y.cn/\"><font style='font-size: 24px'>PLAIN LINK</font></a></p>"
                     "<hr color=#00aa00 size=3 noshade><p>end<script>alert(1)</script></p>",
                     "PLAIN"));
    const CRect editor = ChildRect(dialog->GetDlgItem(CInfoSend::IDC_EDITOR));
    auto red = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60; };
    auto link = [](COLORREF c) { return GetBValue(c) > 150 && GetBValue(c) > GetRValue(c) + 60 && GetBValue(c) > GetGValue(c) + 30; };
    auto green = [](COLORREF c) {
        return GetRValue(c) < 40 && GetGValue(c) > 150 && GetGValue(c) < 190 && GetBValue(c) < 40;
    };
    ImageData image;
    for (int i = 0; i < 100 && Count(image, editor, red).pixels <= 30; ++i) {
        ProcessPendingEvents(20);
        image = RenderWindowToImage(dialog);
        ASSERT_FALSE(image.IsNull());
    }
    EXPECT_GT(Count(image, editor, red).pixels, 30) << "the link's own colour";
    EXPECT_GT(Count(image, editor, link).pixels, 30) << "the plain link's colour";
    EXPECT_EQ(Count(image, editor, green).rows, 3) << "a rule of size 3 in its colour";
    if (const char* shot = std::getenv("CORVEL_INFO_SEND_LINKS_SHOT")) SaveImageDataToPng(image, shot);

    SaveTo dialogs;
    const std::string folder = testsupport::MakeScratchDir("info-send-export");
    dialogs.answer = folder + "item.htm";
    ICommonDialogService* old = SetCommonDialogService(&dialogs);
    dialog->SendMessage(WM_COMMAND, CInfoSend::IDC_EXPORT, 0);
    SetCommonDialogService(old);
    std::string saved = testsupport::ReadFileBytes(dialogs.answer);
    for (char& c : saved) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(saved.find("<script"), std::string::npos) << saved;
    for (const char* kept : {"http://x.cn/", "http://y.cn/", "#ff0000", "#00aa00", "own link", "end"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << " in " << saved;
    // The rule keeps its size and shading.
    const size_t rule = saved.find("<hr");
    ASSERT_NE(rule, std::string::npos) << saved;
    const std::string hr = saved.substr(rule, saved.find('>', rule) - rule);
    EXPECT_NE(hr.find("size=3"), std::string::npos) << hr;
    EXPECT_NE(hr.find("noshade"), std::string::npos) << hr;
    // The clean-up names what it took out.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_NE(boxes.calls[0].text.Find("<SCRIPT>"), -1) << boxes.calls[0].text.GetString();
}

}  // namespace

namespace {

// Enter in the editor is the surface's (a new paragraph), never the window's
// default button, which would submit the half-written item.
TEST_F(PublishHtmlEditorTest, EnterInTheEditorStartsAParagraphAndSubmitsNothing) {
    dialog->TitleBox().SetWindowText("今日策略");
    ASSERT_TRUE(Show("<p>one</p>", "one"));
    CWnd* surface = nullptr;
    for (CWnd* child = dialog->GetWindow(GW_CHILD); child && !surface; child = child->GetWindow(GW_HWNDNEXT))
        if (dynamic_cast<CHtmlEditView*>(child)) surface = child;
    ASSERT_NE(surface, nullptr);
    surface->SetFocus();
    SimulateKey(surface, VK_RETURN, "\r");
    SimulateKey(surface, 'T', "t");
    SimulateKey(surface, 'W', "w");
    SimulateKey(surface, 'O', "o");
    CString html;
    for (int i = 0; i < 100 && html.Find("two") < 0; ++i) {
        Settle();
        html = dialog->Editor()->GetHtml();
    }
    // A submission without a connection would have said so.
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_FALSE(dialog->SubmissionPending());
    CString title;
    dialog->TitleBox().GetWindowText(title);
    EXPECT_EQ(title, "今日策略");
    EXPECT_NE(html.Find("<P>two</P>"), -1) << html.GetString();
    // Escape stays the window's (it closes it).
    EXPECT_EQ(surface->SendMessage(WM_GETDLGCODE, VK_ESCAPE, 0) & DLGC_WANTALLKEYS, 0);
    EXPECT_NE(surface->SendMessage(WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS, 0);
}

}  // namespace
