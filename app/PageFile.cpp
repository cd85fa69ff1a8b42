/*
 * Turns a tree of page records into page-file bytes and back. Writing picks one version for the
 * whole document, sets it as the program's page-file version, then stores each page recursively,
 * pane by pane. Reading takes the header, sets the file's version the same way, and builds a
 * separate tree that replaces the caller's document once the last byte is accounted for. The store
 * and load functions mirror each other field by field, so a change to one needs the same change in
 * the other. Grid states and chart objects carry no length and are walked to find their end.
 */
#include "app/PageFile.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "app/PageFileVersion.h"
#include "platform/Archive.h"
#include "platform/File.h"

// Copies the panes as new records, so two trees never share a pane; the copy constructor comes
// through here too. The fields are listed by hand because the panes are unique pointers: a field
// added to the record but not here is lost in every copy.
PageFileRecord& PageFileRecord::operator=(const PageFileRecord& other) {
    if (this == &other) return *this;
    contentKind = other.contentKind;
    splitMode = other.splitMode;
    description = other.description;
    className = other.className;
    hasExtra = other.hasExtra;
    hasObjects = other.hasObjects;
    objects = other.objects;
    rightTabId = other.rightTabId;
    hasGrid = other.hasGrid;
    gridState = other.gridState;
    linkNumber = other.linkNumber;
    pageState = other.pageState;
    isTabPage = other.isTabPage;
    layoutFlags = other.layoutFlags;
    contentId = other.contentId;
    hasStrip = other.hasStrip;
    tabs = other.tabs;
    splitSizes = other.splitSizes;
    hasPaneTags = other.hasPaneTags;
    for (int i = 0; i < 2; ++i)
        panes[i] = other.panes[i] ? std::make_unique<PageFileRecord>(*other.panes[i]) : nullptr;
    return *this;
}

// A page split into two undivided panes counts 1 + 1 + 1 = 3; an empty pane adds nothing.
int PageFileRecord::CountRecords() const {
    int count = 1;
    for (const auto& pane : panes)
        if (pane) count += pane->CountRecords();
    return count;
}

// Searches the panes as well, since one state deep in the tree is enough to make WritePageFile
// choose version 8 for the whole file.
bool PageFileRecord::HasPageState() const {
    if (!pageState.empty()) return true;
    for (const auto& pane : panes)
        if (pane && pane->HasPageState()) return true;
    return false;
}

