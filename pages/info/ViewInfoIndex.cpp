/*
 * Shows one stock's information items as lines of a list, and passes texts, favourites and
 * deletions on to the active page frame. BuildRequests asks for the stock's index, DispatchAnswer
 * checks and parses the reply, and ShowTitleList turns it, or records handed in by a caller, into
 * lines. Each line's item data points to a record copy owned by m_lines, so lines must go before
 * their copies do. The line's image tells the two record sizes apart: 1 for a 520-byte file
 * record, 0 for a bare 256-byte item. Menu commands read the selection back through SelectedLines
 * and LineRecord.
 */
#include "pages/info/ViewInfoIndex.h"

#include <algorithm>
#include <cstring>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/InfoPathFields.h"
#include "app/InfoRecordFiles.h"
#include "app/InfoRequests.h"
#include "app/InfoService.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/PageAskAgain.h"
#include "chart/indicators/BarBuffer.h"
#include "controls/NuvListCtrlBase.h"
#include "data/MarketRegistry.h"
#include "data/RecordSort.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "pages/LayoutDesignMenu.h"
#include "pages/info/ViewInfo.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/HandleRegistry.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNCREATE(CViewInfoIndex, CViewCutPage)

namespace {

// Byte offsets inside an item. Date and time sit at odd offsets, so they are read with
// LoadUnaligned and not through a cast pointer.
constexpr int kDateAt = 3, kTimeAt = 7, kTitleAt = 11, kTitleBytes = 64;
// Offsets in a 520-byte record: the stock code fills the 8 bytes after the item, and the path
// takes the remaining 256.
constexpr int kRecordCode = 256, kRecordPath = 264;
constexpr int kCaptionHeight = 20;
constexpr COLORREF kCaptionFill = 0x303030, kCaptionText = 0xC0C0C0;
constexpr SHORT kInfoBackColour = 83, kInfoTextColour = 84;
constexpr SHORT kInfoFont = 2009, kCaptionFont = 2013;
constexpr const char* kKeyFormat = "%s盘后资讯路径";
constexpr const char* kIniFile = "infopath.ini";
constexpr int kListKind = 21;
constexpr DWORD kListStyle = 0x5081CC09;  // child, visible, border, tab stop, report, owner-drawn, no header

// The fallback serves both a missing environment and an id without a colour item.
COLORREF EnvColour(SHORT id, COLORREF fallback) {
    CEnvironment* env = GetEnvironment();
    CLineAttr* item = env ? env->FindColorItem(id) : nullptr;
    return item ? item->color : fallback;
}

// The font stays owned by its environment item. Null means that the caller leaves the current font
// in place.
CFont* EnvFont(SHORT id) {
    CEnvironment* env = GetEnvironment();
    CEnvValueItem* item = env ? env->FindFontItem(id) : nullptr;
    return item ? item->font.get() : nullptr;
}

// Runs before each context menu, but the static flag lets the resource be registered only once.
void RegisterIndexMenu() {
    static bool done = false;
    if (done) return;
    done = true;
    using Items = std::vector<MenuResourceItem>;
    const Items items = {{"添加到收藏(&A)", CViewInfoIndex::kCmdAddFavourite, MF_STRING, {}},
                         {"删除选中(&D)", CViewInfoIndex::kCmdDeleteSelected, MF_STRING, {}},
                         {"", 0, MF_SEPARATOR, {}},
                         {"资讯检索(&F)", 28509, MF_STRING, {}},
                         {"", 0, MF_SEPARATOR, {}},
                         {"全选(&S)", CViewInfoIndex::kCmdSelectAll, MF_STRING, {}}};
    RegisterMenuResource(CViewInfoIndex::kMenuId, {{"资讯索引", 0, MF_POPUP, items}});
}

// Joins date and time into one sortable number: 20240315 and 93005 give 20240315093005. A time in
// hhmmss form stays below 1000000, so it cannot spill into the date; the product needs 64 bits.
int64_t DateTimeKey(const InfoItem& item) {
    return int64_t{LoadUnaligned<int32_t>(item.data() + kDateAt)} * 1000000 + LoadUnaligned<int32_t>(item.data() + kTimeAt);
}

}  // namespace

