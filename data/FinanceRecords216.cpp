/*
 * Turns 216-byte finance records into FinanceRecords by copying 4-byte fields from one offset to
 * another, then hands each to the sink, which decides whether it is kept.
 */
#include "data/FinanceRecords216.h"

#include <cstring>

namespace {
// {offset in the 160-byte record, offset in the 216-byte record}; the
// other fields of the record stay 0.
constexpr int kFieldMap[][2] = {
    {12, 152}, {16, 180}, {24, 184}, {28, 164}, {36, 160}, {48, 68},  {52, 72},  {56, 76},  {60, 80},
    {68, 84},  {72, 88},  {76, 100}, {80, 40},  {84, 96},  {88, 120}, {92, 124}, {100, 128}, {104, 132},
    {112, 136}, {120, 140}, {128, 144}, {132, 148}, {136, 44}, {140, 24}, {144, 28}, {148, 64}, {152, 48},
    {156, 32},
};
}  // namespace

int ConvertFinanceRecords216(const void* data, int length, FinanceRecordSink& sink) {
    if (!data || length < kFinanceRecord216Size) return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    int added = 0;
    // The division drops an incomplete tail: 500 bytes give 2 records.
    for (int i = 0; i < length / kFinanceRecord216Size; ++i) {
        const unsigned char* source = bytes + static_cast<size_t>(i) * kFinanceRecord216Size;
        FinanceRecord record{};
        record.m_nFlag = 1;
        auto* target = reinterpret_cast<unsigned char*>(&record);
        // Target offsets count from the flag word, so the pair {12, 152} fills m_fValues[2], which
        // is field id 11151.
        for (const auto& field : kFieldMap) std::memcpy(target + field[0], source + field[1], 4);
        // A full 6-character code has no terminating zero, hence the bounded length below.
        const char* code = reinterpret_cast<const char*>(source + 2);
        if (sink.Add(std::string(code, strnlen(code, 6)), record)) ++added;
    }
    return added;
}
