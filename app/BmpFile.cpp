/*
 * Saves a bitmap block behind a file header built from it, and loads one back by reading the whole
 * file before parsing; bytes may already be filled when parsing then fails.
 */
#include "app/BmpFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

BOOL SaveDIBToFile(const char* path, const std::string& dib) {
    if (!path || !*path || dib.empty()) return FALSE;
    std::string header = bmp::FileHeaderFor(dib);
    if (header.empty()) return FALSE;
    return atomicfile::WriteFile(path, header + dib) ? TRUE : FALSE;
}

BOOL ReadBitmapFile(const char* path, bmp::Image& image, std::string& bytes) {
    if (!path || !*path || !files::IsFile(path)) return FALSE;
    if (!files::ReadAll(path, bytes)) return FALSE;
    return bmp::Parse(bytes, image) ? TRUE : FALSE;
}
