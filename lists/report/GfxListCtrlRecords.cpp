// Binding a report list to a record source.
#include <algorithm>
#include <cstring>

#include "lists/report/GfxCategoryManager.h"
#include "lists/report/GfxListCtrl.h"
#include "lists/report/RecordSource.h"

namespace {

// Shows the records of a source as list rows, turning values into text on demand and writing edits
// back. SetRecordSource must come first, then BuildRecordColumns and FillFromRecordSource. A
// column's id is its field index plus one, and a row's item data is its record index, which is how
// a cell finds its value. FormatRecordField and HandleRecordRequest both move the source's current
// record, so its position cannot be relied on between calls. Lookup sources translate between
// stored keys and displayed text.
CString RecordText(const RecordValue& value) {
    CString text;
    if (const auto* v = std::get_if<int16_t>(&value)) text.Format("%d", *v);
    else if (const auto* v32 = std::get_if<int32_t>(&value)) text.Format("%d", *v32);
    else if (const auto* b8 = std::get_if<uint8_t>(&value)) text.Format("%d", *b8);
    else if (const auto* f = std::get_if<float>(&value)) text.Format("%f", static_cast<double>(*f));
    else if (const auto* d = std::get_if<double>(&value)) text.Format("%f", *d);
    else if (const auto* c = std::get_if<RecordCurrency>(&value)) {
        const int64_t units = c->tenThousandths;
        // The amount is cut to two decimals, not rounded: 123456 gives 12 and 3456 / 100 = 34, so
        // 12.34.
        const int64_t whole = units / 10000, cents = (units < 0 ? -units : units) % 10000 / 100;
        // A whole part of zero cannot carry a sign, so the minus is added by hand: -5000 prints as
        // -0.50.
        text.Format("%s%lld.%02lld", units < 0 && whole == 0 ? "-" : "", static_cast<long long>(whole), static_cast<long long>(cents));
    } else if (const auto* date = std::get_if<RecordDate>(&value)) {
        static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
        static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        // Day of the week by Zeller's rule (Gregorian).
        int y = date->year, m = date->month;
        // The rule counts January and February as months 13 and 14 of the year before.
        if (m < 3) m += 12, --y;
        // Adding 6 makes Sunday 0, to match kDays. For 1 January 2000 the sum is 1 + 36 + 1999 +
        // 499 - 19 + 4 + 6 = 2526, which leaves 6, a Saturday.
        const int weekday = (date->day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400 + 6) % 7;
        // The clamp keeps a month outside 1 to 12 from indexing past the names. The printed year
        // and month are the original ones, not the shifted ones.
        text.Format("%s, %s %02d, %d", kDays[weekday], kMonths[std::clamp(date->month, 1, 12) - 1], date->day, date->year);
    } else if (const auto* s = std::get_if<CString>(&value)) {
        text = *s;
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        // These are the same words HandleRecordRequest offers as choices for a column without a
        // lookup.
        text = *flag ? "true" : "false";
    }
    return text;
}

// A text inside '...' of a criteria: its quotes are doubled.
CString QuotedText(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        out += text[i];
        // For example, it's becomes it''s, so the quote does not end the criteria string early.
        if (text[i] == '\'') out += '\'';
    }
    return out;
}

bool IsNumericType(RecordFieldType type) {
    return type == RecordFieldType::kByte || type == RecordFieldType::kShort || type == RecordFieldType::kLong ||
           type == RecordFieldType::kCurrency || type == RecordFieldType::kSingle || type == RecordFieldType::kDouble;
}

// Compares names exactly and returns the first match, or -1 for a missing or null name.
int FieldByName(const IRecordSource& source, const char* name) {
    for (int f = 0; f < source.FieldCount(); ++f)
        if (name && source.FieldInfo(f).name == name) return f;
    return -1;
}

}  // namespace

bool CGfxListCtrl::SetRecordSource(IRecordSource* source) {
    // The pointer is kept and used later whenever cells need text, so the source must stay alive
    // until it is replaced or set to null. Columns and rows are not touched here.
    m_records = source;
    m_recordBound = source != nullptr;
    return true;
}

