/*
 * Decides from one list of rows which path an answer type may write, and whether the bytes read as
 * the format its row names. FindRow compares a path's components with the rows and returns the
 * first match, whose format is what ParsesAs takes; IsNeverDelivered judges the components alone,
 * without the rows. The rows do not change once built; the state that does change is the set of
 * asked names, which has a mutex of its own. FindRow returns a row marked kAskedOnly without
 * looking at that set, so its caller has to combine the flag with WasAsked.
 */
#include "app/DeliveryTable.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "platform/Zlib.h"

namespace delivery {
namespace {

const std::vector<Row>& Rows() {
    using F = Format;
    // Built once, on first use, and constant afterwards, so the pointers FindRow hands out stay
    // valid and readers need no lock. Row keeps string views, so folder and pattern must be
    // literals or constants that live as long as the program.
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        // Stock information files, into the stock's information folder.
        for (int type : {0x0501, 0x0502, 0x0503})
            for (std::string_view folder : {"InfoData", "FinancialData", "DownloadDataTemp"})
                r.push_back({type, folder, "*", F::Data, kAnyDepth});
        r.push_back({0x0504, "InfoData", "*", F::Data, kAnyDepth});
        // Delivered files and configuration files (one answer type, 1285):
        // the system block package only when asked for, the server's
        // tables under their names, settings, notices, pages and help.
        r.push_back({0x0505, "Setting", "sysblock.ini", F::BlockList, kAskedOnly});
        r.push_back({0x0505, "Setting", "sysblock.dat", F::CodeList, kAskedOnly});
        // No row here has a "*.dat" pattern, so another .dat name in Setting is refused for this
        // answer type.
        r.push_back({0x0505, "Setting", "hkstatic.dat", F::HkStatic});
        r.push_back({0x0505, "Exchange\\JySetting", "MoniCodeData.dat", F::ContractRecords});
        r.push_back({0x0505, "Setting", "*.ini", F::Ini});
        r.push_back({0x0505, "Setting", "*.cfg", F::Text});
        r.push_back({0x0505, "Setting", "*.htm", F::Text});
        r.push_back({0x0505, "Setting", "*.chm", F::Data});
        r.push_back({0x0505, "DownloadDataTemp", "*", F::Data, kAnyDepth});
        // The block files the system block package fills.
        r.push_back({kUnpackedBlockPackage, "*Block", "block.def", F::BlockList});
        r.push_back({kUnpackedBlockPackage, "*Block", "*.blk", F::BlockMembers});
        // Server settings text (merged or replaced) and its backup.
        r.push_back({1029, "Setting", "*.ini", F::Ini});
        // Here a .cfg must read as sections and keys, while answer types 0x0505 and 2056 take it
        // as any text.
        r.push_back({1029, "Setting", "*.cfg", F::Ini});
        r.push_back({1029, "Setting", "*Bak", F::Ini});
        r.push_back({1032, "*Block", "*.blk", F::BlockMembers});
        // A stock selection of the information tree, as the block its item names.
        r.push_back({0x0506, "*Block", "*.blk", F::BlockMembers});
        // Formula files (the one answer that reaches an install folder).
        r.push_back({1800, "ExternDll", "*", F::FormulaFile});
        // The system block package and its entries.
        r.push_back({2054, "Setting", "sysblock", F::Archive});
        r.push_back({2054, "*Block", "block.def", F::BlockList});
        r.push_back({2054, "*Block", "*.blk", F::BlockMembers});
        // Folder packages and their entries: settings, blocks, pages,
        // pictures, sounds and data; never a store or a formula file.
        r.push_back({2056, "Setting", "*.zip", F::Archive});
        // Without kAnyDepth the file must lie directly in Setting: Setting\a\x.ini has three
        // components where this row allows two.
        r.push_back({2056, "Setting", "*.ini", F::Ini});
        r.push_back({2056, "Setting", "*.cfg", F::Text});
        r.push_back({2056, "Setting", "*.htm", F::Text});
        r.push_back({2056, "*Block", "block.def", F::BlockList});
        r.push_back({2056, "*Block", "*.blk", F::BlockMembers});
        for (std::string_view picture : {"*.bmp", "*.gif", "*.jpg", "*.png", "*.ico"})
            r.push_back({2056, "Face", picture, F::Picture});
        r.push_back({2056, "Sound", "*.wav", F::Sound});
        // The system blocks' index folder: its block lists, member files and
        // settings, each of its kind.
        r.push_back({2056, "板块指数", "*.def", F::BlockList});
        r.push_back({2056, "板块指数", "*.blk", F::BlockMembers});
        r.push_back({2056, "板块指数", "*.ini", F::Ini});
        for (std::string_view folder :
             {"SelfMenu", "html", "DownloadDataTemp", "Default", "InfoData", "FinancialData", "RSSItemData", "TempData"})
            r.push_back({2056, folder, "*", F::Data, kAnyDepth});
        // The information service's list page.
        r.push_back({3082, "Setting", "*leftinfo.htm", F::Text});
        // Roads that are no single answer.
        r.push_back({kUpgradeDownload, "Setting", "UpdateConfig.ini", F::Ini});
        r.push_back({kUpgradeDownload, "DownloadDataTemp", "*", F::Data, kAnyDepth});
        r.push_back({kInfoPromptDownload, "Setting", "InfoPrompt.cfg", F::Text});
        // The folder constant has two components, so a path needs exactly three to match: both
        // folders and the file name.
        r.push_back({kNamedDownload, kNamedDownloadFolder, "*", F::Data});
        for (std::string_view folder : {"SelfTemp", "DownloadDataTemp", "html", "SelfMenu", "InfoData"})
            r.push_back({kPageDownload, folder, "*", F::Data, kAnyDepth});
        r.push_back({kPageDownload, "Setting", "*.htm", F::Text});
        // The other Setting rows of this type do not reach into sub-folders, so OutTxt needs a row
        // of its own.
        r.push_back({kPageDownload, "Setting\\OutTxt", "*.txt", F::Text});  // a page link's fetched text
        r.push_back({kPageDownload, "Setting", "*.html", F::Text});
        return r;
    }();
    return rows;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The sizes are compared first, which keeps std::equal from reading past the end of b.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// The size test must come first, or the subtraction would wrap when the tail is longer than the
// text.
bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && EqualNoCase(text.substr(text.size() - tail.size()), tail);
}

// Accepts Block, HQBlock, GGBlock, QHBlock and WHBlock in any letter case. The prefixes are those
// GetMarketClassPrefix returns, so a new market class needs both lists changed. For "hqblock" the
// size 7 equals 2 + 5, then "hq" and "block" are compared separately.
bool IsBlockFolder(std::string_view folder) {
    for (std::string_view prefix : {"", "HQ", "GG", "QH", "WH"})
        if (folder.size() == prefix.size() + 5 && EqualNoCase(folder.substr(0, prefix.size()), prefix) &&
            EqualNoCase(folder.substr(prefix.size()), "Block"))
            return true;
    return false;
}

// Keeps empty pieces: "a\\b" with a doubled separator gives "a", "" and "b", and an empty text
// gives one empty piece. The pieces are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t slash = text.find('\\', start);
        parts.push_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

bool RowNames(const Row& row, const std::vector<std::string>& parts) {
    const std::vector<std::string_view> folder = Split(row.folder);
    // At least one component must be left for the file name. This also keeps parts[i] in range
    // below and refuses an empty list, because Split returns at least one piece.
    if (parts.size() <= folder.size()) return false;
    for (size_t i = 0; i < folder.size(); ++i) {
        const bool same = folder[i] == "*Block" ? IsBlockFolder(parts[i]) : EqualNoCase(parts[i], folder[i]);
        if (!same) return false;
    }
    // InfoData\a\b.txt passes here only with kAnyDepth. The folders in between are not compared
    // with anything; the pattern is matched against the last component alone.
    if (parts.size() > folder.size() + 1 && !(row.flags & kAnyDepth)) return false;
    return MatchesPattern(row.pattern, parts.back());
}

// ---- Formats ----------------------------------------------------------------

bool Fail(std::string* why, const char* reason) {
    // Returns false so that a check can refuse and give its reason in one statement; a null why is
    // allowed.
    if (why) *why = reason;
    return false;
}

// Copies the bytes because the position need not be aligned, and takes them in the machine's own
// byte order. A read past the end gives 0, so a caller for whom 0 is a valid value must check the
// size itself.
uint32_t U32At(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

uint16_t U16At(std::string_view bytes, size_t at) {
    uint16_t value = 0;
    if (at + 2 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

// substr cuts at the end of bytes, so data shorter than head compares unequal and needs no length
// test.
bool StartsWith(std::string_view bytes, std::string_view head) { return bytes.substr(0, head.size()) == head; }

bool IsUtf16Text(std::string_view bytes) {
    return StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF");
}

// Text as settings and pages are: tabs, line ends, form feeds and the old
// end-of-file mark, no other control character.
bool IsText(std::string_view bytes) {
    // Marked UTF-16 is not scanned byte by byte: an ordinary "A" is 41 00, and its zero byte would
    // count as a control character.
    if (IsUtf16Text(bytes)) return bytes.size() % 2 == 0;
    return std::none_of(bytes.begin(), bytes.end(), [](char c) {
        // Plain char may be signed; without the cast the bytes of Chinese text would be negative
        // and fall below 0x20.
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t' && u != '\r' && u != '\n' && u != '\f' && u != 0x1A) || u == 0x7F;
    });
}

std::string_view Trimmed(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t\f");
    if (first == std::string_view::npos) return {};
    // The end-of-file mark 0x1A is cut at the end but not at the start, so "a=1" followed by the
    // mark reads as "a=1".
    return line.substr(first, line.find_last_not_of(" \t\f\x1a") - first + 1);
}

// Sections, keys and comments; blockNames: every key is a block name.
bool IsIniText(std::string_view bytes, bool blockNames, std::string* why) {
    // Left in place, the mark would stand before the first '[' and make that section line look
    // like a key before any section.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // IsText accepts UTF-16, but the scan below looks for single-byte line ends and brackets, so
    // it is refused here.
    if (IsUtf16Text(bytes) || !IsText(bytes)) return Fail(why, "not text");
    bool section = false;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = Trimmed(bytes.substr(start, end - start));
        start = end + 1;
        // Trimmed does not remove '\r', so blanks in front of it survive the first pass: "[a] "
        // with a CR ends as "[a]" only after the second.
        if (!line.empty() && line.back() == '\r') line = Trimmed(line.substr(0, line.size() - 1));
        if (line.empty() || line[0] == ';' || line[0] == '#' || StartsWith(line, "//")) continue;
        if (line[0] == '[') {
            // The size limit refuses "[]", a section without a name.
            if (line.back() != ']' || line.size() < 3) return Fail(why, "a broken section line");
            section = true;
            continue;
        }
        if (!section) return Fail(why, "a key before any section");
        // Without '=' the find gives npos and the whole line is the key, which lets bare keys
        // through; "=5" leaves an empty key and is refused.
        const std::string_view key = Trimmed(line.substr(0, line.find('=')));
        if (key.empty()) return Fail(why, "a line without a key");
        if (blockNames && key.find_first_of("\\/:") != std::string_view::npos) return Fail(why, "not a block name");
    }
    // An empty file, or one of comments only, passes as Ini but not as a block list.
    if (blockNames && !section) return Fail(why, "no block section");
    return true;
}

bool IsBlockMembers(std::string_view bytes, std::string* why) {
    if (bytes.empty()) return true;  // an empty block
    if (bytes.size() < 4) return Fail(why, "shorter than a block file's marker");
    const uint32_t marker = U32At(bytes, 0);
    if (marker == 888) return true;
    // At least one record is required after the 4-byte marker: 92 bytes are 4 + 2 * 44 and pass, 4
    // bytes alone do not.
    if (marker == 1974) return bytes.size() > 4 && (bytes.size() - 4) % 44 == 0 ? true : Fail(why, "broken records");
    if (EqualNoCase(bytes.substr(0, 4), "SELF")) return IsText(bytes) ? true : Fail(why, "not text");
    // These layouts are told by the first two bytes, yet the records still start at byte 4. 28
    // bytes are 4 + 2 * 12; 4 bytes alone pass as a block with no records.
    const uint16_t old = U16At(bytes, 0);
    if (old == 165 || old == 911) return (bytes.size() - 4) % 12 == 0 ? true : Fail(why, "broken records");
    return Fail(why, "no block file layout");
}

bool IsHkStatic(std::string_view bytes, std::string* why) {
    constexpr uint32_t kMagic = 0x00BC5C01;
    constexpr size_t kHead = 16, kEntry = 16, kListsOffset = 152;
    if (bytes.size() < kHead || U32At(bytes, 0) != kMagic) return Fail(why, "no table head");
    const uint64_t count = U32At(bytes, 12);
    // Dividing the space left avoids multiplying a count taken from the file. A 48-byte file has
    // room for (48 - 16) / 16 = 2 entries, so a count of 3 is refused. The loop may then read each
    // entry without leaving the file.
    if (count > (bytes.size() - kHead) / kEntry) return Fail(why, "an index past the file");
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = kHead + static_cast<size_t>(i) * kEntry;
        // Both are 32-bit in the file but held in 64 bits, so offset + length cannot wrap round to
        // a small number and pass.
        const uint64_t offset = U32At(bytes, at + 8), length = U32At(bytes, at + 12);
        if (length < kListsOffset || offset + length > bytes.size()) return Fail(why, "a record past the file");
    }
    return true;
}

// A formula file (".fun"): the library's bytes, then "CVFUN001", their
// length and their CRC-32.
bool IsFormulaExport(std::string_view bytes, std::string* why) {
    constexpr size_t kTrailer = 16;
    if (bytes.size() < kTrailer) return Fail(why, "no formula file trailer");
    const size_t body = bytes.size() - kTrailer;
    // In a 116-byte file body is 100: the mark stands at 100, the length at 108 and must be 100,
    // the CRC at 112. The checksum covers the body without the trailer.
    if (bytes.substr(body, 8) != "CVFUN001" || U32At(bytes, body + 8) != body) return Fail(why, "no formula file trailer");
    return zlib::Crc32(bytes.substr(0, body)) == U32At(bytes, body + 12) ? true : Fail(why, "a damaged formula file");
}

bool IsProgram(std::string_view bytes) {
    // The literal is split because "\x7fE" would be read as one longer hex escape.
    return StartsWith(bytes, "\x7f" "ELF") || StartsWith(bytes, "MZ") || StartsWith(bytes, "#!");
}

bool HasRecords(std::string_view bytes, size_t size, std::string* why) {
    // Emptiness needs its own test, since 0 % size is 0 and would pass.
    return !bytes.empty() && bytes.size() % size == 0 ? true : Fail(why, "not whole records");
}

}  // namespace

const std::vector<Row>& Table() { return Rows(); }

// Walks both texts once and, on a mismatch, goes back to the latest '*'. For "*.ini" and "a.b.ini"
// the star first takes nothing, then "a"; ".b" fails against ".i", so it grows to "a.b" and the
// rest matches. Earlier stars need no memory, because the latest one can take up whatever they
// could.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // The star takes one more character and the pattern after it is tried again from
            // there.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Anything left but stars means the name ended too early: "*.ini" does not match "x.in",
    // because the last "i" is unused.
    return p == pattern.size();
}

