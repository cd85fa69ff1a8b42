// The rule by which panes take the answers to their own requests, and the
// rounds in which they ask again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/RequestSerial.h"
#include "chart/framework/PaneRequests.h"
#include "platform/Time.h"

namespace {

// Checks which pane claims an answer, by building 28-byte packets by hand and passing them to Note
// and Takes of CPaneRequests. The interleavings are tables of asks and answers played against two
// panes, where an answer names an ask by its position and so picks up the serial issued to it. The
// later tests give each pane an action for asking again, move a test clock and count what is sent.
// The serial counter and the rounds of asking are shared by all panes, so tests that set the
// serial put it back to 0 and panes must leave the rounds when destroyed.
constexpr WORD kTrend = 0x0301;
constexpr WORD kTicks = 0x0601;
constexpr WORD kQuote = 0x0201;
constexpr WORD kPush = 0x0A01;

// Builds requests and answers alike: the type in bytes 0 and 1, the serial in byte 2, the stock in
// bytes 8 to 15 and again in 20 to 27. The other bytes stay zero.
std::vector<BYTE> Packet(WORD type, int serial, const char* code) {
    std::vector<BYTE> packet(28, 0);
    std::memcpy(packet.data(), &type, 2);
    // Only the low byte is kept, so the serials 128 and -128 give the same packet.
    packet[2] = static_cast<BYTE>(serial);
    const WORD market = code[0] ? 0x1101 : 0;  // no code: a list request names no stock
    std::memcpy(packet.data() + 8, &market, 2);
    // At most six characters fit before byte 16; a shorter code stays padded with zeros.
    std::memcpy(packet.data() + 10, code, std::min<size_t>(std::strlen(code), 6));
    // Copies the finished market and code, so it must come after both.
    std::memcpy(packet.data() + 20, packet.data() + 8, 8);
    return packet;
}

// One step of an interleaving: pane p asks for (type, code), or an answer
// of (type, code) carrying the serial of ask number `ask` arrives and each
// pane says whether it takes it.
struct Step {
    enum Kind { kAsk, kAnswer } kind;
    int pane;  // the asking pane (kAsk)
    WORD type;
    const char* code;
    // Counts the asks of both panes together from 0, without the answers between them.
    int ask = -1;               // kAnswer: whose serial the answer carries (-1: none, a push)
    std::string takenBy = "";  // kAnswer: the panes that take it, e.g. "A", "AB", ""
};

Step Ask(int pane, WORD type, const char* code) { return {Step::kAsk, pane, type, code}; }
Step Answer(WORD type, const char* code, int ask, const char* takenBy) {
    // The pane is -1 because an answer is addressed to nobody: it is offered to both panes.
    return {Step::kAnswer, -1, type, code, ask, takenBy};
}

struct Interleaving {
    const char* name;
    // Where the shared counter stands before the first ask; the wrap case starts at 125 so that
    // its four asks run past 127.
    int firstSerial;
    std::vector<Step> steps;
};

const char* const kA = "600001";
const char* const kB = "600002";

class PaneRequestsInterleaving : public ::testing::TestWithParam<Interleaving> {};

TEST_P(PaneRequestsInterleaving, EachPaneTakesTheAnswersToItsLatestRequests) {
    const Interleaving& c = GetParam();
    SetRequestSerialForTesting(c.firstSerial);
    CPaneRequests panes[2];
    std::vector<int> serials;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        if (step.kind == Step::kAsk) {
            // Each ask appends exactly one serial, whichever pane asks, which is what lets a step
            // refer to it by position.
            serials.push_back(NextRequestSerial(1));
            panes[step.pane].Note(Packet(step.type, serials.back(), step.code));
            continue;
        }
        // An answer to no ask carries 77 instead. The checked at() makes a wrong position in a
        // table throw rather than read past the end.
        const int serial = step.ask >= 0 ? serials.at(static_cast<size_t>(step.ask)) : 77;
        const std::vector<BYTE> answer = Packet(step.type, serial, step.code);
        std::string takers;
        // Both panes see the answer even when the first has taken it, so a double claim shows up
        // as "AB". The letters come in pane order, which the expected strings must follow.
        for (int p = 0; p < 2; ++p)
            if (panes[p].Takes(answer.data(), answer.size())) takers += static_cast<char>('A' + p);
        EXPECT_EQ(takers, step.takenBy) << c.name << ", step " << i;
    }
    SetRequestSerialForTesting(0);
}

