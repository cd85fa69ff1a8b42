// Filling and sorting the browse dialog's title list.
#include <algorithm>
#include <cstring>

#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "info/DlgZiDuroDataBrowse.h"
#include "info/DlgZiDuroDataBrowseListed.h"
#include "info/PimPrompList.h"
#include "platform/Time.h"
#include "platform/ui/HeaderCtrl.h"

namespace {
// Ends each item of a news page. ParseNewsPage also skips the two characters that follow it.
constexpr const char* kNewsEnd = "<!--NewsEnd-->";
// Compared as it stands: FillEntries looks for a path key in which the %s has not been filled in.
constexpr const char* kFeaturedKey = "%s特色资讯路径";
constexpr const char* kFavouritesName = "最近收藏.fav";

int TodayYmd() { return timeutil::LocalDateNumber(timeutil::NowSeconds()); }

// An undated entry shows its title alone, without leading blanks.
CString RowText(const CString& when, const CString& title) { return when.IsEmpty() ? title : when + "   " + title; }

// Stops at the first character that is not a digit, so text without a leading digit gives 0.
int32_t LeadingNumber(const std::string& text) {
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value is at most 99999999 before the next multiplication;
        // the largest result, 999999999, still fits in int32_t.
        if (value > 99999999) break;
    }
    return value;
}
}  // namespace