// The order of the rows matters, because the first match decides the format and the flags. The
// pointer belongs to the table and must not be freed.
const Row* FindRow(int answerType, const std::vector<std::string>& parts) {
    for (const Row& row : Rows())
        if (row.answerType == answerType && RowNames(row, parts)) return &row;
    return nullptr;
}

bool IsNamedByTable(std::string_view relative) {
    std::vector<std::string> parts;
    // Empty pieces are dropped, so leading, doubled or trailing separators make no difference.
    // "Setting\" leaves one component and matches no row, as a row needs a file name too.
    for (std::string_view part : Split(relative))
        if (!part.empty()) parts.emplace_back(part);
    return std::any_of(Rows().begin(), Rows().end(), [&](const Row& row) { return RowNames(row, parts); });
}

// Works from the top folder, so everything below a store is covered at any depth. An empty path
// gives false; reason may be null and is left untouched when the result is false.
bool IsNeverDelivered(const std::vector<std::string>& parts, std::string* reason) {
    if (parts.empty()) return false;
    const std::string& top = parts.front();
    // Whole components are compared, so "data" does not catch DownloadDataTemp.
    for (std::string_view store : {"FenshiDat", "InitDat", "LOND", "data"})
        if (EqualNoCase(top, store)) {
            if (reason) *reason = "a store";
            return true;
        }
    for (std::string_view formulas : {"SelfFunData", "SelfFunSouces", "SelfFunTemp"})
        if (EqualNoCase(top, formulas)) {
            if (reason) *reason = "the formula library";
            return true;
        }
    // The undo folder itself and everything below it count; the size test must precede parts[1].
    if (parts.size() >= 2 && EqualNoCase(top, "Setting") && EqualNoCase(parts[1], kUpgradeUndoFolder)) {
        if (reason) *reason = "the upgrade's undo records";
        return true;
    }
    // Applies to files directly in Setting; an .exp in a sub-folder does not meet this test.
    if (parts.size() == 2 && EqualNoCase(top, "Setting") && EndsWithNoCase(parts.back(), ".exp")) {
        if (reason) *reason = "the formula library";
        return true;
    }
    return false;
}

