// The libraries and programs the program may load or start: those shipped
// with it and those the trader installed, each known by its SHA-256.
// - Shipped: every file directly inside a shipped folder (the executable's
//   own folder), and every file of the shipped list, written by a package
//   that ships libraries or programs beside it.
// - Installed by the trader: every file of the trader's list, to which Trust
//   adds a file when the trader said yes to it (a question naming the file
//   and its digest, or the trader's own choice in a file dialog).
// A listed file is trusted only while its bytes still have the listed
// digest: a file replaced under a listed name is refused. Files are judged
// on their real path (links and ".." resolved), so a link or a second name
// does not borrow another file's entry.
//
// Both lists hold one "<sha-256 hex>  <path>" a line: a path below the
// program folder with '/' (UTF-8, as the shell writes it), or an absolute
// native path for a file outside it. Lines that do not read are skipped.
// The state is process-wide and guarded by one lock; any thread may ask.
#pragma once

#include <string>
#include <string_view>

namespace trustedcode {

// Larger files are never read, so never trusted.
constexpr size_t kMaxCodeFile = 256u << 20;

enum class Verdict {
    kShipped,   // shipped folder or shipped list, bytes as listed
    kTrusted,   // the trader's list, bytes as listed
    kNotListed,
    kChanged,   // listed, but the bytes have another digest
};

// Reads both lists (system paths; either may be missing) for the program
// folder; Trust writes the trader's list. Replaces what was loaded before;
// returns how many entries were read.
int Load(std::string_view shippedList, std::string_view traderList, std::string_view programFolder);
// Every file directly in systemFolder counts as shipped.
void AddShippedFolder(std::string_view systemFolder);
// Forgets folders, entries and list paths (tests).
void Clear();

// The verdict on the bytes read from the file at systemPath.
Verdict Check(std::string_view systemPath, std::string_view bytes);
// The same after reading the file (kNotListed when it cannot be read).
Verdict CheckFile(std::string_view systemPath);
inline bool IsTrusted(Verdict v) { return v == Verdict::kShipped || v == Verdict::kTrusted; }
// Why a verdict refuses, in words for the run log ("" when it allows).
const char* Reason(Verdict v);

// Puts the file's real path with the digest of bytes on the trader's list
// and writes the list (atomic replace); false when no list is loaded or it
// cannot be written.
bool Trust(std::string_view systemPath, std::string_view bytes);

std::string Digest(std::string_view bytes);

// Grows whenever the lists change (Load, Trust, Clear), so that a refusal
// remembered by a caller is judged again.
unsigned Generation();

}  // namespace trustedcode
