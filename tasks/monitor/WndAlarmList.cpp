/*
 * Receives alert records for a panel id and shows them as rows in the list of every live pane with
 * that id. The static dispatchers lead through DispatchAlertToPanes to AddOrUpdate, which either
 * appends a line or rewrites the price cell of an existing one. Panes find each other through the
 * map in PaneSets, which constructor and destructor keep up to date. m_items owns the copied
 * entries while the list rows hold raw pointers to them, so the two must be filled and emptied
 * together. The context menu adds export, clearing and, for server alerts, switching of alert
 * kinds.
 */
#include "tasks/monitor/WndAlarmList.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "app/Environment.h"
#include "app/EnvItems.h"
#include "app/StockLabel.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/panels/DrawRAlarmPane.h"
#include "chart/framework/FrameHelpers.h"
#include "chart/framework/FrameLookup.h"
#include "chart/framework/PageHostView.h"
#include "platform/File.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr COLORREF kAlertRed = RGB(255, 0, 0);
constexpr COLORREF kAlertCyan = RGB(84, 252, 252);
constexpr COLORREF kNoItemWhite = RGB(255, 255, 255);
// One kind per bit of the int filter mask; it bounds both the menu loop and the range of kind
// commands.
constexpr int kAlertKindBits = 32;

// The map is a function-local static, built on first use, so it exists whenever the first pane or
// dispatcher asks for it.
std::map<int, std::vector<CWndAlarmList*>>& PaneSets() {
    static std::map<int, std::vector<CWndAlarmList*>> sets;
    return sets;
}

const CString* Text(uint32_t handle) { return handle ? handles::ResolveAs<CString>(handle) : nullptr; }
// A zero handle or one that does not resolve to a text becomes an empty string, so callers need no
// null check.
CString TextOr(uint32_t handle) {
    const CString* text = Text(handle);
    return text ? *text : CString();
}

CString TrimmedName(const StockInfoRecord& stock) {
    CString name(std::string_view(stock.m_szName, strnlen(stock.m_szName, sizeof stock.m_szName)));
    name.Trim();
    return name;
}

CString SixCode(const StockInfoRecord& stock) {
    return CString(std::string_view(stock.m_code.m_szCode, strnlen(stock.m_code.m_szCode, 6)));
}

// Identity is the market plus the six code bytes; the name is not compared, so the same code in
// two markets counts as two stocks.
bool SameStock(const StockInfoRecord& a, const StockInfoRecord& b) {
    return a.m_code.m_wMarket == b.m_code.m_wMarket && std::memcmp(a.m_code.m_szCode, b.m_code.m_szCode, 6) == 0;
}

// Falls back to black when there is no environment or it has no colour item 4.
COLORREF PanelBackground() {
    CEnvironment* environment = GetEnvironment();
    const CLineAttr* item = environment ? environment->FindColorItem(4) : nullptr;
    return item ? item->color : RGB(0, 0, 0);
}

// These blocks have static storage, so their addresses stay valid however long a receiver keeps
// them.
const AlertPaneCallback kIndicatorCallback{&CWndAlarmList::DispatchIndicatorAlert};
const AlertPaneCallback kSelectionCallback{&CWndAlarmList::DispatchSelectionAlert};

}  // namespace

BEGIN_MESSAGE_MAP(CWndAlarmList, CDefRightBase)
    ON_REGISTERED_MESSAGE(g_uMsgCommData, OnCommData)
    ON_NOTIFY(NM_CUSTOMDRAW, kListId, OnListCustomDraw)
    ON_NOTIFY(NM_DBLCLK, kListId, OnListDoubleClick)
    ON_NOTIFY(NM_RCLICK, kListId, OnListRightClick)
END_MESSAGE_MAP()

CWndAlarmList::CWndAlarmList(int panelId) : m_nPanelId(panelId) { PaneSets()[panelId].push_back(this); }

CWndAlarmList::~CWndAlarmList() {
    // Leaving the set first means no later dispatch can reach a pane whose items are gone.
    std::erase(PaneSets()[m_nPanelId], this);
    m_items.clear();
}

// Returns a copy, so callers can loop while panes are made or destroyed without invalidating their
// iterators. Using find instead of operator[] avoids creating an empty set for an unknown id.
std::vector<CWndAlarmList*> CWndAlarmList::Panes(int panelId) {
    auto it = PaneSets().find(panelId);
    return it == PaneSets().end() ? std::vector<CWndAlarmList*>{} : it->second;
}

