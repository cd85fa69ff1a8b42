// What each answer type may deliver: the one table the delivery gate
// (app/DeliveryGate.h) asks, file by file. A row names an answer type, the
// folder below the program folder, the file (an exact name or a narrow
// pattern: '*' any characters of one name, '?' one character, any letter
// case) and the format the bytes must have. Whatever no row names is
// refused; so is, from every answer type, whatever IsNeverDelivered names
// (the stores and the formula library), before any row is looked at.
//
// The formats are checked on the bytes about to be written, so a stored
// file is replaced only by one that reads as its kind:
// - Ini: text (no control character but tab, CR and LF; an optional UTF-8
//   byte-order mark) whose lines are sections, "key=value" or bare keys and
//   comments, with a section before the first key;
// - BlockList: the same, every key a block name (no '\', '/', ':');
// - BlockMembers: a block member file of a layout the block reader knows
//   (marker 888 and 8-byte codes, 1974 and 44-byte records, "SELF" text,
//   165 or 911 and 12-byte records), or an empty block;
// - CodeList: 12-byte code records, at least one;
// - HkStatic: the Hong Kong static table (magic, index of 16-byte entries,
//   each record inside the file);
// - ContractRecords: 476-byte contract records, at least one;
// - Text: text without control characters (pages and notices included);
// - Archive: a zip archive (local header or an empty archive's end);
// - Picture, Sound: the magic of a picture (BMP, GIF, JPEG, PNG, icon)
//   or of a RIFF wave;
// - FormulaFile: the "DllFile" head of a formula file, or a ".fun" formula
//   file (the library's bytes, "CVFUN001", their length and CRC-32);
// - Data: any bytes that are no program or library (ELF, PE, "#!").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace delivery {

// Answer types of roads that are no single wire answer.
constexpr int kUnpackedBlockPackage = 0x10505;  // the block files the sysblock package fills
constexpr int kUpgradeDownload = 30016;         // files the upgrade job fetches
constexpr int kPageDownload = 0x10908;          // a page's download answer (kinds 8 and 9)
constexpr int kInfoPromptDownload = 0x10F01;    // the information prompt file fetched by address
constexpr int kNamedDownload = 0x10403;         // a named file of the bar-file download server (0x403 kind 4)
// The folder below the program folder where the download server's named
// files go (the real-time data folder of the download window).
constexpr std::string_view kNamedDownloadFolder = "修改数据\\时时数据路径";

enum class Format {
    Ini,
    BlockList,
    BlockMembers,
    CodeList,
    HkStatic,
    ContractRecords,
    Text,
    Archive,
    Picture,
    Sound,
    FormulaFile,
    Data,
};

// Row flags.
constexpr unsigned kAnyDepth = 1;   // the name may lie in sub-folders of the folder
constexpr unsigned kAskedOnly = 2;  // only as the answer to the terminal's own request naming it

struct Row {
    int answerType;
    std::string_view folder;   // "Setting", "Exchange\\JySetting"; "*Block" is every block folder
    std::string_view pattern;  // the file name below folder
    Format format;
    unsigned flags = 0;
};

// Every row, in the order docs/security.md prints them.
const std::vector<Row>& Table();

// The row that lets answerType write the path whose components below the
// program folder are parts (already normalised, GBK); null when none does.
const Row* FindRow(int answerType, const std::vector<std::string>& parts);

// Whether any row of any answer type names the path (components below the
// program folder, '\' separated, any letter case).
bool IsNamedByTable(std::string_view relative);

// The stores (FenshiDat, InitDat, LOND and the day and minute files of
// data\) and the formula library (Setting\CompileFile.exp and every
// formula file) : no file answer writes them. reason says which.
bool IsNeverDelivered(const std::vector<std::string>& parts, std::string* reason);
// The folder below Setting where the gate keeps, across runs, what the
// upgrade's files were before a server first replaced them (never
// delivered; DeliveryGate.h).
constexpr std::string_view kUpgradeUndoFolder = "UpgradeUndo";

// Whether bytes stored under name read as format; why gets the reason
// when not.
bool ParsesAs(Format format, std::string_view name, std::string_view bytes, std::string* why);

// The format's name as docs/security.md and the run log print it.
const char* FormatName(Format format);

// The terminal's requests for a file by name: an answer of a row marked
// kAskedOnly is taken only after NoteAsked for its file name. Forgotten
// when the connection to the server ends (ForgetAsked).
void NoteAsked(int answerType, std::string_view fileName);
bool WasAsked(int answerType, std::string_view fileName);
void ForgetAsked();

// Case-insensitive match of a name against a pattern of '*' and '?'.
bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace delivery
