/*
 * Turns one side of a stock's broker queue into a paged list of level headers and brokers.
 * TakeAnswer cuts the stock's record out of the packet into m_list, or CopyFrom takes it from
 * another panel, and both end in Rebuild, which makes all the items from m_list. SetStock empties
 * the table but not m_list, so CopyFrom compares the stock code at the head of the list before
 * using it. The rows of a page are one file-wide value that the constructor sets and that table
 * building and item placing both depend on.
 */
#include "chart/panels/DrawRHKBrokerQueue.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/AnswerTests.h"
#include "chart/panels/PanelTexts.h"
#include "controls/DialogTips.h"
#include "data/ReferenceLookups.h"
#include "platform/ByteReader.h"
#include "platform/GbkText.h"
#include "platform/ui/Dc.h"

using namespace paneltext;

namespace {
constexpr WORD kBrokerQueueType = 0x0A05;
constexpr int kRecordHead = 20;
constexpr int kEntrySize = 8;
constexpr int kAnswerHead = 20;
constexpr int kNameField = 36;
constexpr COLORREF kBarColour = 0xFFCECE;

// Shared by all panels of this class and set again by each constructor. Table size, page size and
// item positions derive from it, so it has to keep its value between BuildTable and Rebuild.
int g_rowsPerPage = 7;

// The mark is the first character of an item's text and repeats after three groups. Rebuild raises
// the group before the first header, so the first level gets '`', the second '^' and the third
// '~'.
char GroupMark(int group) {
    static const char kMarks[3] = {'~', '`', '^'};
    return kMarks[group % 3];
}

// A name field of the broker table, cut at a whole character within it.
std::string NameOf(const char (&field)[kNameField]) {
    // A name that fills the whole field has no closing zero, hence the bounded length.
    const std::string_view text(field, strnlen(field, kNameField));
    return std::string(text.substr(0, gbk::CutLength(text, kNameField)));
}

// The code has four bytes and perhaps no closing zero. Blanks on both sides go, so " 12 " becomes
// "12"; a code of blanks alone gives an empty string.
std::string Trimmed(const BYTE* code) {
    std::string text(reinterpret_cast<const char*>(code), strnlen(reinterpret_cast<const char*>(code), 4));
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

int CDrawRHKBrokerQueue::RowsPerPage() { return g_rowsPerPage; }

CDrawRHKBrokerQueue::CDrawRHKBrokerQueue(int side) : m_nSide(side) {
    SetState(0x10001000);
    m_pBarColour = &kBarColour;
    SetName("[港股-经纪龙虎榜]");
    g_rowsPerPage = GetEnvironment()->IsOptionSet(0x84) ? 10 : 7;
}

int CDrawRHKBrokerQueue::BuildTable(CVqView* host, int mode) {
    m_nDisplayMode = mode;
    const int columns = mode == kCodes ? 4 : 2;
    CellLayoutArray columnLayouts;
    for (int i = 0; i < columns; ++i) columnLayouts.Add(CellLayout(0, "123456", kValueRow, 0, BlackColour(), nullptr));
    CellLayoutArray rows;
    rows.Add(CellLayout(0, "", 0, 2, BlackColour(), nullptr));
    // One row more than the items of a page, for the bar above them. With 7 rows a page holds 28
    // codes or 14 names.
    m_nDataRows = g_rowsPerPage + 1;
    m_nItemsPerPage = columns * g_rowsPerPage;
    return InitTable(0, columns, m_nDataRows, 1, FontItem(kFontBrokers), FramePen(), &columnLayouts, &rows, host);
}

void CDrawRHKBrokerQueue::ResetTable() {
    ClearCellTexts();
    AddRows(g_rowsPerPage + 1);
}

void CDrawRHKBrokerQueue::SetStock(const StockInfo* records, int count, CVqView* host) {
    CDrawRHKPagedList::SetStock(records, count, host);
    ResetTable();
    ClearItems();
}

void CDrawRHKBrokerQueue::CopyFrom(const CDrawRHKBrokerQueue* other) {
    // A source that holds nothing changes nothing here.
    if (!other || other->m_list.empty()) return;
    // Copying from itself must skip the clear, which would wipe the very list to be rebuilt.
    if (other != this) {
        m_list.clear();
        const StockInfo* stock = GetStockRecord();
        const StockCode listed = LoadUnaligned<StockCode>(other->m_list.data());
        if (stock && IsSameStockCode(&listed, &stock->m_code)) m_list = other->m_list;
    }
    Rebuild();
}

void CDrawRHKBrokerQueue::TakeAnswer(const BYTE* packet, int length) {
    const StockInfo* stock = GetStockRecord();
    if (!packet || length < kAnswerHead || !stock || LoadUnaligned<int32_t>(packet + 16) <= 0) return;
    const int at = FindCodeEntryIn(packet, length, stock->m_code);
    if (at < 0) return;
    // The position found counts from the end of the answer's own head, not from the start of the
    // packet.
    const BYTE* record = packet + kAnswerHead + at;
    // Cleared first, so a count outside 1 to kMaxEntries or a record that runs past the packet
    // leaves an empty list, and Rebuild then empties the table. A count of 3 keeps 20 + 8 * 3 = 44
    // bytes.
    m_list.clear();
    const int32_t count = LoadUnaligned<int32_t>(record + 16);
    const int size = kRecordHead + kEntrySize * count;
    if (count >= 1 && count <= kMaxEntries && record + size <= packet + length) m_list.assign(record, record + size);
    Rebuild();
}

void CDrawRHKBrokerQueue::Rebuild() {
    const int32_t count = m_list.size() >= kRecordHead ? LoadUnaligned<int32_t>(m_list.data() + 16) : 0;
    if (count <= 0) {
        ResetTable();
        ClearItems();
        ShowPage(-1);
        return;
    }
    // The held list always holds its entries (1 to 80, checked when taken).
    const int entries = std::min<int>(count, kMaxEntries);
    auto entry = [&](int k) { return m_list.data() + kRecordHead + kEntrySize * k; };
    // Compares zero with non-zero only, so a non-zero side value in an entry counts as the buy
    // side whatever its number.
    auto ownSide = [&](int k) { return (LoadUnaligned<int16_t>(entry(k) + 4) != 0) == (m_nSide != 0); };
    // Room for every broker and every level's header: pages for the
    // brokers alone would drop the last ones behind the headers.
    int n = 0;
    for (int k = 0, lastLevel = 0; k < entries; ++k) {
        if (!ownSide(k)) continue;
        const int level = LoadUnaligned<int16_t>(entry(k) + 6);
        // A new level needs two items, its header and its broker: levels 1, 1, 2 give 2 + 1 + 2 =
        // 5. This must follow the same level rule as the filling loop below. Entries without a
        // code are counted too, so n can be larger than what is filled but not smaller.
        n += level != lastLevel ? 2 : 1;
        lastLevel = level;
    }
    ResetTable();
    ClearItems();
    AddPages(n);
    int item = 0, lastLevel = 0, group = 0;
    const int rows = g_rowsPerPage;
    auto add = [&](const CString& text) {
        // Items run down a column and then on to the next: with 7 rows, item 9 goes to column 1,
        // row 2.
        SetItemText(item / rows, item % rows, text);
        ++item;
    };
    for (int k = 0; k < entries; ++k) {
        if (!ownSide(k)) continue;
        const BYTE* e = entry(k);
        const int level = LoadUnaligned<int16_t>(e + 6);
        // lastLevel starts at 0, so leading entries of level 0 get no header and stay in group 0.
        // Level 2 on the buy side gets a header reading -2s, on the sell side +2s; a sign in the
        // entry itself is dropped.
        if (level != lastLevel) {
            ++group;
            lastLevel = level;
            CString header;
            header.Format("%c %s%ds", GroupMark(group), m_nSide ? " -" : " +", std::abs(level));
            add(header);
        }
        // An entry without a code adds no broker, though it may already have opened its level with
        // a header.
        if (e[0] == 0) continue;
        const std::string code = Trimmed(e);
        const BrokerRecord* broker = m_nDisplayMode != kCodes ? FindBroker(code.c_str()) : nullptr;
        // A broker missing from the table is shown by its code in the name modes as well.
        const std::string shown = !broker ? code
                                  : m_nDisplayMode == kChineseNames ? NameOf(broker->m_szNameCn)
                                                                    : NameOf(broker->m_szNameEn);
        CString text;
        text.Format("%c %s", GroupMark(group), shown.c_str());
        add(text);
    }
    ShowPage(-1);
}

RequestPacket CDrawRHKBrokerQueue::BuildRequests(int serial, RequestStockList&, RequestPacketList&) {
    return GetStockRecord() ? MakeStockRequest(kBrokerQueueType, serial) : RequestPacket{};
}

void CDrawRHKBrokerQueue::OnData(const CommNotify* answer, CVqView*) {
    const int length = UsableAnswerLength(answer);
    if (length < 0 || !IsSameStock(answer, nullptr)) return;
    if (LoadUnaligned<WORD>(answer->m_pData) == kBrokerQueueType) TakeAnswer(answer->m_pData, length);
}

void CDrawRHKBrokerQueue::DrawContent(CDC* dc, int mode) {
    if (!dc) return;
    // Set before the base class draws, so that the bar carries the text of this side.
    m_strStatus = m_nSide ? "买入经纪" : "卖出经纪";
    CDrawRHKPagedList::DrawContent(dc, mode);
    CRect first, meet;
    if (m_nDataRows < 1 || m_nCols < 2 || !GetCellRectByIndex(0, first) || !meet.IntersectRect(&first, &m_rect))
        return;
    const CLineAttr* line = GetEnvironment()->FindColorItem(kHorizontal);
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&m_rect);
    CPen pen(PS_DOT, line ? line->width : 1, line ? line->color : 0);
    CPen* old = dc->SelectObject(&pen);
    // A dotted line on the left edge of every column but the first.
    for (int j = 1; j < m_nCols; ++j) {
        CRect cell;
        // Row 1 is the first below the bar; only its left edge is used, and a column without such
        // a cell gets no line.
        if (!GetCellRect(j, 1, cell)) continue;
        dc->MoveTo(cell.left, first.bottom);
        dc->LineTo(cell.left, m_rect.bottom);
    }
    dc->SelectObject(old);
    dc->RestoreDC(saved);
}

int CDrawRHKBrokerQueue::OnButtonUp(UINT, CPoint) {
    CloseDataTip();
    return 1;
}
