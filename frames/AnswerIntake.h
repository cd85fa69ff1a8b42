// The frame's intake of complete answers: it finishes the login wait dialog,
// checks the answer type, inflates compressed answers, splits multi-answers
// and routes each answer to the connection orders, login answers, server
// notices, the dispatcher and the windows. A file answer is taken only from
// a link that may deliver it (comm/LinkAsks.h): a pushed file that a server
// sends on each of its links is handled once.
//
// The routes are virtual so that the child frame supplies them; the
// defaults reach the process-wide connection manager and the send path.
// GUI thread only.
#pragma once

#include "app/PacketRecords.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr WORD kMultiAnswerType = 0x8FFE;
constexpr WORD kReconnectOrderType = 0x0206;
constexpr WORD kStatusTickerAnswerType = 0x0A02;
// Multi-answers nested deeper than this are dropped.
constexpr int kMaxMultiAnswerDepth = 8;

// Whether code is one of the server type codes 258, 263 to 267.
bool IsServerTypeCode(int code);

class CAnswerIntake {
public:
    virtual ~CAnswerIntake() = default;

    // Handles one data event; only complete packets (flag 4) are taken.
    // The record comes back with its data pointer and lengths as given.
    void OnDataEvent(CommNotify* record);

protected:
    // The server name of the connection of the handle; false when unknown.
    virtual bool ConnectionName(DWORD handle, CString& name);
    // A pending unconnected channel's class (its flag consumed), else -1.
    virtual int TakePendingClass();
    virtual void StartReconnectTimer(int serverType);
    virtual bool IsLocalChannel(const CommNotify* record);
    // Whether the answer came on the link of the server the trader logged
    // in to (the quote class's connection), or on no link at all (handle
    // 0: the program's own answers): such a link takes pushed files.
    virtual bool IsLoginLink(const CommNotify* record);

    virtual int OnServerNotice(const BYTE* answer, int length, const CommNotify* record);
    virtual int OnLoginAnswer(CommNotify* record);
    virtual void DispatchServerAnswer(const CommNotify* record, int received, DWORD handle);
    virtual void ForwardToLocalChannel(const BYTE* answer, int length);
    // The file name of a stored configuration-file answer (type 1285).
    virtual void OnFileAnswerStored(const CString& fileName);
    virtual void ForwardAnswer(const CommNotify* record);

private:
    void Intake(CommNotify* record, int depth);
    void CloseLoginWaitDialog(const CommNotify* record, WORD type);
    void Route(CommNotify* record, const BYTE* answer, int length, int depth);
    void SplitMultiAnswer(const CommNotify* record, const BYTE* answer, int length, int depth);
};
