#include "controls/SkinBitmapCache.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "controls/SkinImages.h"
#include "platform/FileSystem.h"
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
    size_t bytes = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

std::shared_ptr<CBitmap> GetCachedSkinBitmap(const char* path) {
    if (!path || !*path) return nullptr;
    const std::optional<files::Stamp> stamp = files::GetStamp(path);
    if (!stamp || stamp->isFolder) return nullptr;
    Cache& cache = TheCache();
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
    cache.bytes = 0;
}

size_t GetSkinBitmapCacheCount() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    return cache.entries.size();
}