int DispatchAlertToPanes(int panelId, const AlertPaneRecord* record) {
    if (!record) return 0;
    // Panes join the set in their constructor, before they have a window, so those without a live
    // one are skipped.
    for (CWndAlarmList* pane : CWndAlarmList::Panes(panelId))
        if (::IsWindow(pane->GetSafeHwnd())) pane->AddOrUpdate(*record);
    return 0;
}

int CWndAlarmList::DispatchIndicatorAlert(int, AlertPaneRecord* record) {
    return DispatchAlertToPanes(kIndicatorAlertPanel, record);
}
int CWndAlarmList::DispatchSelectionAlert(int, AlertPaneRecord* record) {
    return DispatchAlertToPanes(kSelectionAlertPanel, record);
}
int CWndAlarmList::DispatchServerAlert(int, AlertPaneRecord* record) {
    return DispatchAlertToPanes(kServerAlertPanel, record);
}

const AlertPaneCallback* CWndAlarmList::PluginCallback(int panelId) {
    if (panelId == kIndicatorAlertPanel) return &kIndicatorCallback;
    if (panelId == kSelectionAlertPanel) return &kSelectionCallback;
    return nullptr;
}

CWnd* CWndAlarmList::CreateGrid() {
    // A repeated call returns the existing list, so columns and plug-in registration are not done
    // twice.
    if (m_list.GetSafeHwnd()) return &m_list;
    constexpr DWORD kShareImageLists = 0x0040, kNoSortHeader = 0x8000;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                        LVS_SHOWSELALWAYS | kShareImageLists | kNoSortHeader;
    if (!m_list.Create(style, CRect(0, 0, 0, 0), this, kListId)) return nullptr;
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const COLORREF background = PanelBackground();
    m_list.SetBkColor(background);
    m_list.SetTextBkColor(background);
    // Server alerts get a wider condition column and a narrower price column, as they show the
    // price alone: the widths add up to 58 + 125 + 60 = 243, against 58 + 110 + 85 = 253 for the
    // other panes.
    const bool server = m_nPanelId == kServerAlertPanel;
    m_list.InsertColumn(0, "品种", LVCFMT_LEFT, 58);
    m_list.InsertColumn(1, "条件", LVCFMT_LEFT, server ? 125 : 110);
    m_list.InsertColumn(2, server ? "现价" : "现价/盈亏", LVCFMT_LEFT, server ? 60 : 85);
    // Comes last, so that the list and its columns are ready before the plug-in learns of the
    // pane.
    RegisterWithPlugin();
    return &m_list;
}

// Panes 40036 and 40037 give the formula plug-in their dispatcher, when
// the plug-in object exists.
void CWndAlarmList::RegisterWithPlugin() {
    const AlertPaneCallback* callback = PluginCallback(m_nPanelId);
    if (!callback || !g_pCompDll) return;
    ExpressRequest request;
    request.Init(m_nPanelId == kIndicatorAlertPanel ? kExpressIndicatorAlarm : kExpressSelectionAlarm);
    // The request has four bytes for the window. Window handles carry no more than 32 significant
    // bits on 64-bit Windows either, so the cut loses nothing.
    const auto window = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetSafeHwnd()));
    const int32_t four = 4;
    // A pointer may not fit into the four-byte field, so a registered handle stands for the
    // callback block. It is registered just for the OpenExpress call and released straight after
    // it.
    const uint32_t callbackHandle = handles::Register(const_cast<AlertPaneCallback*>(callback));
    // The fields lie at fixed offsets 4, 12 and 20 of the request data; memcpy writes them without
    // any demand on alignment.
    std::memcpy(request.data + 4, &window, sizeof window);
    std::memcpy(request.data + 12, &four, sizeof four);
    std::memcpy(request.data + 20, &callbackHandle, sizeof callbackHandle);
    g_pCompDll->OpenExpress(0, &request);
    handles::Release(callbackHandle);
}

void CWndAlarmList::LayoutGrid(const CRect& client) {
    if (m_list.GetSafeHwnd()) m_list.MoveWindow(&client);
}

LRESULT CWndAlarmList::OnCommData(WPARAM wParam, LPARAM lParam) {
    // The pointer is borrowed, not owned. While it is null the menu has no kind entries and kind
    // commands do not change a mask.
    if (wParam == g_uMsgCommData) m_pFilter = reinterpret_cast<CDrawRAlarmPane*>(lParam);
    return 0;
}

