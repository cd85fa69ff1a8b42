/*
 * Sorts and searches fixed-size records in place by the key type CompareRecordKeys selects. Each
 * entry point builds a Table from the spec, which finds record addresses, compares keys and swaps
 * whole records. The two directional sorts share SortWithStack, which partitions with a bounded
 * stack of ranges and then finishes with one insertion pass. QuickSortRecords partitions by
 * recursion instead and hands ranges to its nested calls through the caller's spec.
 */
#include "data/RecordSort.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {
template <typename T>
int CompareNumbers(const void* a, const void* b) {
    // Copied out because a key may start at an offset that is not aligned for T.
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    if (x > y) return 1;
    if (x == y) return 0;
    return -1;  // also an unordered pair
}

// The first zero of either key shortens n for both, so a key that is a prefix of the other counts
// as equal: with n = 4, "AB" plus two zeros against "ABCD" compares 2 bytes and gives 0. A zero in
// the very first byte does not shorten n.
int CompareText(const uint8_t* a, const uint8_t* b, int n) {
    const void* za = std::memchr(a, 0, static_cast<size_t>(n));
    if (za) {
        const int pos = static_cast<int>(static_cast<const uint8_t*>(za) - a);
        if (pos >= 1 && pos <= n - 1) n = pos;
    }
    const void* zb = std::memchr(b, 0, static_cast<size_t>(n));
    if (zb) {
        const int pos = static_cast<int>(static_cast<const uint8_t*>(zb) - b);
        if (pos >= 1 && pos <= n - 1) n = pos;
    }
    return std::memcmp(a, b, static_cast<size_t>(n));
}

// The records of one spec: key access and whole-record exchanges through
// one record-sized buffer.
class Table {
public:
    explicit Table(const RecordSortSpec& spec)
        : m_base(static_cast<uint8_t*>(spec.m_pBase)), m_size(spec.m_nRecordSize), m_offset(spec.m_nKeyOffset),
          m_type(spec.m_nKeyType), m_swap(static_cast<size_t>(spec.m_nRecordSize)) {}

    uint8_t* Record(int i) const { return m_base + static_cast<std::ptrdiff_t>(i) * m_size; }
    const uint8_t* Key(int i) const { return Record(i) + m_offset; }
    int Compare(int i, const uint8_t* key) const { return CompareRecordKeys(Key(i), key, m_type); }
    int Compare(int i, int j) const { return CompareRecordKeys(Key(i), Key(j), m_type); }
    void Swap(int i, int j) {
        // memcpy must not get overlapping blocks, so a record is never exchanged with itself.
        if (i == j) return;
        std::memcpy(m_swap.data(), Record(i), m_swap.size());
        std::memcpy(Record(i), Record(j), m_swap.size());
        std::memcpy(Record(j), m_swap.data(), m_swap.size());
    }
    // A copy of record i's key, stable while records move.
    std::vector<uint8_t> KeyCopy(int i) const {
        // The vector holds the whole record; the key begins KeyOffset() bytes into it.
        return std::vector<uint8_t>(Record(i), Record(i) + m_size);
    }
    int KeyType() const { return m_type; }
    int KeyOffset() const { return m_offset; }

private:
    uint8_t* m_base;
    int m_size;
    int m_offset;
    int m_type;
    std::vector<uint8_t> m_swap;
};

bool Sortable(const RecordSortSpec* spec) {
    return spec && spec->m_pBase && spec->m_nRecordSize > 0 && spec->m_lLast > spec->m_lFirst;
}

