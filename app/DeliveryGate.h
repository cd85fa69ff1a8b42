// The one writer of files a server delivers. Every answer that puts a file
// into the program folder (delivered files, server settings, block files
// and packages and each entry they unpack, the information list's page,
// the welcome page, upgrade downloads) hands its answer type, folder, name
// and bytes to Write, which alone decides:
// - which folders the answer type may reach (a table; never the program
//   folder itself, never an install or plug-in folder);
// - that none of the trader's own files is replaced (one list, compared
//   after the name is normalised: letter case, "." and "..", trailing dots
//   and blanks, both separators, GBK or UTF-8);
// - that nothing is written as or through a symbolic link;
// - that the file is written 0600, never executable;
// - that a file the browser could show as a page carries the foreign mark.
// Each refusal adds one run-log line naming the answer type and the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/CString.h"

namespace delivery {

// Answer types of roads that are no single wire answer.
constexpr int kUnpackedBlockPackage = 0x10505;  // the block files the sysblock package fills
constexpr int kUpgradeDownload = 30016;         // files the upgrade job fetches
constexpr int kPageDownload = 0x10908;          // a page's download answer (kinds 8 and 9)
constexpr int kInfoPromptDownload = 0x10F01;    // the information prompt file fetched by address

struct Verdict {
    bool allowed = false;
    CString path;        // the system path that would be written
    CString relative;    // the same below the program folder ("Setting\a.ini")
    std::string reason;  // why it is refused
};

// What Write would do with a delivery into folder (a system path below the
// program folder) under name (a relative name, '\' or '/' parts allowed).
Verdict Check(int answerType, const CString& folder, std::string_view name);

// Checks and writes (folders made as needed); false, with one run-log line
// when refused, when the delivery may not be written or the write failed.
// written receives the system path on success.
bool Write(int answerType, const CString& folder, std::string_view name, std::string_view bytes,
           CString* written = nullptr);

// Whether the path below the program folder ("Setting\CorvelStar.ini",
// "Block\自选板块.blk") names one of the trader's own files.
bool IsTraderFile(std::string_view relative);

// Whether bytes stored under that name could be shown as a page: a page
// extension, or text (any extension) that holds markup.
bool IsShowable(std::string_view name, std::string_view bytes);

// The components of a sent name after normalisation; false for a name that
// climbs out (".."), names a root or a drive, or holds control characters.
bool NormaliseName(std::string_view name, std::vector<std::string>* parts);

// The run-log line of a refusal (also used by roads that refuse before a
// write, such as an archive that cannot be read).
void LogRefusal(int answerType, std::string_view file, std::string_view reason);

}  // namespace delivery
