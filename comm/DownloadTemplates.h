// Download templates as the frames reach them. A template is a side
// connection to one server class, known by (class, slot), that carries bulk
// requests beside the main connection: it connects, sends its queued blocks
// and an end marker, and hands every answer to the main frame so that the
// answers take the ordinary road. The windows behind them live above the
// frames; the composition root installs the lookup. Without one there is no
// template and callers send by the main connection or not at all.
//
// GUI thread only: a worker reaches a template by SendMessage.
#pragma once

#include <functional>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

using TemplateBlock = std::vector<BYTE>;
using TemplateBlockList = std::vector<TemplateBlock>;

class IDownloadTemplate {
public:
    virtual ~IDownloadTemplate() = default;
    // Appends a block to the pending list and keeps the option value for
    // the connection; starts nothing.
    virtual void QueueRequest(TemplateBlock block, int option) = 0;
    // Keeps a copy that StartSend(1) sends again.
    virtual void SaveRequestCopy(const TemplateBlock& block) = 0;
    // Packs the requests into one block, queues it and starts sending; an
    // empty list does nothing.
    virtual void PackAndQueue(TemplateBlockList requests, int option) = 0;
    // 1: drops the connection after 300 ms and, with saved copies, sends
    // them again; then (re)arms the send in one second.
    virtual void StartSend(int mode) = 0;
    // A server-list file of the Setting folder to connect through (the
    // first one set stays).
    virtual void SetServerListFile(const CString& name) = 0;
    // Disconnects and forgets every pending and saved block.
    virtual void Reset() = 0;
    // A tag a caller may keep on the template; the template does not read it.
    int m_callerTag = 0;
};

// (class, slot, idle interval in ms) -> the template, made on first use;
// an existing template keeps its interval. Null: none could be made.
using DownloadTemplateLookup = std::function<IDownloadTemplate*(int serverClass, int slot, int idleMs)>;
DownloadTemplateLookup& DownloadTemplateLookupSlot();
IDownloadTemplate* GetDownloadTemplate(int serverClass, int slot, int idleMs = 0);

// After a login of the quotes server (type 258): slots 1 to 6 of class 1
// resend what they keep.
void RestartQuoteTemplates(DWORD serverType);
