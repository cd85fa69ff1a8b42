/*
 * Judges code files by comparing their SHA-256 with digests loaded from two text lists, apart from
 * files directly inside a shipped folder, which pass on location alone. Paths are reduced to their
 * canonical native form before they are stored or looked up, so the map keys compare as plain
 * text. Load must name the trader's list before Trust can add to it. File reading and hashing for
 * a verdict happen outside the lock, and the shared maps are touched only under it.
 */
#include "platform/TrustedCode.h"

#include <atomic>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Sha256.h"

namespace trustedcode {
namespace {

// A SHA-256 is 32 bytes, written as two hex digits each.
constexpr size_t kDigestLength = 64;
// A list above 4 MiB is not read and counts as having no entries, like a missing one.
constexpr size_t kMaxListBytes = 4u << 20;

// The lock guards the fields between it and generation, which is atomic so that Generation can
// read it without waiting.
struct State {
    std::mutex lock;
    std::string programFolder;  // canonical native, with a trailing '/'
    std::string traderList;     // system path Trust writes
    std::vector<std::string> shippedFolders;  // canonical native, without a trailing '/'
    std::map<std::string, std::string> shipped;  // canonical native path -> digest
    std::map<std::string, std::string> trader;
    std::atomic<unsigned> generation{1};
};

// Created on first use and never deleted, so it stays usable while other static objects are
// destroyed at exit.
State& Current() {
    static auto* state = new State;
    return *state;
}

std::string CanonicalFolder(std::string_view systemFolder) {
    std::string folder = files::CanonicalNative(systemFolder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Upper-case hex is refused: digests are later compared as plain text, without folding case.
bool IsHexDigest(std::string_view text) {
    if (text.size() != kDigestLength) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The list's lines as real path -> digest.
std::map<std::string, std::string> ReadList(std::string_view listPath, const std::string& programFolder) {
    std::map<std::string, std::string> entries;
    std::string text;
    const auto size = files::FileSize(listPath);
    if (!size || *size > kMaxListBytes || !files::ReadAll(listPath, text)) return entries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Needs 64 digest characters, a space and at least one character more, so the substr calls
        // below stay in range.
        if (line.size() <= kDigestLength + 1 || line[kDigestLength] != ' ') continue;
        const std::string digest = line.substr(0, kDigestLength);
        std::string where = line.substr(kDigestLength);
        while (!where.empty() && where.front() == ' ') where.erase(0, 1);
        if (!IsHexDigest(digest) || where.empty()) continue;
        // With programFolder "/opt/app/", the entry "bin/a.so" becomes "/opt/app/bin/a.so".
        const std::string native = where.front() == '/' ? where : programFolder + where;
        // When a path appears twice in one list, the later line wins.
        entries[files::CanonicalNative(path::FromNative(native))] = digest;
    }
    return entries;
}

// The inverse of ReadList. The trailing '/' of programFolder keeps "/opt/app2/x" from being
// shortened as if it lay below "/opt/app".
std::string ListText(const std::map<std::string, std::string>& entries, const std::string& programFolder) {
    std::string text;
    for (const auto& [where, digest] : entries) {
        const bool below = !programFolder.empty() && where.compare(0, programFolder.size(), programFolder) == 0;
        text += digest + "  " + (below ? where.substr(programFolder.size()) : where) + "\n";
    }
    return text;
}

// For the folder "/opt/app", "/opt/app/a.so" matches; "/opt/app2/a.so" fails the '/' test and
// "/opt/app/sub/a.so" fails the search for a second separator.
bool InShippedFolder(const State& state, const std::string& real) {
    for (const std::string& folder : state.shippedFolders)
        if (real.size() > folder.size() + 1 && real.compare(0, folder.size(), folder) == 0 && real[folder.size()] == '/' &&
            real.find('/', folder.size() + 1) == std::string::npos)
            return true;
    return false;
}

}  // namespace

int Load(std::string_view shippedList, std::string_view traderList, std::string_view programFolder) {
    std::string folder = CanonicalFolder(programFolder);
    // ReadList joins by plain concatenation and relies on this slash.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // Both lists are read before the lock is taken, so slow file access does not hold up Check.
    auto shipped = ReadList(shippedList, folder);
    auto trader = ReadList(traderList, folder);
    State& state = Current();
    std::lock_guard<std::mutex> guard(state.lock);
    state.programFolder = folder;
    state.traderList = std::string(traderList);
    state.shipped = std::move(shipped);
    state.trader = std::move(trader);
    ++state.generation;
    return static_cast<int>(state.shipped.size() + state.trader.size());
}

void AddShippedFolder(std::string_view systemFolder) {
    const std::string folder = CanonicalFolder(systemFolder);
    // An empty folder would make InShippedFolder match files directly under the root.
    if (folder.empty()) return;
    State& state = Current();
    std::lock_guard<std::mutex> guard(state.lock);
    state.shippedFolders.push_back(folder);
}

void Clear() {
    State& state = Current();
    std::lock_guard<std::mutex> guard(state.lock);
    state.programFolder.clear();
    // With no list path, Trust returns false until the next Load.
    state.traderList.clear();
    state.shippedFolders.clear();
    state.shipped.clear();
    state.trader.clear();
    ++state.generation;
}

Verdict Check(std::string_view systemPath, std::string_view bytes) {
    if (systemPath.empty() || bytes.size() > kMaxCodeFile) return Verdict::kNotListed;
    const std::string real = files::CanonicalNative(systemPath);
    State& state = Current();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // Answered without hashing, so the bytes play no part in this verdict.
        if (InShippedFolder(state, real)) return Verdict::kShipped;
        if (!state.shipped.count(real) && !state.trader.count(real)) return Verdict::kNotListed;
    }
    // Hashing up to 256 MiB runs unlocked. The lists may change meanwhile, so the entries are
    // looked up afresh afterwards.
    const std::string digest = Digest(bytes);
    std::lock_guard<std::mutex> guard(state.lock);
    // A path on both lists passes if either digest matches; kChanged is left for when neither
    // does.
    if (auto it = state.shipped.find(real); it != state.shipped.end() && it->second == digest) return Verdict::kShipped;
    if (auto it = state.trader.find(real); it != state.trader.end() && it->second == digest) return Verdict::kTrusted;
    return Verdict::kChanged;
}

Verdict CheckFile(std::string_view systemPath) {
    const auto size = files::FileSize(systemPath);
    std::string bytes;
    // The size is tested first so that an oversized file is never loaded; Check bounds the bytes
    // actually read once more.
    if (!size || *size > kMaxCodeFile || !files::IsFile(systemPath) || !files::ReadAll(systemPath, bytes))
        return Verdict::kNotListed;
    return Check(systemPath, bytes);
}

const char* Reason(Verdict v) {
    switch (v) {
    case Verdict::kNotListed: return "not on the list of shipped or trader-installed code";
    case Verdict::kChanged: return "its bytes are not those the list names";
    default: return "";
    }
}

bool Trust(std::string_view systemPath, std::string_view bytes) {
    if (systemPath.empty() || bytes.size() > kMaxCodeFile) return false;
    const std::string real = files::CanonicalNative(systemPath);
    const std::string digest = Digest(bytes);
    State& state = Current();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.traderList.empty()) return false;
    // Works on a copy and adopts it only after the write succeeds, so a failed write leaves the
    // entries in memory as they were. Holding the lock throughout keeps two simultaneous calls
    // from losing each other's entry.
    std::map<std::string, std::string> entries = state.trader;
    entries[real] = digest;
    if (!atomicfile::WritePrivateFile(state.traderList, ListText(entries, state.programFolder))) return false;
    state.trader = std::move(entries);
    ++state.generation;
    return true;
}

std::string Digest(std::string_view bytes) { return sha256::HexDigest(bytes); }

unsigned Generation() { return Current().generation.load(); }

}  // namespace trustedcode
