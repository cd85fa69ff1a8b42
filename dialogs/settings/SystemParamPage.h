// The parameter pages of the system settings sheet: "基本参数设置" (294)
// and "高级参数设置" (10102). Every control has the control id of one option
// item of kind 2; the id's band says how the value shows: 26165-26185 an
// edit, 26186-26206 a drop-down list, 26207-26227 a check box, 26228-26238 a
// hot-key box. OK writes the values into the items and the current colour
// scheme, three of them into the main profile too, and re-applies the hot
// key, the tip and a running page turn at once.
#pragma once

#include <functional>

#include "dialogs/settings/VqPropertyPageBase.h"

class EnvOptionItem;

class CSystemParamPage : public CVqPropertyPageBase {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD_BASIC = 294, IDD_ADVANCED = 10102, ID_RELOAD = 1221 };

    explicit CSystemParamPage(CWnd* parent);
    CSystemParamPage(UINT templateId, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Shows the option items' values in the page's controls (also the
    // command 1221, after the colour page restored the defaults).
    void LoadControls();
    // Numeric edits out of their range, or not numbers, get their default.
    void ValidateNumbers();

    // Run after OK saved the values (the program restarts a running page
    // turn with the new period).
    static std::function<void()>& AfterSave();

private:
    void ReadControl(EnvOptionItem& item, CWnd& control);
};

