// DownloadJob: a job of named addresses for the download plug-in, which
// fetches each item into the save folder and reports with the job's notify
// message to the main window. The record handed to the plug-in is a
// DownloadOperation followed by the handle of the item list; its texts are
// handles of the CString objects the job keeps, released with it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/ui/PluginRecords.h"
#include "platform/CString.h"

class CDownloadDll;

struct DownloadJobItem {
    CString name;
    CString url;
};

#pragma pack(push, 1)
struct DownloadJobRecord {
    DownloadOperation operation;
    uint32_t items;  // handle of the job's std::vector<DownloadJobItem>
};
static_assert(sizeof(DownloadJobRecord) == 40);
#pragma pack(pop)

class DownloadJob {
public:
    DownloadJob(uint32_t kind, UINT notifyMessage);
    ~DownloadJob();
    DownloadJob(const DownloadJob&) = delete;
    DownloadJob& operator=(const DownloadJob&) = delete;

    void AddItem(const char* name, const char* url);
    const std::vector<DownloadJobItem>& Items() const { return m_items; }
    // The base address, the save folder (twice) and the program folder.
    void SetTexts(const char* baseUrl, const char* saveFolder, const char* programFolder);
    const CString& BaseUrl() const { return m_texts[0]; }
    DownloadJobRecord* Record() { return &m_record; }

private:
    std::array<CString, 4> m_texts;
    std::vector<DownloadJobItem> m_items;
    DownloadJobRecord m_record{};
};

// Fills the job's fetch fields (1, the base address, DownloadDataTemp, the
// main window, 1, the program folder, DownloadDataTemp) and hands it to
// the download plug-in: the given wrapper, else the program's one. The
// plug-in's answer; 0 when it is missing.
int SubmitDownloadJob(DownloadJob& job, const char* baseUrl, CDownloadDll* wrapper = nullptr);