void CWndAlarmList::AddOrUpdate(const AlertPaneRecord& record) {
    const int rows = m_list.GetItemCount();
    const int perPage = m_list.GetCountPerPage();
    const int mark = m_list.GetSelectionMark();
    // Decided before the list changes, since a new row would shift the limit. With 100 rows and 20
    // per page, a mark at row 90 or below it follows the bottom, while a mark at row 89 leaves the
    // view where the user put it.
    const bool follow = mark == -1 || mark >= rows - perPage / 2 || rows <= 0;
    int changed = -1;
    if (record.update) {
        // Searching from the bottom makes the newest line of a stock take the update when it has
        // several.
        for (int row = rows - 1; row >= 0; --row) {
            const auto* item = reinterpret_cast<const AlertPaneItem*>(m_list.GetItemData(row));
            if (item && SameStock(item->stock, record.stock)) {
                m_list.SetItemText(row, 2, TextOr(record.text3));
                changed = row;
                break;
            }
        }
        // An update for a stock without a line is dropped; it does not create one.
        if (changed < 0) return;
    } else {
        // The test runs before the insertion, so the list can reach 1001 rows: at 1000 the line is
        // still added, at 1001 the list is emptied and the new line becomes row 0.
        if (m_list.GetItemCount() > kMaxRows) DeleteAll();
        AddLine(record);
        changed = m_list.GetItemCount() - 1;
    }
    if (follow && changed >= 0) {
        m_list.EnsureVisible(changed, FALSE);
        // After an insertion the mark sits on the last row, which is what lets the next entry
        // follow as well.
        m_list.SetSelectionMark(changed);
    }
}

// Copies the record in full, resolving its text handles now, so the pane needs neither the record
// nor the handles afterwards. The second text is kept but has no column.
void CWndAlarmList::AddLine(const AlertPaneRecord& record) {
    auto item = std::make_unique<AlertPaneItem>();
    item->stock = record.stock;
    item->text1 = TextOr(record.text1);
    item->text2 = TextOr(record.text2);
    item->text3 = TextOr(record.text3);
    item->colour = record.colour;
    std::memcpy(item->spare, record.spare, sizeof item->spare);
    const int row = m_list.InsertItem(m_list.GetItemCount(), TrimmedName(item->stock));
    m_list.SetItemText(row, 1, item->text1);
    m_list.SetItemText(row, 2, item->text3);
    // The row stores the address of the heap object, which does not move when m_items grows or
    // when the unique_ptr is moved into it.
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(item.get()));
    m_items.push_back(std::move(item));
}

void CWndAlarmList::DeleteAll() {
    // Rows are removed before the items, because painting or a click in between would follow their
    // item data into freed memory.
    m_list.DeleteAllItems();
    m_items.clear();
}

void CWndAlarmList::OnListCustomDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    // The control sends per-row notifications only when the first stage asks for them; without
    // this answer the colour branch below would not run.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
    } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const auto row = static_cast<int>(draw->nmcd.dwItemSpec);
        const auto* item = reinterpret_cast<const AlertPaneItem*>(m_list.GetItemData(row));
        draw->clrText = !item ? kNoItemWhite : item->colour ? kAlertRed : kAlertCyan;
    }
}

void CWndAlarmList::OnListDoubleClick(NMHDR*, LRESULT* result) {
    *result = 0;
    const int row = m_list.GetSelectionMark();
    const auto* item = row >= 0 ? reinterpret_cast<const AlertPaneItem*>(m_list.GetItemData(row)) : nullptr;
    CPageHostFrame* frame = GetActivePageHost();
    if (!item || !frame) return;
    CStockLabel label;
    label.SetCode(&item->stock.m_code);
    // The page gets two messages: the first with the stock code alone, the second with the label
    // also carrying the entry's four spare bytes. SendMessage returns after the handler has run,
    // so passing the address of a local label works.
    frame->SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
    std::memcpy(label.m_szLabel, item->spare, sizeof item->spare);
    frame->SendMessage(g_uMsgCompileDragData, 0x1017, reinterpret_cast<LPARAM>(&label));
}

void CWndAlarmList::OnListRightClick(NMHDR*, LRESULT* result) { *result = 0; }

