// ServerListRotator: walks the servers of a server-list file of the Setting
// folder ([TCP/IP] "Address<i>", "Port<i>", the current one in "默认项").
// A side connection that must reach one of several servers asks for the
// current one and moves on when a connect fails. For userCheckAddr.cfg an
// index the trader's file leaves empty is taken from the list the server's
// login text gave (LoginSettings.ini); the trader's servers always win.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class ServerListRotator {
public:
    explicit ServerListRotator(CString fileName) : m_fileName(std::move(fileName)) {}

    // The current server: its address and port, and the index written back
    // as the file's default. False (the index back at 1) when the file has
    // no server at the index.
    bool GetCurrentServer(CString& address, int& port);
    // Moves to the next server (nothing before the first read).
    void NextServer();

    int Index() const { return m_index; }
    const CString& FileName() const { return m_fileName; }

private:
    CString FilePath() const;

    CString m_fileName;
    int m_index = -1;
};
