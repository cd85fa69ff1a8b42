// Frames, documents and views: creation through templates, MDI activation,
// command routing and closing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

int g_docsAlive = 0;
int g_initialUpdates = 0;

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    TestDoc() { ++g_docsAlive; }
    ~TestDoc() override { --g_docsAlive; }
    int commands = 0;
    void OnDocCommand() { ++commands; }
    void OnUpdateDocCommand(CCmdUI* ui) { ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(30001, OnDocCommand)
    ON_UPDATE_COMMAND_UI(30001, OnUpdateDocCommand)
END_MESSAGE_MAP()

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnInitialUpdate() override {
        ++g_initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnDraw(CDC* dc) override {
        CRect rc;
        GetClientRect(&rc);
        dc->FillSolidRect(&rc, RGB(0, 0, 200));
    }
};
IMPLEMENT_DYNCREATE(TestView, CView)

class TestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(TestChild)
};
IMPLEMENT_DYNCREATE(TestChild, CMDIChildWnd)

class TestMain : public CMDIFrameWnd {
    DECLARE_DYNCREATE(TestMain)
};
IMPLEMENT_DYNCREATE(TestMain, CMDIFrameWnd)

ResourceRegistrar s_res([] {
    RegisterStringResource(2128, "测试主窗口");
    RegisterStringResource(2129, "\n页面\n页面\n\n\n");
});

struct MdiFixture : ::testing::Test {
    CWinApp app{"测试"};
    TestMain* main = nullptr;
    void SetUp() override {
        main = new TestMain;
        ASSERT_TRUE(main->LoadFrame(2128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = main;
        app.AddDocTemplate(new CMultiDocTemplate(2129, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChild),
                                                 RUNTIME_CLASS(TestView)));
        main->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;  // no quit request for the other tests
        if (IsWindow(main->m_hWnd)) {
            app.CloseAllDocuments(FALSE);
            main->DestroyWindow();  // deletes itself
        }
    }
};

}  // namespace

TEST(RuntimeClass, CreationByNameAndKinds) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("TestView");
    ASSERT_NE(nullptr, cls);
    CObject* obj = cls->CreateObject();
    ASSERT_NE(nullptr, obj);
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CView)));
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(obj->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    delete obj;
    EXPECT_NE(nullptr, CRuntimeClass::FromName("CMDIChildWnd"));
}

TEST_F(MdiFixture, NewDocumentMakesFrameViewAndTitle) {
    const int before = g_docsAlive;
    g_initialUpdates = 0;
    app.OnFileNew();
    EXPECT_EQ(before + 1, g_docsAlive);
    EXPECT_EQ(1, g_initialUpdates);
    BOOL maximized = TRUE;
    CMDIChildWnd* child = main->MDIGetActive(&maximized);
    ASSERT_NE(nullptr, child);
    EXPECT_TRUE(child->IsKindOf(RUNTIME_CLASS(TestChild)));
    EXPECT_FALSE(maximized);
    CView* view = child->GetActiveView();
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(TestView)));
    EXPECT_EQ(CString("页面1"), view->GetDocument()->GetTitle());
    CString title;
    child->GetWindowText(title);
    EXPECT_EQ(CString("页面1"), title);
    main->GetWindowText(title);
    EXPECT_EQ(CString("测试主窗口 - 页面1"), title);
    // The view fills the child frame's client area below its caption band.
    CRect fc, vc;
    child->GetClientRect(&fc);
    view->GetWindowRect(&vc);
    child->ScreenToClient(&vc);
    EXPECT_EQ(CRect(fc.left, fc.top + 20, fc.right, fc.bottom), vc);
}

