// Tests and updates of 32-bit flag words, and of the flag word that follows
// the 16-character name of a formula task record.
#pragma once

#include <cstdint>

#include "platform/ByteReader.h"
#include "platform/WinTypes.h"

constexpr bool TestFlagMask(uint32_t word, uint32_t mask) { return (word & mask) != 0; }
// The same limited to the low 3 bits, the low 28 bits or the top 4 bits.
constexpr bool TestLow3FlagMask(uint32_t word, uint32_t mask) { return (word & mask & 0x7u) != 0; }
constexpr bool TestLow28FlagMask(uint32_t word, uint32_t mask) { return (word & mask & 0x0FFFFFFFu) != 0; }
constexpr bool TestTop4FlagMask(uint32_t word, uint32_t mask) { return (word & mask & 0xF0000000u) != 0; }
constexpr bool IsFlagWord(uint32_t word, uint32_t value) { return word == value; }

constexpr int kTaskRecordFlagOffset = 16;
inline uint32_t GetTaskRecordFlags(const BYTE* record) { return LoadUnaligned<uint32_t>(record + kTaskRecordFlagOffset); }
inline void SetTaskRecordFlags(BYTE* record, uint32_t flags) { StoreUnaligned<uint32_t>(record + kTaskRecordFlagOffset, flags); }
inline void ClearTaskRecordFlags(BYTE* record) { SetTaskRecordFlags(record, 0); }