bool CGfxListCtrl::BuildRecordColumns() {
    if (!m_recordBound || !m_records || !m_records->IsOpen()) return false;
    DeleteAllColumns();
    CGfxColumnSet* set = CreateColumnSet();
    // Id 0 is an empty leading column of locked width that belongs to no field, which is why field
    // ids start at 1.
    set->AddDefinition(0, "", nullptr, 0, 0, kGfxKindNoArrow | kGfxKindLockedWidth, -1, nullptr);
    std::vector<int> shown{0};
    for (int f = 0; f < m_records->FieldCount(); ++f) {
        const RecordField field = m_records->FieldInfo(f);
        DWORD kind = kGfxKindEdit;
        // A yes/no field gets the drop list instead of the text editor, not in addition to it.
        if (field.type == RecordFieldType::kBool) kind = kGfxKindDropList;
        else if (IsNumericType(field.type)) kind |= kGfxKindNumeric;
        set->AddDefinition(f + 1, field.name, nullptr, 0, 120, kind, -1, nullptr);
        shown.push_back(f + 1);
    }
    set->SetShownColumns(static_cast<int>(shown.size()), shown.data());
    ApplyColumnSet();
    return true;
}

bool CGfxListCtrl::FillFromRecordSource() {
    if (!m_recordBound || !m_records || !m_records->IsOpen()) return false;
    ClearItems();
    long count = 0;
    try {
        m_records->MoveLast();
        count = m_records->RecordCount();
    } catch (const CRecordSourceError&) {
        // A failure while counting yields a list without rows, and the method still returns true.
        count = 0;
    }
    for (long r = 0; r < count; ++r) {
        // The record index goes into lParam, where the display and edit paths later read it. Texts
        // are not stored, so filling the list reads no field values.
        LVITEM item{LVIF_TEXT | LVIF_PARAM, static_cast<int>(r), 0, 0, 0, LPSTR_TEXTCALLBACK, 0, -1, r, 0};
        const int row = InsertItem(&item);
        // Every cell asks for its text.
        for (int p = 1; p < GetColumnCount(); ++p) SetItemText(row, p, LPSTR_TEXTCALLBACK);
    }
    if (m_style & kGfxScrollBarsAlways) UpdateScrollBars();
    return true;
}

CString CGfxListCtrl::FormatRecordField(int, int position, long record) {
    // The leading column gives -1 here and stays empty.
    const int field = GetColumnId(position) - 1;
    if (field < 0 || !m_records) return CString();
    CString text;
    try {
        m_records->MoveTo(record);
        text = RecordText(m_records->Value(field));
    } catch (const CRecordSourceError&) {
        return CString();
    }
    const GfxColumnDef* def = m_columnSet ? m_columnSet->Definition(field + 1) : nullptr;
    // The stored key is replaced by the lookup's display field. If no record matches or the search
    // throws, the key's own text is shown.
    if (def && def->lookup) {
        try {
            CString criteria;
            criteria.Format("%s = %s", def->lookup->FieldInfo(def->lookupKeyField).name.GetString(), text.GetString());
            if (def->lookup->FindFirst(criteria)) text = RecordText(def->lookup->Value(def->lookupDisplayField));
        } catch (const CRecordSourceError&) {
        }
    }
    return text;
}

void CGfxListCtrl::OnGetRecordText(NMLVDISPINFO* info) {
    if (!info) return;
    if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
        const CString text = FormatRecordField(info->item.iItem, info->item.iSubItem, static_cast<long>(info->item.lParam));
        // One place is kept for the terminator: a buffer of 10 takes at most 9 characters. The
        // check for a positive size above keeps the subtraction from going below zero.
        const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(info->item.cchTextMax - 1));
        std::memcpy(info->item.pszText, text.GetString(), n);
        info->item.pszText[n] = '\0';
    }
    if (info->item.mask & LVIF_IMAGE) info->item.iImage = 0;
}

