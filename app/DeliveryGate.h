// The one writer of files a server delivers. Every answer that puts a file
// into the program folder (delivered files, server settings, block files
// and packages and each entry they unpack, the information list's page,
// the welcome page, upgrade downloads) hands its answer type, folder, name
// and bytes to Write, which alone decides:
// - that the table (app/DeliveryTable.h) names the file for the answer
//   type: folder, name or narrow pattern; what it does not name is refused,
//   and the stores and the formula library are refused from every answer;
// - that the file was asked for, where its row says so;
// - that the bytes read as the row's format: a stored file is replaced
//   only by one of its kind;
// - never the program folder itself, never an install or plug-in folder;
// - that none of the trader's own files is replaced (one list, compared
//   after the name is normalised: letter case, "." and "..", trailing dots
//   and blanks, both separators, GBK or UTF-8);
// - that the server stays within its quota (app/DeliveryQuota.h);
// - that nothing is written as or through a symbolic link;
// - that the file is written beside its old one and renamed over it,
//   0600, never executable;
// - that a file the browser could show as a page carries the foreign mark.
// Each refusal adds one run-log line naming the answer type and the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/DeliveryQuota.h"
#include "app/DeliveryTable.h"
#include "platform/CString.h"

namespace delivery {

struct Verdict {
    bool allowed = false;
    const Row* row = nullptr;  // the table's row that names the file
    CString path;        // the system path that would be written
    CString relative;    // the same below the program folder ("Setting\a.ini")
    std::string reason;  // why it is refused
};

// What Write would do with a delivery into folder (a system path below the
// program folder) under name (a relative name, '\' or '/' parts allowed).
Verdict Check(int answerType, const CString& folder, std::string_view name);

// Checks and writes (folders made as needed); false, with one run-log line
// when refused, when the delivery may not be written or the write failed.
// An upgrade file (DiscardUpgradeFiles) is refused when what it held
// cannot be kept first. written receives the system path on success.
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

// The upgrade's own files (Setting\FilterMenu.cfg, clientversion.ini,
// UpdateConfig.ini) as they were before an answer first replaced them, in
// this run or an earlier one (the gate keeps the first version in
// Setting\UpgradeUndo\, which no answer reaches): put back (or removed,
// when there was none) after the trader said no to the upgrade. The
// run-log line names each.
void DiscardUpgradeFiles();
// After the trader's yes to an update: the server's upgrade files stay,
// and the kept versions are dropped.
void KeepUpgradeFiles();

// The run-log line of a refusal (also used by roads that refuse before a
// write, such as an archive that cannot be read).
void LogRefusal(int answerType, std::string_view file, std::string_view reason);

}  // namespace delivery