// Only the list object is made here; its window comes in OnInitialUpdate. The registered key goes
// into this page's requests, and DispatchAnswer compares it with the key in each reply.
CViewInfoIndex::CViewInfoIndex() : m_list(std::make_unique<CNuvListCtrlBase>()), m_key(handles::Register(this)) {
    m_requests.SetOwnerKey(m_key);
    AskAgainWithPage(m_requests, [this]() -> CWnd* { return this; });
}

CViewInfoIndex::~CViewInfoIndex() { handles::Release(m_key); }

// Date and time are decimal digits packed in integers: 20240315 splits into 2024, 202403 % 100 = 3
// and 15, and 93005 into 9, 30 and 5, giving "2024年03月15日09:30:05". A zero counts as absent, so a
// time of exactly midnight is left out. The title may fill all 64 bytes without a terminator,
// hence strnlen.
CString CViewInfoIndex::LineText(const BYTE* record) {
    const int32_t date = LoadUnaligned<int32_t>(record + kDateAt), time = LoadUnaligned<int32_t>(record + kTimeAt);
    CString stamp;
    if (date) stamp.Format("%04d年%02d月%02d日", date / 10000, date / 100 % 100, date % 100);
    if (time) stamp += CString::Formatted("%02d:%02d:%02d", time / 10000, time / 100 % 100, time % 100);
    const char* title = reinterpret_cast<const char*>(record + kTitleAt);
    const CString caption(std::string_view(title, strnlen(title, kTitleBytes)));
    return stamp.IsEmpty() ? caption : stamp + "   " + caption;
}

// The result points into m_lines and is good only until the next ShowTitleList that refills the
// list.
const std::vector<BYTE>* CViewInfoIndex::LineRecord(int line) const {
    if (!m_list->GetSafeHwnd() || line < 0 || line >= m_list->GetItemCount()) return nullptr;
    return reinterpret_cast<const std::vector<BYTE>*>(m_list->GetItemData(line));
}

// The line stores the address of the heap copy, not of an element of m_lines, so the address holds
// when m_lines grows. If the insert fails, the copy is freed and nothing is recorded.
int CViewInfoIndex::AddLine(const BYTE* record, size_t size, int image) {
    auto copy = std::make_unique<std::vector<BYTE>>(record, record + size);
    const int line = m_list->InsertItem(m_list->GetItemCount(), LineText(copy->data()), image);
    if (line < 0) return -1;
    m_list->SetItemData(line, reinterpret_cast<DWORD_PTR>(copy.get()));
    m_lines.push_back(std::move(copy));
    return line;
}