// Supplies the choices for a cell's list, or writes an edited text to its record. Choices return
// 1, while an edit returns 0 even when it was stored. If OnEndEdit gets that as a false reply, the
// cell asks for its text again and shows what the source holds.
LRESULT CGfxListCtrl::HandleRecordRequest(CGfxCellInfo* info) {
    if (!info || !m_records || info->column <= 0) return 0;
    const GfxColumnDef* def = m_columnSet ? m_columnSet->Definition(info->column) : nullptr;
    IRecordSource* lookup = def ? def->lookup : nullptr;
    if (info->kind == kGfxCellChoices && info->choices) {
        if (!lookup) {
            info->choices->push_back("true");
            info->choices->push_back("false");
            return 1;
        }
        try {
            // Null display values are skipped. If the source throws midway, the choices gathered
            // so far are still offered.
            if (lookup->RecordCount() > 0) {
                for (lookup->MoveFirst(); !lookup->IsEOF(); lookup->MoveNext())
                    if (!lookup->IsNull(def->lookupDisplayField))
                        info->choices->push_back(RecordText(lookup->Value(def->lookupDisplayField)));
            }
        } catch (const CRecordSourceError&) {
        }
        return 1;
    }
    if (info->kind == kGfxCellEdited) {
        try {
            m_records->MoveTo(static_cast<long>(info->itemData));
            CString value = info->text;
            if (lookup) {
                CString criteria;
                criteria.Format("%s = '%s'", lookup->FieldInfo(def->lookupDisplayField).name.GetString(),
                                QuotedText(info->text).GetString());
                // An unknown display text ends the edit before Edit is called, so the record stays
                // unchanged.
                if (!lookup->FindFirst(criteria)) return 0;
                value = RecordText(lookup->Value(def->lookupKeyField));
            }
            // The key was resolved first, so the record is open for editing only between these
            // three calls, which must stay in this order.
            m_records->Edit();
            m_records->SetValue(info->column - 1, value);
            m_records->Update();
        } catch (const CRecordSourceError&) {
        }
    }
    return 0;
}

bool CGfxListCtrl::SetColumnLookup(int field, IRecordSource* lookup, int keyField, int displayField) {
    if (!m_recordBound || !m_columnSet) return false;
    const int id = field + 1;
    if (id >= 0 && id < 32) {
        // Field 2 has id 3 and sets bit 8. The edit bit must be cleared because OpenEditorByMask
        // tests it first and would open a text editor. Ids from 32 up do not fit the mask and get
        // only the lookup.
        m_masks[kMaskDropList] |= 1u << id;
        m_masks[kMaskEdit] &= ~(1u << id);
    }
    return m_columnSet->SetLookup(id, lookup, keyField, displayField);
}

bool CGfxListCtrl::SetColumnLookup(const char* field, IRecordSource* lookup, const char* keyField, const char* displayField) {
    if (!m_recordBound || !m_records || !lookup) return false;
    const int f = FieldByName(*m_records, field), k = FieldByName(*lookup, keyField), d = FieldByName(*lookup, displayField);
    // One unknown name fails the whole call before anything is changed.
    if (f < 0 || k < 0 || d < 0) return false;
    return SetColumnLookup(f, lookup, k, d);
}

void CGfxListCtrl::SortRecords(int position, bool ascending) {
    if (position <= 0 || !m_records) return;
    // Categories are flattened before the order changes and rebuilt from the new order at the end.
    if (m_categories) m_categories->Flatten(this);
    m_header.SetSortColumn(position, ascending);
    try {
        CString sort = m_records->FieldInfo(GetColumnId(position) - 1).name;
        if (!ascending) sort += " DESC";
        m_records->SetSort(sort);
        m_records->Requery();
        m_records->MoveLast();
    } catch (const CRecordSourceError&) {
    }
    // Rows keep their record indexes, but these now refer to records in the new order, so
    // repainting fetches fresh texts. This also runs after a failed sort.
    Invalidate();
    if (m_categories) m_categories->Rebuild(this);
}
