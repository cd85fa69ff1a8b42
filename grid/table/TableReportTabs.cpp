// Report tabs of the quote-table window: the tab definitions of the two tab
// files or of a split-page pane, and the remembered tab of an unlisted report.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "chart/framework/PageHostFrame.h"
#include "data/MarketHead.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "grid/table/TableBaseWnd.h"
#include "app/PaneTabState.h"
#include "platform/Profile.h"

namespace {

// Pieces between separators; empty pieces count, an empty last one does not.
void SplitFields(const char* text, const char* separator, std::vector<CString>& pieces) {
    SplitText(text, separator, pieces);
    // Only one empty piece is dropped, so a text ending in two separators still keeps an empty
    // last field.
    if (!pieces.empty() && pieces.back().IsEmpty()) pieces.pop_back();
}

// Takes its text by value because Trim changes it. Reading stops at the first character that is
// not a hex digit, and text without digits gives 0.
DWORD Hex(CString text) { return static_cast<DWORD>(std::strtoul(text.Trim(), nullptr, 16)); }

// The key names of the section: from the user's file when it has any, else
// from the shipped file, which is then also where the values come from.
std::vector<CString> ReadTabKeys(const char* section, CString& file) {
    // The two files are never merged: one key in the user's section hides the whole shipped
    // section. The path in file tells the caller where to read the values, so keys and values come
    // from the same file.
    std::vector<CString> keys;
    file = GetReportTabUsrIniPath();
    if (GetIniKeyNames(section, keys, file) && !keys.empty()) return keys;
    keys.clear();
    file = GetReportTabIniPath();
    GetIniKeyNames(section, keys, file);
    return keys;
}

// The kind name of "市场名" tabs: kind (type & 0xF) of the market's table.
bool MarketKindName(WORD type, CString& name) {
    // The lock must cover the copying of the name as well, since the text lies inside the market
    // table.
    MarketReadLock lock;
    const MarketInfo* table = GetMarketInfo(static_cast<MarketType>(type & 0xFFF0));
    if (!table) return false;
    const MarketHead& head = table->Head();
    // The low four bits pick the kind and the rest the market: 0x1101 is kind 1 of market 0x1100.
    // An index beyond the kinds in use is refused, and the caller then drops the tab.
    const int index = std::min(type & 0xF, MarketHead::kMaxKinds);
    if (index >= head.m_nKindCount || index >= MarketHead::kMaxKinds) return false;
    const char* text = head.m_kinds[index].m_szName;
    // The name field may fill its array without a closing zero, so its length is bounded by the
    // array size.
    name = CString(text, static_cast<int>(strnlen(text, sizeof head.m_kinds[index].m_szName)));
    name.Trim();
    return true;
}

}  // namespace

CString GetReportTabIniPath() { return GetDirectory(DIR_SETTING) + "ReportTab.ini"; }
CString GetReportTabUsrIniPath() { return GetDirectory(DIR_SETTING) + "ReportTabUsr.ini"; }

std::vector<CString> ReadReportTabSet(const char* section) {
    std::vector<CString> lines;
    if (!section || !*section) return lines;
    CString file;
    for (const CString& key : ReadTabKeys(section, file)) {
        CString value;
        ReadIniString(section, key, value, file);
        lines.push_back(key + "=" + value);
    }
    return lines;
}

// Replaces the user's whole section. An empty list leaves it without keys, and ReadTabKeys then
// goes back to the shipped tabs.
BOOL WriteUserReportTabSet(const char* section, const std::vector<CString>& lines) {
    if (!section || !*section) return FALSE;
    // The section's key=value lines, each ended by a zero, a second zero last.
    std::string block;
    for (const CString& line : lines) {
        // Skips lines without an equals sign (-1) and lines with an empty key (0).
        if (line.Find('=') <= 0) continue;
        block.append(line.GetString(), static_cast<size_t>(line.GetLength()));
        block.push_back('\0');
    }
    block.push_back('\0');
    return WritePrivateProfileSection(section, block.c_str(), GetReportTabUsrIniPath());
}

// Fixed items are passed over, so a later tab may carry the name of a fixed item. The comparison
// is exact, including case.
BOOL CTableBaseWnd::HasTabNamed(const char* name) const {
    const CString wanted = name ? name : "";
    for (const ReportTabRecord* record : m_records)
        if (!(record->m_flags & kReportTabFixedItem) && record->GetName() == wanted) return TRUE;
    return FALSE;
}

