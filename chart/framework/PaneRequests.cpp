/*
 * Matches incoming answers to the requests a pane has sent and repeats requests that stay
 * unanswered. Sent packets are recorded by type, stock and serial; an arriving answer is checked
 * against those records and marks the one it satisfies. Two program-wide registries hold raw pane
 * pointers, one for asking again and one for finding a pane by its packet key, and a pane leaves
 * both when it is destroyed. The two asking rounds pick their panes first and then run the actions
 * through one shared routine, because an action may change the registry.
 */
#include "chart/framework/PaneRequests.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/RunLog.h"
#include "platform/CString.h"
#include "platform/Time.h"

namespace {

constexpr size_t kHeadSize = 20;
constexpr uint16_t kMultiRequest = 0x8FFE;

// Every pane with an ask-again action, in the order enrolled.
std::vector<CPaneRequests*>& Enrolled() {
    static std::vector<CPaneRequests*> panes;
    return panes;
}

// The panes named by the keys of their packets.
std::unordered_map<uint32_t, CPaneRequests*>& Owners() {
    static std::unordered_map<uint32_t, CPaneRequests*> owners;
    return owners;
}

// Set while the sweep's actions run: what they send is not asked again.
bool g_askingAgain = false;

// The high byte alone decides: 0x0A0A masked with 0xFF00 gives 0x0A00 and is a push, while 0x0B0A
// gives 0x0B00 and is not.
bool IsPush(uint16_t type) { return (type & 0xFF00) == 0x0A00; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The code as the answers compare it: market and the characters up to the
// first zero, in lower case.
StockCode Normal(const BYTE* at) {
    // Bytes after the first zero are cleared because codes are later compared as raw memory;
    // leftovers behind the terminator would make equal codes differ.
    StockCode code;
    std::memcpy(&code, at, sizeof code);
    bool ended = false;
    for (char& c : code.m_szCode) {
        if (c == 0) ended = true;
        c = ended ? 0 : Lower(c);
    }
    return code;
}

bool SameCode(const StockCode& a, const StockCode& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Both registries hold plain pointers, so the pane must leave them here or later lookups would
// reach a destroyed object.
CPaneRequests::~CPaneRequests() {
    Leave();
    SetOwnerKey(0);
}

void CPaneRequests::SetOwnerKey(uint32_t key) {
    if (m_ownerKey) {
        const auto it = Owners().find(m_ownerKey);
        // Another pane may have taken the same key since, and its entry must survive.
        if (it != Owners().end() && it->second == this) Owners().erase(it);
    }
    m_ownerKey = key;
    if (key) Owners()[key] = this;
}

CPaneRequests* CPaneRequests::OwnerOfKey(uint32_t key) {
    if (!key) return nullptr;
    const auto it = Owners().find(key);
    return it == Owners().end() ? nullptr : it->second;
}

// Records the packet from its head: type at byte 0, serial at byte 2, stock code at byte 8. The
// new record goes to the end, so the list stays ordered from oldest to newest, which the searches
// for the latest request in Takes rely on.
void CPaneRequests::Note(const void* packet, size_t length) {
    if (!packet || length < kHeadSize) return;
    const auto* bytes = static_cast<const BYTE*>(packet);
    uint16_t type = 0;
    std::memcpy(&type, bytes, sizeof type);
    if (IsPush(type) || type == kMultiRequest) return;
    const StockCode code = Normal(bytes + 8);
    Noted fresh;
    fresh.type = type;
    fresh.code = code;
    fresh.serial = bytes[2];
    fresh.sentAt = GetTickCount64();
    // A request sent from within a sweep starts out as already asked again, which keeps IsOverdue
    // from ever reporting it.
    fresh.askedAgain = g_askingAgain;
    // Removing the earlier record keeps at most one per type and stock, so Find has a single
    // possible match. It also happens before the size check, so replacing a record in a full list
    // pushes out no other.
    if (Noted* earlier = Find(type, code)) m_noted.erase(m_noted.begin() + (earlier - m_noted.data()));
    if (m_noted.size() >= kMaxNoted) m_noted.erase(m_noted.begin());
    m_noted.push_back(fresh);
}

void CPaneRequests::NoteFrom(const std::vector<std::vector<BYTE>>& packets, size_t from) {
    for (size_t i = from; i < packets.size(); ++i) Note(packets[i]);
}

void CPaneRequests::Forget() {
    m_noted.clear();
    m_anyAnswerSerial.reset();
}

// The tests run from the most specific match to the loosest, and the first that applies decides.
// Accepting an answer through a noted record also marks it answered, which stops the sweep from
// repeating that request.
bool CPaneRequests::Takes(const void* answer, size_t length) {
    if (!answer || length < kHeadSize) return false;
    const auto* bytes = static_cast<const BYTE*>(answer);
    uint16_t type = 0;
    std::memcpy(&type, bytes, sizeof type);
    if (IsPush(type)) return true;
    const uint8_t serial = bytes[2];
    if (m_anyAnswerSerial && *m_anyAnswerSerial == serial) return true;
    // With nothing noted, the newest serial counts only if no any-answer request is set; otherwise
    // a mismatch with that request's serial is final.
    if (m_noted.empty()) return !m_anyAnswerSerial && serial == static_cast<uint8_t>(NextRequestSerial(0));
    const StockCode code = Normal(bytes + 8);
    if (Noted* noted = Find(type, code)) {
        // A wrong serial for an exact type and stock match ends the search, so a superseded answer
        // cannot slip through the looser rules below.
        if (noted->serial != serial) return false;
        noted->answered = true;
        return true;
    }
    // A request of a list names no stock, and its answers may name any:
    // they belong to the pane's latest list request of their type.
    if (Noted* list = Find(type, StockCode{}); list && list->serial == serial) {
        list->answered = true;
        return true;
    }
    if (code.m_wMarket == 0 && code.m_szCode[0] == 0) {
        // An answer that names no stock: the pane's latest request of its type.
        Noted* latest = nullptr;
        // The loop runs to the end on purpose: the last match is the most recently noted one.
        for (Noted& n : m_noted)
            if (n.type == type) latest = &n;
        if (latest && latest->serial == serial) {
            latest->answered = true;
            return true;
        }
    }
    // Another type than asked: the pane's latest request for the stock.
    Noted* latest = nullptr;
    for (Noted& n : m_noted)
        if (SameCode(n.code, code)) latest = &n;
    if (!latest || latest->serial != serial) return false;
    // One sending may carry several packets with the same serial for this stock, so all of them
    // count as answered.
    for (Noted& n : m_noted)
        if (n.serial == serial && SameCode(n.code, code)) n.answered = true;
    return true;
}

bool CPaneRequests::Takes(const CommNotify* notify) {
    if (!notify || !notify->m_pData) return false;
    return Takes(notify->m_pData, notify->m_dwTotal);
}

CPaneRequests::Noted* CPaneRequests::Find(uint16_t type, const StockCode& code) {
    for (Noted& n : m_noted)
        if (n.type == type && SameCode(n.code, code)) return &n;
    return nullptr;
}

void CPaneRequests::SetAskAgain(std::function<const void*()> group, std::function<void()> action,
                                std::function<bool()> shown) {
    m_group = group;
    m_askAgain = std::move(action);
    m_shown = std::move(shown);
    if (m_askAgain) Enrol();
    else Leave();
}

bool CPaneRequests::IsOverdue(uint64_t now) const {
    // The check that now is not before the sending time keeps the unsigned subtraction from
    // wrapping to a huge wait. A request noted at 10000 is not overdue at 15999 but is at 16000.
    return std::any_of(m_noted.begin(), m_noted.end(), [now](const Noted& n) {
        return !n.answered && !n.askedAgain && now >= n.sentAt && now - n.sentAt >= kAnswerBoundMs;
    });
}

void CPaneRequests::Enrol() {
    if (m_enrolled) return;
    Enrolled().push_back(this);
    m_enrolled = true;
}

void CPaneRequests::Leave() {
    if (!m_enrolled) return;
    auto& panes = Enrolled();
    panes.erase(std::remove(panes.begin(), panes.end(), this), panes.end());
    m_enrolled = false;
}

// All overdue records are marked before any action runs, so a request is repeated at most once
// even if its action sends nothing.
int CPaneRequests::AskOverdueAgain(uint64_t now) {
    std::vector<CPaneRequests*> overdue;
    for (CPaneRequests* pane : Enrolled()) {
        if (!pane->IsOverdue(now) || (pane->m_shown && !pane->m_shown())) continue;
        for (Noted& n : pane->m_noted) {
            if (n.answered || n.askedAgain || now < n.sentAt || now - n.sentAt < kAnswerBoundMs) continue;
            n.askedAgain = true;
            AppendRunLog(CString::Formatted("request 0x%04X of %.6s (serial %d) unanswered for %llu ms: asked again",
                                            n.type, n.code.m_szCode, static_cast<int>(static_cast<int8_t>(n.serial)),
                                            static_cast<unsigned long long>(now - n.sentAt))
                             .GetString());
        }
        overdue.push_back(pane);
    }
    return RunActions(overdue, true);
}

int CPaneRequests::AskShownAgain() {
    std::vector<CPaneRequests*> shown;
    for (CPaneRequests* pane : Enrolled())
        if (!pane->m_shown || pane->m_shown()) shown.push_back(pane);
    return RunActions(shown, false);
}

// Runs each pane's action once per group. An action may make or destroy
// panes, so each pane is looked up again before its turn.
int CPaneRequests::RunActions(const std::vector<CPaneRequests*>& panes, bool again) {
    // Serves both rounds; the flag tells Note whether the packets sent meanwhile count as repeats.
    std::set<const void*> groupsAsked;
    int actions = 0;
    for (CPaneRequests* pane : panes) {
        const auto& now = Enrolled();
        // Only the address is compared here, so a pane destroyed by an earlier action is skipped
        // without being touched.
        if (std::find(now.begin(), now.end(), pane) == now.end()) continue;
        const void* group = pane->m_group ? pane->m_group() : nullptr;
        // A null group never enters the set, so panes without a group each run their own action.
        if (group && !groupsAsked.insert(group).second) continue;
        // The copy keeps the callable alive if the action replaces it or destroys its pane.
        const std::function<void()> action = pane->m_askAgain;
        const bool before = g_askingAgain;
        // The previous value is put back afterwards, so a round started from within an action
        // leaves the outer round's setting intact.
        g_askingAgain = again;
        action();
        g_askingAgain = before;
        ++actions;
    }
    return actions;
}
