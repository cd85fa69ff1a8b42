/*
 * Records for each link which request types were sent and still await answers, and decides from
 * that whether a file answer may be taken. NoteSent fills the link's open batch, an end marker
 * closes it, NoteBatchAnswered drops the oldest closed one and Forget drops the link.
 * MayTakeFileAnswer reads the record through Asked. One mutex guards the map and must not be
 * locked twice by a thread, so no public function is called while it is held.
 */
#include "comm/LinkAsks.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "app/RunLog.h"
#include "platform/ByteReader.h"

namespace linkasks {
namespace {

constexpr WORD kMultiRequest = 0x8FFE;
constexpr WORD kSubHeader = 0x0904;
constexpr size_t kSubHeaderSize = 16;
constexpr size_t kMultiHead = 18;
// A link keeps at most this many batches; the oldest goes first.
constexpr size_t kMaxBatches = 64;

// There is always at least one batch, which lets NoteSent use back() unchecked; both places that
// pop leave the last one standing.
struct Link {
    // The open batch last; a link that sends no end markers has one.
    std::deque<std::set<WORD>> batches{std::set<WORD>{}};
};

// Kept for the whole run, never destroyed: connections end (and forget
// their asks) while the program's statics are torn down at exit.
std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::map<DWORD, Link>& Links() {
    static auto* links = new std::map<DWORD, Link>;
    return *links;
}

// 0 stands for "no type" when fewer than two bytes are there, and callers do not record it.
WORD TypeAt(const BYTE* bytes, size_t length) { return length >= 2 ? LoadUnaligned<WORD>(bytes) : 0; }

// The request types of one send: the members of a multi-request (each
// after its sub-header when it has one), else the request itself.
std::set<WORD> TypesOf(const BYTE* bytes, size_t length) {
    std::set<WORD> types;
    const WORD type = TypeAt(bytes, length);
    if (type != kMultiRequest || length < kMultiHead) {
        if (type) types.insert(type);
        return types;
    }
    const int count = LoadUnaligned<int16_t>(bytes + 16);
    // The members follow the table of 16-bit sizes. With count 2 and sizes 20 and 6 the table
    // takes bytes 18 to 21, the members start at 22 and 42, and the send is 48 bytes long.
    size_t at = kMultiHead + 2 * static_cast<size_t>(std::max(count, 0));
    for (int i = 0; i < count && kMultiHead + 2 * static_cast<size_t>(i) + 2 <= length; ++i) {
        const int size = LoadUnaligned<int16_t>(bytes + kMultiHead + 2 * i);
        if (size <= 0) continue;
        // Sizes come from the bytes themselves; a member reaching past the end stops the walk, and
        // the types found so far still count.
        if (at + static_cast<size_t>(size) > length) break;
        const BYTE* member = bytes + at;
        size_t memberLength = static_cast<size_t>(size);
        // Two bytes must remain behind the sub-header for the real type to be read; a shorter
        // member is recorded as 0x0904 itself.
        if (TypeAt(member, memberLength) == kSubHeader && memberLength >= kSubHeaderSize + 2) {
            member += kSubHeaderSize;
            memberLength -= kSubHeaderSize;
        }
        if (const WORD memberType = TypeAt(member, memberLength)) types.insert(memberType);
        at += static_cast<size_t>(size);
    }
    return types;
}

}  // namespace

void NoteSent(DWORD link, const void* data, size_t length) {
    if (!link || !data) return;
    const auto* bytes = static_cast<const BYTE*>(data);
    std::lock_guard<std::mutex> guard(Lock());
    Link& entry = Links()[link];
    if (length == kBatchEndSize && TypeAt(bytes, length) == kBatchEndType) {
        entry.batches.emplace_back();
        while (entry.batches.size() > kMaxBatches) entry.batches.pop_front();
        return;
    }
    const std::set<WORD> types = TypesOf(bytes, length);
    entry.batches.back().insert(types.begin(), types.end());
}

void NoteBatchAnswered(DWORD link) {
    std::lock_guard<std::mutex> guard(Lock());
    const auto it = Links().find(link);
    // The last batch is still open and must stay, so there is something to drop only from two on.
    // After 1800, an end marker and 2054, one answered batch leaves just 2054 as asked.
    if (it == Links().end() || it->second.batches.size() < 2) return;
    it->second.batches.pop_front();
}

void Forget(DWORD link) {
    std::lock_guard<std::mutex> guard(Lock());
    Links().erase(link);
}

bool Asked(DWORD link, WORD type) {
    std::lock_guard<std::mutex> guard(Lock());
    const auto it = Links().find(link);
    if (it == Links().end()) return false;
    // The open batch counts too, as an answer may arrive before the end marker was sent.
    return std::any_of(it->second.batches.begin(), it->second.batches.end(),
                       [type](const std::set<WORD>& batch) { return batch.count(type) != 0; });
}

bool IsFileAnswerType(WORD type) {
    return std::find(std::begin(kFileAnswerTypes), std::end(kFileAnswerTypes), type) != std::end(kFileAnswerTypes);
}

bool IsFileAnswer(const void* answer, size_t length) {
    const auto* bytes = static_cast<const BYTE*>(answer);
    if (!bytes) return false;
    const WORD type = TypeAt(bytes, length);
    if (!IsFileAnswerType(type)) return false;
    // The key fills bytes 4 to 7, hence the minimum of 8.
    return type != 1032 || (length >= 8 && LoadUnaligned<int32_t>(bytes + 4) == kBlockFileKey);
}

bool MayTakeFileAnswer(DWORD link, const void* answer, size_t length, bool loginLink) {
    // Only file answers are restricted; anything else, a null answer included, passes here.
    if (!IsFileAnswer(answer, length) || loginLink) return true;
    const WORD type = TypeAt(static_cast<const BYTE*>(answer), length);
    if (Asked(link, type)) return true;
    AppendRunLog(("file answer refused (answer " + std::to_string(type) +
                  "): not asked on this link, and pushed only by the server logged in to")
                     .c_str());
    return false;
}

}  // namespace linkasks