// name matters for FormulaFile alone, where the ending picks one of two layouts. why is written
// only on failure, so a caller must not read it after true.
bool ParsesAs(Format format, std::string_view name, std::string_view bytes, std::string* why) {
    switch (format) {
        case Format::Ini: return IsIniText(bytes, false, why);
        case Format::BlockList: return IsIniText(bytes, true, why);
        case Format::BlockMembers: return IsBlockMembers(bytes, why);
        case Format::CodeList: return HasRecords(bytes, 12, why);
        case Format::HkStatic: return IsHkStatic(bytes, why);
        case Format::ContractRecords: return HasRecords(bytes, 476, why);
        case Format::Text: return IsText(bytes) ? true : Fail(why, "not text");
        case Format::Archive:
            return StartsWith(bytes, "PK\x03\x04") || StartsWith(bytes, "PK\x05\x06") ? true : Fail(why, "not an archive");
        case Format::Picture:
            // The icon head begins with a zero byte, so its length is given: built from the bare
            // literal the view would be empty, and any file would start with it.
            return StartsWith(bytes, "BM") || StartsWith(bytes, "GIF8") || StartsWith(bytes, "\xFF\xD8\xFF") ||
                           StartsWith(bytes, "\x89PNG") || StartsWith(bytes, std::string_view("\0\0\1\0", 4))
                       ? true
                       : Fail(why, "not a picture");
        case Format::Sound:
            // The size test must come first, since substr(8, 4) throws on fewer than 8 bytes.
            // Bytes 4 to 7, the RIFF size, are not compared.
            return bytes.size() >= 12 && StartsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WAVE" ? true : Fail(why, "not a wave");
        case Format::FormulaFile:
            if (EndsWithNoCase(name, ".fun")) return IsFormulaExport(bytes, why);
            return StartsWith(bytes, "DllFile") ? true : Fail(why, "no formula file head");
        case Format::Data: return IsProgram(bytes) ? Fail(why, "a program") : true;
    }
    return Fail(why, "no format");
}

