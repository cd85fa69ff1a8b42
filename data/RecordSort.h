// Sorting and searching tables of fixed-size records in place by one typed
// key inside each record. The caller describes the range with a
// RecordSortSpec, usually on the stack for one call.
//
// Key types: -1/-3 int32, -2/-4 uint32, -5 int16, -6 uint16, -7 float,
// -8 double (an unordered pair counts as less), n > 0 a text field of n
// bytes compared as unsigned bytes up to the first zero of either key;
// 0 or below -8: all keys equal. None of the sorts is stable.
#pragma once

#include <cstdint>

struct RecordSortSpec {
    void* m_pBase = nullptr;
    int16_t m_nRecordSize = 0;  // 0 or less: nothing is sorted
    int16_t m_nKeyOffset = 0;
    int16_t m_nKeyType = 0;
    int32_t m_lFirst = 0;
    int32_t m_lLast = -1;       // inclusive
};

enum RecordKeyType : int16_t {
    kKeyInt32 = -1,
    kKeyUInt32 = -2,
    kKeyInt32b = -3,
    kKeyUInt32b = -4,
    kKeyInt16 = -5,
    kKeyUInt16 = -6,
    kKeyFloat = -7,
    kKeyDouble = -8,
};

// Sign of a against b (numeric keys give -1, 0 or 1).
int CompareRecordKeys(const void* a, const void* b, int keyType);
// Index of a record whose key equals key, or -1.
int BinarySearchRecords(const RecordSortSpec* spec, const void* key, bool ascending);
// Partitioning with an explicit stack (1000 pairs ascending, 100
// descending), parts below 10 records left to a final insertion pass.
void SortRecordsAscending(const RecordSortSpec* spec);
void SortRecordsDescending(const RecordSortSpec* spec);
// Ascending quicksort with the last record as pivot; the spec's first and
// last are changed by the call (callers rely on nothing else).
void QuickSortRecords(RecordSortSpec* spec);
