// Pictures named by file, drawn with one colour left out. A file is a BMP,
// a BMP wrapped behind the picture marker header, or another format the
// platform's picture reader knows (PNG, JPEG ...). Each path is read and
// decoded once per process and kept in a cache keyed by the path as given;
// BMP data is checked against the file by the BMP reader before it is
// decoded. A load that fails is not kept (the next call reads the file
// again) and is written to the run log once per path.
#pragma once

#include "controls/WrappedPicture.h"
#include "platform/WinTypes.h"
#include "platform/ui/Dc.h"

// A decoded picture of the cache. The transparent colour is the one given
// at the first load of the path; kNoTransparentColour draws every pixel.
struct PictureCacheEntry {
    CBitmap bitmap;
    int width = 0;
    int height = 0;
    COLORREF transparent = 0;
    bool hasTransparent = false;
};

constexpr COLORREF kNoTransparentColour = 0xFFFFFFFF;

// Picture placement of DrawPictureCentered: centred on x (a little left of
// the middle, as stored drawings expect), or with its left edge at x.
constexpr int kPictureCentred = 0;
constexpr int kPictureAtLeft = 1;

// The cached picture of the path, loaded now when it is not cached yet (the
// transparent colour given then sticks); null when the file is missing,
// unreadable or not a picture. The entry lives as long as the process.
const PictureCacheEntry* LoadCachedPicture(const char* path, COLORREF transparent);

// Draws the picture with its top at y: its left edge at x in mode
// kPictureAtLeft, otherwise at x - w / 2 - w / 6 + 1. Returns the height
// drawn, 0 when nothing was drawn.
int DrawPictureCentered(const char* path, CDC* dc, int x, int y, COLORREF transparent, int mode);
// Draws a cached picture at (x, y) in its own size; a picture that cannot be
// cached (a plain BMP read at every draw) is stretched over width x height.
// Returns the picture's height, 0 when nothing was drawn.
int DrawPictureScaled(const char* path, CDC* dc, int x, int y, int width, int height, COLORREF transparent);

// The chart painter's names for the same two drawings.
inline int DrawPictureFile(const char* path, CDC* dc, int x, int y, COLORREF transparent, int mode, int /*unused*/ = 0) {
    return DrawPictureCentered(path, dc, x, y, transparent, mode);
}
inline int DrawPictureFileStretched(const char* path, CDC* dc, int x, int y, int width, int height,
                                    COLORREF transparent) {
    return DrawPictureScaled(path, dc, x, y, width, height, transparent);
}