// The frame's fixed name comes first, then the description's own name, then the market class in
// hex without a prefix, so class 0x1000 gives "1000". LoadReportTabs uses the result as the
// section name in the tab files.
CString CTableBaseWnd::FormatReportTabCaption(const CStockParam* param, CPageHostFrame* frame) const {
    if (!param) return CString();
    if (frame)
        if (frame->HasPageRecord() && !frame->PageRecordRef().m_strFixedTabName.IsEmpty())
            return frame->PageRecordRef().m_strFixedTabName;
    const CString name = param->GetName32();
    if (!name.IsEmpty()) return name;
    CString text;
    text.Format("%hx", static_cast<unsigned short>(GetMarketClass(param->m_code.m_wMarket)));
    return text;
}

// Builds a tab from the fields id;kind;markets;column set;flags;extra, of which the first three
// are required and the numbers are hex. "82;200;1101;X" gives id 0x82, kind 0x200, market 0x1101
// and column set X. Null is also returned when a child was added to its parent or a custom fixed
// item was made, so it does not always mean failure.
ReportTabRecord* CTableBaseWnd::AddReportTab(const char* name, const char* value, ReportTabRecord* parent) {
    std::vector<CString> fields;
    SplitFields(value, ";", fields);
    if (fields.size() < 3) return nullptr;
    auto* record = new ReportTabRecord;
    record->m_owner = this;
    record->SetName(name);
    record->m_param.m_lId = static_cast<LONG>(Hex(fields[0]));
    record->m_param.m_lKind = static_cast<LONG>(Hex(fields[1]));
    std::vector<CString> markets;
    SplitFields(fields[2], ",", markets);
    // "1101,1201" leaves m_wMarket at 0 and puts 0x1101 and 0x1201 into m_aMarkets; markets beyond
    // kMarketCount are dropped. A single market goes into m_wMarket instead.
    if (markets.size() > 1) {
        record->m_param.m_code.m_wMarket = 0;
        for (size_t i = 0; i < markets.size() && i < CStockParam::kMarketCount; ++i)
            record->m_param.m_aMarkets[i] = static_cast<SHORT>(Hex(markets[i]));
    } else {
        record->m_param.m_code.m_wMarket = static_cast<WORD>(Hex(fields[2]));
    }
    if (CString(name).Find("市场名") >= 0) {
        CString kindName;
        if (!MarketKindName(record->m_param.m_code.m_wMarket, kindName)) {
            delete record;
            return nullptr;
        }
        record->SetName(kindName);
    }
    if (fields.size() > 3) record->SetColumnSetName(fields[3]);
    // A child belongs to its parent's list and gets no strip item. Leaving here also skips its
    // flags field, so children have no children of their own.
    if (parent) {
        parent->m_children.push_back(record);
        return nullptr;
    }
    DWORD itemFlags = 0;
    DWORD style = 9;
    // The flags become the strip item's image: 800 here is the 0x800 by which tab switching
    // recognises an HTML tab. Any value without its own branch, even 0, makes a fixed item, and so
    // do 100 and 800 when the sixth field is missing.
    if (fields.size() > 4) {
        itemFlags = Hex(fields[4]);
        if (fields.size() > 5 && itemFlags == 0x100) {
            CString file;
            for (const CString& key : ReadTabKeys(fields[5], file)) {
                const CString child = ReadIniStringAnyLength(fields[5], key, "", file);
                if (!child.IsEmpty()) AddReportTab(key, child, record);
            }
        } else if ((fields.size() > 5 && itemFlags == 0x800) || itemFlags == 0x400) {
            if (fields.size() > 5) record->m_extra = fields[5];
        } else if (fields.size() > 5 && itemFlags == 0x40000000) {
            if (fields.size() > 6 && m_strip.GetSafeHwnd())
                m_strip.AddCustomFixedItem(0x40000000, fields[5], fields[6]);
            delete record;
            return nullptr;
        } else {
            style |= kReportTabFixedItem;
            record->m_flags |= kReportTabFixedItem;
        }
    }
    // A second tab of the same name is dropped. Since HasTabNamed ignores fixed items, two fixed
    // items may share a name.
    if (HasTabNamed(record->GetName())) {
        delete record;
        return nullptr;
    }
    // m_records keeps the record, while the strip item holds only its address, so the record must
    // outlive the item.
    m_records.push_back(record);
    m_strip.InsertItem(style, m_strip.GetItemCount(), record->GetName(), static_cast<int>(itemFlags),
                       reinterpret_cast<LPARAM>(record), 0, value);
    return record;
}

