// CServerAddressList: walks the numbered addresses of a settings file's
// "TCP/IP" section ("Address<i>", "Port<i>"), remembering the one that
// worked under "默认项".
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CServerAddressList {
public:
    // fileName: a file in the Setting folder.
    explicit CServerAddressList(const char* fileName) : m_fileName(fileName ? fileName : "") {}
    // The current address and port; FALSE (and the index back at 1) when
    // there is none.
    BOOL GetCurrent(CString& address, int& port);
    void Next() {
        if (m_index != -1) ++m_index;
    }
    int Index() const { return m_index; }

private:
    int m_index = -1;
    CString m_fileName;
};
