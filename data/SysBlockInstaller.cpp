/*
 * Installs a block package whose definition file describes each block as a range of one shared
 * code list. The inputs are read and checked first; then the definition, one member file per block
 * and the index are written under the block file mutex. The work runs on the calling thread, or on
 * a detached one that counts its finished runs.
 */
#include "data/SysBlockInstaller.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "app/RunLog.h"
#include "app/StockCode.h"
#include "app/SystemUtils.h"
#include "data/LocalCodeTables.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"

namespace {

constexpr size_t kCodeRecordSize = 12;
constexpr int32_t kBlockFileTag = 888;

std::atomic<int> g_finished{0};

// The member file of one block: 888 and codes first .. first + count - 1,
// cut at the code list's end; an empty file when the value is not two
// numbers.
std::string MemberFileBytes(const CString& value, const std::vector<StockCode>& codes) {
    std::vector<CString> parts;
    if (SplitText(value, ",", parts) != 2) return {};
    const long first = std::strtol(parts[0].GetString(), nullptr, 10);
    const long count = std::strtol(parts[1].GetString(), nullptr, 10);
    std::string bytes(reinterpret_cast<const char*>(&kBlockFileTag), sizeof kBlockFileTag);
    // An unusable range still gives a file, holding the 4-byte tag alone.
    if (first < 0 || count <= 0) return bytes;
    // Both ends are clamped to the list: with 100 codes, "95,10" gives 95 to 100, so five codes
    // and 4 + 5 x 8 = 44 bytes, while "200,10" gives none.
    const size_t begin = std::min(static_cast<size_t>(first), codes.size());
    const size_t end = std::min(codes.size(), begin + static_cast<size_t>(count));
    bytes.append(reinterpret_cast<const char*>(codes.data() + begin), (end - begin) * sizeof(StockCode));
    return bytes;
}

bool IsOwnBlock(const std::vector<CString>& ownBlocks, const CString& name) {
    return std::any_of(ownBlocks.begin(), ownBlocks.end(),
                       [&name](const CString& own) { return own.CompareNoCase(name) == 0; });
}

}  // namespace

int InstallSysBlockThread(const SysBlockInstallParams& params) {
    try {
        if (!files::IsFile(params.m_strIniPath.view()) || !files::IsFile(params.m_strDataPath.view())) return 0;
        // The code list first: a bad package leaves block.def as it was.
        std::string list;
        if (!files::ReadAll(params.m_strDataPath.view(), list) || list.size() % kCodeRecordSize != 0) return 0;
        std::vector<StockCode> codes(list.size() / kCodeRecordSize);
        // Only the leading StockCode of each 12-byte record is kept; the bytes after it are
        // skipped.
        for (size_t i = 0; i < codes.size(); ++i)
            std::memcpy(&codes[i], list.data() + i * kCodeRecordSize, sizeof(StockCode));
        std::string definition;
        if (!files::ReadAll(params.m_strIniPath.view(), definition) || definition.empty()) return 0;
        std::vector<CString> sections;
        // With a null section the call lists the section names, which the loop below walks.
        GetIniKeyNames(nullptr, sections, params.m_strIniPath);

        // The trader's own blocks are never replaced by the package.
        std::vector<CString> ownBlocks;
        GetIniKeyNames(kUserBlockSection, ownBlocks, params.m_strBlockFolder + kUserBlockList);
        // These two names count as the trader's own even when the list file does not mention them.
        ownBlocks.emplace_back(kSelfBlockName);
        ownBlocks.emplace_back(kSelectionBlockName);
        CreateDirectoryPath(params.m_strBlockFolder, TRUE);
        const CString blockDef = params.m_strBlockFolder + kSystemBlockList;
        // The lock covers the files and the index only: the notice below waits
        // for the window thread, which may be reading a block file itself.
        {
            std::lock_guard<std::recursive_mutex> guard(BlockFileMutex());
            // Written before the loop because the renames below edit this installed copy; a
            // failure here returns before any member file is touched.
            if (!delivery::Write(delivery::kUnpackedBlockPackage, params.m_strBlockFolder, kSystemBlockList, definition))
                return 0;
            for (const CString& section : sections) {
                std::vector<CString> keys;
                GetIniKeyNames(section, keys, params.m_strIniPath);
                for (const CString& key : keys) {
                    CString value;
                    if (!ReadIniString(section, key, value, params.m_strIniPath)) continue;
                    CString name = key;
                    name.Replace("\"", "'");
                    // A key such as A"B is installed as A'B, since a double quote cannot stand in
                    // a Windows file name. The old key is removed from the installed definition
                    // and the value stored under the new one, so that entry and member file carry
                    // the same name; the package's own file is left alone.
                    if (name != key) {
                        WriteIniString(section, key, nullptr, blockDef);
                        WriteIniString(section, name, value, blockDef);
                    }
                    // The name becomes part of a path below. A block skipped here or by the next
                    // test gets no member file, though its entry remains in the definition.
                    if (!IsSafeBlockName(name)) continue;
                    if (IsOwnBlock(ownBlocks, name)) {
                        AppendRunLog("下载板块不能替换用户板块 " + name + ".blk");
                        continue;
                    }
                    delivery::Write(delivery::kUnpackedBlockPackage, params.m_strBlockFolder, (name + ".blk").view(),
                                    MemberFileBytes(value, codes));
                }
            }
            // Rebuilt once, after the last member file and still under the lock, so that no other
            // holder of the mutex meets new files with the old index.
            BuildBlockIndexTable(true);
        }
        if (params.m_notify) params.m_notify();
        return 1;
    } catch (const std::exception&) {
        // Covers the notice as well: an exception thrown there also gives 0, although the files
        // are already in place.
        return 0;
    }
}

bool StartSysBlockInstall(const SysBlockInstallParams& params) {
    CWorkerThread thread;
    // The thread works on its own copy, so the caller's params may go as soon as this returns.
    if (!thread.Start([copy = params] {
            InstallSysBlockThread(copy);
            // Counts runs that returned 0 too, so the total tells that installs ended, not that
            // they succeeded.
            ++g_finished;
        }))
        return false;
    thread.Detach();
    return true;
}

int GetFinishedSysBlockInstalls() { return g_finished.load(); }