// Rebuilds the tabs from one of two sources: a pane's saved lines when both saved and paneState
// are given, else a section of the tab files. Descriptions with an id other than 0x82 or 0x110 are
// refused before the old content is destroyed.
int CTableBaseWnd::LoadReportTabs(CStockParam* param, int mode, const char* section, const std::vector<CString>* saved,
                                  PaneTabState* paneState) {
    if (param && param->m_lId != 0x82 && param->m_lId != 0x110) return 0;
    DestroyContent(FALSE);
    if (saved && paneState) {
        for (const CString& line : *saved) {
            std::vector<CString> parts;
            SplitText(line, "=", parts);
            if (parts.size() >= 2) AddReportTab(parts[0], parts[1], nullptr);
        }
        m_entries = *saved;
        if (m_records.empty()) return 0;
        ReportTabRecord* record = nullptr;
        // A stored index that no longer fits falls back to the first tab: index 4 with three
        // records selects tab 0.
        const int active = paneState->activeIndex;
        if (active >= 0 && active < static_cast<int>(m_records.size())) {
            m_strip.SetCurSel(active, FALSE);
            if (const CoolTabItem* item = m_strip.GetItemAt(active))
                record = reinterpret_cast<ReportTabRecord*>(item->data);
        }
        if (!record)
            if (const CoolTabItem* item = m_strip.GetItemAt(0)) record = reinterpret_cast<ReportTabRecord*>(item->data);
        // Param is also a result: it receives the active tab's description, with the block name
        // filled in for block lists.
        if (record && param) {
            *param = record->m_param;
            const LONG category = param->GetListKind();
            if (category == 0x200 || category == 0x300) param->SetName32(record->GetName());
        }
        // Only mode 2 shows the report at once. followClass is FALSE so that ShowReport cannot
        // load the tab set again from within this load.
        if (mode == 2 && param) {
            ShowReport(param, nullptr, FALSE);
            RequestGridData(-1, -1, nullptr, 0);
        }
        return 1;
    }
    CPageHostFrame* frame = GetOwnerChildFrame(this);
    CString name = section ? section : "";
    if (!name.IsEmpty()) {
        // An explicit section is handed to the frame as its fixed tab name; without one the name
        // is derived from the description.
        if (frame) frame->SetFixedTabName(name);
    } else {
        name = FormatReportTabCaption(param, frame);
    }
    CString file;
    const std::vector<CString> keys = ReadTabKeys(name, file);
    m_strip.SetTabSource(name, file);
    for (const CString& key : keys) {
        CString value;
        if (!ReadIniString(name, key, value, file)) continue;
        // The value is cut before both uses, so the tab and the entry kept for it are made from
        // the same text.
        if (value.GetLength() > 127) value = value.Left(127);
        AddReportTab(key, value, nullptr);
        m_entries.push_back(key + "=" + value);
    }
    return 1;
}

// Stores the selected index and the tab lines in the pane, in the form LoadReportTabs takes back
// as saved. Nothing is stored when flag is set or there is no pane.
void CTableBaseWnd::SaveTabState(int, BOOL flag) {
    if (flag) return;
    PaneTabState* pane = GetPaneTabState();
    if (!pane) return;
    pane->activeIndex = static_cast<SHORT>(m_strip.GetCurSel());
    const ReportTabRecord* record = GetCurrentTabRecord();
    if (record) {
        const CString name = record->GetName();
        const size_t items = static_cast<size_t>(m_strip.GetItemCount());
        bool listed = false;
        // The size check comes first because the unsigned subtraction would wrap around with fewer
        // entries than strip items.
        if (m_entries.size() >= items)
            for (size_t i = m_entries.size() - items; i < m_entries.size() && !listed; ++i)
                listed = m_entries[i].Find(name) == 0;
        if (!listed) {
            CString line;
            // Writes the fields in the order AddReportTab reads them, in hex, for example
            // "X=82;200;1101;Y" for column set Y. An ad-hoc tab has no line from loading, so this
            // one lets it be rebuilt.
            line.Format("%s=%hx;%hx;%hx;%s", name.GetString(), static_cast<unsigned short>(record->m_param.m_lId),
                        static_cast<unsigned short>(record->m_param.m_lKind),
                        static_cast<unsigned short>(record->m_param.m_code.m_wMarket),
                        record->GetColumnSetName().GetString());
            m_entries.push_back(line);
        }
    }
    pane->SetEntries(m_entries);
}
