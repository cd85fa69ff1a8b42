// The page file (".qte"): a page's layout as a tree of page records, written
// with the archive's byte layout.
//
//   document  u16 view count, u16 version (7 when written), one page record
//             per view, nothing after the last record
//   record    i32 content kind, i32 split mode (0 none, 1 rows, 2 columns),
//             the 72-byte page description (its last 24 bytes only from
//             version 1), then
//     undivided: class name (archive string), u8 has-extra (version 6 on;
//             2 marks a tab page), layout block (u8 has-objects, the chart
//             object when 1, i32 right-tab id, u8 has-grid from version 4,
//             the grid state after a 1), the tab block of a tab page, u16
//             link number
//     grid state: u8 has-settings, after a 1 the grid's column set last
//             applied and its report key (archive strings, at most
//             kPageFileMaxGridText bytes each)
//     tab block: u32 layout flags, i32 content id of the shown sub-page,
//             u8 has-strip, after a 1: u16 tab count (at most 64), then per
//             tab its caption and class name (archive strings), its 72-byte
//             page description, i32 content id and u16 unit number;
//             from version 8 the page's own state after the link number:
//             u16 length (at most kPageFileMaxState), then that many bytes
//             as the page's Serialize wrote them
//     divided:   4 x u32 split sizes, u16 link number, then tag 1 and the
//             first pane's record (or 0), tag 2 and the second's (or 0)
//
// A file is written at version 7 unless a page of it has a state of its own
// (an information page's display modes): then at 8. So the files of pages
// without one stay as they were, byte for byte.
//
// Files are untrusted: a file is read completely into a tree before any of
// it is applied, every read stays within the bytes left, and a file is
// damaged when it is short, has bytes after its last record, a version
// above 8, a page state longer than its limit, nesting deeper than 32, a grid setting longer than its limit, or
// a layout block announcing chart objects that nothing here can read.
//
// A chart object is stored with its class as the archive's object scheme
// writes it (tag 0xFFFF, u16 schema, u16 name length, the name), then its
// own record. No length is stored, so the tree reader walks it with the
// scanner registered for its class; the object's bytes are kept whole and
// handed to the page that shows the object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/StockParam.h"
#include "platform/CString.h"

class CArchive;

constexpr WORD kPageFileVersion = 8;
// The version of files whose pages keep no state of their own.
constexpr WORD kPageFileStatelessVersion = 7;
constexpr UINT kPageFileMaxState = 4096;
constexpr int kPageFileMaxDepth = 32;
constexpr uint16_t kNoLinkNumber = 0xFFFF;
constexpr int kPageFileMaxTabs = 64;
constexpr UINT kPageFileMaxGridText = 1024;

// A tab of a tab page other than the shown one.
struct PageFileTab {
    CString caption;
    CString className;
    CStockParam description;
    int32_t contentId = 0;  // the content catalogue's command, 0 for none
    uint16_t unitNumber = kNoLinkNumber;
    PageFileTab() { description.Zero(); }
};

struct PageFileRecord {
    int32_t contentKind = 0;
    int32_t splitMode = 0;  // 0 undivided, 1 two rows, 2 two columns
    CStockParam description;

    // Undivided pages.
    CString className;  // runtime class of the content page; may be empty
    bool hasExtra = false;
    bool hasObjects = false;  // a chart object follows
    std::string objects;      // its stored form, class header first
    int32_t rightTabId = -1;
    // The page shows a report table: the grid state follows, as the
    // table's grid wrote it (its has-settings byte and two strings), read
    // through and kept whole.
    bool hasGrid = false;
    std::string gridState;
    uint16_t linkNumber = kNoLinkNumber;
    // The state the page keeps beyond its layout, as its Serialize writes
    // it; empty for most pages (version 8 on).
    std::string pageState;
    // Tab pages (the split page's units): the page's layout flags, the
    // shown sub-page's content id and the further tabs in strip order.
    bool isTabPage = false;
    uint32_t layoutFlags = 0;
    int32_t contentId = 0;
    bool hasStrip = false;
    std::vector<PageFileTab> tabs;

    // Divided pages: the split sizes (the entry that holds the split ratio
    // carries its float bits, the others (minimum << 16) | size), whether
    // the pane tags are present, and the panes (null: tag 0).
    std::array<uint32_t, 4> splitSizes{};
    bool hasPaneTags = true;
    std::unique_ptr<PageFileRecord> panes[2];

    PageFileRecord() { description.Zero(); }
    PageFileRecord(const PageFileRecord& other) { *this = other; }
    PageFileRecord& operator=(const PageFileRecord& other);
    PageFileRecord(PageFileRecord&&) = default;
    PageFileRecord& operator=(PageFileRecord&&) = default;

    bool IsDivided() const { return splitMode != 0; }
    // Whether this record or one below it keeps a page state.
    bool HasPageState() const;
    // Pages of the tree, depth first (this record first).
    int CountRecords() const;
};

struct PageFileDocument {
    WORD version = kPageFileVersion;
    std::vector<PageFileRecord> pages;
};

// Writes one record at the current page-file version.
void StorePageRecord(CArchive& ar, const PageFileRecord& record);
// Reads one record at the current page-file version; throws
// CArchiveException on a short or damaged record.
PageFileRecord LoadPageRecord(CArchive& ar, int depth = 0);

// The whole file: at version 8 when a page keeps a state, else at 7 (the
// program's page-file version is set to it).
std::string WritePageFile(const PageFileDocument& document);

enum class PageFileError { None, Short, Version, ViewCount, Damaged, TrailingBytes };

struct PageFileReadResult {
    PageFileError error = PageFileError::None;
    CString detail;  // what was wrong, for the log
    bool ok() const { return error == PageFileError::None; }
};

// Reads a whole file; expectedViews < 0 takes any count. Sets the
// program's page-file version to the file's version once the header is
// read (also when the rest is refused). On failure the document is left
// unchanged.
PageFileReadResult ReadPageFile(const void* data, size_t length, PageFileDocument& document, int expectedViews = -1);

// Reads past the record of a chart object of one class (the class header
// already read), throwing CArchiveException when it does not read. Each
// class whose objects page files may hold registers one.
using ChartObjectScanner = void (*)(CArchive& ar);
void RegisterChartObjectScanner(const char* className, ChartObjectScanner scanner);
bool HasChartObjectScanner(const char* className);
// The class name of a stored chart object (empty when its header does not
// read); the archive is left after the header.
CString ReadChartObjectClass(CArchive& ar);

// Split sizes of a divided page: the split ratio's float bits, and a row or
// column packed as (minimum << 16) | size (both cut to 16 bits).
uint32_t PackSplitRatio(float ratio);
float UnpackSplitRatio(uint32_t bits);
uint32_t PackPaneSize(int size, int minimum);
