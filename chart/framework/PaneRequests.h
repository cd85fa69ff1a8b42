// CPaneRequests: the requests one pane (a page, a chart region, a grid, a
// dialog) sent, and the rule by which the pane takes answers. Every reader
// of answers asks it; none compares serials itself.
//
// The rule:
// - Pushes (type 0x0A00 to 0x0AFF) are taken, as they belong to everyone.
// - The pane notes each packet it sends: its type, its index byte (the
//   program-wide serial of that sending) and its stock (the code at 8). A
//   later packet of the same type and stock supersedes the earlier one.
// - An answer is taken when its type and stock name a noted packet and its
//   index byte is that packet's serial: the pane's latest request for that
//   kind of data and that stock, whatever other panes asked since. An
//   answer to a superseded request is dropped.
// - An answer of another type than the one asked (a server may answer a
//   request with a related type) is taken when the pane's latest packet for
//   that stock went out with the answer's serial; an answer that names no
//   stock, when the pane's latest packet of its type did. A packet that
//   names no stock (a list) takes the answers of its type that carry its
//   serial, whatever stock they name.
// - A request whose answers come in several types and name any stock (an
//   information request answered by index, list and text answers) is
//   noted as such (NoteAnyAnswer): every answer that carries its serial is
//   taken while it is the pane's latest request of that sort.
// - A pane that noted nothing yet (it asks by a road that does not note)
//   takes, as before, the answers that carry the newest serial anybody
//   issued.
// Serials are compared as bytes, so a serial that wrapped past 127 to -128
// still matches its answers. At most kMaxNoted packets are kept; the oldest
// noted goes first.
//
// Asking again: a pane that gave an ask-again action takes part in two
// rounds. When a noted request has had no answer for kAnswerBoundMs, the
// sweep (AskOverdueAgain, run by the main frame's timer while a server link
// is open) writes a run-log
// line and runs the action once; the requests it sends are not asked again
// when they go unanswered too. After a reconnect AskShownAgain runs the
// action of every shown pane. Panes that share a group (the page frame that
// sends for all of them) ask once per round. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/RequestHeader.h"
#include "platform/WinTypes.h"

struct CommNotify;

class CPaneRequests {
public:
    static constexpr size_t kMaxNoted = 128;
    static constexpr uint64_t kAnswerBoundMs = 6000;

    CPaneRequests() = default;
    ~CPaneRequests();
    // A copy is a new pane: it has noted nothing and asks nothing again.
    CPaneRequests(const CPaneRequests&) {}
    CPaneRequests& operator=(const CPaneRequests&) { return *this; }

    // Notes a packet as sent now; packets shorter than the 20-byte head,
    // pushes and multi-request packets are not noted.
    void Note(const void* packet, size_t length);
    void Note(const std::vector<BYTE>& packet) { Note(packet.data(), packet.size()); }
    // Notes packets[from..] (the ones a builder appended to a shared list).
    void NoteFrom(const std::vector<std::vector<BYTE>>& packets, size_t from);
    // Notes what a builder made: the packet it returns and what it appended.
    void NoteBuilt(const std::vector<BYTE>& packet, const std::vector<std::vector<BYTE>>& packets, size_t from) {
        Note(packet);
        NoteFrom(packets, from);
    }
    // Notes a request whose answers may be of any type and name any stock;
    // it replaces the pane's earlier request of that sort.
    void NoteAnyAnswer(int serial) { m_anyAnswerSerial = static_cast<uint8_t>(serial); }
    void NoteAnyAnswer(const std::vector<BYTE>& packet) {
        if (packet.size() > 2) NoteAnyAnswer(packet[2]);
    }
    // Forgets every noted packet (a pane that changed what it shows).
    void Forget();

    // The key the pane writes at byte 4 of its packets: the send road
    // (RequestQuoteData) notes each packet it sends for the pane its key
    // names. 0 takes the key back.
    void SetOwnerKey(uint32_t key);
    static CPaneRequests* OwnerOfKey(uint32_t key);

    // The rule; answer is at least the 20-byte head or it is not taken.
    bool Takes(const void* answer, size_t length);
    bool Takes(const CommNotify* notify);

    // The action that asks again for what the pane shows, the group it
    // asks with, read at each round (empty or null: alone), and whether the
    // pane is shown now (empty: always). Giving an action enrols the pane in
    // both rounds; an empty action takes it out.
    void SetAskAgain(std::function<const void*()> group, std::function<void()> action,
                     std::function<bool()> shown = {});

    // Whether a noted request has waited kAnswerBoundMs without an answer
    // and was not yet asked again.
    bool IsOverdue(uint64_t now) const;
    size_t NotedCount() const { return m_noted.size(); }

    // The sweep: every shown pane with an overdue request asks once more.
    // Returns the number of actions run.
    static int AskOverdueAgain(uint64_t now);
    // After a reconnect: every shown pane asks again. Returns the number of
    // actions run.
    static int AskShownAgain();

private:
    struct Noted {
        uint16_t type = 0;
        StockCode code{};
        uint8_t serial = 0;
        uint64_t sentAt = 0;
        bool answered = false;
        bool askedAgain = false;  // sent by a sweep, or its missing answer was asked again
    };

    Noted* Find(uint16_t type, const StockCode& code);
    void Enrol();
    void Leave();
    static int RunActions(const std::vector<CPaneRequests*>& panes, bool again);

    std::vector<Noted> m_noted;  // in the order noted
    std::optional<uint8_t> m_anyAnswerSerial;  // the latest NoteAnyAnswer request's
    std::function<const void*()> m_group;
    std::function<void()> m_askAgain;
    std::function<bool()> m_shown;
    bool m_enrolled = false;
    uint32_t m_ownerKey = 0;
};
