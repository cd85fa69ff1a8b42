/*
 * Keeps the compile messages of the calling thread in a thread-local list that owns its records,
 * so adding, counting, reading and clearing need no lock and leave the lists of other threads
 * alone.
 */
#include "formula/CompileMessage.h"

#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<CompileMessage>>& Messages() {
    thread_local std::vector<std::unique_ptr<CompileMessage>> messages;
    return messages;
}
}  // namespace

void AddCompileMessage(CompileMessage* message) {
    if (message) Messages().emplace_back(message);
}

void AddCompileMessage(int code, int start, int end, const char* text1, const char* text2) {
    auto* message = new CompileMessage;
    message->m_nCode = code;
    message->m_nStart = start;
    message->m_nEnd = end;
    if (text1) message->m_strText1 = text1;
    if (text2) message->m_strText2 = text2;
    AddCompileMessage(message);
}

void ClearCompileMessages() { Messages().clear(); }
int GetCompileMessageCount() { return static_cast<int>(Messages().size()); }
bool HasCompileMessages() { return !Messages().empty(); }

// An index outside the list gives null; the list keeps the record, so the pointer is dead after
// ClearCompileMessages.
const CompileMessage* GetCompileMessageAt(int i) {
    auto& messages = Messages();
    return (i >= 0 && i < static_cast<int>(messages.size())) ? messages[static_cast<size_t>(i)].get() : nullptr;
}
