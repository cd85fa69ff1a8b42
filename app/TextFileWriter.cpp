/*
 * Passes the text to the atomic writer; a null or empty path gives false.
 */
#include "app/TextFileWriter.h"

#include "platform/AtomicFile.h"

bool WriteTextFile(const char* path, std::string_view text) {
    return path && *path && atomicfile::WriteFile(path, text);
}