// A new format needs a case here and in ParsesAs; without them its name is empty and its files
// fail with "no format".
const char* FormatName(Format format) {
    switch (format) {
        case Format::Ini: return "INI";
        case Format::BlockList: return "block list";
        case Format::BlockMembers: return "block members";
        case Format::CodeList: return "code list";
        case Format::HkStatic: return "Hong Kong table";
        case Format::ContractRecords: return "contract records";
        case Format::Text: return "text";
        case Format::Archive: return "archive";
        case Format::Picture: return "picture";
        case Format::Sound: return "sound";
        case Format::FormulaFile: return "formula file";
        case Format::Data: return "data";
    }
    return "";
}

namespace {
std::mutex g_askedLock;
// Callers must hold g_askedLock while they use the returned set. A static inside the function
// exists by the first call, whatever the start-up order of other globals.
std::set<std::pair<int, std::string>>& Asked() {
    static std::set<std::pair<int, std::string>> asked;
    return asked;
}
std::string LowerCopy(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}
}  // namespace

// The name is stored in lower case, as WasAsked looks it up, so request and answer may differ in
// letter case. Asking twice adds nothing.
void NoteAsked(int answerType, std::string_view fileName) {
    std::lock_guard<std::mutex> guard(g_askedLock);
    Asked().emplace(answerType, LowerCopy(fileName));
}

// The entry stays after a hit, so one request covers repeated answers until ForgetAsked.
bool WasAsked(int answerType, std::string_view fileName) {
    std::lock_guard<std::mutex> guard(g_askedLock);
    return Asked().count({answerType, LowerCopy(fileName)}) != 0;
}

// Clears the names of all answer types at once.
void ForgetAsked() {
    std::lock_guard<std::mutex> guard(g_askedLock);
    Asked().clear();
}

}  // namespace delivery
