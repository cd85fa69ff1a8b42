/*
 * Stores, loads and lists formula monitor tasks, each a file of a fixed head and an archived body.
 * Both directions of the body run through SerializeBody, so reading and writing share one order of
 * parts. A store fills in derived head fields, archives into memory and hands the bytes to
 * atomicfile; a load unpacks the file into sub-objects that must already exist, which
 * LoadMonitorTask provides. Header listing and flag updates work on the head alone and leave the
 * body unparsed.
 */
#include "data/MonitorTaskFiles.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kHeadSize = static_cast<int>(sizeof(MonitorTaskHeader));
// The smallest archived scope item: an empty text, a 16-bit market type and
// two empty strings.
constexpr ULONGLONG kMinScopeItemBytes = 5;

CString TaskFolder() { return GetDirectory(DIR_INDICATE_CONDITION); }
CString TaskPath(const CString& name, const CString& ext) { return TaskFolder() + name + ext; }

// Cuts at the last dot: "a.b.Indicate" gives "a.b", and a name without a dot stays whole because
// substr takes npos as the rest.
CString FileTitle(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return CString(fileName.substr(0, dot).c_str());
}

std::vector<MonitorScopeItem> ReadScopeItems(CArchive& ar) {
    LONG count = 0;
    ar >> count;
    // Bounds the count before memory is reserved for it. Dividing the bytes left, rather than
    // multiplying the count, cannot overflow: with 52 bytes left, 10 items pass and 11 throw.
    if (count < 0 || static_cast<ULONGLONG>(count) > ar.BytesLeft() / kMinScopeItemBytes)
        throw CArchiveException(CArchiveException::badIndex, "scope item count beyond the data");
    std::vector<MonitorScopeItem> items(static_cast<size_t>(count));
    for (MonitorScopeItem& item : items) {
        item.m_strText = ar.ReadCString();
        if (item.IsBlock()) {
            ar >> item.m_lBlockValue;
            item.m_strBlockName = ar.ReadCString();
        } else {
            ar >> item.m_wMarket;
            item.m_strCode = ar.ReadCString();
            item.m_strName = ar.ReadCString();
        }
    }
    return items;
}

// Must mirror ReadScopeItems field by field. The fields of the kind that m_strText does not name
// are not written, so they come back at their defaults.
void WriteScopeItems(CArchive& ar, const std::vector<MonitorScopeItem>& items) {
    ar << static_cast<LONG>(items.size());
    for (const MonitorScopeItem& item : items) {
        ar << item.m_strText;
        if (item.IsBlock())
            ar << item.m_lBlockValue << item.m_strBlockName;
        else
            ar << item.m_wMarket << item.m_strCode << item.m_strName;
    }
}

void SerializeBody(CArchive& ar, CLargeSettings& body, CTaskNameString& nameString) {
    // The body's first and last 16-bit fields, carried unchanged.
    WORD* last = reinterpret_cast<WORD*>(body.m_extra + CLargeSettings::kExtraSize - sizeof(WORD));
    if (ar.IsStoring()) {
        WORD lastValue = 0;
        std::memcpy(&lastValue, last, sizeof lastValue);
        ar << body.m_wKind << lastValue << nameString.m_strName;
        WriteScopeItems(ar, nameString.m_scopeItems);
    } else {
        WORD first = 0, lastValue = 0;
        ar >> first >> lastValue;
        body.m_wKind = first;
        std::memcpy(last, &lastValue, sizeof lastValue);
        nameString.m_strName = ar.ReadCString();
        nameString.m_scopeItems = ReadScopeItems(ar);
    }
    // These parts follow the archive's own direction, so the order here is the file order for
    // both. The pointers are not tested here; LoadOrSaveMonitorTask has done so.
    body.m_pItem->Serialize(ar);
    body.m_pGroups->Serialize(ar);
    body.m_stockSet.Serialize(ar);
}

