// CGridSelectionResult: the result list of the formula plug-in's stock
// selections (条件选股, 定制选股, 指标选股, 智能选股, 插件选股). The frame
// makes it inside the plug-in's host window when asked (code 37) and
// sends it the selection's stocks as the engine finds them. When a run ends
// the hits are added to the user block named by the selection, if any.
#pragma once

#include "grid/reports/analysis/GridReportAnalysisBase.h"

class CPageHostFrame;

class CGridSelectionResult : public CGridReportAnalysisBase {
    DECLARE_DYNAMIC(CGridSelectionResult)
public:
    static constexpr UINT kControlId = 1001;

    CGridSelectionResult();

    LRESULT OnCompileData(WPARAM code, LPARAM data) override;
    // Sorts again and saves the hits under the selection's name (once).
    void MarkStopped() override;
    void StartAnalysis() override;
    void SetResultText() override;
    // The named column set, else (none, empty or "缺省") the default set.
    void LoadColumns(const char* columnSetName) override;

    const CString& GetSelectionName() const { return m_selectionName; }
    // "条件选股" ... for the report codes 29864-29868; empty for others.
    static const char* KindName(int code);

    // The frame's code 37: a result grid inside the live task host window
    // (replacing the one made before); its address, or 0 without a host.
    // Code 8 puts the grid's selected rows into a block chosen in the block
    // manager (1 when added), code 21 deletes the grid's scrollable rows.
    static bool HandleResultGridCode(CPageHostFrame* frame, WPARAM code, LPARAM parameter, LRESULT* result);
    // What code 8 adds the rows with: the stocks (a std::vector<const
    // StockInfo*>) into a block chosen in the block manager owned by owner,
    // 1 when added. The page frame's selection codes install it; without it
    // nothing is added (0).
    using BlockAdder = LRESULT (*)(CWnd& owner, LPARAM list);
    static void SetBlockAdder(BlockAdder adder);

protected:
    void OnDestroy() override;

private:
    CString m_selectionName;
    CGroupItem m_selectionItem;
    CGroupList m_selectionList;
};

// Lets the frames make result grids (the program does at start-up).
void InstallSelectionResultGrid();
