// Reading zip archives: ExtractZip unpacks an archive into a folder, all or
// nothing. Every entry name is checked before anything is written: an
// absolute name, a drive letter or a ".." part refuses the whole archive.
// Entries are inflated into memory first (at most kMaxZipEntry bytes each,
// kMaxZipTotal in all), then written; a failure to read any entry leaves
// the folder as it was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ziparchive {

struct Entry {
    std::string name;  // system form (GBK), as stored
    std::string bytes;
    bool folder = false;
};

constexpr size_t kMaxZipEntry = 256u * 1024 * 1024;
constexpr size_t kMaxZipTotal = 1024u * 1024 * 1024;

// archive and folder are system paths (GBK, '\' or '/'), converted here like
// every path handed to the file system; error gets the reason on failure.
bool ExtractZip(const std::string& archive, const std::string& folder, std::string& error);

// Reads every entry into memory under the same checks and limits, writing
// nothing: for callers that decide about each entry themselves.
bool ReadZip(const std::string& archive, std::vector<Entry>& entries, std::string& error);

// Whether an entry name stays inside the folder it is extracted to.
bool IsSafeEntryName(const std::string& name);

}  // namespace ziparchive
