/*
 * Wraps a toolbar control in a docked bar and passes its clicks on to the active child frame.
 * MakeOnFrame creates the bar window, whose OnCreate registers the button images and then creates
 * the control with the command list. Clicks come back through OnCommand. The command array sets
 * the order of both the ids and the image tiles.
 */
#include "frames/DlgToolBarMain.h"

#include <iterator>
#include <vector>

#include "frames/ChildFrame.h"
#include "frames/VqChildFrame.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kEmptyTemplate = 103;
// A new command needs a colour at the same index of kTiles in RegisterImages: a list that is too
// short still compiles and leaves the remaining tiles 0.
constexpr UINT kCommands[] = {29878, 30013, 29849, 29862, 29981, 29974, 29864, 29874, 29869, 29870, 30006};

// One 24 x 24 image a button: a tile of its own colour in a light frame,
// magenta (transparent) in the corners.
void RegisterImages() {
    static bool done = false;
    if (done) return;
    done = true;
    constexpr int size = CDlgToolBarMain::kButtonSize;
    constexpr int count = static_cast<int>(std::size(kCommands));
    constexpr uint32_t kTiles[count] = {0xFF2F6FB0, 0xFFD0D0D0, 0xFF3090A0, 0xFFC08030, 0xFF708090, 0xFF4060C0,
                                        0xFFB04040, 0xFF40A040, 0xFFD0A020, 0xFF8050B0, 0xFF2080C0};
    // The loops below skip a three-pixel margin round each tile, which keeps this magenta fill.
    std::vector<uint32_t> pixels(static_cast<size_t>(count * size * size), 0xFFFF00FF);
    for (int i = 0; i < count; ++i)
        for (int y = 3; y < size - 3; ++y)
            for (int x = 3; x < size - 3; ++x) {
                const bool edge = y == 3 || y == size - 4 || x == 3 || x == size - 4;
                // A row spans the whole strip, 11 * 24 = 264 pixels, so x = 3, y = 3 of button 2
                // is pixel 3 * 264 + 2 * 24 + 3 = 843.
                pixels[static_cast<size_t>(y * count * size + i * size + x)] = edge ? 0xFFF0F0F0 : kTiles[i];
            }
    RegisterBitmapPixels(CDlgToolBarMain::kToolBarId, count * size, size, std::move(pixels));
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgToolBarMain, CDlgToolBarBase)

CDlgToolBarMain::CDlgToolBarMain() { m_sizeDefault = CSize(kDefaultSize, kDefaultSize); }

const UINT* CDlgToolBarMain::Commands(int* count) {
    if (count) *count = static_cast<int>(std::size(kCommands));
    return kCommands;
}

CDlgToolBarMain* CDlgToolBarMain::MakeOnFrame(CFrameWnd* frame) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    auto* bar = new CDlgToolBarMain;
    bar->m_bAutoDelete = true;
    if (!bar->Create(frame, kEmptyTemplate, kCreateStyle | WS_VISIBLE, kBarId)) {
        if (!bar->GetSafeHwnd()) delete bar;
        return nullptr;
    }
    return bar;
}

int CDlgToolBarMain::OnCreate(LPCREATESTRUCT lpcs) {
    if (CDlgToolBarBase::OnCreate(lpcs) == -1) return -1;
    RegisterImages();
    m_toolBar.m_commandIds.assign(std::begin(kCommands), std::end(kCommands));
    CRect client;
    GetClientRect(&client);
    m_toolBar.CreateToolBar(kToolBarStyle, client, this, kToolBarId, kToolBarId, kButtonSize, kButtonSize,
                            kButtonSize, kButtonSize);
    return 0;
}

void CDlgToolBarMain::ReleaseContent() {
    // Destroying the control clears its handle, so a second call returns here.
    if (!m_toolBar.GetSafeHwnd()) return;
    m_toolBar.FreeButtons();
    m_toolBar.m_imageStrip.DeleteObject();
    m_toolBar.DestroyWindow();
}

void CDlgToolBarMain::LayoutContent() {
    if (!GetSafeHwnd() || !m_toolBar.GetSafeHwnd()) return;
    CRect content;
    GetClientRect(&content);
    GetSizingRect(content, 0, kContentArea);
    m_toolBar.MoveWindow(&content);
    m_toolBar.SendMessage(TB_AUTOSIZE, 0, 0);
    Invalidate();
}

BOOL CDlgToolBarMain::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CDlgToolBarMain::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // A command in the control's range counts as handled even when no child frame is active.
    if (id >= CMainBarToolCtrl::kFirstCommand && id <= CMainBarToolCtrl::kLastCommand) {
        if (CVqChildFrame* frame = GetActiveChildFrame(nullptr)) frame->OnMenuCommandRange(id);
        return TRUE;
    }
    return CDlgToolBarBase::OnCommand(wParam, lParam);
}
