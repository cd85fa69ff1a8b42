// The archive plug-in, loaded as "Zip.dll": UnZip extracts an archive into
// a folder (all or nothing, nothing outside the folder); the other six
// entry points are kept for their callers and answer 0.
#include <cstdio>
#include <string>

#include "platform/ZipArchive.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

PLUGIN_EXPORT int UnZip(const char* archive, const char* folder) {
    if (!archive || !folder) return 0;
    std::string error;
    if (ziparchive::ExtractZip(archive, folder, error)) return 1;
    std::fprintf(stderr, "Zip: %s\n", error.c_str());
    return 0;
}

PLUGIN_EXPORT int Zip(const char*, const char*) { return 0; }
PLUGIN_EXPORT int ZipMultiFiles(const char*, const char*) { return 0; }
PLUGIN_EXPORT int NuvZipup(const char*, const char*) { return 0; }
PLUGIN_EXPORT int NuvUnzip(const char*, const char*) { return 0; }
PLUGIN_EXPORT int NuvSZipup(const char*, const char*) { return 0; }
PLUGIN_EXPORT int NuvSUnzip(const char*, const char*) { return 0; }
