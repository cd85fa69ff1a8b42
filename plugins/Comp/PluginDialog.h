// CPluginDialog: the base of the formula plug-in's modal windows. Every open
// one is known, so that closing the plug-in ends them all (the plug-in's
// code goes when the program releases it). They draw with the program's
// control colours (CControlColors).
#pragma once

#include "platform/ui/Dialog.h"

class CPluginDialog : public CDialog {
public:
    CPluginDialog() = default;
    ~CPluginDialog() override;
    BOOL OnInitDialog() override;
    // The program's control colours, once it handed them over.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    // Ends every open window of the plug-in with 取消.
    static void CloseAll();
    static int OpenCount();
};