// Takes the first source present, in the order file records, index items, groups. Input without
// any of them just empties the list and resets the path fields, which is how OnWndMsg clears the
// page.
void CViewInfoIndex::ShowTitleList(const InfoTitleList& input) {
    // Any other mark, such as the '-' from DispatchAnswer, leaves the earlier one in force.
    if (input.mark == 'Y' || input.mark == 'N' || input.mark == 'y' || input.mark == 'n') m_mark = input.mark;
    if (!m_list->GetSafeHwnd()) OnInitialUpdate();
    // Lines go first because their item data points into m_lines, which is cleared further down.
    m_list->DeleteAllItems();
    m_path[0] = input.path1;
    // Keeps the caller's pointer, not a copy. SendSelectedItemRequest reads through it later, so
    // the source record has to live as long as this list is shown.
    m_selectedSource = input.selected;
    m_path[1] = input.path2;
    m_path[2] = input.path3;
    m_path[3] = input.path4;
    if (!input.itemRecords && !input.indexRecords && !input.groups) return;
    CString title = input.title;
    if (title.IsEmpty() && m_hasStock) title.Format("%s-信息地雷", m_stock.GetName().GetString());
    SetWindowText(title);
    m_lines.clear();
    int selectedLine = -1;
    if (input.itemRecords && input.itemCount > 0) {
        for (int i = 0; i < input.itemCount; ++i) {
            const BYTE* record = input.itemRecords + static_cast<size_t>(i) * kInfoRecordSize;
            const int line = AddLine(record, kInfoRecordSize, 1);
            if (line < 0) break;
            // The selected record is recognised by its address, not by its content, so the caller
            // must pass a pointer into the same array.
            if (record == input.selected) selectedLine = line;
        }
    } else if (input.indexRecords) {
        // Sorting pointers leaves the caller's items in place, so their addresses can still be
        // compared with input.selected. The stable sort keeps items of the same second in the
        // order they came.
        std::vector<const InfoItem*> sorted;
        for (const InfoItem& item : *input.indexRecords) sorted.push_back(&item);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const InfoItem* a, const InfoItem* b) { return DateTimeKey(*a) < DateTimeKey(*b); });
        for (const InfoItem* item : sorted) {
            const int line = AddLine(item->data(), kInfoItemSize, 0);
            if (item == input.selected) selectedLine = line;
        }
    } else {
        std::vector<const InfoItemGroup*> groups;
        for (const InfoItemGroup& group : *input.groups) groups.push_back(&group);
        // Only the groups are ordered, by date; the items within a group keep their order.
        std::stable_sort(groups.begin(), groups.end(),
                         [](const InfoItemGroup* a, const InfoItemGroup* b) { return a->date < b->date; });
        for (const InfoItemGroup* group : groups)
            for (const InfoItem& item : group->items) {
                // The group's date is written into a copy because the source is const. The
                // selection test below therefore uses the address of the original item, not of the
                // copy.
                InfoItem dated = item;
                StoreUnaligned<int32_t>(dated.data() + kDateAt, group->date);
                const int line = AddLine(dated.data(), kInfoItemSize, 0);
                if (&item == input.selected) selectedLine = line;
            }
    }
    // Without a match the first line is selected, so a filled list has a selection mark.
    if (selectedLine < 0 && m_list->GetItemCount() > 0) selectedLine = 0;
    if (selectedLine >= 0) {
        m_list->SetItemState(selectedLine, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list->SetSelectionMark(selectedLine);
        m_list->EnsureVisible(selectedLine, FALSE);
    }
}

// The frame answers the message with the page's pointer as the LRESULT; without a frame
// SendOperate gives 0, which becomes null here.
CViewInfo* CViewInfoIndex::OpenInfoPage(int value) {
    InfoOperateRecord record;
    record.kind = 8;
    record.command = 30786;
    record.value = value;
    record.window = GetSafeHwnd();
    return reinterpret_cast<CViewInfo*>(SendOperate(record));
}

// SendMessage returns only after the frame has handled the message, so callers may pass records
// and buffers from their own stack.
LRESULT CViewInfoIndex::SendOperate(const InfoOperateRecord& record) {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame || !frame->GetSafeHwnd()) return 0;
    return frame->SendMessage(g_uMsgInfoModuleOperate, 0, reinterpret_cast<LPARAM>(&record));
}

// ---- list, layout, painting -------------------------------------------------------------------

void CViewInfoIndex::OnInitialUpdate() {
    CViewCutPage::OnInitialUpdate();
    // ShowPage and ShowTitleList call this again, so a list window that already exists ends the
    // work here.
    if (m_list->GetSafeHwnd()) return;
    // The no-header bit is taken out so that the list gets a header for ApplyListLook to show. The
    // 10-pixel rectangle only lasts until LayoutList.
    if (!m_list->Create(kListStyle & ~LVS_NOCOLUMNHEADER, CRect(0, 0, 10, 10), this, kListId)) return;
    m_list->SetImageStyle(kListKind);
    if (m_list->InsertColumn(0, "标题列表", LVCFMT_LEFT, std::max(10, GetContentRect().Width() - 30)) < 0) return;
    ApplyListLook(true);
    m_list->ShowWindow(SW_SHOW);
    LayoutList();
}

void CViewInfoIndex::ApplyListLook(bool showHeader) {
    if (!m_list->GetSafeHwnd()) return;
    const COLORREF back = EnvColour(kInfoBackColour, RGB(0, 0, 0));
    m_list->SetBkColor(back);
    m_list->SetTextBkColor(back);
    m_list->SetTextColor(EnvColour(kInfoTextColour, RGB(255, 255, 0)));
    if (CFont* font = EnvFont(kInfoFont)) m_list->SetFont(font, TRUE);
    if (CHeaderCtrl* header = m_list->GetHeaderCtrl()) {
        if (CFont* font = EnvFont(kCaptionFont)) header->SetFont(font, TRUE);
        header->ShowWindow(showHeader ? SW_SHOW : SW_HIDE);
    }
}

