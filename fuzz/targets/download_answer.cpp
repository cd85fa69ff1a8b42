// Answers of the bar-file download server: an answer taken apart has its
// data inside the bytes, bars in whole records under a code of letters and
// digits, a named file under a plain name; building the answer again from
// what was taken gives the same parts. Bars taken merge into other bars
// keeping every downloaded bar, in a run, and losing none of the others
// but those they replace.
//
// Input: the answer.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/DownloadProtocol.h"
#include "fuzz/FuzzTarget.h"

namespace {

bool Inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

std::vector<BarRecord> Bars(std::string_view data) {
    std::vector<BarRecord> bars(data.size() / sizeof(BarRecord));
    if (!bars.empty()) std::memcpy(bars.data(), data.data(), bars.size() * sizeof(BarRecord));
    return bars;
}

bool SameBar(const BarRecord& a, const BarRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The downloaded bars merged into the bars before them: all of them in one
// run, the rest a subsequence of the bars kept.
void CheckMerge(const std::vector<BarRecord>& bars) {
    if (bars.size() < 2) return;
    const size_t half = bars.size() / 2;
    const std::vector<BarRecord> existing(bars.begin(), bars.begin() + static_cast<long>(half));
    const std::vector<BarRecord> incoming(bars.begin() + static_cast<long>(half), bars.end());
    std::vector<BarRecord> merged;
    if (!MergeDownloadedBars(existing.data(), static_cast<int>(existing.size()), incoming.data(),
                             static_cast<int>(incoming.size()), merged)) {
        FUZZ_CHECK(merged.empty());
        return;
    }
    FUZZ_CHECK(merged.size() <= bars.size() && merged.size() >= incoming.size());
    // Equal bars may give more than one place for the run: one must fit.
    bool fits = false;
    for (size_t at = 0; !fits && at + incoming.size() <= merged.size(); ++at) {
        if (!std::equal(incoming.begin(), incoming.end(), merged.begin() + static_cast<long>(at), SameBar)) continue;
        size_t e = 0;
        fits = true;
        for (size_t m = 0; fits && m < merged.size(); ++m) {
            if (m >= at && m < at + incoming.size()) continue;
            while (e < existing.size() && !SameBar(existing[e], merged[m])) ++e;
            fits = e < existing.size();
            ++e;
        }
    }
    FUZZ_CHECK(fits);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::Text(data, size);
    DownloadAnswer answer;
    if (!ParseDownloadAnswer(bytes, answer)) return 0;
    FUZZ_CHECK(Inside(answer.data, bytes));
    // The answer built again is kept while its parts, views into it, are read.
    DownloadAnswer again;
    if (answer.type == kDownloadNoticeType) {
        const std::string rebuilt = BuildDownloadNotice(0, answer.data);
        FUZZ_CHECK(ParseDownloadAnswer(rebuilt, again));
        FUZZ_CHECK(again.data == answer.data);
        return 0;
    }
    FUZZ_CHECK(answer.type == kDownloadType);
    switch (answer.kind) {
        case kDownloadEnd: break;
        case kDownloadDeleted: FUZZ_CHECK(IsPlainStockCode(answer.code)); break;
        case kDownloadWholeFile:
        case kDownloadMergeBars: {
            FUZZ_CHECK(IsPlainStockCode(answer.code));
            FUZZ_CHECK(answer.data.size() % sizeof(BarRecord) == 0);
            const std::string rebuilt =
                BuildDownloadAnswerHead(1, answer.kind, answer.dataKind, &answer.code, answer.data);
            FUZZ_CHECK(ParseDownloadAnswer(rebuilt, again));
            FUZZ_CHECK(again.kind == answer.kind && again.dataKind == answer.dataKind && again.data == answer.data);
            FUZZ_CHECK(std::memcmp(&again.code, &answer.code, sizeof answer.code) == 0);
            CheckMerge(Bars(answer.data));
            break;
        }
        case kDownloadNamedFile: {
            const std::string name(answer.name.view());
            FUZZ_CHECK(!name.empty() && name.size() < kDownloadNameField + 1);
            FUZZ_CHECK(name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..");
            FUZZ_CHECK(PlainDownloadName(name) == answer.name);
            // The builder keeps at most 255 bytes of the name.
            const std::string kept = name.substr(0, kDownloadNameField - 1);
            const std::string rebuilt = BuildDownloadNamedFile(1, kept, answer.data);
            FUZZ_CHECK(ParseDownloadAnswer(rebuilt, again));
            FUZZ_CHECK(std::string(again.name.view()) == kept && again.data == answer.data);
            break;
        }
        case kDownloadMarkets: {
            FUZZ_CHECK(answer.markets.size() * kDownloadMarketEntry <= size);
            const std::string rebuilt = BuildDownloadMarketList(1, answer.markets);
            FUZZ_CHECK(ParseDownloadAnswer(rebuilt, again));
            FUZZ_CHECK(again.markets.size() == answer.markets.size());
            // The builder keeps at most 63 bytes of a name.
            for (size_t i = 0; i < again.markets.size(); ++i) {
                FUZZ_CHECK(again.markets[i].type == answer.markets[i].type);
                FUZZ_CHECK(std::string(again.markets[i].name.view()) ==
                           std::string(answer.markets[i].name.view()).substr(0, kDownloadMarketEntry - 3));
            }
            break;
        }
        default: FUZZ_CHECK(!"an answer of an unknown kind was taken");
    }
    return 0;
}
