// "参数设置": the five interval lengths, in days, of a report that compares
// several periods. The dialog edits a copy of the caller's five values and
// gives them back only when OK changed something (the dialog then ends with
// IDOK; unchanged values end it with IDCANCEL).
#pragma once

#include <array>
#include <vector>

#include "controls/NuvBaseDialog.h"

class CTableParamSetting : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 10101, IDC_DEFAULTS = 3 };
    // The edit of each interval, in interval order, and its upper bound.
    static constexpr UINT kEditIds[5] = {10038, 10039, 10037, 10040, 10041};
    static constexpr int kUpperBounds[5] = {20, 40, 80, 180, 360};
    static constexpr int kDefaults[5] = {3, 5, 10, 20, 60};

    // values: the caller's array (may be null), copied into the working copy.
    CTableParamSetting(CWnd* parent, std::vector<int>* values);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Reads the five edits into the working copy; at the first value out of
    // its interval's bounds warns and answers FALSE.
    BOOL Validate();
    const std::vector<int>& Working() const { return m_working; }

private:
    void ShowValues();
    void OnDefaults();

    std::vector<int>* m_values;
    std::vector<int> m_working;
};

// Runs the dialog on five day counts; true when OK changed them.
bool EditIntervalDays(CWnd* owner, std::array<int, 5>& days);