// A repeated request replaces the pane's earlier one of the same type and stock, while requests
// differing in either stand side by side. In the last case asks 0 and 2 are both (kTrend, kA) from
// pane A, so the answer to ask 0 is refused and the one to ask 2 taken, while pane B's ask 1 is
// unaffected. The case names become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaneRequestsInterleaving,
    ::testing::Values(
        Interleaving{"TwoPanesAnsweredInTheOrderAsked", 0,
                     {Ask(0, kTrend, kA), Ask(1, kTicks, kB), Answer(kTrend, kA, 0, "A"), Answer(kTicks, kB, 1, "B")}},
        Interleaving{"TwoPanesAnsweredInTheOtherOrder", 0,
                     {Ask(0, kTrend, kA), Ask(1, kTicks, kB), Answer(kTicks, kB, 1, "B"), Answer(kTrend, kA, 0, "A")}},
        Interleaving{"TwoPanesAskTheSameDataOfTheSameStock", 0,
                     {Ask(0, kTrend, kA), Ask(1, kTrend, kA), Answer(kTrend, kA, 1, "B"), Answer(kTrend, kA, 0, "A")}},
        Interleaving{"APaneAskingTwiceTakesOnlyTheSecondAnswer", 0,
                     {Ask(1, kQuote, kB), Ask(0, kTrend, kA), Ask(0, kTrend, kA), Answer(kTrend, kA, 1, ""),
                      Answer(kTrend, kA, 2, "A")}},
        Interleaving{"ThePaneKeepsItsRequestsOfOtherDataAndStocks", 0,
                     {Ask(0, kTrend, kA), Ask(0, kTicks, kA), Ask(0, kTrend, kB), Ask(1, kQuote, kA),
                      Answer(kTrend, kA, 0, "A"), Answer(kTicks, kA, 1, "A"), Answer(kTrend, kB, 2, "A"),
                      Answer(kQuote, kA, 3, "B")}},
        Interleaving{"TheSerialWrapsPast127", 125,
                     {Ask(0, kTrend, kA), Ask(1, kTrend, kB), Ask(0, kTicks, kA), Ask(1, kTicks, kB),
                      Answer(kTicks, kB, 3, "B"), Answer(kTrend, kA, 0, "A"), Answer(kTicks, kA, 2, "A"),
                      Answer(kTrend, kB, 1, "B")}},
        Interleaving{"APushBetweenIsEveryonesAndChangesNothing", 0,
                     {Ask(0, kTrend, kA), Answer(kPush, kB, -1, "AB"), Ask(1, kTrend, kB), Answer(kPush, kA, -1, "AB"),
                      Answer(kTrend, kA, 0, "A"), Answer(kTrend, kB, 1, "B")}},
        Interleaving{"AnAnswerForAnotherStockIsNotTaken", 0,
                     {Ask(0, kTrend, kA), Ask(1, kTrend, kB), Answer(kTrend, kB, 0, ""), Answer(kTrend, kB, 1, "B"),
                      Answer(kTicks, kB, 0, "")}},
        Interleaving{"AnotherTypeIsTakenFromTheLatestRequestOfItsStock", 0,
                     {Ask(1, kQuote, kB), Ask(0, kTrend, kA), Answer(0x0E06, kA, 1, "A"), Ask(0, kTrend, kA),
                      Answer(0x0E06, kA, 2, "A"), Answer(0x0E06, kA, 1, "")}},
        Interleaving{"AListRequestTakesItsAnswersWhateverStockTheyName", 0,
                     {Ask(0, kQuote, ""), Ask(1, kQuote, kB), Answer(kQuote, kA, 0, "A"), Answer(kQuote, kB, 0, "A"),
                      Answer(kQuote, kB, 1, "B"), Ask(0, kQuote, ""), Answer(kQuote, kA, 0, "")}},
        Interleaving{"APaneThatNotedNothingTakesTheNewestSerial", 0,
                     {Ask(0, kTrend, kA), Answer(kQuote, kB, 0, "B"), Ask(0, kTicks, kA), Answer(kQuote, kB, 0, "")}},
        Interleaving{"ANeverAnsweredRequestAskedAgainTakesTheNewAnswer", 0,
                     {Ask(0, kTrend, kA), Ask(1, kTrend, kB), Ask(0, kTrend, kA), Answer(kTrend, kA, 0, ""),
                      Answer(kTrend, kA, 2, "A"), Answer(kTrend, kB, 1, "B")}}),
    [](const ::testing::TestParamInfo<Interleaving>& info) { return std::string(info.param.name); });

