/*
 * Hosts a table of large orders below a text band that names the size range, with a small button
 * for changing that range. The range lives in the grid: the band text reads it there, and
 * OnMassSettings writes it back after the dialog is confirmed, saves it and asks for new data.
 * OnParentMessage serves two senders, told apart by wParam: the grid reporting a key press, and
 * the request collector asking for the panel's packet.
 */
#include "grid/reports/right/DefMassData.h"

#include <cstdint>
#include <vector>

#include "chart/framework/PanelRequest.h"
#include "controls/NuvButton.h"
#include "chart/framework/PageHostFrame.h"
#include "grid/GridPaintSupport.h"
#include "grid/reports/right/DlgMassSetting.h"
#include "grid/reports/right/GridMassData.h"
#include "chart/framework/PageHostView.h"
#include "platform/ui/Resources.h"

namespace {

// Keys of the table that the page handles.
bool IsPageKey(int key) {
    // The range test covers Page Up, Page Down, End and Home, whose key codes follow one another.
    return key == VK_RETURN || (key >= VK_PRIOR && key <= VK_HOME) || key == VK_F1 || key == VK_F2 || key == VK_F5;
}

}  // namespace

void RegisterMassButtonBitmap() {
    // Each panel created calls this, so a bitmap already present is left alone.
    if (HasBitmapResource(CDefMassData::kButtonBitmap)) return;
    // Three bars of growing length on a light face: the size levels.
    constexpr int kSize = 15;
    // Pixels are stored row by row, so (x, y) lies at y * 15 + x.
    std::vector<uint32_t> argb(kSize * kSize, 0xFFD8D8D8u);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1) argb[static_cast<size_t>(y * kSize + x)] = 0xFF606060u;
    // Each pair is a top row and a length. The longest bar covers x from 3 to 13 and so stops just
    // inside the frame at 14.
    const int bars[3][2] = {{3, 5}, {7, 8}, {11, 11}};
    for (const auto& bar : bars)
        for (int y = bar[0]; y < bar[0] + 2; ++y)
            for (int x = 3; x < 3 + bar[1]; ++x) argb[static_cast<size_t>(y * kSize + x)] = 0xFFC02020u;
    RegisterBitmapPixels(CDefMassData::kButtonBitmap, kSize, kSize, std::move(argb));
}

CDefMassData::CDefMassData() = default;

// Inside a destructor this call resolves to the version of this class, so the button is removed as
// well.
CDefMassData::~CDefMassData() { DestroyGrid(); }

CGridMassData* CDefMassData::GetMassGrid() const { return dynamic_cast<CGridMassData*>(GetGrid()); }

void CDefMassData::DestroyGrid() {
    // The window may already be gone together with its parent, hence the check; it is destroyed
    // before the object that wraps it is freed.
    if (m_button && ::IsWindow(m_button->GetSafeHwnd())) m_button->DestroyWindow();
    m_button.reset();
    CDefRightBase::DestroyGrid();
}

CWnd* CDefMassData::CreateGrid() {
    if (CWnd* grid = GetGrid()) return grid;
    if (!GetSafeHwnd()) return nullptr;
    auto grid = std::make_unique<CGridMassData>();
    grid->m_autoDelete = 0;
    if (!grid->Create(CRect(0, 0, 0, 0), this, kGridId, 0x50810000)) return nullptr;
    GridSetup setup;
    setup.flags = kSetupFull;
    setup.rowCount = 1;
    setup.columnCount = 1;
    setup.fixedRowCount = 1;
    setup.fixedColumnCount = 1;
    grid->SetupGrid(setup);
    return AdoptGrid(std::move(grid));
}

int CDefMassData::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDefRightBase::OnCreate(lpCreateStruct) == -1) return -1;
    // The bitmap has to be registered before the button is given its id below.
    RegisterMassButtonBitmap();
    m_button = std::make_unique<CNuvButton>();
    if (m_button->Create("", 0x5000000B, CRect(1, 0, 16, 16), this, kSettingsButtonId)) {
        m_button->SetBitmaps(kButtonBitmap);
        m_button->SetTooltipText("大单级别设置");
    } else {
        // A failed button does not fail the panel; it merely goes without one, and DestroyGrid
        // allows for the null pointer.
        m_button.reset();
    }
    return 0;
}

