// DownloadListOperation: a download plug-in operation (code 4) over a list
// of name and address pairs that it owns. The record handed to the plug-in
// is a DownloadOperation followed by the handle of the pair list; its texts
// are handles of the CString objects this operation keeps, released with it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/ui/PluginRecords.h"
#include "platform/CString.h"

struct NameUrlPair {
    CString name;
    CString url;
};

#pragma pack(push, 1)
struct DownloadListRecord {
    DownloadOperation operation;
    uint32_t pairList;  // handle of the operation's std::vector<std::unique_ptr<NameUrlPair>>
};
static_assert(sizeof(DownloadListRecord) == 40);
#pragma pack(pop)

constexpr uint32_t kDownloadList = 4;

class DownloadListOperation {
public:
    DownloadListOperation();
    ~DownloadListOperation();
    DownloadListOperation(const DownloadListOperation&) = delete;
    DownloadListOperation& operator=(const DownloadListOperation&) = delete;

    // The four texts of the record: the address, the second text, the
    // program folder and the fourth text.
    void SetTexts(const char* url, const char* second, const char* third, const char* fourth);
    void AddPair(const char* name, const char* url);
    const std::vector<std::unique_ptr<NameUrlPair>>& GetPairs() const { return m_pairs; }
    DownloadListRecord* GetRecord() { return &m_record; }

private:
    std::array<CString, 4> m_texts;
    std::vector<std::unique_ptr<NameUrlPair>> m_pairs;  // destroyed before the texts
    DownloadListRecord m_record{};
};
