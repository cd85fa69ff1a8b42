// 连接主站: the servers of one class with name, address and port; the
// trader picks one, enters the user name and password it logs in with and
// ticks 自动连接 (the site block's connect-at-start byte). 连接 makes the
// chosen server the class's current server and writes Communication.ini;
// 取消 changes nothing. 通讯设置... edits the list in between.
#pragma once

#include "platform/ui/Dialog.h"
#include "plugins/Recv/ServerRecordBook.h"

class CListBox;

class ConnectDialog : public CDialog {
public:
    enum : UINT {
        IDC_SERVERS = 4000,
        IDC_USER,
        IDC_PASSWORD,
        IDC_AUTO_CONNECT,
        IDC_SETTINGS,
    };

    ConnectDialog(const CString& iniPath, int serverClass, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The record connected to, after 连接.
    const CommSettings& Chosen() const { return m_chosen; }

private:
    void Fill(const CString& select);
    void ShowLogin();
    void KeepLogin();
    void OpenSettings();
    CListBox* List();

    DialogTemplate m_template;
    CString m_iniPath;
    int m_serverClass;
    ServerRecordBook m_book;
    int m_shown = -1;  // the record whose login the fields show
    CommSettings m_chosen{};
};
