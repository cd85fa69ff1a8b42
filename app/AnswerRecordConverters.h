// Converters of compact answer records: mask-selected 32-bit fields of the
// compact snapshot records, the optional trailing blocks of an answer
// record, the column-to-field map of the snapshot body and three request
// type constants shared by pages.
//
// A masked record is an 8-byte StockCode followed by one 32-bit value per
// set bit of its two masks, in bit order. The unpackers take the bytes
// left in the answer and read nothing when the record does not fit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/StockCode.h"

// 4 x the number of set bits of the mask (all 32 bits counted).
int MaskedFieldBytes(uint32_t mask);

// Copies the code when asked, then one value per set bit of mask 1 (bits 0
// to 27, into a[bit]) and of mask 2 (bits 0 to 5, into b[bit]). Returns the
// position after the consumed bytes; null when an input is missing or the
// record does not fit in length bytes (nothing is written then).
const uint8_t* UnpackMaskedFields(const uint8_t* source, size_t length, uint32_t mask1, uint32_t mask2, int32_t* a,
                                  int32_t* b, StockCode* code);

// Fields after the code: mask 1 bits 0 to 27 into record A (field 5 as the
// float of the integer for futures, foreign and forex stocks, whose class
// comes from the code at offset 16 of the real-time head); mask 2 bits 0-3
// and 5 into record B (bit 4's value is skipped), bits 6 to 25 into record
// C fields 0 to 19. Returns the bytes consumed; 0 when a record is missing,
// both masks are 0 or the fields do not fit in length bytes (nothing is
// written then).
int UnpackQuoteFields(const uint8_t* source, size_t length, int32_t* a, int32_t* b, const uint8_t* realtimeHead,
                      int32_t* c, uint32_t mask1, uint32_t mask2);

// One record of a field-mask pushed-quote answer: its StockCode is copied
// into the 32-byte key record at offset 16, then the fields after it are
// unpacked (UnpackQuoteFields with the key as real-time head). Returns the
// bytes used after the code; 0 when the record does not fit in length.
int DecodeMaskedQuoteRecord(const uint8_t* record, size_t length, int32_t* body, int32_t* common, uint8_t* key,
                            int32_t* extra, uint32_t mask1, uint32_t mask2);

// The trailing blocks of an answer record (flag word at 10, offset at 20;
// blocks at 24 + offset: 78 bytes for flag 0x200, 24 for 0x800, 14 for
// 0x8000) while enough of the total length remains. The outputs are zeroed
// first and the 14-byte block's second word is -1. Returns the address of
// the flag word.
const uint16_t* CopyAnswerExtraBlocks(const uint8_t* record, const uint8_t* lengthRecord, uint8_t* block78,
                                      uint8_t* block24, uint8_t* block14);

// The snapshot field of a report column, or -1.
int ColumnIdToFieldIndex(int columnId);

constexpr int RequestTypeE05() { return 0x0E05; }
constexpr int RequestTypeE06() { return 0x0E06; }
constexpr int RequestTypeE07() { return 0x0E07; }