// Cuts the page at each end marker and splits each piece at its first two semicolons into stamp,
// title and body; later semicolons stay in the body. "20240315093000;A;B;C" gives date 20240315,
// time 93000, title "A" and body "B;C". Text after the last marker is dropped.
std::vector<NewsPageEntry> ParseNewsPage(const CString& page) {
    std::vector<NewsPageEntry> entries;
    std::string rest = page.str();
    // A marker at the very start, which means an empty item, ends the parse just as a missing
    // marker does.
    for (size_t at = rest.find(kNewsEnd); at != std::string::npos && at > 0; at = rest.find(kNewsEnd)) {
        const std::string text = rest.substr(0, at);
        rest.erase(0, std::min(rest.size(), at + std::strlen(kNewsEnd) + 2));
        NewsPageEntry entry;
        const size_t first = text.find(';');
        const std::string stamp = text.substr(0, first);
        entry.date = LeadingNumber(stamp.substr(0, std::min<size_t>(8, stamp.size())));
        entry.time = stamp.size() >= 6 ? LeadingNumber(stamp.substr(stamp.size() - 6)) : 0;
        if (first != std::string::npos) {
            const size_t second = text.find(';', first + 1);
            entry.title = CString(text.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                     : second - first - 1).c_str());
            if (second != std::string::npos) entry.body = CString(text.substr(second + 1).c_str());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The rows must go before m_listed, because their item data are bare pointers to the copies that
// m_listed owns.
void CDlgZiDuroDataBrowse::ClearEntries() {
    m_entryIndex.clear();
    if (m_list.GetSafeHwnd()) m_list.DeleteAllItems();
    m_listed.clear();
    m_newsTexts.clear();
    m_attachmentEntry = nullptr;
    m_attachments.clear();
}

// Appends a row and stores listed as its data without taking ownership, so the caller must keep
// the copy in m_listed for as long as the row exists. A negative result means no row was added.
int CDlgZiDuroDataBrowse::InsertRow(const CString& text, int image, Listed* listed) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = m_list.GetItemCount();
    item.pszText = const_cast<char*>(text.GetString());
    item.iImage = image;
    item.lParam = reinterpret_cast<LPARAM>(listed);
    return m_list.InsertItem(&item);
}

void CDlgZiDuroDataBrowse::SelectRow(int row) {
    if (row < 0 || row >= m_list.GetItemCount()) return;
    // The mark first: the selection notice reads the row at the mark.
    m_list.SetSelectionMark(row);
    m_list.EnsureVisible(row, FALSE);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDlgZiDuroDataBrowse::SelectOwnRow(int row) {
    // Raised only while SelectRow runs, so code reached from the selection change can tell this
    // selection from others.
    m_programmaticSelection = 1;
    SelectRow(row);
    m_programmaticSelection = 0;
}

// Compares addresses, not contents: listed must be the pointer given to InsertRow, not the
// caller's source entry.
int CDlgZiDuroDataBrowse::FindRow(const void* listed) {
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (reinterpret_cast<const void*>(m_list.GetItemData(row)) == listed) return row;
    return -1;
}

// The row's image number doubles as its kind. Row -1 stands for the row at the selection mark;
// kind is left untouched when the result is false.
bool CDlgZiDuroDataBrowse::GetEntryKind(int row, int& kind) {
    if (row == -1) row = m_list.GetSelectionMark();
    if (row < 0 || row >= m_list.GetItemCount()) return false;
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    if (!m_list.GetItem(&item)) return false;
    kind = item.iImage;
    return true;
}

bool CDlgZiDuroDataBrowse::IsSameTreeList(const InfoShowArgs& args) {
    if (args.treeFile != "InfoTree.ini" || args.listName != m_path.ListName || args.listText != m_path.ListText)
        return false;
    if (!args.entries) return true;
    if (args.entries->empty() || m_list.GetItemCount() == 0 || !args.entries->back()) return false;
    // FillEntries sorts titles in descending order, so a list handed over in ascending order ends
    // up with its last entry in row 0. That is why the last entry is compared with the first row.
    const auto* shown = reinterpret_cast<const Listed*>(m_list.GetItemData(0));
    return shown && LoadTitleEntry(args.entries->back()).TitleText() == shown->record.Entry.TitleText();
}

void CDlgZiDuroDataBrowse::ResetForFill(int mode) {
    m_attachmentEntry = nullptr;
    ClearEntries();
    ShowContentText("");
    SetCaption("");
    if (mode != 0 && m_list.GetSafeHwnd()) m_list.SetFocus();
}

// Reuses existing columns and keeps m_sortFlags at one flag per column.
void CDlgZiDuroDataBrowse::PrepareColumns(bool serviceList) {
    CHeaderCtrl* header = m_list.GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 0;
    if (columns == 0) {
        m_sortFlags.clear();
        CRect client;
        GetClientRect(&client);
        CClientDC dc(this);
        // With a client width of 500 and an "A" 7 wide this gives 500 - 168 - 30 = 302; a narrow
        // dialog still gets 60.
        const int width = std::max(60, static_cast<int>(client.Width()) - 24 * static_cast<int>(dc.GetTextExtent("A").cx) - 30);
        m_list.InsertColumn(0, "标题列表", LVCFMT_LEFT, width);
        m_sortFlags.push_back(0);
    } else {
        LVCOLUMN column{};
        column.mask = LVCF_TEXT;
        column.pszText = const_cast<char*>("标题列表");
        m_list.SetColumn(0, &column);
        if (!serviceList)
            while (m_list.GetHeaderCtrl()->GetItemCount() > 1) m_list.DeleteColumn(1);
        m_sortFlags.resize(static_cast<size_t>(m_list.GetHeaderCtrl()->GetItemCount()), 0);
    }
    // A service list gets its author and source columns whenever they are missing.
    if (serviceList && m_list.GetHeaderCtrl()->GetItemCount() == 1) {
        m_list.InsertColumn(1, "作者", LVCFMT_LEFT, 96);
        m_list.InsertColumn(2, "来源", LVCFMT_LEFT, 96);
        m_sortFlags.resize(3, 0);
    }
}

// Settles the news modes first, then skips a list already on display, and otherwise clears, stores
// the new path and fills from the first source present: records, entries, then groups.
void CDlgZiDuroDataBrowse::ShowItems(const InfoShowArgs& args) {
    if (!GetSafeHwnd()) return;
    if (args.mode == kShowNewsPage) {
        ShowNewsPage(args.listText);
        return;
    }
    if (args.mode == kShowFetchNewsPage) {
        StartNewsFetch(args.pathKey);
        return;
    }
    // Must run before m_path is overwritten below, since it compares args with the path of the
    // previous fill. A call without entries is not skipped while the list is empty.
    if (IsSameTreeList(args) && (args.entries || m_list.GetItemCount() > 0)) return;
    // A list leaves the news page; another stored mode (0: the upgrade
    // page on the next selection) stays.
    if (m_displayMode == kShowNewsPage) m_displayMode = 1;
    ResetForFill(args.mode);
    if (args.mode == kShowClearOnly) return;
    const bool serviceList = args.entries && !args.entries->empty() && args.entries->front() &&
                             args.entries->front()[0] == InfoTitleEntry::kServiceKind;
    // Set before filling, because FillEntries reads m_path.PathKey.
    m_path = {args.pathKey, args.listName, args.listText, args.treeFile};
    if (args.select) m_select = args.select;
    PrepareColumns(serviceList);
    LayoutControls();
    if (!args.records && !args.entries && !args.groups) return;

    m_stock = nullptr;
    if (args.stock && GetActivePageHost()) m_stock = args.stock;
    CString title = args.title;
    if (title.IsEmpty() && m_stock) title.Format("%s-信息地雷", m_stock->GetName().GetString());
    if (!title.IsEmpty()) SetWindowText(title);
    ClearEntries();
    EnableCommand(ID_ADD_FAVOURITE, true);
    EnableCommand(ID_CLEAR_DATA, false);

    bool selected = false;
    if (args.records) {
        if (!FillRecords(args)) return;
    } else if (args.entries) {
        // No default selection is needed afterwards: SortTitleList selects a row itself.
        FillEntries(args);
        return;
    } else {
        selected = FillGroups(args);
    }
    // FillRecords does not report whether it selected a row, hence the look at the list's own
    // selection count.
    if (!selected && m_list.GetSelectedCount() == 0 && m_list.GetItemCount() > 0) SelectOwnRow(0);
}

bool CDlgZiDuroDataBrowse::FillRecords(const InfoShowArgs& args) {
    if (args.listName.Find(kFavouritesName) >= 0) EnableCommand(ID_ADD_FAVOURITE, false);
    EnableCommand(ID_CLEAR_DATA, true);
    for (int i = 0; i < args.recordCount; ++i) {
        const BYTE* bytes = args.records + static_cast<size_t>(i) * sizeof(InfoItemRecord);
        auto listed = std::make_unique<Listed>();
        listed->isRecord = true;
        listed->record = LoadItemRecord(bytes);
        listed->source = bytes;
        const InfoTitleEntry& entry = listed->record.Entry;
        const int row = InsertRow(RowText(FormatInfoDateTime(entry.Date, entry.Time), entry.TitleText()), kImageRecord,
                                  listed.get());
        if (row < 0) return false;
        m_listed.push_back(std::move(listed));
        // Matches by address, so m_select must point into the same args.records buffer.
        if (m_select && m_select == bytes) {
            SelectOwnRow(row);
        }
    }
    return true;
}

// Only builds the copies; SortTitleList inserts the rows. An entry is chosen by the pending index
// or by its address in m_select.
void CDlgZiDuroDataBrowse::FillEntries(const InfoShowArgs& args) {
    bool keepNoSelection = false;
    if (m_path.PathKey == kFeaturedKey && !args.entries->empty()) {
        m_select = args.entries->front();
        keepNoSelection = true;
    }
    m_entryIndex.clear();
    m_programmaticSelection = 0;
    int& pending = PendingInfoItemIndex();
    const void* select = nullptr;
    for (size_t j = 0; j < args.entries->size(); ++j) {
        const BYTE* bytes = (*args.entries)[j];
        if (!bytes) continue;
        auto listed = std::make_unique<Listed>();
        listed->record.Entry = LoadTitleEntry(bytes);
        listed->source = bytes;
        // j counts null entries too, so the stored index stays valid for the caller's own vector.
        m_entryIndex[listed.get()] = static_cast<int>(j);
        if (pending == static_cast<int>(j)) {
            select = listed.get();
            keepNoSelection = false;
        } else if (m_select == bytes) {
            select = listed.get();
        }
        m_listed.push_back(std::move(listed));
    }
    // The pending index serves one fill only; left in place, it would pick a row in the next list
    // as well.
    pending = -1;
    // From here m_select holds a Listed pointer instead of the caller's entry, because
    // SortTitleList looks it up among the rows' item data.
    m_select = select;
    SortTitleList(0, 1, keepNoSelection);
    LayoutControls();
}

bool CDlgZiDuroDataBrowse::FillGroups(const InfoShowArgs& args) {
    std::vector<const InfoItemGroup*> groups;
    for (const InfoItemGroup& group : *args.groups) groups.push_back(&group);
    // Newest group first; groups of the same date keep the caller's order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const InfoItemGroup* a, const InfoItemGroup* b) { return a->date > b->date; });
    // Taking the title as well lets a row match when the same item is held at another address. The
    // first match wins.
    const CString wanted = m_select ? LoadTitleEntry(static_cast<const BYTE*>(m_select)).TitleText() : CString();
    bool selected = false;
    for (const InfoItemGroup* group : groups)
        for (const InfoItem& item : group->items) {
            auto listed = std::make_unique<Listed>();
            listed->record.Entry = LoadTitleEntry(item.data());
            listed->source = item.data();
            const InfoTitleEntry& entry = listed->record.Entry;
            CString when, part;
            // 20240315 becomes 2024年03月15日, and a time of 93005 becomes 09:30:05. A zero date or
            // time is left out.
            if (entry.Date != 0) when.Format("%04d年%02d月%02d日", entry.Date / 10000, entry.Date / 100 % 100, entry.Date % 100);
            if (entry.Time != 0) {
                part.Format("%02d:%02d:%02d", entry.Time / 10000, entry.Time / 100 % 100, entry.Time % 100);
                when += part;
            }
            const int row = InsertRow(RowText(when, entry.TitleText()), kImagePlain, listed.get());
            if (row < 0) return selected;
            m_listed.push_back(std::move(listed));
            if (!selected && m_select && (m_select == item.data() || entry.TitleText() == wanted)) {
                SelectOwnRow(row);
                selected = true;
            }
        }
    m_select = nullptr;
    return selected;
}

// Rebuilds all rows in the new order. The Listed objects stay at their addresses while their
// owners move from m_listed to rows and back, so keep and the keys of m_entryIndex remain valid.
void CDlgZiDuroDataBrowse::SortTitleList(int column, int descending, bool keepNoSelection) {
    if (column < 0 || m_listed.empty()) return;
    const void* keep = nullptr;
    // The row to reselect is noted before the rows are deleted. A waiting m_select goes before the
    // selection mark and is used up here.
    if (m_select) {
        keep = m_select;
        m_select = nullptr;
    } else if (const int mark = m_list.GetSelectionMark(); mark >= 0 && mark < m_list.GetItemCount()) {
        keep = reinterpret_cast<const void*>(m_list.GetItemData(mark));
    }
    // With keep cleared, the lookup at the end falls back to row 0.
    if (keepNoSelection) keep = nullptr;

    struct Keyed {
        std::unique_ptr<Listed> listed;
        std::string key;
    };
    std::vector<Keyed> rows;
    for (auto& listed : m_listed) {
        const InfoTitleEntry& entry = listed->record.Entry;
        std::string key = (column == 1 ? entry.AuthorText() : column == 2 ? entry.SourceText() : FormatPublishedTitle(entry)).str();
        // Only the first 63 bytes count; rows equal up to there keep their present order.
        if (key.size() > 63) key.resize(63);
        rows.push_back({std::move(listed), std::move(key)});
    }
    const bool service = !rows.empty() && rows.front().listed->record.Entry.Kind == InfoTitleEntry::kServiceKind;
    std::stable_sort(rows.begin(), rows.end(), [descending](const Keyed& a, const Keyed& b) {
        return descending == 1 ? a.key > b.key : a.key < b.key;
    });

    m_list.DeleteAllItems();
    m_listed.clear();
    m_list.SetRedraw(FALSE);
    const int today = TodayYmd();
    // The first row's service number is used for the whole list, so the rows are expected to share
    // one service.
    if (service) LoadReadMarks(m_readMarks, rows.front().listed->record.Entry.ServiceNo, "");
    for (Keyed& row : rows) {
        const InfoTitleEntry& entry = row.listed->record.Entry;
        int image = kImagePlain;
        if (service) {
            const bool read = m_readMarks.count(FormatPublishedTitle(entry).str()) > 0;
            // Gives 2 for today unread, 3 for today read, 4 for older unread and 5 for older read,
            // the order of the row images. A date after today counts as today.
            image = (read ? 1 : 0) + (entry.Date < today ? 4 : 2);
        }
        const int at = InsertRow(FormatPublishedTitle(entry), image, row.listed.get());
        if (service && at >= 0) {
            m_list.SetItemText(at, 1, entry.AuthorText());
            m_list.SetItemText(at, 2, entry.SourceText());
        }
        m_listed.push_back(std::move(row.listed));
    }
    m_list.SetRedraw(TRUE);
    m_list.SetFocus();
    int row = keep ? FindRow(keep) : -1;
    if (row < 0) row = 0;
    SelectOwnRow(row);
}

// Shows parsed news items in page order, without SortTitleList.
void CDlgZiDuroDataBrowse::ShowNewsPage(const CString& page) {
    ClearEntries();
    m_displayMode = kShowNewsPage;
    PrepareColumns(false);
    for (NewsPageEntry& news : ParseNewsPage(page)) {
        auto listed = std::make_unique<Listed>();
        // Zeroes the fields that a news item does not supply.
        std::memset(static_cast<void*>(&listed->record), 0, sizeof listed->record);
        InfoTitleEntry& entry = listed->record.Entry;
        entry.Date = news.date;
        entry.Time = news.time;
        entry.SetTitle(news.title.GetString());
        // Taken before the push, so it is the index of the body added next.
        listed->newsIndex = static_cast<int>(m_newsTexts.size());
        m_newsTexts.push_back(news.body);
        CString text;
        text.Format("%04d年%02d月%02d日 %02d:%02d:%02d   %s", entry.Date / 10000, entry.Date / 100 % 100, entry.Date % 100,
                    entry.Time / 10000, entry.Time / 100 % 100, entry.Time % 100, entry.TitleText().GetString());
        const int row = InsertRow(text, kImagePlain, listed.get());
        entry.ContentKind = static_cast<BYTE>(row);
        m_listed.push_back(std::move(listed));
    }
    LayoutControls();
    // SelectRow rather than SelectOwnRow: m_programmaticSelection is not raised for this
    // selection.
    if (m_list.GetItemCount() > 0) SelectRow(0);
}
