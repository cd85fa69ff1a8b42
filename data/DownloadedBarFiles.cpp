/*
 * Saves downloaded bars by one of two routes. A plain save creates the folder and writes the bytes
 * as they came. A merge reads the stored records, combines them with the answer in memory and
 * writes the result without creating a folder, since the file was just read from it.
 */
#include "data/DownloadedBarFiles.h"

#include <string>
#include <vector>

#include "data/BarRecord.h"
#include "data/DownloadProtocol.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace {

bool WriteWholeFile(const CString& path, std::string_view bytes) {
    const int cut = path.ReverseFind('\\');
    if (cut > 0) files::CreateFolderTree(path.Left(cut).view());
    return atomicfile::WriteFile(path.view(), bytes);
}

}  // namespace

bool SaveDownloadedBars(const CString& path, std::string_view bytes, bool merge) {
    if (!merge) return WriteWholeFile(path, bytes);
    std::string stored;
    if (!files::ReadAll(path.view(), stored) || stored.empty() || stored.size() % sizeof(BarRecord) != 0)
        return WriteWholeFile(path, bytes);
    std::vector<BarRecord> merged;
    // Both counts are whole records; trailing answer bytes short of a record are left out. A
    // failed merge leaves the stored file untouched.
    if (!MergeDownloadedBars(reinterpret_cast<const BarRecord*>(stored.data()),
                             static_cast<int>(stored.size() / sizeof(BarRecord)),
                             reinterpret_cast<const BarRecord*>(bytes.data()),
                             static_cast<int>(bytes.size() / sizeof(BarRecord)), merged))
        return false;
    return atomicfile::WriteFile(path.view(), std::string_view(reinterpret_cast<const char*>(merged.data()),
                                                               merged.size() * sizeof(BarRecord)));
}
