// Decoded skin bitmaps by path. An entry is used only while its file keeps
// the size, modification time (to the nanosecond) and inode it had when it
// was decoded, so a replaced file shows at the next paint; the cost of an
// unchanged file is one stat instead of a read and a decode. The draw
// helpers of SkinImages.h take their bitmaps from here. GUI thread.
#pragma once

#include <cstddef>
#include <memory>

class CBitmap;

// The decoded bitmap of the file, or null when it is not a BMP that decodes;
// *missing (when given) says whether the file was not there at all. The
// bitmap stays valid while the caller holds it, also when the entry is
// replaced.
//
// A missing file is remembered with its folder's stamp: looking for a name
// that is not there walks its folder for another case of it, at every paint
// of a bar that asks for it. Until the folder changes (a file is added,
// removed or renamed in it) the file is known missing from one stat of the
// folder. A folder changed within the last second is not trusted for this:
// its time may not have moved for a file made in the same clock tick.
std::shared_ptr<CBitmap> GetCachedSkinBitmap(const char* path, bool* missing);
inline std::shared_ptr<CBitmap> GetCachedSkinBitmap(const char* path) { return GetCachedSkinBitmap(path, nullptr); }
// The decoded bytes are kept up to this bound; past it the cache starts over.
inline constexpr size_t kSkinCacheByteLimit = 32u << 20;
void ClearSkinBitmapCache();
size_t GetSkinBitmapCacheCount();
// Files remembered as missing.
size_t GetSkinBitmapMissCount();