// A restored page draws its own caption band (the window manager draws none
// for a child): a press on it moves the page inside the host, a double
// click maximises it, the boxes at its right end maximise and close it.
TEST_F(MdiFixture, ARestoredPagesCaptionBandMovesMaximisesAndClosesIt) {
    app.OnFileNew();
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(nullptr, child);
    child->MDIRestore();
    CWnd* host = main->GetMDIClient();
    auto placeOf = [&] {
        CRect rect;
        child->GetWindowRect(&rect);
        host->ScreenToClient(&rect);
        return rect;
    };
    // The band is painted in the active caption colour, the view below it.
    const ImageData image = RenderWindowToImage(child);
    ASSERT_GT(image.height, 25);
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), image.ColorAt(4, 4));
    EXPECT_EQ(RGB(0, 0, 200), image.ColorAt(4, 24));

    // Dragged by 30, 40: the page follows the pointer.
    const CRect before = placeOf();
    CPoint press(60, 10);
    child->ClientToScreen(&press);
    child->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 10));
    EXPECT_EQ(child->GetSafeHwnd(), ::GetCapture());
    SetCursorPos(press.x + 30, press.y + 40);
    child->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 50));
    child->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, 50));
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(before.TopLeft() + CSize(30, 40), placeOf().TopLeft());
    EXPECT_EQ(before.Size(), placeOf().Size());

    // A double click maximises: no band, the view fills the frame.
    child->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 10));
    BOOL maximized = FALSE;
    main->MDIGetActive(&maximized);
    EXPECT_TRUE(maximized);
    CRect fc, vc;
    child->GetClientRect(&fc);
    child->GetActiveView()->GetWindowRect(&vc);
    child->ScreenToClient(&vc);
    EXPECT_EQ(fc, vc);

    // Restored again, the close box (the right end's last box) closes it.
    child->MDIRestore();
    child->GetClientRect(&fc);
    const HWND window = child->GetSafeHwnd();
    child->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fc.right - 8, 10));
    EXPECT_FALSE(::IsWindow(window));
}

namespace {
// A child frame whose caption band shows a text of its own.
class NamedChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(NamedChild)
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CaptionTextMessage() && lParam) {
            *reinterpret_cast<CString*>(lParam) = "技术分析";
            return 1;
        }
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(NamedChild, CMDIChildWnd)
}  // namespace

// The minimise box of a restored page: the page becomes its band along the
// bottom of the host, the next page comes forward; the band's way back
// maximises it again. The band shows the text the frame gives it.
TEST_F(MdiFixture, AMinimisedPageIsItsBandAtTheBottomAndComesBackMaximised) {
    app.AddDocTemplate(new CMultiDocTemplate(2129, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(NamedChild),
                                             RUNTIME_CLASS(TestView)));
    app.OnFileNew();
    CMDIChildWnd* first = main->MDIGetActive();
    ASSERT_NE(nullptr, first);
    CDocTemplate* named = nullptr;
    for (POSITION at = app.GetFirstDocTemplatePosition(); at;) named = app.GetNextDocTemplate(at);
    ASSERT_NE(nullptr, named);
    named->OpenDocumentFile(nullptr);
    CMDIChildWnd* second = main->MDIGetActive();
    ASSERT_NE(first, second);
    ASSERT_TRUE(second->IsKindOf(RUNTIME_CLASS(NamedChild)));
    second->MDIRestore();
    ASSERT_TRUE(second->GetStyle() & WS_MINIMIZEBOX);
    CWnd* host = main->GetMDIClient();
    CRect area;
    host->GetClientRect(&area);

    // Boxes right to left: close, maximise, minimise.
    CRect client;
    second->GetClientRect(&client);
    const CPoint minimiseBox(client.right - 2 - 2 * 18 - 8, 10);
    second->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(minimiseBox.x, minimiseBox.y));
    EXPECT_TRUE(second->IsIconic());
    CRect band;
    second->GetWindowRect(&band);
    host->ScreenToClient(&band);
    EXPECT_EQ(CRect(area.left, area.bottom - kMdiCaptionHeight, area.left + kMinimisedChildWidth, area.bottom), band);
    EXPECT_EQ(first, main->MDIGetActive()) << "the next page comes forward";

    // The band: its text, then a maximise and a close box (no second minimise).
    const ImageData image = RenderWindowToImage(second);
    ASSERT_EQ(kMdiCaptionHeight, image.height);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(face, image.ColorAt(kMinimisedChildWidth - 2 - 8 - 5, 4)) << "close box";
    EXPECT_EQ(face, image.ColorAt(kMinimisedChildWidth - 2 - 18 - 8 - 5, 4)) << "maximise box";
    EXPECT_NE(face, image.ColorAt(kMinimisedChildWidth - 2 - 2 * 18 - 8 - 5, 4)) << "no minimise box";
    CString shown;
    EXPECT_EQ(1, second->SendMessage(CaptionTextMessage(), 0, reinterpret_cast<LPARAM>(&shown)));
    EXPECT_EQ("技术分析", shown);

    // The way back: maximised, the band gone.
    second->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kMinimisedChildWidth - 2 - 18 - 8, 10));
    EXPECT_FALSE(second->IsIconic());
    EXPECT_TRUE(second->IsZoomed());
    second->GetWindowRect(&band);
    host->ScreenToClient(&band);
    EXPECT_EQ(area.Height(), band.Height());
}