TEST(PaneRequests, ShortOrMissingAnswersAreNotTaken) {
    CPaneRequests pane;
    pane.Note(Packet(kTrend, 1, kA));
    const std::vector<BYTE> answer = Packet(kTrend, 1, kA);
    EXPECT_FALSE(pane.Takes(nullptr, 20));
    // Twenty bytes are the least an answer may have; at 19 it is refused although its type, serial
    // and stock all match.
    EXPECT_FALSE(pane.Takes(answer.data(), 19));
    EXPECT_TRUE(pane.Takes(answer.data(), 20));
    pane.Note(answer.data(), 12);  // too short to note: changes nothing
    EXPECT_EQ(pane.NotedCount(), 1u);
}

// A request answered in several types that name any stock (an information
// request): every answer with its serial is taken while it is the latest;
// the answers of the one before it, and the program's newest serial, are not.
TEST(PaneRequests, ARequestOfAnyAnswerTakesEveryAnswerWithItsSerialWhileLatest) {
    CPaneRequests pane;
    pane.NoteAnyAnswer(Packet(0x0501, 9, ""));
    for (const WORD type : {WORD{0x0501}, WORD{0x0502}, WORD{0x0504}})
        for (const char* code : {"", kA, kB}) EXPECT_TRUE(pane.Takes(Packet(type, 9, code).data(), 28)) << type << code;
    pane.NoteAnyAnswer(127);
    pane.NoteAnyAnswer(-128);  // the serial wrapped: the same byte as 128
    EXPECT_FALSE(pane.Takes(Packet(0x0503, 9, kA).data(), 28)) << "the earlier request's answer";
    EXPECT_TRUE(pane.Takes(Packet(0x0503, 128, kA).data(), 28));
    // Makes 40 the newest serial, which a pane without requests would accept. This pane has one
    // noted, so the counter plays no part until Forget empties it.
    SetRequestSerialForTesting(40);
    EXPECT_FALSE(pane.Takes(Packet(0x0503, 40, kA).data(), 28)) << "not the newest serial anybody issued";
    pane.Forget();
    EXPECT_TRUE(pane.Takes(Packet(0x0503, 40, kA).data(), 28)) << "a pane that noted nothing, as before";
    SetRequestSerialForTesting(0);
}

TEST(PaneRequests, KeepsABoundedNumberOfRequests) {
    CPaneRequests pane;
    char code[7] = {};
    // Every code differs, so no request replaces another and the five beyond the limit push out
    // the oldest. The serial is the same throughout, leaving only the code to tell them apart;
    // after the loop the buffer still holds the newest.
    for (size_t i = 0; i < CPaneRequests::kMaxNoted + 5; ++i) {
        std::snprintf(code, sizeof code, "%06zu", i);
        pane.Note(Packet(kTrend, 9, code));
    }
    EXPECT_EQ(pane.NotedCount(), CPaneRequests::kMaxNoted);
    const std::vector<BYTE> oldest = Packet(kTrend, 9, "000000");
    const std::vector<BYTE> newest = Packet(kTrend, 9, code);
    EXPECT_FALSE(pane.Takes(oldest.data(), oldest.size()));
    EXPECT_TRUE(pane.Takes(newest.data(), newest.size()));
}

// A pane whose action asks again for (kTrend, kA) with a fresh serial.
struct AskingPane {
    explicit AskingPane(const void* group = nullptr) {
        // The callbacks give the group, send the request and tell whether the pane is shown. Two
        // of them hold the pane's address or its state through this, so a pane must not be copied
        // or moved. Panes with the same group pointer are asked as one.
        requests.SetAskAgain([group] { return group; }, [this] { Send(); }, [this] { return shown; });
    }
    // Runs both for the pane's own requests and as its action for asking again, so sent counts the
    // two together. Noting the new packet makes its serial the one that counts.
    void Send() {
        ++sent;
        last = Packet(kTrend, NextRequestSerial(1), kA);
        requests.Note(last);
    }
    // Plays the request back as its own answer, which works because Packet lays out both alike;
    // Send must have run before.
    bool Answer() { return requests.Takes(last.data(), last.size()); }

