/*
 * Checks the page file writer and reader against bytes assembled by hand, so that a layout mistake
 * made alike on both sides cannot pass as a good round trip. Bytes builds the expected file, while
 * Leaf and Split build the matching record tree. WritePageFile must give exactly those bytes, and
 * Read turns them back into records for comparison. A divided page's record is followed by its
 * panes, each behind a tag byte, so the file is a tree written depth first. The version last read
 * or written is shared state outside the documents, so GetPageFileVersion is checked right after
 * the call it concerns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/PageFileVersion.h"
#include "app/PageFile.h"
#include "platform/Archive.h"

namespace {

// Little-endian bytes of a page file, built by hand.
struct Bytes {
    std::string s;
    Bytes& u8(int v) { return s.push_back(static_cast<char>(v)), *this; }
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // One length byte, then the text, which holds for up to 254 bytes. A length byte of 0xFF
    // announces a 16-bit length instead; the test of an overlong setting writes that form by hand.
    Bytes& str(const std::string& t) { return u8(static_cast<int>(t.size())), s += t, *this; }
    Bytes& zeros(int n) { return s.append(static_cast<size_t>(n), '\0'), *this; }
    // The page description: kind, flags, market, code, 32 bytes, tail from version 1.
    Bytes& desc(int kind, uint32_t flags, int market, const std::string& code, int version) {
        u32(static_cast<uint32_t>(kind)).u32(flags).u16(market).str(code).zeros(32);
        return version > 0 ? zeros(24) : *this;
    }
    // An undivided record as written at the given version.
    Bytes& leaf(int contentKind, const std::string& cls, int tab, int link, int version, const std::string& code) {
        // The steps at versions 1, 4 and 6 each add bytes. With code 600000 and class CViewQuote a
        // version 0 record has 8 + 49 + 11 + 1 + 4 + 2 = 75 bytes; the description's tail makes it
        // 99 from version 1, the grid byte 100 from 4, the extra byte 101 from 6.
        u32(static_cast<uint32_t>(contentKind)).u32(0).desc(105, 0x30006, 0x1101, code, version).str(cls);
        if (version >= 6) u8(0);
        u8(0).u32(static_cast<uint32_t>(tab));
        if (version >= 4) u8(0);
        return u16(link);
    }
};

// Uses the same fixed kind, flags and market as Bytes::leaf; change them in both places or the
// byte comparisons fail.
PageFileRecord Leaf(int contentKind, const char* cls, int tab, uint16_t link, const char* code) {
    PageFileRecord record;
    record.contentKind = contentKind;
    record.description.m_lId = 105;
    record.description.m_lKind = 0x30006;
    record.description.m_code.m_wMarket = 0x1101;
    record.description.m_code.SetCodeText(code);
    record.className = cls;
    record.rightTabId = tab;
    record.linkNumber = link;
    return record;
}

// The panes are copied with their own panes below them, so the caller keeps its records and may
// use them again. A null pointer leaves that pane missing.
PageFileRecord Split(int mode, std::array<uint32_t, 4> sizes, uint16_t link, const PageFileRecord* first,
                     const PageFileRecord* second) {
    PageFileRecord record;
    record.contentKind = 4;
    record.splitMode = mode;
    record.splitSizes = sizes;
    record.linkNumber = link;
    if (first) record.panes[0] = std::make_unique<PageFileRecord>(*first);
    if (second) record.panes[1] = std::make_unique<PageFileRecord>(*second);
    return record;
}

// The description is compared as raw memory, so a byte without an accessor counts too. Page state,
// grid state and chart objects are not compared here; their own tests do that.
void ExpectSameTree(const PageFileRecord& a, const PageFileRecord& b) {
    EXPECT_EQ(a.contentKind, b.contentKind);
    EXPECT_EQ(a.splitMode, b.splitMode);
    EXPECT_EQ(std::memcmp(&a.description, &b.description, sizeof a.description), 0);
    EXPECT_EQ(a.className, b.className);
    EXPECT_EQ(a.rightTabId, b.rightTabId);
    EXPECT_EQ(a.linkNumber, b.linkNumber);
    EXPECT_EQ(a.splitSizes, b.splitSizes);
    for (int i = 0; i < 2; ++i) {
        // Both sides must have or lack the pane before either is dereferenced. A failed ASSERT
        // leaves just this call, and the levels above go on comparing.
        ASSERT_EQ(a.panes[i] == nullptr, b.panes[i] == nullptr) << i;
        if (a.panes[i]) ExpectSameTree(*a.panes[i], *b.panes[i]);
    }
}

PageFileDocument Read(const std::string& bytes, PageFileReadResult* result = nullptr, int views = -1) {
    PageFileDocument doc;
    PageFileReadResult r = ReadPageFile(bytes.data(), bytes.size(), doc, views);
    if (result) *result = r;
    return doc;
}

TEST(PageFileTest, OnePageIsWrittenByteForByteAndReadBack) {
    PageFileDocument doc;
    doc.pages.push_back(Leaf(4, "CViewQuote", -1, 0xFFFF, "600000"));
    const std::string golden = Bytes().u16(1).u16(7).leaf(4, "CViewQuote", -1, 0xFFFF, 7, "600000").s;
    // Header 4, kind and mode 8, description 73 (code "600000" with its
    // length byte), class 11, extra 1, objects 1, tab 4, grid 1, link 2.
    ASSERT_EQ(golden.size(), 105u);
    EXPECT_EQ(WritePageFile(doc), golden);
    EXPECT_EQ(GetPageFileVersion(), 7);

    // Reads the hand-built bytes, not the writer's output, so the reader is tested on its own.
    PageFileReadResult result;
    PageFileDocument read = Read(golden, &result);
    ASSERT_TRUE(result.ok()) << result.detail.GetString();
    ASSERT_EQ(read.pages.size(), 1u);
    ExpectSameTree(read.pages[0], doc.pages[0]);
}

TEST(PageFileTest, NestedSplitIsWrittenAndReadAsTheSameTree) {
    const PageFileRecord top = Leaf(4, "CViewQuote", 3, 1, "600000");
    const PageFileRecord bottom = Leaf(3, "", -1, 2, "000001");
    const PageFileRecord right = Leaf(1, "CViewReport", -1, 3, "600036");
    const PageFileRecord rows = Split(1, {PackSplitRatio(0.5f), 400, 300, 200}, 0xFFFF, &top, &bottom);
    PageFileDocument doc;
    doc.pages.push_back(Split(2, {300, PackSplitRatio(0.3f), PackPaneSize(700, 200), 600}, 0xFFFF, &rows, &right));

    Bytes golden;
    golden.u16(1).u16(7);
    // The sizes are raw 32-bit values: 0x3E99999A is the float 0.3, and 0x00C802BC packs 700
    // (0x2BC) in the low half and 200 (0xC8) in the high half. A divided record goes from its
    // sizes straight to the link number, without class name or tab.
    golden.u32(4).u32(2).desc(0, 0, 0, "", 7).u32(300).u32(0x3E99999A).u32(0x00C802BC).u32(600).u16(0xFFFF);
    // Tag 1 opens a first pane and tag 2 a second. The inner split writes both of its panes before
    // the outer split's second one, hence two tags of 2 in a row.
    golden.u8(1).u32(4).u32(1).desc(0, 0, 0, "", 7).u32(0x3F000000).u32(400).u32(300).u32(200).u16(0xFFFF);
    golden.u8(1).leaf(4, "CViewQuote", 3, 1, 7, "600000");
    golden.u8(2).leaf(3, "", -1, 2, 7, "000001");
    golden.u8(2).leaf(1, "CViewReport", -1, 3, 7, "600036");
    EXPECT_EQ(WritePageFile(doc), golden.s);

    PageFileReadResult result;
    PageFileDocument read = Read(WritePageFile(doc), &result);
    ASSERT_TRUE(result.ok()) << result.detail.GetString();
    ASSERT_EQ(read.pages.size(), 1u);
    ExpectSameTree(read.pages[0], doc.pages[0]);
    EXPECT_EQ(read.pages[0].CountRecords(), 5);
    EXPECT_EQ(WritePageFile(read), WritePageFile(doc));
}

TEST(PageFileTest, SplitRecordBytesFollowTheLayout) {
    const PageFileRecord only = Leaf(4, "CViewQuote", -1, 1, "600000");
    PageFileDocument doc;
    doc.pages.push_back(Split(2, {300, PackSplitRatio(0.3f), PackPaneSize(700, 200), 0}, 7, &only, nullptr));
    Bytes golden;
    golden.u16(1).u16(7).u32(4).u32(2).u32(0).u32(0).u16(0).str("").zeros(32).zeros(24);
    golden.u32(300).u32(0x3E99999A).u32(0x00C802BC).u32(0).u16(7);
    golden.u8(1).leaf(4, "CViewQuote", -1, 1, 7, "600000").u8(0);  // missing second pane: tag 0
    EXPECT_EQ(WritePageFile(doc), golden.s);

    PageFileDocument read = Read(golden.s);
    ASSERT_EQ(read.pages.size(), 1u);
    ASSERT_NE(read.pages[0].panes[0], nullptr);
    EXPECT_EQ(read.pages[0].panes[1], nullptr);
    EXPECT_FLOAT_EQ(UnpackSplitRatio(read.pages[0].splitSizes[1]), 0.3f);

    // A divided page known without its panes still writes both tags.
    doc.pages[0].hasPaneTags = false;
    const std::string noTags = WritePageFile(doc);
    EXPECT_EQ(noTags.substr(noTags.size() - 2), std::string("\0\0", 2));
}

TEST(PageFileTest, OlderVersionsLeaveOutTheirLaterFields) {
    struct Case {
        int version;
        bool extraByte, gridByte, tail;
    } cases[] = {{5, false, true, true}, {3, false, false, true}, {0, false, false, false}, {6, true, true, true}};
    for (const Case& c : cases) {
        // The versions lie on both sides of each step: with the 4-byte header the files have 104,
        // 103, 79 and 105 bytes for versions 5, 3, 0 and 6.
        const std::string bytes = Bytes().u16(1).u16(c.version).leaf(4, "CViewQuote", 9, 5, c.version, "600000").s;
        PageFileReadResult result;
        PageFileDocument read = Read(bytes, &result);
        ASSERT_TRUE(result.ok()) << c.version << ": " << result.detail.GetString();
        EXPECT_EQ(GetPageFileVersion(), c.version);
        ASSERT_EQ(read.pages.size(), 1u);
        EXPECT_EQ(read.pages[0].className, "CViewQuote");
        EXPECT_EQ(read.pages[0].rightTabId, 9);
        // The link number comes last, so it reads as 5 only if the reader skipped exactly the
        // fields that version lacks.
        EXPECT_EQ(read.pages[0].linkNumber, 5);
        EXPECT_EQ(read.pages[0].description.m_code.GetCode(), "600000");
    }
}

TEST(PageFileTest, DamagedFilesAreRefusedAsAWhole) {
    const std::string good = Bytes().u16(1).u16(7).leaf(4, "CViewQuote", -1, 1, 7, "600000").s;
    std::string objects = good;
    // Counted from the end: link 2, grid 1, tab 4, then this byte. The tab's FF FF FF FF is now
    // taken for the start of an object.
    objects[objects.size() - 8] = 1;  // has-objects
    // A grid state announcing its settings, cut after the first string.
    std::string grid = good.substr(0, good.size() - 3);
    grid += Bytes().u8(1).u8(1).str("股票").s;
    // These are the link number's bytes, but the reader still expects the second string and takes
    // them as one of length 1. The link number is then missing.
    grid += std::string("\x01\x00", 2);
    // A setting longer than any name.
    std::string longGrid = good.substr(0, good.size() - 3) + Bytes().u8(1).u8(1).u8(0xFF).u16(2000).s +
                           std::string(2000, 'a') + Bytes().str("k").u16(1).s;
    std::string deep;
    {
        Bytes b;
        b.u16(1).u16(7);
        // Each round is a divided page of 94 bytes whose first pane is the next round. The bytes
        // run out after 33 levels, yet the expected error is Damaged, not Short: the reader must
        // stop at a depth limit before it reaches the end.
        for (int i = 0; i < 33; ++i) b.u32(4).u32(1).zeros(8).u16(0).u8(0).zeros(56).zeros(16).u16(0).u8(1);
        deep = b.s;
    }
    // good.substr(4) drops the header, so a row can put another version before the same record.
    // Short means the bytes ended too soon. The 4097-byte page state is all there and still
    // Damaged, because its length is refused.
    struct Case {
        const char* name;
        std::string bytes;
        PageFileError error;
        int views;
    } cases[] = {
        {"empty", "", PageFileError::Short, -1},
        {"short", good.substr(0, good.size() - 1), PageFileError::Short, -1},
        {"trailing byte", good + "x", PageFileError::TrailingBytes, -1},
        {"version 9", Bytes().u16(1).u16(9).s + good.substr(4), PageFileError::Version, -1},
        {"page state too long", Bytes().u16(1).u16(8).s + good.substr(4) + Bytes().u16(4097).s + std::string(4097, 'a'),
         PageFileError::Damaged, -1},
        {"page state cut short", Bytes().u16(1).u16(8).s + good.substr(4) + Bytes().u16(10).u32(1).s,
         PageFileError::Short, -1},
        {"view count", good, PageFileError::ViewCount, 2},
        {"chart objects", objects, PageFileError::Damaged, -1},
        {"grid state cut short", grid, PageFileError::Short, -1},
        {"grid setting too long", longGrid, PageFileError::Damaged, -1},
        {"nesting", deep, PageFileError::Damaged, -1},
        {"string past the end", Bytes().u16(1).u16(7).u32(4).u32(0).zeros(10).u8(200).s, PageFileError::Short, -1},
    };
    for (const Case& c : cases) {
        PageFileDocument doc;
        doc.version = 99;
        PageFileReadResult result = ReadPageFile(c.bytes.data(), c.bytes.size(), doc, c.views);
        EXPECT_EQ(result.error, c.error) << c.name << ": " << result.detail.GetString();
        EXPECT_EQ(doc.version, 99) << c.name;  // nothing applied
        EXPECT_TRUE(doc.pages.empty()) << c.name;
    }
    // The header's version is taken even when the rest is refused.
    PageFileDocument doc;
    const std::string v9 = Bytes().u16(1).u16(9).s;
    // Leaves 9 behind as the shared version; each test that checks the version first reads or
    // writes a file of its own.
    ReadPageFile(v9.data(), v9.size(), doc);
    EXPECT_EQ(GetPageFileVersion(), 9);
}

// A page that keeps a state of its own (in a pane of a divided page, too)
// makes the file version 8, its state after the link number; the same
// page without one is written at 7 as before.
TEST(PageFileTest, APageStateStepsTheVersionAndFollowsTheLinkNumber) {
    // The explicit length keeps the zero bytes in and ends the state after "htt".
    const std::string state("\x01\x01\x00\x00\x03http", 8);
    PageFileRecord leaf = Leaf(4, "CViewInfo", -1, 1, "600000");
    leaf.pageState = state;
    PageFileDocument doc;
    doc.pages.push_back(Split(1, {0x3F000000, 400, 300, 200}, 2, &leaf, nullptr));
    Bytes golden;
    golden.u16(1).u16(8);
    golden.u32(4).u32(1).desc(0, 0, 0, "", 8).u32(0x3F000000).u32(400).u32(300).u32(200).u16(2);
    // Version 7 gives the same leaf bytes as 8, since the helper's last step is at 6; the state's
    // 16-bit length and bytes are added by hand. The divided page around it gets no length field
    // of its own.
    golden.u8(1).leaf(4, "CViewInfo", -1, 1, 7, "600000").u16(static_cast<int>(state.size()));
    golden.s += state;
    golden.u8(0);
    EXPECT_EQ(WritePageFile(doc), golden.s);
    EXPECT_EQ(GetPageFileVersion(), 8);
    PageFileReadResult result;
    PageFileDocument read = Read(golden.s, &result);
    ASSERT_TRUE(result.ok()) << result.detail.GetString();
    ASSERT_EQ(read.pages.size(), 1u);
    ASSERT_NE(read.pages[0].panes[0], nullptr);
    EXPECT_EQ(read.pages[0].panes[0]->pageState, state);
    EXPECT_EQ(WritePageFile(read), golden.s);

    // The document above holds a copy, so clearing the state here affects just the second file.
    leaf.pageState.clear();
    PageFileDocument stateless;
    stateless.pages.push_back(leaf);
    EXPECT_EQ(WritePageFile(stateless), Bytes().u16(1).u16(7).leaf(4, "CViewInfo", -1, 1, 7, "600000").s);
}

// A table page's grid state (its settings byte, the column set and the
// report key) is read through and written back byte for byte.
TEST(PageFileTest, AGridStateIsKeptWholeAndWrittenBack) {
    Bytes b;
    b.u16(1).u16(7);
    b.u32(2).u32(0).desc(131, 0x8100, 0x1101, "", 7).str("CViewReport").u8(1).u8(0).u32(static_cast<uint32_t>(-1));
    b.u8(1).u8(1).str("股票").str("1101").u16(3);
    PageFileReadResult result;
    const PageFileDocument doc = Read(b.s, &result);
    ASSERT_TRUE(result.ok()) << result.detail.GetString();
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(doc.pages[0].hasGrid);
    // The kept state starts at the settings byte; the byte before it, which says that a grid
    // follows, becomes hasGrid.
    EXPECT_EQ(doc.pages[0].gridState, Bytes().u8(1).str("股票").str("1101").s);
    EXPECT_EQ(doc.pages[0].linkNumber, 3);
    EXPECT_EQ(WritePageFile(doc), b.s);
    // A table without a grid wrote its byte 0 alone.
    Bytes none;
    none.u16(1).u16(7);
    none.u32(2).u32(0).desc(131, 0x8100, 0x1101, "", 7).str("CViewReport").u8(1).u8(0).u32(static_cast<uint32_t>(-1));
    none.u8(1).u8(0).u16(3);
    const PageFileDocument empty = Read(none.s, &result);
    ASSERT_TRUE(result.ok()) << result.detail.GetString();
    EXPECT_EQ(empty.pages[0].gridState, std::string(1, '\0'));
    EXPECT_EQ(WritePageFile(empty), none.s);
}

// A chart object of the test's class: a count, then that many 32-bit values.
void ScanCountedValues(CArchive& ar) {
    LONG count = 0;
    ar >> count;
    // The count is checked before any value is read. The 9 used below is refused here, and the
    // reader reports the file as damaged.
    if (count < 0 || count > 8) throw CArchiveException(CArchiveException::generic, "count");
    for (LONG i = 0; i < count; ++i) {
        // The value is dropped: a scanner has to move the archive past the object, and the reader
        // keeps the raw bytes it passed.
        LONG value = 0;
        ar >> value;
    }
}

TEST(PageFileTest, ChartObjectsAreWalkedByTheirClassesScannerAndKeptWhole) {
    RegisterChartObjectScanner("CCountedObject", &ScanCountedValues);
    // The object as the archive's object scheme writes it: new-class tag,
    // schema, name, then its record.
    auto object = [](const char* cls, int count) {
        Bytes b;
        b.u16(0xFFFF).u16(0).u16(static_cast<int>(std::strlen(cls)));
        b.s += cls;
        b.u32(static_cast<uint32_t>(count));
        for (int i = 0; i < 2; ++i) b.u32(7);
        return b.s;
    };
    auto file = [](const std::string& objectBytes) {
        Bytes b;
        b.u16(1).u16(7).u32(4).u32(0).desc(105, 0x30006, 0x1101, "600000", 7).str("CVqSplitViewBase").u8(1);
        b.u8(1);
        // No length is stored for the object, so the scanner alone decides where the tab number
        // begins. The first object takes 2 + 2 + 2 + 14 + 4 + 8 = 32 bytes; stopping elsewhere
        // would spoil the tab -1 and link 3 checked below.
        b.s += objectBytes;
        return b.u32(0xFFFFFFFF).u8(0).u16(3).s;
    };
    const std::string stored = object("CCountedObject", 2);
    const std::string bytes = file(stored);
    PageFileReadResult result;
    PageFileDocument read = Read(bytes, &result);
    ASSERT_TRUE(result.ok()) << result.detail.GetString();
    ASSERT_TRUE(read.pages[0].hasObjects);
    EXPECT_EQ(read.pages[0].objects, stored);
    EXPECT_EQ(read.pages[0].rightTabId, -1);
    EXPECT_EQ(read.pages[0].linkNumber, 3);
    EXPECT_EQ(WritePageFile(read), bytes);
    // An object no scanner knows, or one its scanner refuses, cannot be
    // walked past: the file is damaged.
    for (const std::string& bad : {object("CUnknownObject", 2), object("CCountedObject", 9)}) {
        const std::string damaged = file(bad);
        PageFileDocument doc;
        EXPECT_EQ(ReadPageFile(damaged.data(), damaged.size(), doc).error, PageFileError::Damaged);
    }
    // The registration outlives the test's documents, so it is taken back by registering null.
    RegisterChartObjectScanner("CCountedObject", nullptr);
    EXPECT_FALSE(HasChartObjectScanner("CCountedObject"));
}

TEST(PageFileTest, UnknownSplitModeEndsTheRecordAfterItsLinkNumber) {
    const std::string bytes =
        Bytes().u16(1).u16(7).u32(4).u32(3).zeros(4).zeros(4).u16(0).u8(0).zeros(56).u32(1).u32(2).u32(3).u32(4).u16(9).s;
    // Mode 3 is neither of the two known splits, so no pane tags follow link 9. A reader that
    // looked for them would run past the end, and a writer that added them would break the
    // comparison below.
    PageFileReadResult result;
    PageFileDocument read = Read(bytes, &result);
    ASSERT_TRUE(result.ok()) << result.detail.GetString();
    EXPECT_EQ(read.pages[0].linkNumber, 9);
    EXPECT_EQ(WritePageFile(read), bytes);
}

}  // namespace
