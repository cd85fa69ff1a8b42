// The hostile server's fault mix: seeded, at its share, every fault kind,
// each damage of the kind it names.
#include "tools/quoteserver/HostileMix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using quoteserver::HostileFault;
using quoteserver::HostileMix;

// Builds a well-formed test answer: byte i is i * 7 cut to eight bits, so neighbouring bytes
// differ and a cut or shifted copy shows. The first two bytes are then overwritten with the type,
// so size must be at least 2.
std::string Answer(size_t size) {
    std::string answer(size, '\0');
    for (size_t i = 0; i < size; ++i) answer[i] = static_cast<char>(i * 7);
    const uint16_t type = 0x0201;
    std::memcpy(answer.data(), &type, 2);
    return answer;
}

TEST(HostileMix, TheSameSeedDamagesTheSameAnswersAlike) {
    // Seeds 42 and 42 against 43, each at a share of 50; at 0 no answer is damaged and at 100
    // every one is, as the next test checks.
    HostileMix first(42, 50), second(42, 50), other(43, 50);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const HostileMix::Outcome a = first.Apply(Answer(100 + i)), b = second.Apply(Answer(100 + i));
        EXPECT_EQ(a.fault, b.fault) << i;
        EXPECT_EQ(a.answers, b.answers) << i;
        EXPECT_EQ(a.closeMidway, b.closeMidway) << i;
        // The || short-circuits: once one answer has differed, the third mix is no longer called
        // and falls behind the other two, which is enough because a single difference settles the
        // question.
        differs = differs || other.Apply(Answer(100 + i)).answers != a.answers;
    }
    EXPECT_TRUE(differs) << "another seed, other faults";
}

TEST(HostileMix, EachFaultDamagesAsItsNameSays) {
    HostileMix none(7, 0);
    for (int i = 0; i < 50; ++i) {
        const HostileMix::Outcome out = none.Apply(Answer(64));
        EXPECT_EQ(out.fault, HostileFault::None);
        EXPECT_EQ(out.answers, std::vector<std::string>{Answer(64)});
    }

    HostileMix all(7, 100);
    // One slot per HostileFault value, indexed by the enum's number; a kind numbered above 7 would
    // write past the end, so a new kind needs a larger vector here.
    std::vector<int> seen(8, 0);
    for (int i = 0; i < 700; ++i) {
        const std::string answer = Answer(200);
        const HostileMix::Outcome out = all.Apply(answer);
        // Must stop the test, not just record a failure: slot 0 has to stay zero for the
        // comparison with Counts() at the end.
        ASSERT_NE(out.fault, HostileFault::None);
        ++seen[static_cast<size_t>(out.fault)];
        ASSERT_FALSE(out.answers.empty());
        const std::string& first = out.answers.front();
        EXPECT_EQ(out.closeMidway, out.fault == HostileFault::CloseMidway);
        switch (out.fault) {
            case HostileFault::Cut:
                EXPECT_LT(first.size(), answer.size());
                // Whatever is left must be an exact prefix of the answer, so a cut takes bytes off
                // the end only.
                EXPECT_EQ(answer.compare(0, first.size(), first), 0);
                break;
            case HostileFault::LyingCount:
            case HostileFault::RandomBytes:
            case HostileFault::WildPrices:
                EXPECT_EQ(out.answers.size(), 1u);
                EXPECT_EQ(first.size(), answer.size());
                EXPECT_EQ(first.compare(0, 16, answer, 0, 16), 0) << "the head stays";
                break;
            // The braces give the case its own scope, since later labels may not jump past the
            // initialised locals.
            case HostileFault::UnaskedFile: {
                ASSERT_EQ(out.answers.size(), 2u);
                EXPECT_EQ(first, answer);
                const std::string& file = out.answers[1];
                // Guards the read of the four length bytes at 416 to 419.
                ASSERT_GE(file.size(), 420u);
                uint16_t type = 0;
                uint32_t length = 0;
                std::memcpy(&type, file.data(), 2);
                std::memcpy(&length, file.data() + 416, 4);
                EXPECT_EQ(type, 0x0505);
                // The length counts only what follows the first 420 bytes: a length of 80 means a
                // file of 500 bytes.
                EXPECT_EQ(file.size(), 420u + length);
                break;
            }
            case HostileFault::Flood:
                EXPECT_GE(out.answers.size(), 101u);
                for (const std::string& copy : out.answers) EXPECT_EQ(copy, answer);
                break;
            case HostileFault::CloseMidway: EXPECT_EQ(out.answers, std::vector<std::string>{answer}); break;
            case HostileFault::None: break;
        }
    }
    for (size_t kind = 1; kind < seen.size(); ++kind) EXPECT_GT(seen[kind], 0) << quoteserver::HostileFaultName(static_cast<HostileFault>(kind));
    // Vector equality compares sizes too, so Counts() must also hold eight entries, with zero for
    // None.
    EXPECT_EQ(all.Counts(), seen);
}

}  // namespace

TEST(HostileMix, OneFaultOnlyWhenNamed) {
    EXPECT_EQ(quoteserver::HostileFaultOfName("flood"), HostileFault::Flood);
    EXPECT_EQ(quoteserver::HostileFaultOfName("close-midway"), HostileFault::CloseMidway);
    EXPECT_EQ(quoteserver::HostileFaultOfName("none"), HostileFault::None);
    // Names match whole, and an unknown one gives None, the same result as "none" itself.
    EXPECT_EQ(quoteserver::HostileFaultOfName("floods"), HostileFault::None);
    HostileMix floods(7, 100, HostileFault::Flood);
    for (int i = 0; i < 50; ++i) {
        const HostileMix::Outcome out = floods.Apply(Answer(64));
        EXPECT_EQ(out.fault, HostileFault::Flood);
        EXPECT_GE(out.answers.size(), 101u);
    }
}
