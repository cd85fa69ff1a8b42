/*
 * Passes information answers to the plug-in for decoding and keeps the single handler that opens
 * information content. ReadInfoAnswerGroups copies the packet into a block, calls the plug-in and
 * turns the block it gets back into groups. ShowInfoContent forwards a request to whatever handler
 * SetInfoContentHandler stored last.
 */
#include "app/InfoService.h"

#include <cstring>

#include "app/OutDataDll.h"

COutDataDll& GetInfoDll() {
    static COutDataDll library("infoDll.dll");
    return library;
}

bool ReadInfoAnswerGroups(const BYTE* answer, int length, std::vector<InfoItemGroup>* groups) {
    if (!answer || length <= 0 || !groups) return false;
    // The plug-in reads its own copy of the packet.
    OutDataBlock input;
    input.Resize(length);
    if (!input.IsValid()) return false;
    std::memcpy(input.m_pData, answer, static_cast<size_t>(length));
    // Cleared only once the copy has succeeded, so a false return leaves the caller's list as it
    // was.
    groups->clear();
    OutDataBlock output;
    OutDataBlock* holder = &output;
    GetInfoDll().GetOutData(&input, &holder, kInfoReadAnswer);
    // The call received the address of holder, so the pointer is tested again before use instead
    // of reading output directly.
    if (holder && holder->IsValid()) ReadInfoItemGroups(holder->m_pData, holder->m_nSize, groups);
    return true;
}

namespace {
// Returns a reference so that SetInfoContentHandler can assign to the one stored pointer.
InfoContentHandler& ContentHandler() {
    static InfoContentHandler handler = nullptr;
    return handler;
}
}  // namespace

InfoContentHandler SetInfoContentHandler(InfoContentHandler handler) {
    InfoContentHandler old = ContentHandler();
    ContentHandler() = handler;
    return old;
}

int ShowInfoContent(const InfoContentRequest& request) {
    InfoContentHandler handler = ContentHandler();
    return handler ? handler(request) : 0;
}