int StoreTask(const CString& name, const CString& ext, MonitorTaskHeader& header, CLargeSettings& body, CTaskNameString& nameString) {
    // Clearing first removes the tail of a longer earlier name: "AB" over "ABCD" would otherwise
    // leave "ABCD". A name that fills the field has no terminating zero.
    std::memset(header.m_szName, 0, sizeof header.m_szName);
    std::memcpy(header.m_szName, name, std::min<size_t>(name.str().size(), sizeof header.m_szName));
    // Recomputed at each store, so a reader of the head alone gets these values without unpacking
    // the body. The caller's header is changed even when the store then fails.
    header.m_lValues[4] = 0;
    header.m_lValues[2] = body.m_stockSet.GetStockCount();
    header.m_lValues[3] = body.m_pItem->m_lValue;
    CMemFile memory;
    try {
        CArchive ar(&memory, CArchive::store);
        header.Serialize(ar);
        SerializeBody(ar, body, nameString);
    } catch (const CArchiveException&) {
        return 0;
    }
    std::string bytes(static_cast<size_t>(memory.GetLength()), '\0');
    memory.SeekToBegin();
    memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return atomicfile::WriteFile(TaskPath(name, ext).str(), bytes) ? 1 : 0;
}

// A file that cannot be read leaves header and body untouched, but an archive exception can leave
// them partly filled, so discard both on 0.
int LoadTask(const std::string& path, MonitorTaskHeader& header, CLargeSettings& body, CTaskNameString& nameString) {
    std::string bytes;
    if (!files::ReadAll(path, bytes)) return 0;
    CMemFile memory(std::move(bytes));
    try {
        CArchive ar(&memory, CArchive::load);
        header.Serialize(ar);
        SerializeBody(ar, body, nameString);
    } catch (const CArchiveException&) {
        return 0;
    }
    return 1;
}

// The name object must be a CTaskNameString, since LoadOrSaveMonitorTask finds it by dynamic_cast
// and returns 0 for another type.
void GiveFreshParts(CLargeSettings& body) {
    body.FreeParts();
    body.m_pObject = std::make_unique<CTaskNameString>();
    body.m_pItem = std::make_unique<CGroupItem>();
    body.m_pGroups = std::make_unique<CGroupList>();
}

// Task files of an extension: files only, in listing order.
std::vector<files::Entry> TaskFiles(const CString& ext) {
    std::vector<files::Entry> files;
    for (files::Entry& entry : files::List(TaskFolder().str(), "*" + ext.str()))
        if (!entry.isFolder) files.push_back(std::move(entry));
    return files;
}

}  // namespace

// Compares bytes without the literal's terminator, so text may follow the prefix; the literal's
// encoding must be that of the task files.
bool MonitorScopeItem::IsBlockText(const char* text) {
    static const char kBlockPrefix[] = "板块：";
    return text && std::strncmp(text, kBlockPrefix, sizeof kBlockPrefix - 1) == 0;
}

int LoadOrSaveMonitorTask(int mode, const CString& name, MonitorTaskHeader* header, CLargeSettings* body,
                          CListBox* /*list*/, const CString& ext) {
    if (!header || !body || !body->m_pItem || !body->m_pGroups) return 0;
    auto* nameString = dynamic_cast<CTaskNameString*>(body->m_pObject.get());
    if (!nameString) return 0;
    if (mode == kMonitorTaskStore) return StoreTask(name, ext, *header, *body, *nameString);
    return LoadTask(TaskPath(name, ext).str(), *header, *body, *nameString);
}

int LoadMonitorTask(const CString& name, const CString& ext, MonitorTaskHeader* header, CLargeSettings* body) {
    if (!header || !body) return 0;
    GiveFreshParts(*body);
    return LoadOrSaveMonitorTask(kMonitorTaskLoad, name, header, body, nullptr, ext);
}

