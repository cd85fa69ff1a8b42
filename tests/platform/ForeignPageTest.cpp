/*
 * Checks the mark put on pages from outside, the test that decides whether a page may run
 * commands, and the SHA-256 digest behind it. A page is accepted when it was noted as the
 * program's own or listed as shipped, its bytes still match, and it carries no mark. Noted and
 * shipped pages share one record for the process, so the test clears it before filling it and
 * again at the end.
 */
#include "platform/ForeignPage.h"
#include "platform/Sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

TEST(ForeignPage, TheMarkGoesAfterTheByteOrderMarkInThePagesEncoding) {
    // bom is the length of the byte order mark in bytes. The UTF-16 pages contain zero bytes, so
    // their length is given outright: 2 for the mark plus 2 characters of 2 bytes make 6.
    const struct Case {
        const char* name;
        std::string page;
        size_t bom;
    } cases[] = {
        {"plain", "<html>x</html>", 0},
        {"empty", "", 0},
        {"utf-8", "\xEF\xBB\xBF<html>", 3},
        {"utf-16le", std::string("\xFF\xFE<\0h\0", 6), 2},
        {"utf-16be", std::string("\xFE\xFF\0<\0h", 6), 2},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(foreignpage::IsMarked(c.page)) << c.name;
        const std::string marked = foreignpage::Mark(c.page);
        EXPECT_TRUE(foreignpage::IsMarked(marked)) << c.name;
        EXPECT_EQ(marked.substr(0, c.bom), c.page.substr(0, c.bom)) << c.name;  // the BOM stays first
        EXPECT_EQ(foreignpage::Mark(marked), marked) << c.name;         // marked once
        const std::string tail = c.page.substr(c.bom);
        // Compares the end of the marked page with everything after the byte order mark, so the
        // original text must follow unchanged; for the empty page this compares nothing and holds.
        EXPECT_EQ(marked.compare(marked.size() - tail.size(), tail.size(), tail), 0) << c.name;  // the page follows
    }
    // A page that only quotes the mark further on is not marked.
    EXPECT_FALSE(foreignpage::IsMarked("<p>" + foreignpage::Mark("")));
}

// A local page is trusted only with evidence: made by the program this run
// or shipped, with the same bytes as then, and unmarked.
TEST(ForeignPage, CommandsRunOnlyFromPagesWithEvidenceAndTheProgramsHost) {
    const std::string dir = testsupport::MakeScratchDir("foreignpage");
    const std::string page = "<a href=\"p&x&1\">x</a>";
    for (const char* name : {"own.htm", "shipped.htm", "changed.htm", "stranger.htm", "sub/deep.xhtml"})
        testsupport::WriteFileBytes(dir + name, page);
    testsupport::WriteFileBytes(dir + "feed.htm", foreignpage::Mark(page));
    foreignpage::ClearTrustedPages();
    foreignpage::NoteOwnPage(dir + "own.htm");
    // This page is noted as the program's own but carries the mark, and the mark must win over the
    // note.
    foreignpage::NoteOwnPage(dir + "feed.htm");
    foreignpage::NoteOwnPage(dir + "changed.htm");
    const std::string digest = sha256::HexDigest(page);
    // Each line is a digest, two spaces and a path relative to the folder. Of the four lines two
    // count: the path that climbs out with ".." and the line without a digest are passed over, and
    // the load goes on.
    testsupport::WriteFileBytes(dir + "shipped-pages.lst", digest + "  shipped.htm\n" + digest + "  sub/deep.xhtml\n" +
                                                               digest + "  ../outside.htm\nnot a line\n");
    EXPECT_EQ(foreignpage::LoadShippedPages(dir + "shipped-pages.lst", dir), 2);
    // Rewritten after it was noted, so the bytes no longer match those on record.
    testsupport::WriteFileBytes(dir + "changed.htm", page + "<a href=\"p&y&2\">y</a>");
    const struct Case {
        std::string address;
        bool trusted;
    } cases[] = {
        {dir + "own.htm", true},
        {"file://" + dir + "own.htm#top", true},
        {dir + "shipped.htm", true},
        {"file://" + dir + "sub/deep.xhtml", true},
        {dir + "changed.htm", false},   // changed since it was made
        {dir + "stranger.htm", false},  // no evidence, no mark
        {dir + "feed.htm", false},
        {"file://" + dir + "feed.htm", false},
        {dir + "missing.htm", false},
        {"http://quotes.example/a.htm", false},  // no page is trusted for its host
        {"http://127.0.0.1:8080/a.htm", false},
        {"javascript:alert(1)", false},
        {"data:text/html,x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foreignpage::IsTrustedPage(c.address), c.trusted) << c.address;
    foreignpage::ClearTrustedPages();
    // The file is still there and unchanged, so the refusal shows that acceptance rests on the
    // record alone.
    EXPECT_FALSE(foreignpage::IsTrustedPage(dir + "own.htm"));
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256::HexDigest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256::HexDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Lengths around the padding's block boundary.
    EXPECT_EQ(sha256::HexDigest(std::string(55, 'x')), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072");
    // Padding adds at least 9 bytes, one marker byte and an 8-byte length, to fill 64-byte blocks.
    // 55 + 9 = 64 just fits one block, while 56 + 9 = 65 needs a second.
    EXPECT_EQ(sha256::HexDigest(std::string(56, 'x')), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e");
    // Long input runs through many blocks: 1000 + 9 bytes are padded to 1024, which is 16 of them.
    EXPECT_EQ(sha256::HexDigest(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}
