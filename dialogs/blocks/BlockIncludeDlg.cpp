/*
 * Lists the blocks that hold a stock, one row per block with its member count, in a single
 * modeless window. ShowFor is the way in: it reuses the window kept in g_instance or makes a new
 * one, whose constructor creates the dialog, and OnInitDialog then sets up the list and calls
 * Refresh. Refresh rebuilds the caption and the rows from m_pStock and the environment, so a
 * change of stock shows only after SetStock is followed by Refresh. 关闭 merely hides the window;
 * the object lives until PostNcDestroy deletes it.
 */
#include "dialogs/blocks/BlockIncludeDlg.h"

#include <cstdint>
#include <vector>

#include "app/Environment.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "controls/ListBitmaps.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"
#include "platform/GbkText.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

CBlockIncludeDlg* g_instance = nullptr;
constexpr int kBlockRowImage = 4;

const ResourceRegistrar s_blockIncludeDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CBlockIncludeDlg::IDD;
    t.caption = "所属板块";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    t.faceName = "MS Shell Dlg";
    t.pointSize = 8;
    t.rect = RECT{0, 0, 190, 157};
    t.items = {
        DialogItem(WC_LISTVIEW, CBlockIncludeDlg::IDC_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, {4, 4, 181, 133}),
        DialogItem("Static", 0xFFFF, "注：可双击查看板块行情", kShown | SS_LEFT, {4, 143, 95, 8}),
        DialogItem("Button", CBlockIncludeDlg::IDC_REFRESH, "刷新", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {104, 141, 39, 14}),
        DialogItem("Button", IDCANCEL, "关闭", kShown | WS_TABSTOP | BS_PUSHBUTTON, {146, 141, 39, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Bitmap 30998: five 16-pixel images on the mask colour (teal); the rows
// use image 4, a block of four stocks.
const ResourceRegistrar s_images([] {
    constexpr int kSize = 16, kCount = 5;
    constexpr uint32_t kMask = 0xFF008080u;
    // One strip of 80 x 16 pixels, stored row by row: pixel (18, 2) lies at 2 * 80 + 18 = 178.
    // Whatever is not painted below keeps the mask colour.
    std::vector<uint32_t> argb(static_cast<size_t>(kSize * kCount * kSize), kMask);
    // The right and bottom bounds are exclusive, so a call with 2, 2, 14, 14 paints 12 x 12
    // pixels.
    auto fill = [&](int x0, int y0, int x1, int y1, uint32_t colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) argb[static_cast<size_t>(y * kSize * kCount + x)] = colour;
    };
    const uint32_t colours[kCount] = {0xFF3060C0u, 0xFFC03030u, 0xFF30A040u, 0xFFC09020u, 0xFFD04020u};
    for (int i = 0; i < kCount; ++i) {
        const int x = i * kSize;
        // The dark square goes first; the four 5 x 5 cells painted over it leave a one-pixel frame
        // around them.
        fill(x + 2, 2, x + 14, 14, 0xFF404040u);
        fill(x + 3, 3, x + 8, 8, colours[i]);
        fill(x + 8, 3, x + 13, 8, 0xFFF0F0F0u);
        fill(x + 3, 8, x + 8, 13, 0xFFF0F0F0u);
        fill(x + 8, 8, x + 13, 13, colours[i]);
    }
    RegisterBitmapPixels(CBlockIncludeDlg::IDB_IMAGES, kSize * kCount, kSize, std::move(argb));
});

// "浦发银行(600000)所属板块": the name's first 8 bytes, whole characters.
CString CaptionOf(const StockInfo& stock) {
    CString name = stock.GetName();
    name.Trim();
    const std::string cut(name.GetString(), gbk::CutLength(name.view(), 8));
    CString caption;
    caption.Format("%s(%s)所属板块", cut.c_str(), stock.GetCode().Left(6).GetString());
    return caption;
}

}  // namespace

// The stock is stored before Create because OnInitDialog runs inside Create and its Refresh needs
// m_pStock; with a null stock the window opens with an empty list.
CBlockIncludeDlg::CBlockIncludeDlg(const StockInfo* stock, CWnd* owner) : m_pStock(stock) {
    g_instance = this;
    Create(IDD, owner);
    ShowWindow(SW_SHOW);
}

CBlockIncludeDlg* CBlockIncludeDlg::Instance() { return g_instance; }

CBlockIncludeDlg* CBlockIncludeDlg::ShowFor(CWnd* owner, const StockInfo* stock) {
    if (g_instance && ::IsWindow(g_instance->GetSafeHwnd())) {
        // A null stock is refused by SetStock, so the window keeps its previous stock, and Refresh
        // still reads that stock's blocks again.
        g_instance->SetStock(stock);
        g_instance->Refresh();
        g_instance->ShowWindow(SW_SHOW);
        g_instance->TakeFocus();
        return g_instance;
    }
    if (!owner) owner = AfxGetMainWnd();
    auto* dialog = new CBlockIncludeDlg(stock, owner);
    if (!::IsWindow(dialog->GetSafeHwnd())) {
        delete dialog;
        return nullptr;
    }
    dialog->TakeFocus();
    return dialog;
}

BOOL CBlockIncludeDlg::OnInitDialog() {
    // The list is attached before anything else touches it, and both columns exist before Refresh,
    // which writes the count into column 1.
    m_list.SubclassDlgItem(IDC_LIST, this);
    CNuvBaseDialog::OnInitDialog();
    CenterWindow();
    // The mask given here is the same teal as kMask in the bitmap, so the unpainted border of each
    // image is drawn transparent.
    if (CreateImageListFromBitmap(m_images, IDB_IMAGES, RGB(0, 128, 128))) m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_TWOCLICKACTIVATE | LVS_EX_UNDERLINEHOT);
    m_list.InsertColumn(0, "板块名称", LVCFMT_CENTER, 150);
    m_list.InsertColumn(1, "支数", LVCFMT_CENTER, 60);
    Refresh();
    return TRUE;
}