// dir = 1 ascending, -1 descending: every comparison is multiplied by it.
void SortWithStack(const RecordSortSpec* spec, int dir, size_t stackRoom) {
    if (!Sortable(spec)) return;
    Table t(*spec);
    const int first = spec->m_lFirst, last = spec->m_lLast;
    if (last - first == 1) {
        if (dir * t.Compare(first, last) > 0) t.Swap(first, last);
        return;
    }
    std::vector<std::pair<int, int>> stack;
    stack.reserve(stackRoom);
    stack.emplace_back(first, last);
    bool full = false;
    while (!stack.empty() && !full) {
        const auto [lo, hi] = stack.back();
        stack.pop_back();
        // The middle record becomes the pivot and waits at hi during the scans, so input that is
        // already sorted splits near its middle.
        t.Swap((lo + hi) / 2, hi);
        const std::vector<uint8_t> pivotRecord = t.KeyCopy(hi);
        const uint8_t* pivot = pivotRecord.data() + t.KeyOffset();
        int l = lo - 1, j = hi;
        for (;;) {
            // Both scans stop on equal keys; the bounds hold l at hi and j at lo when no key stops
            // them.
            do ++l;
            while (l < hi && dir * t.Compare(l, pivot) < 0);
            do --j;
            while (j > lo && dir * t.Compare(j, pivot) > 0);
            if (l >= j) break;
            t.Swap(l, j);
        }
        t.Swap(l, hi);
        for (const auto& part : {std::pair<int, int>{lo, l - 1}, std::pair<int, int>{l + 1, hi}}) {
            if (part.second - part.first < 9) continue;
            // Without room the remaining ranges are dropped. The order still comes out right,
            // because the insertion pass covers the whole range, only with more work.
            if (stack.size() >= stackRoom) {
                full = true;
                break;
            }
            stack.push_back(part);
        }
    }
    // Runs over first to last whatever the partitioning left. The strict comparison stops at an
    // equal key.
    for (int i = first + 1; i <= last; ++i)
        for (int k = i; k > first && dir * t.Compare(k, k - 1) < 0; --k) t.Swap(k, k - 1);
}
}  // namespace

int CompareRecordKeys(const void* a, const void* b, int keyType) {
    switch (keyType) {
    case kKeyInt32:
    case kKeyInt32b: return CompareNumbers<int32_t>(a, b);
    case kKeyUInt32:
    case kKeyUInt32b: return CompareNumbers<uint32_t>(a, b);
    case kKeyInt16: return CompareNumbers<int16_t>(a, b);
    case kKeyUInt16: return CompareNumbers<uint16_t>(a, b);
    case kKeyFloat: return CompareNumbers<float>(a, b);
    case kKeyDouble: return CompareNumbers<double>(a, b);
    default:
        if (keyType > 0) return CompareText(static_cast<const uint8_t*>(a), static_cast<const uint8_t*>(b), keyType);
        return 0;
    }
}

// The range must already be sorted by this key in the direction given, and key points at a bare
// key, not at a record. Among duplicates the first one probed is returned: with indexes 0 to 6 all
// equal, that is 3.
int BinarySearchRecords(const RecordSortSpec* spec, const void* key, bool ascending) {
    if (!spec || !key || !spec->m_pBase || spec->m_nRecordSize <= 0 || spec->m_lLast < spec->m_lFirst) return -1;
    Table t(*spec);
    int lo = spec->m_lFirst, hi = spec->m_lLast;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = t.Compare(mid, static_cast<const uint8_t*>(key));
        if (c == 0) return mid;
        if ((c < 0) == ascending)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

void SortRecordsAscending(const RecordSortSpec* spec) { SortWithStack(spec, 1, 1000); }

void SortRecordsDescending(const RecordSortSpec* spec) { SortWithStack(spec, -1, 100); }

void QuickSortRecords(RecordSortSpec* spec) {
    if (!spec || !spec->m_pBase || spec->m_nRecordSize <= 0 || spec->m_lFirst >= spec->m_lLast) return;
    Table t(*spec);
    int first = spec->m_lFirst, last = spec->m_lLast;
    // The smaller part is sorted by a nested call, the larger one by this
    // loop, so the nesting stays logarithmic even on sorted input.
    while (first < last) {
        if (last - first == 1) {
            if (t.Compare(first, last) > 0) t.Swap(first, last);
            break;
        }
        int i = first, j = last;
        for (;;) {
            while (i < last && t.Compare(i, last) <= 0) ++i;
            while (j > i && t.Compare(j, last) >= 0) --j;
            if (i >= j) break;
            t.Swap(i, j);
        }
        t.Swap(i, last);
        const bool leftSmaller = (i - first) <= (last - i);
        // The nested call overwrites these fields, which is why the loop keeps its own bounds in
        // first and last. An empty part returns at once from the check at the top.
        spec->m_lFirst = leftSmaller ? first : i + 1;
        spec->m_lLast = leftSmaller ? i - 1 : last;
        QuickSortRecords(spec);
        if (leftSmaller)
            first = i + 1;
        else
            last = i - 1;
    }
    spec->m_lFirst = first;
    spec->m_lLast = last;
}
