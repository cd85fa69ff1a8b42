// 通讯设置: adds, edits and deletes the server records of Communication.ini
// (name, address, port). The fields are checked before a record changes
// (ServerRecordBook::Check); 确定 writes the file once, 取消 leaves it as
// it was.
#pragma once

#include "platform/ui/Dialog.h"
#include "plugins/Recv/ServerRecordBook.h"

class CListBox;

class ServerSettingsDialog : public CDialog {
public:
    enum : UINT {
        IDC_SERVERS = 4100,
        IDC_NAME,
        IDC_ADDRESS,
        IDC_PORT,
        IDC_ADD,
        IDC_MODIFY,
        IDC_DELETE,
    };

    ServerSettingsDialog(const CString& iniPath, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    ServerRecordBook& Book() { return m_book; }

private:
    void Fill(int select);
    void ShowSelected();
    // The fields checked for the record at index (-1: a new one); false,
    // told, with the focus on the field to mend.
    bool ReadFields(int index, CString& name, CString& address, int& port);
    void AddServer();
    void ModifyServer();
    void DeleteServer();
    void Refuse(const CString& text, UINT field);
    CListBox* List();

    DialogTemplate m_template;
    ServerRecordBook m_book;
};