// Puts the list below the caption band. With a 400-pixel page and a 17-pixel scroll bar, the list
// becomes 419 wide and its column 399.
void CViewInfoIndex::LayoutList() {
    if (!GetSafeHwnd() || !m_list->GetSafeHwnd()) return;
    const CRect content = GetContentRect();
    m_captionRect = content;
    // On a page lower than 20 pixels the band takes the whole height and the list gets none.
    m_captionRect.bottom = std::min<int>(content.bottom, content.top + kCaptionHeight);
    CRect list = content;
    list.top = m_captionRect.bottom;
    // The list's own scroll bar lies outside the page.
    list.right += ::GetSystemMetrics(SM_CXVSCROLL) + 2;
    m_list->MoveWindow(&list, TRUE);
    m_list->SetColumnWidth(0, std::max(10, list.Width() - 20));
    if (!m_list->IsWindowVisible()) m_list->ShowWindow(SW_SHOW);
    Invalidate(FALSE);
}

void CViewInfoIndex::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    LayoutList();
}

// Paints the background and the caption; the list is a child window and draws itself. Until a
// stock is set, only the fill appears.
void CViewInfoIndex::OnDraw(CDC* pDC) {
    if (!pDC) return;
    const CRect content = GetContentRect();
    pDC->FillSolidRect(&content, kCaptionFill);
    m_captionRect = content;
    m_captionRect.bottom = std::min<int>(content.bottom, content.top + kCaptionHeight);
    if (!m_hasStock) return;
    CFont* font = EnvFont(kCaptionFont);
    CFont* old = font ? pDC->SelectObject(font) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(kCaptionText);
    CRect caption = m_captionRect;
    // DT_NOPREFIX keeps an ampersand in a stock name from turning into an underline.
    pDC->DrawText(m_caption + " [" + m_stock.GetName() + "]", &caption,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The font belongs to the environment, so it must not stay selected in the caller's device
    // context.
    if (old) pDC->SelectObject(old);
}

// ---- stock, requests, answers ----------------------------------------------------------------

int CViewInfoIndex::ShowStockRecord(const StockInfo* stock, DWORD) {
    // A null stock leaves the current one and merely repaints. Otherwise the page request's code
    // is changed together with m_stock, so the two name the same stock.
    if (stock) {
        GetPageRequest().m_code = stock->m_code;
        m_stock = *stock;
        m_hasStock = true;
    }
    Invalidate(FALSE);
    return 1;
}

// A page without a stock first tries to find one from the code in its page request. An empty
// packet means there is nothing to ask for.
RequestPacket CViewInfoIndex::BuildRequests(int serial, RequestStockList&, RequestPacketList&) {
    if (!m_hasStock && GetActivePageHost()) {
        const StockInfo* stock = FindStock(&GetPageRequest().m_code, false);
        if (!stock) return {};
        ShowStockRecord(stock, 1);
        LayoutList();
    }
    if (!m_hasStock) return {};
    RequestPacket packet = MakeInfoTreeRequest(&m_stock.m_code, serial, 0x0502, kKeyFormat, static_cast<int32_t>(m_key),
                                               nullptr, "", "", kIniFile);
    // The packet is noted before it is handed out, since DispatchAnswer lets m_requests decide
    // whether a reply is accepted.
    m_requests.Note(packet);
    return packet;
}

// The request is stored first; the stock itself is looked up later, in BuildRequests.
int CViewInfoIndex::ShowPage(const CStockParam& request, BOOL, BOOL, int, BOOL) {
    SetPageRequest(request);
    OnInitialUpdate();
    return 0;
}

// Filters a reply step by step before parsing it. Its head holds the type at 0, the request key at
// 4 and the stock code at 8, which is why fewer than 16 bytes are refused. An incomplete
// notification gives -2, a type other than the two index types gives 0, and everything else gives
// -1, including a reply that was shown.
LRESULT CViewInfoIndex::DispatchAnswer(WPARAM, LPARAM lParam) {
    const auto* answer = reinterpret_cast<const CommNotify*>(lParam);
    if (!answer || answer->m_state != kCommDataComplete || !answer->m_pData) return -2;
    if (answer->m_dwReceived < 16) return -1;
    const uint32_t key = LoadUnaligned<uint32_t>(answer->m_pData + 4);
    if (key != m_key) return -1;
    if (!m_requests.Takes(answer)) return -1;
    const WORD type = LoadUnaligned<WORD>(answer->m_pData);
    if (type != 0x0502 && type != 0x0501) return 0;
    if (!m_hasStock) return -1;
    // The composite indexes ask under their index codes.
    StockCode wanted{};
    GetIndexCodePair(&m_stock.m_code, &wanted);
    // The stock may have changed since the request went out; a reply for the earlier one is
    // dropped here.
    if (std::memcmp(answer->m_pData + 8, &wanted, sizeof wanted) != 0) return -1;
    std::vector<InfoItem> records;
    // Parsing into a local vector keeps the shown records intact when the reply can't be read.
    if (!ProcessInfoIndexReply(105, answer, &records, nullptr)) return -1;
    m_indexRecords = std::move(records);
    InfoTitleList list;
    list.path1 = kKeyFormat;
    list.stock = &m_stock;
    list.indexRecords = &m_indexRecords;
    list.path4 = kIniFile;
    list.mark = '-';
    ShowTitleList(list);
    return -1;
}

// Sends the request for an item's text on behalf of the information page, not of this one. It
// needs a source record from the last ShowTitleList; a list filled by DispatchAnswer names none,
// so nothing is sent.
void CViewInfoIndex::SendSelectedItemRequest() {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame || !frame->GetSafeHwnd() || !m_list->GetSafeHwnd() || !m_selectedSource) return;
    CViewInfo* page = OpenInfoPage(1);
    if (!page || !page->GetSafeHwnd()) return;
    // Blanks the page at once, so the previous text doesn't stand while the new one is awaited.
    page->ShowInfoText("", -1, nullptr);
    const std::vector<BYTE>* line = LineRecord(m_list->GetSelectionMark());
    if (!line) return;
    // A bare item relies on the path fields and stock of the whole list. A file record brings its
    // own path and code, which replace these below.
    InfoPathFields fields{m_path[0], m_path[1], m_path[2], m_path[3]};
    StockCode code = m_stock.m_code;
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = m_list->GetSelectionMark();
    m_list->GetItem(&item);
    if (item.iImage != 0 && line->size() >= kInfoRecordSize) {
        const auto* source = static_cast<const BYTE*>(m_selectedSource);
        const char* text = reinterpret_cast<const char*>(source + kRecordPath);
        fields = SplitInfoPathFields(CString(std::string_view(text, strnlen(text, kInfoRecordSize - kRecordPath))).GetString());
        std::memcpy(&code, source + kRecordCode, sizeof code);
    }
    const int serial = NextRequestSerial(0);
    // With the information page's key in the packet, the reply is addressed to that page.
    const uint32_t pageKey = page->GetInfoRequestKey();
    const RequestPacket packet =
        MakeInfoTreeRequest(&code, serial, 0x0503, fields.format.GetString(), static_cast<int32_t>(pageKey),
                            static_cast<const BYTE*>(m_selectedSource), fields.provider.GetString(),
                            fields.key.GetString(), fields.iniFile.GetString());
    if (packet.empty()) return;
    // The flags add up: "infopath.ini" gives 1 + 4 = 5, or 13 with mark 'Y', while
    // "secrettree.ini" without that mark stays at 1.
    int flags = 1;
    if (fields.iniFile.CompareNoCase("secrettree.ini") != 0 && fields.iniFile.CompareNoCase("baseinfotree.ini") != 0)
        flags |= 4;
    if (m_mark == 'Y' || m_mark == 'y') flags |= 8;
    SendRequestAuto(packet.data(), static_cast<int>(packet.size()), flags, -1);
}

