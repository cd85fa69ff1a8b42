// The memo browser's memos on disk: the stock's index read into rows, the
// memo in the editors saved into its body file and its row, the index
// written back, and the page of the same stock told to redraw its marks.
#include <cstdlib>

#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "info/MemoInfoDataBrowseDlg.h"
#include "chart/framework/PageHostView.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"
#include "platform/ui/Controls.h"

namespace {

constexpr int kTitleBytes = MemoIndexRecord::kTitleSize;

// Dates are kept as one number: 5 January 2024 is formatted as "20240105" and becomes 20240105.
int32_t Today() { return static_cast<int32_t>(std::atoi(CTime::GetCurrentTime().Format("%Y%m%d").GetString())); }

// Bodies are kept with CR LF line breaks; the editors give LF.
CString WithCrLf(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        // Only a line feed without a carriage return before it gets one. Text that already has
        // both stays as it is, so a second pass changes nothing.
        if (c == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

CString CMemoInfoDataBrowseDlg::TitleFromBody(const CString& body) {
    // At most 64 bytes, never half a double-byte character, up to the first
    // line break.
    int end = 0;
    while (end < body.GetLength()) {
        const auto c = static_cast<unsigned char>(body[end]);
        if (c == '\r' || c == '\n') break;
        // A byte from 0x81 up starts a two-byte character and is taken with its partner. With 63
        // bytes taken, another such character would make 65, more than 64, so the title ends at
        // 63. A lone lead byte at the end of the text counts as one.
        const int step = (c >= 0x81 && end + 1 < body.GetLength()) ? 2 : 1;
        if (end + step > kTitleBytes) break;
        end += step;
    }
    return body.Left(end);
}

MemoIndexRecord* CMemoInfoDataBrowseDlg::NewRecord() {
    auto record = std::make_unique<MemoIndexRecord>();
    record->SetState(MemoIndexRecord::kNew);
    // A creation time of its own: it names the memo's body file, so no two
    // memos (saved or not yet) may share one.
    int32_t seconds = FreeMemoCreationTime(&m_code, static_cast<int32_t>(CTime::GetCurrentTime().GetTime()));
    // The records in memory may have no file yet, so each candidate is compared with them too.
    // When one already has 100, the next candidate is sought from 101 and compared with all of
    // them again.
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& other : m_records) taken = taken || other->GetCreationTime() == seconds;
        if (taken) seconds = FreeMemoCreationTime(&m_code, seconds + 1);
    }
    record->SetCreationTime(seconds);
    record->SetDate(Today());
    m_records.push_back(std::move(record));
    // m_records owns the memo; the pointer stays good until CloseSaving clears the vector.
    return m_records.back().get();
}

int32_t CMemoInfoDataBrowseDlg::PickerDate(bool setNowWhenEmpty) {
    CTime time;
    if (!m_date.GetSafeHwnd() || m_date.GetTime(time) != GDT_VALID) {
        const CTime now = CTime::GetCurrentTime();
        // The picker itself is changed only on request; OnEditChanged just reads the date and must
        // not alter the control.
        if (setNowWhenEmpty && m_date.GetSafeHwnd()) m_date.SetTime(now);
        return static_cast<int32_t>(std::atoi(now.Format("%Y%m%d").GetString()));
    }
    return static_cast<int32_t>(std::atoi(time.Format("%Y%m%d").GetString()));
}

void CMemoInfoDataBrowseDlg::ShowPickerDate(int32_t date) {
    if (!m_date.GetSafeHwnd()) return;
    CTime shown = CTime::GetCurrentTime();
    // Falls back to today for a date that is 0 or cannot be made into a time.
    if (date > 0) {
        const CTime day(date / 10000, date / 100 % 100, date % 100, 0, 0, 0);
        if (day.GetTime() > 0) shown = day;
    }
    m_date.SetTime(shown);
}

int CMemoInfoDataBrowseDlg::LoadIndex() {
    std::vector<MemoIndexRecord> list;
    if (!ReadMemoIndex(&m_code, list)) return 0;
    m_indexRead = true;
    for (const MemoIndexRecord& read : list) {
        m_records.push_back(std::make_unique<MemoIndexRecord>(read));
        MemoIndexRecord* record = m_records.back().get();
        record->SetState(MemoIndexRecord::kSaved);
        UpdateButtons(record);
        SetListItem(record, -1);
    }
    if (m_list.GetItemCount() > 0) {
        // Selecting the first row is also what loads its memo: the list reports it and WindowProc
        // calls ShowMemo, m_filling being false by now.
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetSelectionMark(0);
        m_list.SetFocus();
    }
    return 1;
}

CString CMemoInfoDataBrowseDlg::LoadBody(const MemoIndexRecord* record) const {
    return record ? LoadMemoBody(&m_code, *record) : CString();
}

BOOL CMemoInfoDataBrowseDlg::SaveBody(MemoIndexRecord* record, const CString& text) {
    if (!record) return FALSE;
    // Asked before the body is written, because saving can make the folder; a stock with its first
    // memo then gets its entry in the code box.
    const bool newFolder = !files::IsFolder(MemoFolder(&m_code).view());
    if (!SaveMemoBody(&m_code, *record, text)) return FALSE;
    const CString code = m_code.GetCode().Trim();
    if (newFolder && !code.IsEmpty()) AddCodeToCombo(static_cast<CComboBox*>(GetDlgItem(IDC_CODE)), code.GetString());
    UpdateButtons(record);
    return TRUE;
}

BOOL CMemoInfoDataBrowseDlg::SaveCurrent(BOOL keepDate) {
    CString body = EditorText(m_body);
    if (body.IsEmpty()) body = kEmptyBody;
    m_loadedBody = body;
    body = WithCrLf(body);
    CString title = EditorText(m_title);
    if (title.IsEmpty()) {
        // With both editors empty the body is the default text, and the title becomes the same.
        title = TitleFromBody(body);
        m_filling = true;
        m_title.SetWindowText(title);
        m_filling = false;
    }
    MemoIndexRecord* record = m_shown;
    const int selected = GetSelectedRow();
    // The memo in the editors wins over the selected row, which may already be another one while
    // ShowMemo saves the old memo.
    if (!record) record = RowMemo(selected);
    if (!record) {
        record = NewRecord();
        record->SetState(MemoIndexRecord::kSaved);
    }
    if (!keepDate) record->SetDate(PickerDate(false));
    record->SetTitle(title.GetString());
    if (!SaveBody(record, body)) return FALSE;
    m_shown = record;
    const int rowsBefore = m_list.GetItemCount();
    int row = -1;
    for (int i = 0; i < rowsBefore && row < 0; ++i)
        if (RowMemo(i) == record) row = i;
    row = SetListItem(record, row);
    // A row past the old count was just added. It is selected with m_filling set, since its memo
    // is already in the editors and the notification would load it again.
    if (row >= rowsBefore) {
        m_filling = true;
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetSelectionMark(row);
        m_filling = false;
    }
    return TRUE;
}

BOOL CMemoInfoDataBrowseDlg::SaveIndex() {
    std::vector<MemoIndexRecord*> rows;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (MemoIndexRecord* record = RowMemo(i)) rows.push_back(record);
    // An index this window did not read (unreadable, or not loaded) is
    // neither replaced nor removed: its memos would be lost.
    if (!m_indexRead) return FALSE;
    if (!SaveMemoIndex(&m_code, rows, true)) return FALSE;
    for (MemoIndexRecord* record : rows)
        if (record->GetState() == MemoIndexRecord::kSaved) UpdateButtons(record);
    RefreshStockPage();
    return TRUE;
}

void CMemoInfoDataBrowseDlg::RefreshStockPage() {
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    const StockInfo* stock = page ? GetHostCurrentStock(page->PageChartHost()) : nullptr;
    // The page in front is redrawn only when it shows this stock, judged by the first six
    // characters of the code.
    if (!stock || stock->m_code.GetCode().Left(6) != m_code.GetCode().Left(6)) return;
    page->RefreshActiveCut(nullptr);
}
