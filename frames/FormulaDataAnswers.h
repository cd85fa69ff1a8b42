// The answers of the page frame to the formula data requests (codes 0x10001
// to 0x1000A of "Compile Data"): stock entries, price units and decimals,
// bars, finance and ex-rights records, the real-time quote, block
// membership and the trading hand-off. Runs on the GUI thread; the host
// (FrameFormulaDataHost) brings a worker's request there.
#pragma once

#include <cstdint>

// The answer to one request; 0 for a code outside 0x10001..0x1000A, a null
// record or nothing found. Pointer answers belong to the store that holds
// them (bars and quotes are copied by the host for the asking thread).
intptr_t AnswerFormulaDataRequest(int code, const void* record);
