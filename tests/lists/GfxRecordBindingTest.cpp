/*
 * Checks how a report list works when its rows come from a record source, with two in-memory
 * tables standing in for a database. The fixture fills a data table and a lookup table, creates
 * the list and sends the owner's cell requests to the list's record handler. A test binds the
 * source, builds the columns and then fills the list, in that order. The tables also keep the sort
 * text, the requery count and the search criteria they were given, so a test can check what the
 * list asked of its source as well as what it shows.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "lists/report/RecordSource.h"
#include "tests/lists/ReportListFixture.h"

namespace {

// Records in memory; FindFirst understands "name = value" and "name = 'text'".
class MemorySource : public IRecordSource {
public:
    // Parallel to each row: rows[r][f] holds the value of fields[f], so a row needs one value per
    // field in the same order.
    std::vector<RecordField> fields;
    std::vector<std::vector<RecordValue>> rows;
    // Zero-based current record. On an empty table MoveFirst leaves 0, which counts as EOF, and
    // MoveLast leaves -1, which counts as BOF.
    long at = 0;
    CString sort;
    std::vector<CString> criteria;
    int requeries = 0;
    bool IsOpen() const override { return true; }
    int FieldCount() const override { return static_cast<int>(fields.size()); }
    RecordField FieldInfo(int f) const override { return fields.at(static_cast<size_t>(f)); }
    long RecordCount() const override { return static_cast<long>(rows.size()); }
    // The range is checked before the position changes, so a refused move leaves the current
    // record as it was.
    void MoveTo(long p) override {
        if (p < 0 || p >= RecordCount()) throw CRecordSourceError("no such record");
        at = p;
    }
    void MoveFirst() override { at = 0; }
    void MoveNext() override { ++at; }
    void MoveLast() override { at = RecordCount() - 1; }
    bool IsEOF() const override { return at >= RecordCount(); }
    bool IsBOF() const override { return at < 0; }
    RecordValue Value(int f) const override { return rows.at(static_cast<size_t>(at)).at(static_cast<size_t>(f)); }
    bool IsNull(int f) const override { return std::holds_alternative<std::monostate>(Value(f)); }
    // Scans from the first row whatever the current record is, and moves there only on a match;
    // after a miss the position is unchanged.
    bool FindFirst(const CString& c) override {
        criteria.push_back(c);
        const std::string text(c.GetString());
        const size_t eq = text.find(" = ");
        const std::string name = text.substr(0, eq);
        std::string value = text.substr(eq + 3);
        if (value.size() >= 2 && value.front() == '\'') {
            // The outer quotes go first, then doubled ones shrink: 'O''Neil' becomes O''Neil and
            // then O'Neil. The search resumes behind the quote just kept, so four quotes in a row
            // become two, not one.
            value = value.substr(1, value.size() - 2);
            for (size_t p = value.find("''"); p != std::string::npos; p = value.find("''", p + 1)) value.erase(p, 1);
        }
        int field = -1;
        for (size_t f = 0; f < fields.size(); ++f)
            if (fields[f].name == name.c_str()) field = static_cast<int>(f);
        for (size_t r = 0; r < rows.size(); ++r) {
            const RecordValue& v = rows[r][static_cast<size_t>(field)];
            // Integers are compared by their decimal text and strings exactly; a double, bool or
            // null cell matches nothing.
            const bool match = (std::holds_alternative<int32_t>(v) && std::to_string(std::get<int32_t>(v)) == value) ||
                               (std::holds_alternative<CString>(v) && std::get<CString>(v) == value.c_str());
            if (match) {
                at = static_cast<long>(r);
                return true;
            }
        }
        return false;
    }
    void Edit() override {}
    void SetValue(int f, const CString& text) override {
        // The cell's present type decides what is stored: text "7" written over an integer stays
        // an int32_t, so keys keep their type. Other cells take the text itself.
        RecordValue& v = rows.at(static_cast<size_t>(at)).at(static_cast<size_t>(f));
        if (std::holds_alternative<int32_t>(v)) v = static_cast<int32_t>(std::atoi(text));
        else v = text;
    }
    void Update() override {}
    void SetSort(const CString& s) override { sort = s; }
    CString Sort() const override { return sort; }
    void Requery() override { ++requeries; }
};

class RecordTest : public ReportListTest {
protected:
    void SetUp() override {
        ReportListTest::SetUp();
        // Field f appears in column f + 1, because column 0 is an extra column of width 0. So
        // "amount" is column 2 and "kind" is column 4.
        source.fields = {{"name", RecordFieldType::kText}, {"amount", RecordFieldType::kDouble},
                         {"active", RecordFieldType::kBool}, {"kind", RecordFieldType::kLong}};
        source.rows = {{CString("甲"), 1.5, true, int32_t{7}}, {CString("乙"), 2.0, false, int32_t{8}}};
        kinds.fields = {{"id", RecordFieldType::kLong}, {"label", RecordFieldType::kText}};
        kinds.rows = {{int32_t{7}, CString("O'Neil")}, {int32_t{8}, CString("八")}};
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 500, 300}, &owner, 9));
        list.SubclassHeader();
        owner.answer = [this](CGfxCellInfo& info) { return list.HandleRecordRequest(&info); };
    }
    MemorySource source, kinds;
};

}  // namespace

TEST_F(RecordTest, FieldsBecomeColumnsByTypeAndRowsReadTheirRecords) {
    EXPECT_FALSE(list.BuildRecordColumns()) << "unbound";
    ASSERT_TRUE(list.SetRecordSource(&source));
    ASSERT_TRUE(list.BuildRecordColumns());
    ASSERT_EQ(5, list.GetColumnCount());
    EXPECT_EQ(0, list.GetColumnWidth(0));
    const DWORD edit = list.ColumnMask(CGfxListCtrl::kMaskEdit), numeric = list.ColumnMask(CGfxListCtrl::kMaskNumeric);
    const DWORD drop = list.ColumnMask(CGfxListCtrl::kMaskDropList);
    // Bit c stands for column c: 0x2, 0x4 and 0x10 are name, amount and kind, while the bool in
    // column 3 is picked from a list instead.
    EXPECT_EQ(0x2u | 0x4u | 0x10u, edit);
    EXPECT_EQ(0x4u | 0x10u, numeric);
    EXPECT_EQ(0x8u, drop);
    ASSERT_TRUE(list.FillFromRecordSource());
    ASSERT_EQ(2, list.GetItemCount());
    EXPECT_EQ(CString("乙"), list.GetCellText(1, 1));
    EXPECT_EQ(CString("1.500000"), list.GetCellText(0, 2));
    EXPECT_EQ(CString("false"), list.GetCellText(1, 3));

    std::vector<CString> choices;
    CGfxCellInfo info;
    info.kind = kGfxCellChoices;
    info.column = 3;
    info.choices = &choices;
    EXPECT_EQ(1, list.HandleRecordRequest(&info));
    EXPECT_EQ((std::vector<CString>{"true", "false"}), choices);
}

TEST_F(RecordTest, SortingGoesToTheSourceAndLookupsShowAndStoreKeys) {
    list.SetRecordSource(&source);
    list.BuildRecordColumns();
    list.FillFromRecordSource();
    // The sort command carries no column, so the menu column has to be set before it is sent.
    list.SetMenuColumn(2);
    list.SendMessage(WM_COMMAND, ID_GFX_SORT_DESCENDING);
    EXPECT_EQ(CString("amount DESC"), source.Sort());
    EXPECT_EQ(1, source.requeries);

    ASSERT_TRUE(list.SetColumnLookup("kind", &kinds, "id", "label"));
    // The refused call must leave the first lookup working, since the checks below still read and
    // store through it.
    EXPECT_FALSE(list.SetColumnLookup("kind", &kinds, "id", "nothing"));
    EXPECT_EQ(CString("O'Neil"), list.GetCellText(0, 4)) << "key 7 shows its label";
    // Row 1 held key 8. Searching the labels finds the record with id 7, and that key replaces the
    // 8.
    list.OnEndEdit(1, 4, "O'Neil");
    EXPECT_EQ(int32_t{7}, std::get<int32_t>(source.rows[1][3])) << "the chosen label stores its key";
    EXPECT_EQ(CString("label = 'O''Neil'"), kinds.criteria.back()) << "quotes doubled";
}
