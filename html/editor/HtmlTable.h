// Tables of the editor's document with a column grid: rows of cells whose
// column spans add up to the same count in every row. After a merge or a
// row deletion the grid columns in which no cell starts any more are
// removed; a table with a cell spanning rows, or with rows of unequal
// totals, is reported and left as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "html/editor/HtmlElement.h"

enum TableRules : int { kRulesAll = 0, kRulesRows = 1, kRulesCols = 2, kRulesNone = 3 };

class CHtmlTableRow;

class CHtmlTableCell : public CHtmlElement {
public:
    CHtmlTableCell() = default;
    explicit CHtmlTableCell(const CHtmlElement& element);

    BOOL IsValid() const override { return m_node && (m_node->Is("TD") || m_node->Is("TH")); }
    CHtmlTableRow GetRow() const;
    int GetRowIndex() const;
    int GetColumnPosition() const;
    int GetColSpan() const;
    int GetRowSpan() const;
    BOOL SetColSpan(int span);
    BOOL SetParagraphContent(std::string_view html);
    BOOL SetBackgroundColor(std::string_view color);
    BOOL MergeWithNext();
    void Split();
};

class CHtmlTableRow : public CHtmlElement {
public:
    CHtmlTableRow() = default;
    explicit CHtmlTableRow(const CHtmlElement& element);

    BOOL IsValid() const override { return m_node && m_node->Is("TR"); }
    int GetRowIndex() const;
    CHtmlTableCell GetCell(int index) const;
    int GetCellCount() const;
    CHtmlTableCell InsertCell(int index);
    CHtmlTableCell InsertCellAtColumn(int column);
    BOOL DeleteColumn(int column);
    CHtmlTableCell FindCellAtColumn(int column, BOOL covering) const;
    std::string GetBackgroundColor() const;
    BOOL SetBackgroundColor(std::string_view color);
};

class CHtmlTable : public CHtmlElement {
public:
    CHtmlTable() = default;
    explicit CHtmlTable(const CHtmlElement& element, CWnd* owner = nullptr);

    BOOL IsValid() const override { return m_node && m_node->Is("TABLE"); }
    void SetOwnerWindow(CWnd* owner) { m_owner = owner; }
    CHtmlTableRow GetRow(int index) const;
    int GetRowCount() const;
    int GetColumnCount() const;
    CHtmlTableCell GetCellAt(int row, int column, BOOL covering) const;
    // A negative cell count takes the table's column count.
    CHtmlTableRow InsertRow(int index, int cellCount);
    BOOL DeleteRow(int index);
    BOOL InsertColumn(int column);
    BOOL DeleteColumn(int column);
    // The span of the cell starting at each grid position (0: none), row
    // by row; FALSE (reported) when the table has no regular grid.
    BOOL BuildColumnGrid(int& rows, int& columns, std::vector<int>& grid) const;
    void RemoveRedundantColumns();
    std::string GetCellSpacing() const;
    std::string GetCellPadding() const;
    std::string GetBorder() const;
    BOOL SetCellSpacing(std::string_view value);
    BOOL SetCellPadding(std::string_view value);
    BOOL SetBorder(std::string_view value);
    std::string GetBorderColor() const;
    BOOL SetBorderColor(std::string_view color);
    int GetRules() const;
    BOOL SetRules(int rules);

private:
    CWnd* m_owner = nullptr;
};
