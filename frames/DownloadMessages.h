// Records of "DOWNLOAD_VQ_MESSAGE" (CVqChildFrame::OnDownloadMessage).
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

// Code 6: the start record of the historical finance download: its caller
// runs routine(job), which installs the downloaded Setting\hisfinance.dat
// (an install job of flags 0x8008, the caller's argument as its notify
// window; one program-wide job).
struct DownloadStartRecord {
    int (*routine)(void* job) = nullptr;
    void* job = nullptr;
};

class CVqChildFrame;

// "DOWNLOAD_VQ_MESSAGE" to a page frame: 0/1 reload the finance and
// ex-rights files, 2 and 4 rebuild the block index or former names and the
// wizard's order, 3 hands a formula text to the formula plug-in, 5 the
// local data channel's handle, 6 the historical finance job's start record,
// 1000 inflates a compressed block (offset 4 packed length, 8 inflated
// length, 12 the stream; a claim past the answer cap is refused before
// anything is allocated), 10000 and 10001 import a formula file. 0 for any
// other code.
LRESULT ServeDownloadMessage(CVqChildFrame* frame, WPARAM code, LPARAM argument);
// A formula file block (handle of the data at 4, length at 8, value at 12)
// imported as "fun.fun" through the received-file handling: the formula
// plug-in's answer, 0 for a null or refused block.
uint32_t SendFormulaFile(const BYTE* block);
// Code 1000: the last inflated block (null when none or after a failure).
const BYTE* LastInflatedBlock();
