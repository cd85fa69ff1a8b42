// CFutureDlg ("未来预测：", dialog 11425): writes a forecast bar into a
// K-line figure of a page. The last bar of the chosen figure is edited
// through its prices, volume and amount or through their changes in percent
// against the bar before it (each field and its percentage follow each
// other); "下一天" appends the bar one period later at once (its open, high
// and low at the close before it), "上一天" steps back a bar, "应用" and
// "确定" write the edited bar and the page computes its figures again.
//
// A bar is written where its date is: over the bar of that date, or after
// the last bar when it is later; an earlier date that has no bar is not
// written, so the series stays in date order. The volume is read as shown.
#pragma once

#include <cstdint>

#include "controls/NuvBaseDialog.h"
#include "data/BarRecord.h"

class CBarBuffer;
class CVqView;

class CFutureDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CFutureDlg)
public:
    enum : UINT {
        IDD = 11425,
        IDC_FIGURES = 11448,
        IDC_APPLY = 11427,
        IDC_PREVIOUS = 11428,
        IDC_NEXT = 11429,
        IDC_DATE = 11450,
        IDC_OPEN = 11430,
        IDC_CLOSE = 11431,
        IDC_HIGH = 11432,
        IDC_LOW = 11433,
        IDC_VOLUME = 11434,
        IDC_AMOUNT = 11435,
        IDC_AMOUNT_UNIT = 11447,
        IDC_OPEN_PERCENT = 11449,
        IDC_CLOSE_PERCENT = 11436,
        IDC_HIGH_PERCENT = 11437,
        IDC_LOW_PERCENT = 11438,
        IDC_VOLUME_PERCENT = 11439,
        IDC_AMOUNT_PERCENT = 1003,
        IDC_OPEN_SPIN = 11441,
        IDC_AMOUNT_SPIN = 11446,
    };

    CFutureDlg(CVqView* pageView, CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;

    CBarBuffer* GetBarBuffer() const { return m_pBuffer; }
    const BarRecord& GetEditedBar() const { return m_edited; }
    const BarRecord& GetBaseBar() const { return m_base; }

private:
    struct Scale {
        int unit = 1;
        int decimals = 2;
        bool rawAmount = false;
    };

    void FillFigures();
    void LoadFigure();
    void ShowFields();
    void ReadFields();
    void WriteBar(const BarRecord& bar);
    void OnFieldChanged(UINT id);
    void OnSpin(UINT spinId, int delta);
    void Apply();
    void StepNext();
    void StepBack();
    int Period() const;
    Scale ScaleOfStock() const;
    double AmountScale() const;
    const BarRecord* Bars() const;
    int BarCount() const;

    int m_bDirty = 0;
    CVqView* m_pPageView;
    uint32_t m_dwCurrentDate = static_cast<uint32_t>(-1);
    // The field whose change is being mirrored into its partner; -1 when none.
    int m_nGuard = -1;
    BarRecord m_edited{};
    BarRecord m_base{};
    CBarBuffer* m_pBuffer = nullptr;
    // Set while the fields are filled from the bars: no mirroring, not dirty.
    bool m_bShowing = false;
};

// Opens the window modally for the page view; IDCANCEL without one.
int RunFutureDialog(CVqView* pageView, CWnd* parent);
