#include "controls/SkinBitmapCache.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "controls/SkinImages.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "platform/ui/Dc.h"

namespace {

struct Entry {
    files::Stamp stamp;
    std::shared_ptr<CBitmap> bitmap;
    size_t bytes = 0;
};

struct Cache {
    std::mutex lock;
    std::unordered_map<std::string, Entry> entries;
    // Missing files by path, with their folder's stamp when they were missed.
    std::unordered_map<std::string, files::Stamp> misses;
    size_t bytes = 0;
};

constexpr int64_t kSettledFolderNs = 1'000'000'000;
// Bounds the misses kept; past it they start over.
constexpr size_t kMostMisses = 4096;

int64_t NowNs() { return timeutil::NowMilliseconds() * 1'000'000; }

// The folder's stamp when it can vouch for a missing file in it.
std::optional<files::Stamp> SettledFolderStamp(const std::string& folder) {
    if (folder.empty()) return std::nullopt;
    std::optional<files::Stamp> stamp = files::GetStamp(folder);
    if (!stamp || !stamp->isFolder || NowNs() - stamp->mtimeNs < kSettledFolderNs) return std::nullopt;
    return stamp;
}

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

std::shared_ptr<CBitmap> GetCachedSkinBitmap(const char* path, bool* missing) {
    if (missing) *missing = false;
    if (!path || !*path) return nullptr;
    Cache& cache = TheCache();
    const std::string folder = path::Folder(path);
    {
        std::unique_lock<std::mutex> guard(cache.lock);
        auto miss = cache.misses.find(path);
        if (miss != cache.misses.end()) {
            const files::Stamp then = miss->second;
            guard.unlock();
            const std::optional<files::Stamp> now = SettledFolderStamp(folder);
            if (now && *now == then) {
                if (missing) *missing = true;
                return nullptr;
            }
            guard.lock();
            cache.misses.erase(path);
        }
    }
    // The folder's stamp is taken before the file is looked for: a file made
    // after the look moves the folder's time past it.
    const std::optional<files::Stamp> folderStamp = SettledFolderStamp(folder);
    const std::optional<files::Stamp> stamp = files::GetStamp(path);
    if (!stamp) {
        if (missing) *missing = true;
        if (folderStamp) {
            std::lock_guard<std::mutex> guard(cache.lock);
            if (cache.misses.size() >= kMostMisses) cache.misses.clear();
            cache.misses[path] = *folderStamp;
        }
        return nullptr;
    }
    if (stamp->isFolder) return nullptr;
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        auto it = cache.entries.find(path);
        if (it != cache.entries.end() && it->second.stamp == *stamp) return it->second.bitmap;
    }
    auto bitmap = std::make_shared<CBitmap>();
    if (!LoadBmpFile(bitmap.get(), path)) return nullptr;
    BITMAP info{};
    bitmap->GetBitmap(&info);
    const size_t bytes = static_cast<size_t>(info.bmWidthBytes) * static_cast<size_t>(info.bmHeight);
    // The stamp is taken before the read: a file replaced during the read
    // no longer matches it and is read again next time.
    std::lock_guard<std::mutex> guard(cache.lock);
    Entry& entry = cache.entries[path];
    cache.bytes -= entry.bytes;
    if (cache.bytes + bytes > kSkinCacheByteLimit) {
        cache.entries.clear();
        cache.bytes = 0;
    }
    cache.entries[path] = Entry{*stamp, bitmap, bytes};
    cache.bytes += bytes;
    return bitmap;
}

void ClearSkinBitmapCache() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.entries.clear();
    cache.misses.clear();
    cache.bytes = 0;
}

size_t GetSkinBitmapCacheCount() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.entries.size();
}

size_t GetSkinBitmapMissCount() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.misses.size();
}
