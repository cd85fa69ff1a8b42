/*
 * Hosts a plug-in window inside a page: it keeps that window fitted to the content area, passes on
 * window messages that arrive packed in data records, and tells the library when the page is
 * released. OnDestroy and the destructor both call ReleasePlugin, and m_released lets only the
 * first call reach the library. While there is no live plug-in window, OnDraw paints a notice in
 * its place.
 */
#include "pages/ViewSpecial.h"

#include <cstring>

#include "app/OutDataDll.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/MainFrameHost.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNCREATE(CViewSpecial, CViewCutPage)

namespace {

// Shared by all pages of this class and read at release time, so a path changed while a page is
// open also applies to that page's release.
CString g_pluginLibrary = "NuvNewsDll.dll";

constexpr WORD kReleasePageCommand = 2;
constexpr size_t kRelayedRecordSize = 18;
constexpr int kPluginOverlap = 4;
constexpr int kPluginExtent = 6;

}  // namespace

CViewSpecial::CViewSpecial() = default;

CViewSpecial::~CViewSpecial() { ReleasePlugin(); }

void CViewSpecial::SetPluginLibraryPath(const char* path) { g_pluginLibrary = path ? path : ""; }

void CViewSpecial::Relayout(const CRect& rect) {
    if (!m_pPluginWnd || !::IsWindow(m_pPluginWnd->GetSafeHwnd())) return;
    CRect area(rect);
    // An empty rectangle asks for the page's own content area.
    if (area.IsRectEmpty()) area = GetContentRect();
    // The window overhangs the area on every side, 4 pixels left and top, 2 right and bottom: an
    // area from 0 to 100 is covered from -4 to 102.
    m_pPluginWnd->MoveWindow(area.left - kPluginOverlap, area.top - kPluginOverlap, area.Width() + kPluginExtent,
                             area.Height() + kPluginExtent, TRUE);
}

CString CViewSpecial::GetTitle() {
    if (m_nTitleId < 0) return CString();
    const CString text = LoadStringResource(static_cast<UINT>(m_nTitleId));
    // Only the part before the first line break is the title.
    const int nl = text.Find('\n');
    return nl < 0 ? text : text.Left(nl);
}

LRESULT CViewSpecial::OnCommData(WPARAM wParam, LPARAM lParam) {
    if (wParam != g_uMsgCommData || !lParam) return 0;
    // A relayed window message: its id at byte 6, wParam at 10, lParam at 14.
    const auto* record = reinterpret_cast<const BYTE*>(lParam);
    const UINT message = LoadUnaligned<uint32_t>(record + 6);
    const WPARAM relayedW = LoadUnaligned<uint32_t>(record + 10);
    // The cast through int32_t keeps the sign where LPARAM is 64 bits wide: 0xFFFFFFFF becomes -1,
    // not 4294967295.
    const LPARAM relayedL = static_cast<int32_t>(LoadUnaligned<uint32_t>(record + 14));
    if ((message == WM_KEYDOWN && relayedW == VK_ESCAPE) || message == WM_CHAR) {
        // The view sends the key to itself, and 1 reports it as taken; an info request returns 0
        // even when it was forwarded.
        SendMessage(message, relayedW, relayedL);
        return 1;
    }
    if (message == g_uMsgInfoRequest) {
        for (CWnd* parent = GetParent(); parent; parent = parent->GetParent()) {
            if (!dynamic_cast<CMainFrameHost*>(parent)) continue;
            // The request goes to the page frame in front.
            if (CWnd* receiver = GetActivePageHost(parent)) receiver->SendMessage(message, relayedW, relayedL);
            break;
        }
    }
    return 0;
}

void CViewSpecial::ReleasePlugin() {
    // Cleared ahead of the m_released test, so Relayout and OnDraw stop using the window after any
    // call.
    m_pPluginWnd = nullptr;
    // Once per page: each release loads the library, sends command 2 and
    // frees it again.
    if (m_released) return;
    m_released = true;
    ++m_releases;
    COutDataDll library(g_pluginLibrary.GetString());
    WORD command = kReleasePageCommand;
    OutDataBlock block(0);
    block.m_nSize = 0;
    // The block points at a local variable, so the command is valid only during the GetOutData
    // call.
    block.m_pData = reinterpret_cast<BYTE*>(&command);
    OutDataBlock* held = &block;
    library.GetOutData(&block, &held, 0);
    // Whatever the library put in place of the block is its own: only what
    // the page made is freed (the block, which owns nothing).
}

void CViewSpecial::OnDraw(CDC* pDC) {
    CViewCutPage::OnDraw(pDC);
    if (m_pPluginWnd && ::IsWindow(m_pPluginWnd->GetSafeHwnd())) return;
    CRect area = GetContentRect();
    pDC->SetTextColor(RGB(192, 192, 192));
    pDC->SetBkMode(TRANSPARENT);
    CRect line(area.left + 8, area.top + 8, area.right - 8, area.top + 40);
    pDC->DrawText("特色资料由资讯插件提供，插件没有显示内容。", &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CViewSpecial::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    // Runs after the base class has handled the new size, and the empty rectangle selects the
    // content area.
    Relayout(CRect());
}

void CViewSpecial::OnDestroy() {
    ReleasePlugin();
    CViewCutPage::OnDestroy();
}
