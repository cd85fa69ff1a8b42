// CDlgGannHexagon ("江恩六角参数设置", dialog 10146): the Gann hexagon's
// start date, start price and transform factor. OK refuses a start price
// or factor that is no number text with a message ("提示") and stays open.
#pragma once

#include "controls/NuvBaseDialog.h"

struct GannHexagonParams;

class CDlgGannHexagon : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgGannHexagon)
public:
    enum : UINT {
        IDD = 10146,
        IDC_DATE = 10132,
        IDC_START = 10036,
        IDC_FACTOR = 10042,
    };

    CDlgGannHexagon(CWnd* parent, GannHexagonParams* block);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The texts and the picker's date taken into the block; the message of
    // the first field refused, or null.
    static const char* TakeInputs(const CString& start, const CString& factor, int date, GannHexagonParams& block);

private:
    GannHexagonParams* m_pBlock;
};

// Registers the two Gann dialogs as the chart hosts' object dialogs 112 and
// 113.
void InstallGannDialogs();
