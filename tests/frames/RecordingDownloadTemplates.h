// Download templates that record what the frames hand them, installed as
// the lookup for the life of the object.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/DownloadTemplates.h"

// Each override stores its arguments and does nothing else. A vector keeps the order of calls of
// its own kind, but the order between kinds, such as a start before a queue, is not recorded.
class RecordingTemplate : public IDownloadTemplate {
public:
    void QueueRequest(TemplateBlock block, int option) override { queued.emplace_back(std::move(block), option); }
    void SaveRequestCopy(const TemplateBlock& block) override { saved.push_back(block); }
    void PackAndQueue(TemplateBlockList requests, int option) override { packed.emplace_back(std::move(requests), option); }
    void StartSend(int mode) override { starts.push_back(mode); }
    void SetServerListFile(const CString& name) override { serverListFiles.emplace_back(name.GetString()); }
    void Reset() override { ++resets; }

    std::vector<std::pair<TemplateBlock, int>> queued;
    std::vector<TemplateBlock> saved;
    std::vector<std::pair<TemplateBlockList, int>> packed;
    std::vector<int> starts;
    std::vector<std::string> serverListFiles;
    int resets = 0;
};

class RecordingTemplates {
public:
    RecordingTemplates() {
        // The stored lambda captures this, so the object has to stay at one address; that is why
        // copying is deleted. The unnamed third argument is ignored, so lookups that differ only
        // in it share one template.
        DownloadTemplateLookupSlot() = [this](int serverClass, int slot, int) -> IDownloadTemplate* {
            // The first lookup of a pair inserts a null entry that is filled next. Later lookups
            // return the same object, so the map's size is the number of distinct pairs asked for.
            std::unique_ptr<RecordingTemplate>& entry = templates[{serverClass, slot}];
            if (!entry) entry = std::make_unique<RecordingTemplate>();
            return entry.get();
        };
    }
    // The slot becomes empty; a lookup installed earlier is not put back.
    ~RecordingTemplates() { DownloadTemplateLookupSlot() = nullptr; }
    RecordingTemplates(const RecordingTemplates&) = delete;
    RecordingTemplates& operator=(const RecordingTemplates&) = delete;

    // The template of (class, slot) when one was asked for, else null.
    RecordingTemplate* Find(int serverClass, int slot) {
        // Uses find because operator[] would insert a null entry and change the size that tests
        // check.
        auto it = templates.find({serverClass, slot});
        return it == templates.end() ? nullptr : it->second.get();
    }

    std::map<std::pair<int, int>, std::unique_ptr<RecordingTemplate>> templates;
};