    CPaneRequests requests;
    std::vector<BYTE> last;
    int sent = 0;
    bool shown = true;
};

TEST(PaneRequestsAskAgain, AnUnansweredRequestIsAskedOnceMoreAfterTheBound) {
    timeutil::ScopedTestClock clock(1'700'000'000'000);
    // Reads the time anew at each call, so it follows every Advance of the test clock.
    const auto now = [&] { return static_cast<uint64_t>(GetTickCount64()); };
    AskingPane pane;
    pane.Send();
    // One millisecond short of the bound nothing is overdue; the bound itself already counts as
    // overdue.
    clock.Advance(CPaneRequests::kAnswerBoundMs - 1);
    EXPECT_EQ(CPaneRequests::AskOverdueAgain(now()), 0);
    clock.Advance(1);
    EXPECT_EQ(CPaneRequests::AskOverdueAgain(now()), 1);
    EXPECT_EQ(pane.sent, 2);
    // The request asked again goes unanswered too: no third request.
    clock.Advance(3 * CPaneRequests::kAnswerBoundMs);
    EXPECT_EQ(CPaneRequests::AskOverdueAgain(now()), 0);
    EXPECT_EQ(pane.sent, 2);
    // The pane's next own request is guarded again; an answer ends the wait.
    pane.Send();
    EXPECT_TRUE(pane.Answer());
    clock.Advance(2 * CPaneRequests::kAnswerBoundMs);
    EXPECT_EQ(CPaneRequests::AskOverdueAgain(now()), 0);
    pane.Send();
    clock.Advance(CPaneRequests::kAnswerBoundMs);
    EXPECT_EQ(CPaneRequests::AskOverdueAgain(now()), 1);
    // The five are the first request and its repeat, the answered one, and the last with its
    // repeat.
    EXPECT_EQ(pane.sent, 5);
}

TEST(PaneRequestsAskAgain, HiddenPanesWaitAndAGroupAsksOnce) {
    timeutil::ScopedTestClock clock(1'700'000'000'000);
    // Only the address matters, as the identity of the group.
    const int frame = 0;
    AskingPane first(&frame), second(&frame), alone, hidden;
    hidden.shown = false;
    for (AskingPane* p : {&first, &second, &alone, &hidden}) p->Send();
    clock.Advance(CPaneRequests::kAnswerBoundMs);
    // Counts actions run, not panes overdue: one for the frame and one for alone.
    EXPECT_EQ(CPaneRequests::AskOverdueAgain(static_cast<uint64_t>(GetTickCount64())), 2);
    // The sum leaves open which of the two panes does the asking.
    EXPECT_EQ(first.sent + second.sent, 3);  // the frame asks for both
    EXPECT_EQ(alone.sent, 2);
    EXPECT_EQ(hidden.sent, 1);
}

TEST(PaneRequestsAskAgain, AfterAReconnectEveryShownPaneAsksAgain) {
    const int frame = 0;
    AskingPane first(&frame), second(&frame), alone, hidden;
    hidden.shown = false;
    // Nothing has been sent yet, so this round does not depend on an overdue request or on the
    // clock.
    EXPECT_EQ(CPaneRequests::AskShownAgain(), 2);
    EXPECT_EQ(first.sent + second.sent, 1);
    EXPECT_EQ(alone.sent, 1);
    EXPECT_EQ(hidden.sent, 0);
    {
        AskingPane gone;  // a pane destroyed leaves the rounds
    }
    // The count would be 3 if the destroyed pane, shown and in no group, were still enrolled.
    EXPECT_EQ(CPaneRequests::AskShownAgain(), 2);
}

TEST(PaneRequestsAskAgain, APaneDestroyedByAnEarlierActionIsSkipped) {
    AskingPane* victim = nullptr;
    CPaneRequests killer;
    // Holds victim by reference because the pane is created only after the action is installed. No
    // group and no test for being shown are given, and the killer is asked all the same.
    killer.SetAskAgain({}, [&victim] {
        delete victim;
        victim = nullptr;
    });
    victim = new AskingPane;  // enrolled after the killer, so asked after it
    // Only the killer's action counts. The round has to notice that the victim has left before
    // reaching it, or it would call into a deleted pane.
    EXPECT_EQ(CPaneRequests::AskShownAgain(), 1);
    EXPECT_EQ(victim, nullptr);
}

}  // namespace