// Builds the menu, tracks it and routes the choice: the pane's own commands go to RunMenuCommand,
// others to the page window when there is one. Page may be null, in which case the menu has no
// design commands.
void CWndAlarmList::OnHostContextMenu(CWnd*, CPoint screen) {
    CPageHostView* page = FindParentPage();
    if (page) ActivatePage(page->PageWindow());
    CMenu menu, actions;
    menu.CreatePopupMenu();
    actions.CreatePopupMenu();
    actions.AppendMenu(MF_STRING, kExportCommand, "数据导出");
    actions.AppendMenu(MF_STRING, kClearCommand, "清空列表");
    // Detach hands the submenu over to the parent menu, which destroys it; otherwise both CMenu
    // objects would try to destroy the same handle.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(actions.Detach()), "__");
    // While the page's layout is being designed, its design commands.
    if (page) page->AppendDesignMenu(&menu, FALSE);
    if (m_nPanelId == kServerAlertPanel && m_pFilter) {
        menu.AppendMenu(MF_SEPARATOR);
        for (int bit = 0; bit < kAlertKindBits; ++bit) {
            const CString text = MarketAlertText(1u << bit, 0.0f);
            // The first bit without a text ends the list, so kinds are expected to fill the bits
            // from 0 upwards without gaps.
            if (text.IsEmpty()) break;
            const UINT checked = (m_pFilter->m_nKindMask & (1 << bit)) ? MF_CHECKED : 0;
            // Going through UINT keeps a negative command at 32 bits: bit 3 has command -3, stored
            // as 0xFFFFFFFD, and casting the chosen value back to int gives -3 again.
            menu.AppendMenu(MF_STRING | checked, static_cast<UINT_PTR>(static_cast<UINT>(KindCommand(bit))), text);
        }
    }
    // Taken before the menu opens, because messages are handled while it is shown and the page may
    // be gone afterwards; hence the IsWindow test before the command is sent.
    const HWND pageWindow = page ? page->PageWindow()->GetSafeHwnd() : nullptr;
    const UINT chosen = TrackFramePopupMenu(this, &menu, screen.x, screen.y, 0, nullptr);
    if (!chosen) return;
    // The design commands are the page's.
    if (!IsOwnMenuCommand(static_cast<int>(chosen)) && pageWindow && ::IsWindow(pageWindow)) {
        ::SendMessage(pageWindow, WM_COMMAND, chosen, 0);
        return;
    }
    RunMenuCommand(static_cast<int>(chosen));
}

// Kind commands belong to the server pane alone: -100 for bit 0 and -1 to -31 for bits 1 to 31. In
// other panes these values count as the page's.
bool CWndAlarmList::IsOwnMenuCommand(int command) const {
    if (command == static_cast<int>(kExportCommand) || command == static_cast<int>(kClearCommand)) return true;
    if (m_nPanelId != kServerAlertPanel) return false;
    return command == kFirstKindCommand || (command < 0 && -command < kAlertKindBits);
}

void CWndAlarmList::RunMenuCommand(int command) {
    if (command == static_cast<int>(kExportCommand)) {
        if (m_items.empty()) return;
        CFileDialog dialog(FALSE, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, "所有文件 (*.*)|*.*||",
                           this);
        if (dialog.DoModal() != IDOK) return;
        const CString path = dialog.GetPathName();
        if (path.IsEmpty()) return;
        const CString written = Export(path);
        if (written.IsEmpty()) return;
        CString note;
        note.Format("成功导出到：%s", written.GetString());
        AfxMessageBox(note);
        return;
    }
    if (command == static_cast<int>(kClearCommand)) {
        DeleteAll();
        return;
    }
    if (command < 0 && m_nPanelId == kServerAlertPanel && m_pFilter) {
        // Reverses KindCommand: -100 gives bit 0, -5 gives bit 5.
        const int bit = command == kFirstKindCommand ? 0 : -command;
        if (bit < kAlertKindBits) {
            // XOR flips the chosen kind and leaves the others: mask 5 with bit 1 becomes 7, and
            // choosing it again brings back 5.
            const int mask = m_pFilter->m_nKindMask ^ (1 << bit);
            // Emptied before the new mask is set, so lines gathered under the old choice do not
            // stay among those of the new one.
            DeleteAll();
            m_pFilter->SetKindMask(mask);
            return;
        }
    }
    // Reached by commands not handled above, including a kind command when no filter has been
    // received.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(static_cast<UINT>(command)), 0);
}

CString CWndAlarmList::Export(const CString& path) const {
    const CString target = path + ".txt";
    CFile file;
    // Binary mode writes the "\r\n" of each line as it stands, without newline translation.
    if (!file.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return CString();
    // Follows m_items, so lines come out in order of arrival, oldest first.
    for (const auto& item : m_items) {
        CString line;
        line.Format("%s\t%s\t%s\t%s\r\n", SixCode(item->stock).GetString(), TrimmedName(item->stock).GetString(),
                    item->text1.GetString(), item->text3.GetString());
        file.Write(line.GetString(), static_cast<UINT>(line.GetLength()));
    }
    file.Close();
    return target;
}