void CDefMassData::LayoutGrid(const CRect& rect) {
    CWnd* grid = GetGrid();
    if (!grid || !grid->GetSafeHwnd()) return;
    CRect place = rect;
    // Keeps the strip above the grid free for the text that DrawHostBackground paints.
    place.top += kBandGap;
    grid->MoveWindow(&place, TRUE);
}

CString CDefMassData::GetBandText() const {
    const CGridMassData* grid = GetMassGrid();
    if (!grid) return "";
    // The limits are held in hundreds: 5 and 10 read as " >= 500手 < 1000手的大单".
    return CString::Formatted(" >= %i手 < %i手的大单", grid->GetClassBegin() * 100, grid->GetClassEnd() * 100);
}

void CDefMassData::DrawHostBackground(CDC* dc, const CRect& rect) {
    if (!dc || !GetMassGrid()) return;
    const COLORREF back = gridpaint::ItemColor(gridpaint::kBackground);
    CFont* font = gridpaint::SlotFont(gridpaint::kFieldFont);
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(gridpaint::Inverse(back));
    CRect band = rect;
    // Starts the band to the right of the button, which occupies x from 1 to 16.
    band.left += 20;
    dc->FillSolidRect(CRect(band.left, band.top, band.right, band.top + 20), back);
    dc->DrawText(GetBandText(), &band, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (old) dc->SelectObject(old);
}

LRESULT CDefMassData::OnParentMessage(WPARAM wParam, LPARAM lParam) {
    CWnd* grid = GetGrid();
    if (grid && lParam && grid->GetSafeHwnd() && wParam == reinterpret_cast<WPARAM>(grid->GetSafeHwnd())) {
        auto* record = reinterpret_cast<ParentNotifyRecord*>(lParam);
        if (IsPageKey(record->key)) {
            CPageHostFrame* frame = GetActivePageHost();
            CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
            if (!page) return 0;
            // The key is sent on to the page as if pressed there, and 1 reports it as handled;
            // without an active page the answer is 0.
            page->PageWindow()->SendMessage(WM_KEYDOWN, static_cast<WPARAM>(record->key), 0);
            return 1;
        }
        // The arrows page through the table.
        if (record->key == VK_UP || record->key == VK_DOWN) {
            // The key is changed in the sender's own record and 0 is returned, unlike the 1 given
            // for a key handed to the page.
            record->key = record->key == VK_UP ? VK_PRIOR : VK_NEXT;
            return 0;
        }
        return CDefRightBase::OnParentMessage(wParam, lParam);
    }
    auto* request = reinterpret_cast<PanelRequestRecord*>(lParam);
    if (grid && request && wParam == static_cast<WPARAM>(kPanelId) && request->kind == kPanelId) {
        int length = 0;
        BYTE* packet = GetMassGrid()->BuildRequest(request->stock, static_cast<BYTE>(request->serial), &length,
                                                   CGridMassData::kModeMarketChange);
        // The bytes are copied into the caller's buffer because the packet is freed right after;
        // delete[] accepts a null packet.
        if (packet && length > 0 && request->result) request->result->assign(packet, packet + length);
        delete[] packet;
        return length > 0 ? 1 : 0;
    }
    return CDefRightBase::OnParentMessage(wParam, lParam);
}

BOOL CDefMassData::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id >= kFirstSettingsCommand && id <= kLastSettingsCommand) {
        OnMassSettings();
        return TRUE;
    }
    return CDefRightBase::OnCommand(wParam, lParam);
}

void CDefMassData::OnMassSettings() {
    CGridMassData* grid = GetMassGrid();
    if (!grid) return;
    // The dialog edits a copy, so cancelling leaves the grid and the saved range as they were.
    MassSetting range = grid->GetSetting();
    CDlgMassSetting dialog(&range, this);
    if (dialog.DoModal() != IDOK) return;
    grid->SetClass(range.classBegin, range.classEnd);
    WriteMassClass(range.classBegin, range.classEnd);
    // The rows loaded so far belong to the old range, so data is requested anew once the grid
    // holds the new one. Invalidate then repaints the band with the new limits.
    grid->RefreshRequest(-1, -1, CGridMassData::kModeSettings, 0);
    Invalidate();
}
