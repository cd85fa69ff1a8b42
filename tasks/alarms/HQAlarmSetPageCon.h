// "预警条件": the enabled alarm kinds and their thresholds.
#pragma once

#include <array>

#include "controls/NuvPropertyPage.h"

class CHqAlarmStore;

class CHQAlarmSetPageCon : public CNuvPropertyPage {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 10072, IDC_DEFAULTS = 8 };
    static constexpr int kKinds = 11;
    static constexpr int kEdits = 8;

    CHQAlarmSetPageCon();
    void SetStore(CHqAlarmStore* store) { m_pStore = store; }

    // The store into the controls ("%.2f").
    void Fill();
    // The defaults into the controls; the store is untouched.
    void Defaults();
    // Checks every checked threshold; with one bad, its message (caption
    // "提示") and FALSE, the store untouched. Otherwise stores the mask and
    // the checked thresholds.
    BOOL Save();

    std::array<int, kKinds> m_checks{};
    std::array<CString, kEdits> m_texts;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CHqAlarmStore* m_pStore = nullptr;
};