// Appends to the three vectors together after a successful load, so an index names the same task
// in each if they started at equal length. The result also counts headers that were there before.
int LoadMonitorTasks(std::vector<CString>& names, std::vector<std::unique_ptr<MonitorTaskHeader>>& headers,
                     std::vector<std::unique_ptr<CLargeSettings>>& bodies, const CString& ext) {
    for (const files::Entry& entry : TaskFiles(ext)) {
        const CString title = FileTitle(entry.name);
        auto header = std::make_unique<MonitorTaskHeader>();
        auto body = std::make_unique<CLargeSettings>();
        if (!LoadMonitorTask(title, ext, header.get(), body.get())) continue;
        headers.push_back(std::move(header));
        bodies.push_back(std::move(body));
        names.push_back(title);
    }
    return static_cast<int>(headers.size());
}

int ListMonitorTaskNames(std::vector<CString>& names, const CString& ext) {
    for (const files::Entry& entry : TaskFiles(ext)) names.push_back(FileTitle(entry.name));
    return static_cast<int>(names.size());
}

namespace {

// Reads up to one head; returns the bytes read, or -1 when not opened.
int ReadHead(const CString& path, MonitorTaskHeader& header) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return -1;
    std::memset(static_cast<void*>(&header), 0, sizeof header);
    int got = 0;
    // Read may deliver less than asked, so it repeats until the head is full or 0 marks the end;
    // an empty file gives 0, not -1.
    while (got < kHeadSize) {
        const UINT n = file.Read(reinterpret_cast<char*>(&header) + got, static_cast<UINT>(kHeadSize - got));
        if (n == 0) break;
        got += static_cast<int>(n);
    }
    return got;
}

}  // namespace

int ReadMonitorTaskHeaders(std::vector<CString>& names, std::vector<std::unique_ptr<MonitorTaskHeader>>& headers,
                           const CString& ext) {
    for (const files::Entry& entry : TaskFiles(ext)) {
        auto header = std::make_unique<MonitorTaskHeader>();
        if (ReadHead(TaskFolder() + entry.name.c_str(), *header) != kHeadSize) continue;
        headers.push_back(std::move(header));
        names.push_back(FileTitle(entry.name));
    }
    return static_cast<int>(headers.size());
}

int ReadMonitorTaskHeader(const CString& name, MonitorTaskHeader* header, const CString& ext) {
    if (!header) return 0;
    // Accepts a short file, unlike ReadMonitorTaskHeaders: a 100-byte file gives 1 here and is
    // skipped there.
    return ReadHead(TaskPath(name, ext), *header) >= 0 ? 1 : 0;
}

int UpdateMonitorTaskFlags(const CString& name, const LONG* mask, bool keep, bool set, const CString& ext) {
    const CString path = TaskPath(name, ext);
    MonitorTaskHeader header;
    if (ReadHead(path, header) != kHeadSize) return 0;
    if (!keep && mask) {
        // Clearing takes the bits to retain, not those to drop: flags 7 with mask 5 become 5,
        // while setting 2 in 5 gives 7.
        if (set)
            header.m_lValues[0] |= *mask;
        else
            header.m_lValues[0] &= *mask;
    }
    CFile file;
    // No truncation, because the body follows the head and has to survive; the write covers the
    // head's bytes alone.
    if (!file.Open(path, CFile::modeReadWrite | CFile::modeNoTruncate)) return 0;
    file.SeekToBegin();
    return file.Write(&header, kHeadSize) ? 1 : 0;
}

int ListProgramFolderFiles(int folderId, CString& folderName, std::vector<CString>& titles,
                           std::vector<CString>& paths, const CString& pattern) {
    const CString folder = GetDirectory(folderId);
    std::string trimmed = folder.str();
    while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
    // For "C:\App\Memo\" the trimmed text gives "Memo". When no backslash is left, folderName
    // keeps its old value.
    const size_t slash = trimmed.rfind('\\');
    if (slash != std::string::npos) folderName = CString(trimmed.substr(slash + 1).c_str());
    for (const files::Entry& entry : files::List(folder.str(), pattern.str())) {
        if (entry.isFolder) continue;
        titles.push_back(FileTitle(entry.name));
        paths.push_back(folder + entry.name.c_str());
    }
    return static_cast<int>(paths.size());
}
