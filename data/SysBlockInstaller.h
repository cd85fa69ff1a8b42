// The system block package: a block definition (sysblock.ini: sections are
// block categories, keys block names, values "first,count" into the code
// list) and a code list (sysblock.dat: 12-byte records, a StockCode and 4
// unused bytes). InstallSysBlockThread checks the code list, then copies
// the definition over block.def and writes one member file per block
// (888, then the block's codes). A block reaching past the code list is cut
// at its end; a name that is no safe file name is skipped.
#pragma once

#include <functional>

#include "platform/CString.h"

struct SysBlockInstallParams {
    CString m_strIniPath;
    CString m_strDataPath;
    CString m_strBlockFolder;  // ends with a backslash
    // Run after a complete install (the sender of "DOWNLOAD_VQ_MESSAGE" 2).
    std::function<void()> m_notify;
};

// 1 when the whole package was installed, 0 when it stopped early (missing
// or unreadable inputs, a code list whose length is no multiple of 12, an
// empty definition, a failed write of block.def); nothing is written before
// both inputs have been checked. Afterwards the block-index table is
// rebuilt. Never shows a message.
int InstallSysBlockThread(const SysBlockInstallParams& params);
// Starts the install on a thread of its own with its own copy of params.
bool StartSysBlockInstall(const SysBlockInstallParams& params);
// How many installs started by StartSysBlockInstall have ended.
int GetFinishedSysBlockInstalls();
