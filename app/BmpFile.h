// Bitmap files: writing a device-independent bitmap block with its file
// header, and reading a BMP file whose header, colour table and pixels are
// checked against the file's length. (Copying a window into a bitmap is the
// window half's part.)
#pragma once

#include <string>

#include "platform/BmpFormat.h"
#include "platform/WinTypes.h"

// Writes "BM" + file size (block + 14) + pixel offset (14 + header size + 4
// x the writer's colour entries), then the block. FALSE for an empty or
// malformed block or a file that cannot be written. The file is replaced
// whole (atomically).
BOOL SaveDIBToFile(const char* path, const std::string& dib);

// FALSE when the file is missing or unreadable, does not start with "BM", or
// its sizes and offsets do not fit it; else the checked image and the
// file's bytes.
BOOL ReadBitmapFile(const char* path, bmp::Image& image, std::string& bytes);
