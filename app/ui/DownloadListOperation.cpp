/*
 * Builds the list record like a set of fixed slots: the constructor registers the texts and the
 * pair list once, and SetTexts and AddPair later change what the handles lead to, not the handles.
 */
#include "app/ui/DownloadListOperation.h"

#include "platform/HandleRegistry.h"

DownloadListOperation::DownloadListOperation() {
    DownloadOperation& op = m_record.operation;
    uint32_t* slots[4] = {&op.target, &op.downloadFolder, &op.programFolder, &op.downloadFolder2};
    for (size_t i = 0; i < m_texts.size(); ++i) *slots[i] = handles::Register(&m_texts[i]);
    m_record.pairList = handles::Register(&m_pairs);
    op.operation = kDownloadList;
}

DownloadListOperation::~DownloadListOperation() {
    const DownloadOperation& op = m_record.operation;
    // The handles go before the members they stand for, which are destroyed after this body.
    for (uint32_t handle : {m_record.pairList, op.downloadFolder2, op.programFolder, op.downloadFolder, op.target})
        handles::Release(handle);
}

void DownloadListOperation::SetTexts(const char* url, const char* second, const char* third, const char* fourth) {
    const char* texts[4] = {url, second, third, fourth};
    for (size_t i = 0; i < m_texts.size(); ++i) m_texts[i] = texts[i] ? texts[i] : "";
}

void DownloadListOperation::AddPair(const char* name, const char* url) {
    // Each pair is allocated on its own, so its address holds when the list grows.
    auto pair = std::make_unique<NameUrlPair>();
    pair->name = name ? name : "";
    pair->url = url ? url : "";
    m_pairs.push_back(std::move(pair));
}