namespace {

// The badSchema cause is what lets ReadPageFile report Damaged here and Short for an archive that
// ran out of bytes.
[[noreturn]] void Damaged(const char* what) { throw CArchiveException(CArchiveException::badSchema, what); }

BYTE ReadByte(CArchive& ar) {
    BYTE b = 0;
    ar >> b;
    return b;
}

constexpr WORD kNewClassTag = 0xFFFF;
constexpr BYTE kTabPageMark = 2;

void StoreTabBlock(CArchive& ar, const PageFileRecord& record) {
    ar << static_cast<DWORD>(record.layoutFlags) << static_cast<LONG>(record.contentId);
    // A strip without tabs is stored as no strip, so it loads back with hasStrip false.
    const bool strip = record.hasStrip && !record.tabs.empty();
    ar << static_cast<BYTE>(strip);
    if (!strip) return;
    // Tabs past the limit of 64 are dropped, because LoadTabBlock refuses a larger count and with
    // it the whole file.
    const size_t count = std::min<size_t>(record.tabs.size(), kPageFileMaxTabs);
    ar << static_cast<WORD>(count);
    for (size_t i = 0; i < count; ++i) {
        const PageFileTab& tab = record.tabs[i];
        ar << tab.caption << tab.className;
        // Serialize also fills the object when loading, so the const record's description is
        // copied before the call.
        CStockParam description = tab.description;
        description.Serialize(ar);
        ar << static_cast<LONG>(tab.contentId) << static_cast<WORD>(tab.unitNumber);
    }
}

void LoadTabBlock(CArchive& ar, PageFileRecord& record) {
    DWORD flags = 0;
    LONG content = 0;
    ar >> flags >> content;
    record.layoutFlags = flags;
    record.contentId = content;
    record.hasStrip = ReadByte(ar) != 0;
    if (!record.hasStrip) return;
    WORD count = 0;
    ar >> count;
    // Checked before the loop: the count comes from the file and could be as high as 65535.
    if (count > kPageFileMaxTabs) Damaged("too many tabs");
    for (WORD i = 0; i < count; ++i) {
        PageFileTab tab;
        ar >> tab.caption >> tab.className;
        tab.description.Serialize(ar);
        LONG id = 0;
        WORD unit = 0;
        ar >> id >> unit;
        tab.contentId = id;
        tab.unitNumber = unit;
        record.tabs.push_back(std::move(tab));
    }
}
constexpr WORD kLongestClassName = 63;

// One grid setting: an archive string within the limit.
void SkipGridText(CArchive& ar) {
    CString text;
    ar >> text;
    // A text of exactly the limit, 1024 bytes, still passes.
    if (static_cast<UINT>(text.GetLength()) > kPageFileMaxGridText) Damaged("a grid setting too long");
}

// The grid state at the archive's position, walked and copied out whole.
std::string ReadGridState(CArchive& ar) {
    // Walks the state once to learn where it ends, then goes back and copies the same bytes. This
    // depends on the file position being exactly where the archive reads next. A has-settings byte
    // of 0 gives a state one byte long.
    CFile* file = ar.GetFile();
    const ULONGLONG start = file->GetPosition();
    if (ReadByte(ar) != 0) {
        SkipGridText(ar);
        SkipGridText(ar);
    }
    const ULONGLONG end = file->GetPosition();
    std::string bytes(static_cast<size_t>(end - start), '\0');
    file->Seek(static_cast<LONGLONG>(start), CFile::begin);
    ar.ReadExact(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

std::map<std::string, ChartObjectScanner>& Scanners() {
    // Built on first use, so a scanner can be registered from another file's static initialiser
    // whatever the order in which those run.
    static std::map<std::string, ChartObjectScanner> scanners;
    return scanners;
}

// The chart object at the archive's position, walked by its class's
// scanner and copied out whole.
std::string ReadChartObject(CArchive& ar) {
    CFile* file = ar.GetFile();
    const ULONGLONG start = file->GetPosition();
    const CString name = ReadChartObjectClass(ar);
    const auto found = Scanners().find(std::string(name.view()));
    // A header that does not read gives an empty name. No scanner can be registered under that, so
    // such a header is refused here as well.
    if (found == Scanners().end()) Damaged("chart objects that cannot be read");
    found->second(ar);
    const ULONGLONG end = file->GetPosition();
    // The start was taken before the class header, so the copy includes it: for an 8-letter class
    // name, 2 + 2 + 2 + 8 = 14 bytes ahead of the object's own record. StorePageRecord can
    // therefore write the bytes back as they are.
    std::string bytes(static_cast<size_t>(end - start), '\0');
    file->Seek(static_cast<LONGLONG>(start), CFile::begin);
    ar.ReadExact(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

}  // namespace

void RegisterChartObjectScanner(const char* className, ChartObjectScanner scanner) {
    if (!className || !*className) return;
    // Registering a class again replaces its scanner, and a null scanner removes it.
    if (scanner) Scanners()[className] = scanner;
    else Scanners().erase(className);
}

bool HasChartObjectScanner(const char* className) {
    return className && Scanners().count(className) != 0;
}

CString ReadChartObjectClass(CArchive& ar) {
    WORD tag = 0, schema = 0, length = 0;
    ar >> tag >> schema >> length;
    // The length is held against the limit and the bytes left before anything is allocated. The
    // schema is read to get past it but not checked.
    if (tag != kNewClassTag || length == 0 || length > kLongestClassName || length > ar.BytesLeft()) return CString();
    std::string name(length, '\0');
    ar.ReadExact(name.data(), length);
    return CString(name.c_str());
}

// The page-file version must be set before the call, as it decides which fields are written; panes
// are stored at the same version.
void StorePageRecord(CArchive& ar, const PageFileRecord& record) {
    const WORD version = GetPageFileVersion();
    ar << static_cast<LONG>(record.contentKind) << static_cast<LONG>(record.splitMode);
    CStockParam description = record.description;
    description.Serialize(ar);
    if (!record.IsDivided()) {
        ar << record.className;
        // Before version 6 there is no byte to mark a tab page, so its tab block must be left out
        // too, or the reader would take it for the link number and what follows.
        const bool tabPage = record.isTabPage && version >= 6;
        if (version >= 6) ar << static_cast<BYTE>(tabPage ? kTabPageMark : record.hasExtra ? 1 : 0);
        // The flag is 1 just when bytes follow. A 1 without them would make the reader parse the
        // right-tab id and later fields as a chart object.
        const bool objects = record.hasObjects && !record.objects.empty();
        ar << static_cast<BYTE>(objects);
        if (objects) ar.Write(record.objects.data(), static_cast<UINT>(record.objects.size()));
        ar << static_cast<LONG>(record.rightTabId);
        if (version >= 4) {
            // A grid state without its bytes is written as "no settings".
            ar << static_cast<BYTE>(record.hasGrid);
            if (record.hasGrid && !record.gridState.empty())
                ar.Write(record.gridState.data(), static_cast<UINT>(record.gridState.size()));
            else if (record.hasGrid)
                ar << static_cast<BYTE>(0);
        }
        if (tabPage) StoreTabBlock(ar, record);
        ar << static_cast<WORD>(record.linkNumber);
        if (version >= 8) {
            // A state over its limit is not kept: the page starts as it would.
            const bool kept = record.pageState.size() <= kPageFileMaxState;
            ar << static_cast<WORD>(kept ? record.pageState.size() : 0);
            if (kept && !record.pageState.empty())
                ar.Write(record.pageState.data(), static_cast<UINT>(record.pageState.size()));
        }
        return;
    }
    for (uint32_t size : record.splitSizes) ar << static_cast<DWORD>(size);
    ar << static_cast<WORD>(record.linkNumber);
    // Any non-zero mode counts as divided, but modes other than 1 and 2 have no panes: a record of
    // mode 3 ends here.
    if (record.splitMode != 1 && record.splitMode != 2) return;
    // A divided page always writes its two tags: every reader reads them.
    for (int i = 0; i < 2; ++i) {
        const PageFileRecord* pane = record.hasPaneTags ? record.panes[i].get() : nullptr;
        ar << static_cast<BYTE>(pane ? i + 1 : 0);
        if (pane) StorePageRecord(ar, *pane);
    }
}

PageFileRecord LoadPageRecord(CArchive& ar, int depth) {
    // The outermost record has depth 0, so depth 31 is the deepest accepted. The limit keeps a
    // file from driving the recursion until the stack runs out.
    if (depth >= kPageFileMaxDepth) Damaged("pages nested too deeply");
    const WORD version = GetPageFileVersion();
    PageFileRecord record;
    LONG kind = 0, mode = 0;
    ar >> kind >> mode;
    record.contentKind = kind;
    record.splitMode = mode;
    record.description.Serialize(ar);
    if (!record.IsDivided()) {
        ar >> record.className;
        if (version >= 6) {
            const BYTE extra = ReadByte(ar);
            record.hasExtra = extra != 0;
            // A mark of 2 sets hasExtra as well as isTabPage; storing gives the tab mark
            // precedence, so it is written as 2 again.
            record.isTabPage = extra == kTabPageMark;
        }
        record.hasObjects = ReadByte(ar) != 0;
        // No length is stored for chart objects: without a scanner of their
        // class the rest of the file cannot be found.
        if (record.hasObjects) record.objects = ReadChartObject(ar);
        LONG tab = 0;
        ar >> tab;
        record.rightTabId = tab;
        // Below version 4 the byte does not exist and hasGrid keeps its default of false, which
        // skips the grid state too.
        if (version >= 4) record.hasGrid = ReadByte(ar) != 0;
        if (record.hasGrid) record.gridState = ReadGridState(ar);
        if (record.isTabPage) LoadTabBlock(ar, record);
        WORD link = 0;
        ar >> link;
        record.linkNumber = link;
        if (version >= 8) {
            WORD length = 0;
            ar >> length;
            if (length > kPageFileMaxState) Damaged("a page state too long");
            record.pageState.assign(length, '\0');
            if (length) ar.ReadExact(record.pageState.data(), length);
        }
        return record;
    }
    for (uint32_t& size : record.splitSizes) {
        DWORD value = 0;
        ar >> value;
        size = value;
    }
    WORD link = 0;
    ar >> link;
    record.linkNumber = link;
    // Another split mode ends the record after its sizes and link number.
    if (mode != 1 && mode != 2) {
        record.hasPaneTags = false;
        return record;
    }
    for (auto& pane : record.panes)
        if (ReadByte(ar) != 0) pane = std::make_unique<PageFileRecord>(LoadPageRecord(ar, depth + 1));
    return record;
}

std::string WritePageFile(const PageFileDocument& document) {
    const bool state = std::any_of(document.pages.begin(), document.pages.end(),
                                   [](const PageFileRecord& page) { return page.HasPageState(); });
    // The document's own version is not consulted: a file read at version 5 is written back at 7
    // or 8.
    const WORD version = state ? kPageFileVersion : kPageFileStatelessVersion;
    SetPageFileVersion(version);
    CMemFile file;
    {
        // The inner scope ends the archive before the bytes are taken, so nothing is still waiting
        // in it.
        CArchive ar(&file, CArchive::store);
        ar << static_cast<WORD>(document.pages.size()) << version;
        for (const PageFileRecord& page : document.pages) StorePageRecord(ar, page);
    }
    return file.bytes();
}

PageFileReadResult ReadPageFile(const void* data, size_t length, PageFileDocument& document, int expectedViews) {
    CMemFile file(data, length);
    CArchive ar(&file, CArchive::load);
    PageFileReadResult result;
    WORD count = 0, version = 0;
    try {
        ar >> count >> version;
    } catch (const CArchiveException&) {
        return {PageFileError::Short, "no page-file header"};
    }
    // Set before any record is loaded, since LoadPageRecord reads it to choose the fields.
    SetPageFileVersion(version);
    if (version > kPageFileVersion) return {PageFileError::Version, CString::Formatted("version %u", version)};
    if (expectedViews >= 0 && count != expectedViews)
        return {PageFileError::ViewCount, CString::Formatted("%u pages for %d views", count, expectedViews)};
    PageFileDocument read;
    read.version = version;
    try {
        for (WORD i = 0; i < count; ++i) read.pages.push_back(LoadPageRecord(ar));
    } catch (const CArchiveException& e) {
        const bool shortRead = e.m_cause == CArchiveException::endOfFile;
        return {shortRead ? PageFileError::Short : PageFileError::Damaged, e.what()};
    }
    // Bytes left over mean the records were not laid out as they were read, so the tree is refused
    // even though each page loaded.
    if (ar.BytesLeft() != 0)
        return {PageFileError::TrailingBytes, CString::Formatted("%llu bytes after the last page", static_cast<unsigned long long>(ar.BytesLeft()))};
    // The caller's document is first touched here, after the last check.
    document = std::move(read);
    return result;
}

uint32_t PackSplitRatio(float ratio) {
    uint32_t bits = 0;
    // Copies the bit pattern without converting the value: 0.5 becomes 0x3F000000, where a cast
    // would give 0.
    std::memcpy(&bits, &ratio, sizeof bits);
    return bits;
}

float UnpackSplitRatio(uint32_t bits) {
    float ratio = 0;
    std::memcpy(&ratio, &bits, sizeof ratio);
    return ratio;
}

uint32_t PackPaneSize(int size, int minimum) {
    // Size 300 with minimum 100 packs to 0x0064012C. The masks keep a large or negative size out
    // of the minimum's half: -1 becomes 0xFFFF.
    return (static_cast<uint32_t>(minimum & 0xFFFF) << 16) | static_cast<uint32_t>(size & 0xFFFF);
}
