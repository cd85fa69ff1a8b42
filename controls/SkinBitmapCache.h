// Decoded skin bitmaps by path. An entry is used only while its file keeps
// the size, modification time (to the nanosecond) and inode it had when it
// was decoded, so a replaced file shows at the next paint; the cost of an
// unchanged file is one stat instead of a read and a decode. The draw
// helpers of SkinImages.h take their bitmaps from here. GUI thread.
#pragma once

#include <cstddef>
#include <memory>

class CBitmap;

// The decoded bitmap of the file, or null when it is not a BMP that decodes.
// The bitmap stays valid while the caller holds it, also when the entry is
// replaced.
std::shared_ptr<CBitmap> GetCachedSkinBitmap(const char* path);
// The decoded bytes are kept up to this bound; past it the cache starts over.
inline constexpr size_t kSkinCacheByteLimit = 32u << 20;
void ClearSkinBitmapCache();
size_t GetSkinBitmapCacheCount();
