// The main frame's side of the index status window (IIndexStatusHost):
// the connection manager's state and menu, the active page frame's
// commands, the ticker requests and the ticker settings dialog.
#pragma once

#include <functional>

#include "bars/IndexStatusHost.h"

class IndexStatusHost : public IIndexStatusHost {
public:
    int CountConnected(int* configured) override;
    CString ConnectionStatusText() override;
    bool HasActiveChildFrame() override;
    void BuildConnectionMenu(CMenu& menu) override;
    UINT TrackPopupMenu(CMenu& menu, POINT screen) override;
    void OnConnectionCommand(UINT id, const CString& text) override;
    void SendChildCommand(UINT command) override;
    void ShowInformationList() override;
    bool RequestTickers() override;
    bool RunTickerSettings(CWnd* owner, int* seconds, int* showThird, int* showFourth) override;
    WORD ActivePageMarket() override;
    void OnActiveMarketChanged() override;
    void RepositionBars() override;
    bool IsClosing() override;

    // The ticker settings dialog and the information list, installed by
    // the composition root (tests script them); without them the dialog is
    // cancelled and no list shows.
    static std::function<bool(int* seconds, int* showThird, int* showFourth)>& TickerSettingsDialog();
    static std::function<void()>& InformationList();
};

IndexStatusHost& GetIndexStatusHost();