// ---- menus and commands -------------------------------------------------------------------

std::vector<int> CViewInfoIndex::SelectedLines() const {
    std::vector<int> lines;
    if (!m_list->GetSafeHwnd()) return lines;
    // The search runs downwards from the top, so the lines come in ascending order.
    // DeleteSelectedLines depends on that.
    for (int i = m_list->GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list->GetNextItem(i, LVNI_SELECTED))
        lines.push_back(i);
    return lines;
}

BOOL CViewInfoIndex::IsListCommandEnabled(UINT id) const {
    if (id != kCmdAddFavourite && id != kCmdDeleteSelected) return TRUE;
    if (SelectedLines().empty()) return FALSE;
    if (id == kCmdAddFavourite) return TRUE;
    // Only the lines of a record file can be deleted from it.
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 0;
    return m_list->GetItem(&item) && item.iImage == 1;
}

void CViewInfoIndex::OnContextMenu(CWnd*, CPoint screen) {
    // Has to come before LoadMenu, which loads the menu by the id registered here.
    RegisterIndexMenu();
    if (CPageHostFrame* frame = GetActivePageHost()) frame->SetSelectedPane(this);
    CMenu menu;
    if (!menu.LoadMenu(kMenuId)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    for (UINT id : {kCmdAddFavourite, kCmdDeleteSelected})
        popup->EnableMenuItem(id, MF_BYCOMMAND | (IsListCommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
    AppendLayoutDesignMenu(popup, this, IsEmbedded());
    // The target window receives the chosen command: the frame if there is one, otherwise this
    // page through OnCommand.
    CWnd* target = GetActivePageHost();
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, target ? target : this);
}

BOOL CViewInfoIndex::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (RunListCommand(LOWORD(wParam))) return TRUE;
    return CViewCutPage::OnCommand(wParam, lParam);
}

// TRUE means that the id belongs to this page, even if nothing was done, so OnCommand doesn't pass
// it on to the base class.
BOOL CViewInfoIndex::RunListCommand(UINT id) {
    switch (id) {
    case kCmdAddFavourite: AddSelectionToFavourites(); return TRUE;
    case kCmdDeleteSelected:
        // Checked again here because the command can be called without the menu and its greyed
        // entries.
        if (IsListCommandEnabled(id)) DeleteSelectedLines();
        return TRUE;
    case kCmdSelectAll:
        for (int i = 0; m_list->GetSafeHwnd() && i < m_list->GetItemCount(); ++i)
            m_list->SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (m_list->GetSafeHwnd()) m_list->Invalidate();
        return TRUE;
    default: return FALSE;
    }
}

// Hands each selected line to the frame as a full 520-byte record, whatever the line holds.
void CViewInfoIndex::AddSelectionToFavourites() {
    if (!GetActivePageHost()) return;
    int passed = 0;
    for (int line : SelectedLines()) {
        const std::vector<BYTE>* source = LineRecord(line);
        if (!source) continue;
        std::vector<BYTE> record(kInfoRecordSize, 0);
        if (source->size() >= kInfoRecordSize) {
            std::memcpy(record.data(), source->data(), kInfoRecordSize);
        } else {
            // Builds a file record from a bare item: the item in front, then the page's stock
            // code, then the four path fields joined into one string. The path is cut at 255
            // bytes, so the zero fill leaves a terminator.
            std::memcpy(record.data(), source->data(), std::min<size_t>(source->size(), kInfoItemSize));
            std::memcpy(record.data() + kRecordCode, &m_stock.m_code, sizeof(StockCode));
            const CString path = JoinInfoPathFields(m_path[0].GetString(), m_path[1].GetString(),
                                                    m_path[2].GetString(), m_path[3].GetString());
            std::memcpy(record.data() + kRecordPath, path.GetString(),
                        std::min<size_t>(path.GetLength(), kInfoRecordSize - kRecordPath - 1));
        }
        // The record lives only for this pass of the loop, which suffices because SendOperate
        // waits for the frame.
        for (int command : {30756, 30757, 30758}) {
            InfoOperateRecord operate;
            operate.command = command;
            operate.window = GetSafeHwnd();
            operate.record = record.data();
            operate.count = 1;
            SendOperate(operate);
        }
        ++passed;
    }
    if (passed > 0) ::MessageBox(GetSafeHwnd(), "成功加入资讯收藏夹!", "提示", MB_OK | MB_ICONWARNING);
}

// Rewrites the record file without the selected lines, and only then changes the list. The file's
// path is the second path field, so the list must have been filled from that file.
void CViewInfoIndex::DeleteSelectedLines() {
    const std::vector<int> selected = SelectedLines();
    if (selected.empty()) return;
    if (::MessageBox(GetSafeHwnd(), "是否删除这些数据?", "提示", MB_YESNO | MB_ICONWARNING) != IDYES) return;
    // The kept lines replace the file in one step: a failed write keeps the
    // file as it was.
    const CString path = m_path[1];
    CAtomicFile file;
    if (path.IsEmpty() || !file.Open(path.GetString())) return;
    size_t kept = 0;
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        if (std::find(selected.begin(), selected.end(), i) != selected.end()) continue;
        const std::vector<BYTE>* record = LineRecord(i);
        // Only whole 520-byte records are written, which keeps the file a plain run of fixed-size
        // records.
        if (!record || record->size() < kInfoRecordSize) continue;
        file.Write(record->data(), kInfoRecordSize);
        ++kept;
    }
    // If the commit fails, the list stays untouched and still matches the file.
    if (!file.Commit()) return;
    // Deletes from the bottom up, because removing a line shifts those below it: with 2 and 5
    // selected, 5 goes first and 2 keeps its index. The record copies stay in m_lines until the
    // next fill.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) m_list->DeleteItem(*it);
    if (CViewInfo* page = OpenInfoPage(3); page && page->GetSafeHwnd()) page->ShowInfoText("", -1, nullptr);
    if (m_list->GetItemCount() > 0) {
        const int line = std::min(selected.front(), m_list->GetItemCount() - 1);
        m_list->SetItemState(line, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list->SetSelectionMark(line);
    }
    // From here on the file holds no records: the frame is told with each of the three commands,
    // and the file is dealt with last.
    if (kept > 0) return;
    // The folder in the path decides the list kind, and either slash may follow its name.
    const bool favourites = path.Find("Favorites\\") >= 0 || path.Find("Favorites/") >= 0;
    for (int command : {30756, 30757, 30758}) {
        InfoOperateRecord operate;
        operate.command = command;
        operate.window = GetSafeHwnd();
        operate.listKind = favourites ? "我的收藏" : "我的检索";
        operate.fileName = path::Title(path.view()).c_str();
        operate.value = 1;
        SendOperate(operate);
    }
    DeleteOrEmptyFile(path.GetString(), TRUE);
}

BOOL CViewInfoIndex::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The message number is held in a variable, not a compile-time constant, so it is compared
    // here by hand. A wParam of 6 empties the list; other values are answered with -1.
    if (message == g_uMsgInfoModuleOperate) {
        if (wParam == 6) {
            ShowTitleList(InfoTitleList{});
            *pResult = 0;
        } else {
            *pResult = -1;
        }
        return TRUE;
    }
    // For a double click, lParam carries the line's item data, the pointer that AddLine stored. It
    // is null when there is no line to show.
    if (message == WM_LIST_NOTIFY) {
        if (wParam == WM_LBUTTONDBLCLK) {
            if (lParam) {
                const auto* record = reinterpret_cast<const std::vector<BYTE>*>(lParam);
                const InfoItem* item = nullptr;
                InfoItem copy{};
                // Both record sizes begin with the same 256-byte item, so copying that much serves
                // either kind of line. The request points at this local copy and at m_stock, not
                // at copies of its own.
                if (record->size() >= kInfoItemSize) {
                    std::memcpy(copy.data(), record->data(), kInfoItemSize);
                    item = &copy;
                }
                InfoContentRequest request;
                request.owner = GetSafeHwnd();
                request.stock = m_hasStock ? &m_stock : nullptr;
                request.item = item;
                request.keyFormat = kKeyFormat;
                request.iniFile = kIniFile;
                ShowInfoContent(request);
            }
            *pResult = -1;
        } else if (wParam == 24) {
            if (CPageHostFrame* frame = GetActivePageHost()) frame->SetSelectedPane(this);
            *pResult = -1;
        } else {
            *pResult = 0;
        }
        return TRUE;
    }
    return CViewCutPage::OnWndMsg(message, wParam, lParam, pResult);
}
