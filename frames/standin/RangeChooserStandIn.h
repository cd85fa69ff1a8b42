// The stock range chooser in its least form until the range dialogs exist:
// the market kinds of the Shanghai and Shenzhen markets and the user's
// blocks in one list, the window's current range chosen at the start; the
// chosen entries are read after OK.
#pragma once

#include <vector>

#include "app/RangeEntry.h"
#include "controls/NuvBaseDialog.h"
#include "pages/standin/DialogAnswer.h"

class CDlgSelectRange : public AnswerableDialog<CDlgSelectRange, CNuvBaseDialog> {
public:
    enum : UINT { IDD = 10320, IDC_RANGE = 1000 };
    CDlgSelectRange(std::vector<RangeEntry> current, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // What the list offers, in its order.
    static std::vector<RangeEntry> Offered();

    std::vector<RangeEntry> m_current;
    std::vector<RangeEntry> m_chosen;
};
using SelectRangeAnswer = DialogAnswer<CDlgSelectRange>;