TEST_F(MdiFixture, ActivationMaximizeAndCommandRouting) {
    app.OnFileNew();
    CMDIChildWnd* first = main->MDIGetActive();
    app.OnFileNew();
    CMDIChildWnd* second = main->MDIGetActive();
    ASSERT_NE(first, second);
    main->MDIActivate(first);
    EXPECT_EQ(first, main->MDIGetActive());
    EXPECT_EQ(first, main->GetActiveFrame());

    // A menu command sent to the main frame reaches the active page's document.
    auto* doc = static_cast<TestDoc*>(first->GetActiveDocument());
    main->SendMessage(WM_COMMAND, MAKEWPARAM(30001, 0), 0);
    EXPECT_EQ(1, doc->commands);
    CCmdUI ui;
    ui.m_nID = 30001;
    ui.DoUpdate(main, TRUE);
    EXPECT_EQ(1, ui.m_nCheck);
    EXPECT_TRUE(ui.m_bEnabled);

    first->MDIMaximize();
    BOOL maximized = FALSE;
    main->MDIGetActive(&maximized);
    EXPECT_TRUE(maximized);
    CRect client, child;
    main->GetMDIClient()->GetClientRect(&client);
    first->GetClientRect(&child);
    EXPECT_EQ(client.Size(), child.Size());
    // Activating another page keeps the maximised state.
    main->MDIActivate(second);
    second->GetClientRect(&child);
    EXPECT_EQ(client.Size(), child.Size());
}

// The next window is the one behind the active one, which goes to the back:
// repeated steps visit every window instead of swapping the front two; the
// previous step undoes one.
TEST_F(MdiFixture, NextAndPreviousWindowCycleThroughEveryFrame) {
    std::vector<CMDIChildWnd*> opened;
    for (int i = 0; i < 3; ++i) {
        app.OnFileNew();
        opened.push_back(main->MDIGetActive());
    }
    // Front to back: third, second, first.
    std::vector<CMDIChildWnd*> visited;
    for (int i = 0; i < 3; ++i) {
        main->MDINext();
        visited.push_back(main->MDIGetActive());
    }
    EXPECT_EQ((std::vector<CMDIChildWnd*>{opened[1], opened[0], opened[2]}), visited);
    main->MDIPrev();
    EXPECT_EQ(opened[0], main->MDIGetActive());
    main->MDINext();
    EXPECT_EQ(opened[2], main->MDIGetActive());
}

// The window menu's 层叠 and 平铺 reach the frame with no handler of the
// program's: they are enabled and arrange the pages, a maximised one too.
TEST_F(MdiFixture, WindowMenuCascadesAndTilesThePages) {
    app.OnFileNew();
    CMDIChildWnd* first = main->MDIGetActive();
    app.OnFileNew();
    CMDIChildWnd* second = main->MDIGetActive();
    second->MDIMaximize();
    for (UINT id : {UINT{ID_WINDOW_CASCADE}, UINT{ID_WINDOW_TILE_HORZ}}) {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(main, TRUE);
        EXPECT_TRUE(ui.m_bEnabled) << id;
    }
    auto placeOf = [&](CWnd* child) {
        CRect rect;
        child->GetWindowRect(&rect);
        main->GetMDIClient()->ScreenToClient(&rect);
        return rect;
    };
    CRect client;
    main->GetMDIClient()->GetClientRect(&client);
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WINDOW_CASCADE, 0), 0);
    BOOL maximized = TRUE;
    main->MDIGetActive(&maximized);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(CPoint(0, 0), placeOf(first).TopLeft());
    EXPECT_EQ(CPoint(24, 24), placeOf(second).TopLeft());
    EXPECT_LT(placeOf(second).Width(), client.Width());

    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_WINDOW_TILE_HORZ, 0), 0);
    EXPECT_EQ(CRect(0, 0, client.Width(), client.Height() / 2), placeOf(first));
    EXPECT_EQ(CRect(0, client.Height() / 2, client.Width(), client.Height() / 2 * 2), placeOf(second));
}

