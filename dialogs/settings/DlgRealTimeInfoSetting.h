// The settings page "实时解盘设置" (10161): which categories of the real-time
// commentary are shown, or the commentary off. The categories are the keys
// of the sections "实时解盘-<class>" of the server's login settings
// (CommentarySettingsPath); OK writes the
// unchecked ids to [UserData] 实时解盘 of the main profile and the switch
// [UserData] RealtimeInfoOpen.
#pragma once

#include "controls/NuvListCtrlBase.h"
#include "dialogs/settings/VqPropertyPageBase.h"

class CDlgRealTimeInfoSetting : public CVqPropertyPageBase {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 10161, IDC_LIST = 1002, IDC_QUIET = 10319 };

    explicit CDlgRealTimeInfoSetting(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CNuvListCtrlBase& List() { return m_list; }
    // Whether the commentary of the category shows: not in the hidden list.
    static BOOL IsCategoryShown(int id);

private:
    void OnQuietClicked();

    CNuvListCtrlBase m_list;
};
