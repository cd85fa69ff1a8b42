// Reading zip archives: ExtractZip unpacks an archive into a folder, all or
// nothing. Every entry name is checked before anything is written: an
// absolute name, a drive letter or a ".." part refuses the whole archive.
// Entries are inflated into memory first (at most kMaxZipEntry bytes each,
// kMaxZipTotal in all), then written; a failure to read any entry leaves
// the folder as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Reads the entries one at a time, never holding more than one in memory:
// for callers that decide about each entry and bound what they take. The
// archive's names and claimed sizes are checked first, as ReadZip does,
// before anything is inflated; then admit is asked for each entry (not for
// folders) with its claimed size, and only an admitted entry is inflated
// (never past its claimed size) and handed to visit. False, with error,
// when the archive cannot be read or an admitted entry is damaged (the
// entries visited before stay visited).
bool VisitZip(const std::string& archive, const std::function<bool(const std::string& name, uint64_t size)>& admit,
              const std::function<void(Entry& entry)>& visit, std::string& error);

// Whether an entry name stays inside the folder it is extracted to.
bool IsSafeEntryName(const std::string& name);

}  // namespace ziparchive