BOOL CBlockIncludeDlg::SetStock(const StockInfo* stock) {
    if (!stock) return FALSE;
    m_pStock = stock;
    return TRUE;
}

// Does nothing without a stock or a window. The old rows go before the environment is asked for,
// so without an environment the list ends up empty under the new caption.
void CBlockIncludeDlg::Refresh() {
    if (!m_pStock || !::IsWindow(GetSafeHwnd())) return;
    SetWindowText(CaptionOf(*m_pStock));
    m_list.DeleteAllItems();
    CEnvironment* environment = GetEnvironment();
    if (!environment) return;
    std::vector<CString> blocks;
    environment->GetBlocksOfStock(m_pStock, blocks);
    for (const CString& block : blocks) {
        const int row = m_list.InsertItem(m_list.GetItemCount(), block, kBlockRowImage);
        CString count;
        // The return value serves as the member count, which costs one LoadBlockFile call for each
        // block shown.
        count.Format("%i", environment->LoadBlockFile(nullptr, block.GetString(), FALSE, nullptr));
        m_list.SetItemText(row, 1, count);
    }
}

void CBlockIncludeDlg::TakeFocus() {
    SetActiveWindow();
    m_list.SetFocus();
    // A refill leaves no row selected, so row 0 is chosen to give the arrow keys a starting point;
    // a selection that still exists is kept.
    if (m_list.GetItemCount() > 0 && m_list.GetNextItem(-1, LVNI_SELECTED) < 0) {
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetSelectionMark(0);
    }
}

void CBlockIncludeDlg::ShowBlockOfRow(int row) {
    CPageHostFrame* frame = GetActivePageHost();
    // A double-click below the last row arrives as row -1 and ends here.
    if (!frame || row < 0 || row >= m_list.GetItemCount()) return;
    CStockLabel label;
    label.SetText(m_list.GetItemText(row, 0).GetString());
    // The label lives on the stack. SendMessage returns only after the frame has handled it, so
    // the pointer stays valid; a posted message would outlive it.
    frame->SendMessage(g_uMsgCompileDragData, 0x1007, reinterpret_cast<LPARAM>(&label));
}

BOOL CBlockIncludeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_REFRESH && HIWORD(wParam) == BN_CLICKED) {
        CPageHostFrame* frame = GetActivePageHost();
        CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
        // 刷新 follows the stock now current in the active page, not the one the window was opened
        // for. If that page has no stock, the rows stay as they are.
        if (page && SetStock(page->PageChartHost()->GetCurrentStock())) Refresh();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

BOOL CBlockIncludeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_LIST && header->code == NM_DBLCLK) {
        // NM_DBLCLK carries an NMITEMACTIVATE, whose leading fields, iItem among them, are laid
        // out as in NMLISTVIEW.
        ShowBlockOfRow(reinterpret_cast<const NMLISTVIEW*>(header)->iItem);
        *pResult = 0;
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

// The window stays for the next use: 关闭, Escape and Enter hide it.
void CBlockIncludeDlg::OnOK() { ShowWindow(SW_HIDE); }
void CBlockIncludeDlg::OnCancel() { ShowWindow(SW_HIDE); }

// This is the window's last call, so the object may free itself here. It must therefore be made
// with new, as ShowFor does.
void CBlockIncludeDlg::PostNcDestroy() {
    if (g_instance == this) g_instance = nullptr;
    delete this;
}
