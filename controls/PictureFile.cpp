/*
 * Draws picture files on a device context, from a process-wide cache where possible and otherwise
 * from a plain BMP read for that one draw. A draw asks LoadCachedPicture, which finds the entry or
 * reads, unwraps, decodes and measures the file while holding the cache's lock. Entries are not
 * removed or reloaded here, so returned pointers stay usable after the lock is released, and a
 * file changed on disk keeps its first picture. The draw functions return the picture's own
 * height, or 0 when nothing was drawn.
 */
#include "controls/PictureFile.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "app/RunLog.h"
#include "app/ui/WindowBitmap.h"
#include "platform/BmpFormat.h"
#include "platform/FileSystem.h"

namespace {

// Larger files are not taken for pictures (a chart picture is a few KB).
constexpr uint64_t kMaxPictureFileBytes = 64u << 20;

// The lock covers both containers; LoadCachedPicture takes it before touching either.
struct PictureCache {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<PictureCacheEntry>> entries;
    std::set<std::string> logged;  // paths whose failure is in the run log
};

PictureCache& Cache() {
    // Never deleted, so code running during static destruction can still use the entries.
    static PictureCache* cache = new PictureCache;  // lives until the process ends
    return *cache;
}

// Decodes BMP data only after the BMP reader has checked it against its
// length; other data goes to the platform's reader.
bool Decode(std::string_view data, CBitmap& bitmap, std::string& why) {
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
        bmp::Image image;
        if (!bmp::Parse(data, image, &why)) return false;
    }
    if (!bitmap.LoadFromMemory(data.data(), data.size())) {
        if (why.empty()) why = "not a picture the reader knows";
        return false;
    }
    return true;
}

std::unique_ptr<PictureCacheEntry> Load(const char* path, COLORREF transparent, std::string& why) {
    // An unknown size is let through; the read below then decides.
    const std::optional<uint64_t> size = files::FileSize(path);
    if (size && *size > kMaxPictureFileBytes) {
        why = "file too large";
        return nullptr;
    }
    std::string bytes;
    if (!files::ReadAll(path, bytes)) {
        why = "cannot be read";
        return nullptr;
    }
    // This is a view, not a copy, so bytes must stay alive and unchanged until Decode returns.
    std::string_view picture = bytes;
    if (IsWrappedPicture(picture) && !UnwrapPicture(bytes, picture)) {
        why = "wrapped length beyond the end of the file";
        return nullptr;
    }
    auto entry = std::make_unique<PictureCacheEntry>();
    if (!Decode(picture, entry->bitmap, why)) return nullptr;
    const CSize dim = entry->bitmap.GetBitmapDimension();
    if (dim.cx <= 0 || dim.cy <= 0) {
        why = "empty picture";
        return nullptr;
    }
    entry->width = dim.cx;
    entry->height = dim.cy;
    entry->hasTransparent = transparent != kNoTransparentColour;
    entry->transparent = transparent;
    return entry;
}

void LogOnce(PictureCache& cache, const std::string& path, const std::string& why) {
    // The insert reports false for a path already in the set, which limits the log to one line per
    // path.
    if (!cache.logged.insert(path).second) return;
    AppendRunLog(("picture " + path + ": " + why).c_str());
}

BOOL Blit(CDC* dc, CBitmap& bitmap, int x, int y, int width, int height, int srcWidth, int srcHeight,
          bool hasTransparent, COLORREF transparent) {
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return FALSE;
    CBitmap* old = mem.SelectObject(&bitmap);
    BOOL ok;
    if (hasTransparent)
        ok = dc->TransparentBlt(x, y, width, height, &mem, 0, 0, srcWidth, srcHeight, transparent);
    else
        ok = dc->StretchBlt(x, y, width, height, &mem, 0, 0, srcWidth, srcHeight, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so a shared one must be
    // released here before the next draw can select it.
    mem.SelectObject(old);
    return ok;
}

BOOL DrawEntry(CDC* dc, const PictureCacheEntry& entry, int x, int y) {
    // The entry's bitmap is shared by every draw; selecting it does not change it.
    auto& bitmap = const_cast<CBitmap&>(entry.bitmap);
    return Blit(dc, bitmap, x, y, entry.width, entry.height, entry.width, entry.height, entry.hasTransparent,
                entry.transparent);
}

// The uncached road: a plain BMP read and converted at every draw.
bool ReadPlainBitmap(const char* path, CBitmap& bitmap, CSize& size) {
    if (!LoadBitmapFile(&bitmap, path, nullptr)) return false;
    size = bitmap.GetBitmapDimension();
    return size.cx > 0 && size.cy > 0;
}

}  // namespace

const PictureCacheEntry* LoadCachedPicture(const char* path, COLORREF transparent) {
    if (!path || !*path || !files::IsFile(path)) return nullptr;
    PictureCache& cache = Cache();
    // Held during the load as well, so two threads asking for the same new path do not both decode
    // it.
    std::lock_guard<std::mutex> hold(cache.lock);
    // The path alone is the key: an entry keeps the transparent colour of the call that loaded it.
    const auto found = cache.entries.find(path);
    if (found != cache.entries.end()) return found->second.get();
    std::string why;
    std::unique_ptr<PictureCacheEntry> entry = Load(path, transparent, why);
    if (!entry) {
        // Only the log line is remembered, not the failure, so the next call tries the file again.
        LogOnce(cache, path, why);
        return nullptr;
    }
    return cache.entries.emplace(path, std::move(entry)).first->second.get();
}

int DrawPictureCentered(const char* path, CDC* dc, int x, int y, COLORREF transparent, int mode) {
    if (!dc) return 0;
    if (const PictureCacheEntry* entry = LoadCachedPicture(path, transparent)) {
        const int w = entry->width;
        // For x 100 and a width of 60 this is 100 - 30 - 10 + 1 = 61, a sixth of the width further
        // left than plain centring.
        const int left = mode == kPictureAtLeft ? x : static_cast<int>(x - w / 2 - w / 6.0 + 1);
        return DrawEntry(dc, *entry, left, y) ? entry->height : 0;
    }
    CBitmap bitmap;
    CSize size;
    // The null test is needed here because LoadCachedPicture answers null for a null path too.
    if (!path || !ReadPlainBitmap(path, bitmap, size)) return 0;
    // Without a cache entry the picture is centred plainly, whatever the mode: x 100 and a width
    // of 60 give 71.
    return Blit(dc, bitmap, x - size.cx / 2 + 1, y, size.cx, size.cy, size.cx, size.cy,
                transparent != kNoTransparentColour, transparent)
               ? size.cy
               : 0;
}

int DrawPictureScaled(const char* path, CDC* dc, int x, int y, int width, int height, COLORREF transparent) {
    if (!dc) return 0;
    if (const PictureCacheEntry* entry = LoadCachedPicture(path, transparent))
        return DrawEntry(dc, *entry, x, y) ? entry->height : 0;
    CBitmap bitmap;
    CSize size;
    if (!path || !ReadPlainBitmap(path, bitmap, size)) return 0;
    // The source is stretched to the requested size, but the result is the source height, not the
    // height drawn.
    return Blit(dc, bitmap, x, y, width, height, size.cx, size.cy, transparent != kNoTransparentColour, transparent)
               ? size.cy
               : 0;
}
