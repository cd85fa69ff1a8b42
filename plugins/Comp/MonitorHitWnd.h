// CMonitorHitWnd: the hits of one formula monitor kind (29903 indicator
// alarms, 29904 the selection monitor), newest last, at most 1000 lines
// (时间, 代码, 名称, 任务, 条件, 价格). One modeless window per kind, made on
// the first hit and shown only when a task asks for it (弹出结果窗口),
// without taking the focus. A double-click opens the stock.
#pragma once

#include <vector>

#include "app/StockCode.h"
#include "plugins/Comp/PluginDialog.h"

class CListCtrl;

class CMonitorHitWnd : public CDialog {
public:
    enum : UINT { IDC_HITS = 3700 };
    static constexpr int kMaxLines = 1000;

    struct Line {
        CString time, code, name, task, condition, price;
        StockCode stock{};
    };

    // The window of the kind, made when missing (hidden).
    static CMonitorHitWnd* For(int kind);
    static CMonitorHitWnd* Find(int kind);
    static void DestroyAll();

    void Add(const Line& line);
    void ShowWithoutFocus();
    int LineCount() const { return static_cast<int>(m_lines.size()); }

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    explicit CMonitorHitWnd(int kind);
    void OpenLine(int row);

    DialogTemplate m_template;
    int m_kind;
    std::vector<Line> m_lines;
    CListCtrl* m_pList = nullptr;
};