TEST_F(MdiFixture, ClosingTheLastFrameDeletesTheDocumentAndActivatesTheNext) {
    app.OnFileNew();
    CMDIChildWnd* first = main->MDIGetActive();
    app.OnFileNew();
    CMDIChildWnd* second = main->MDIGetActive();
    const int alive = g_docsAlive;
    second->SendMessage(WM_CLOSE);
    EXPECT_EQ(alive - 1, g_docsAlive);
    EXPECT_EQ(first, main->MDIGetActive());
}

TEST_F(MdiFixture, ModifiedDocumentAsksBeforeClosing) {
    MessageBoxRecorder boxes;
    app.OnFileNew();
    CMDIChildWnd* child = main->MDIGetActive();
    HWND h = child->m_hWnd;
    child->GetActiveDocument()->SetModifiedFlag(TRUE);
    boxes.QueueResult(IDCANCEL);
    child->SendMessage(WM_CLOSE);
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL), boxes.calls[0].type & MB_TYPEMASK);
    EXPECT_NE(-1, boxes.calls[0].text.Find("页面1"));
    EXPECT_TRUE(IsWindow(h));  // cancelled: still open
    boxes.QueueResult(IDNO);
    child->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(h));
}

TEST(Frame, ClosingTheMainWindowEndsTheMessageLoop) {
    struct QuitApp : CWinApp {
        BOOL InitInstance() override {
            auto* f = new CFrameWnd;
            if (!f->Create(nullptr, "main")) return FALSE;
            m_pMainWnd = f;
            f->PostMessage(WM_CLOSE);
            return TRUE;
        }
    } app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(0, app.Run());  // WM_CLOSE destroys the main window, which posts the quit
    EXPECT_EQ(nullptr, app.m_pMainWnd);
}

TEST(Frame, ClickInAViewMakesItTheActiveView) {
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "split", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100)));
    auto* left = new TestView;
    auto* right = new TestView;
    ASSERT_TRUE(left->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, 1));
    ASSERT_TRUE(right->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(100, 0, 200, 100), frame, 2));
    frame->SetActiveView(left);
    SimulateClick(right, POINT{5, 5});
    EXPECT_EQ(right, frame->GetActiveView());
    frame->DestroyWindow();  // frame and views delete themselves
}

// The keys follow the window the user looks at: a dialog that is shown
// becomes the active window; when it goes, its owner is active again and the
// owner's active page view has the focus; a pop-up hidden with the focus
// does not keep it.
TEST_F(MdiFixture, ActivationAndFocusComeBackToThePageWhenADialogOrPopupGoes) {
    app.OnFileNew();
    CMDIChildWnd* page = main->MDIGetActive();
    ASSERT_NE(page, nullptr);
    CView* view = page->GetActiveView();
    ASSERT_NE(view, nullptr);
    main->SetActiveWindow();
    ProcessPendingEvents();

    CDialog dialog;
    DialogTemplate tmpl;
    tmpl.id = 7901;
    tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    tmpl.rect = {0, 0, 120, 60};
    tmpl.caption = "提示";
    RegisterDialogTemplate(tmpl);
    ASSERT_TRUE(dialog.Create(7901, main));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(&dialog, CWnd::GetActiveWindow()) << "a dialog shown is the active window";
    dialog.DestroyWindow();
    ProcessPendingEvents();
    EXPECT_EQ(main, CWnd::GetActiveWindow());
    EXPECT_EQ(view, CWnd::GetFocus()) << "the page view has the keys again";

    // A pop-up that had the focus and is hidden leaves it; focusing it again works.
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(WS_EX_TOOLWINDOW, nullptr, "pop", WS_POPUP | WS_BORDER, CRect(0, 0, 50, 50), nullptr, 0));
    popup.ShowWindow(SW_SHOW);
    popup.SetFocus();
    EXPECT_EQ(&popup, CWnd::GetFocus());
    popup.ShowWindow(SW_HIDE);
    EXPECT_NE(&popup, CWnd::GetFocus());
    view->SetFocus();
    popup.ShowWindow(SW_SHOW);
    popup.SetFocus();
    EXPECT_EQ(&popup, CWnd::GetFocus());
    popup.DestroyWindow();
}
