#include "app/NumberArrayCache.h"

#include <vector>

namespace {

class ArrayCache {
public:
    // A chart's set of output lines and the arrays of one evaluation.
    static constexpr size_t kMaxArrays = 48;

    ~ArrayCache() {
        for (const Item& item : m_items) item.releaser(item.values, kAllocNumbers);
    }

    FormulaNumber* Take(int count) {
        const ValueAllocator allocator = GetValueAllocator();
        for (size_t i = m_items.size(); i-- > 0;) {
            const Item& item = m_items[i];
            if (item.count != count || item.allocator != allocator) continue;
            FormulaNumber* values = item.values;
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            return values;
        }
        return nullptr;
    }

    void Give(FormulaNumber* values, int count) {
        const ValueAllocator allocator = GetValueAllocator();
        const ValueReleaser releaser = GetValueReleaser();
        if (!allocator || !releaser) {
            FreeFormulaValue(values, kAllocNumbers);
            return;
        }
        if (m_items.size() >= kMaxArrays) {
            const Item oldest = m_items.front();
            m_items.erase(m_items.begin());
            oldest.releaser(oldest.values, kAllocNumbers);
        }
        m_items.push_back({values, count, allocator, releaser});
    }

private:
    struct Item {
        FormulaNumber* values;
        int count;
        ValueAllocator allocator;
        ValueReleaser releaser;
    };
    std::vector<Item> m_items;
};

ArrayCache& Cache() {
    static thread_local ArrayCache cache;
    return cache;
}

// Arrays of this thread known to have been clean at a moment, with the
// attachment count of that moment: a few dozen at most, the newest last.
class CleanArrays {
public:
    static constexpr size_t kMax = 64;

    void Note(const FormulaNumber* values) {
        if (m_items.size() >= kMax) m_items.erase(m_items.begin());
        m_items.push_back({values, AttachmentCount()});
    }
    // True when the array is known to be clean still; forgets it either way.
    bool TakeIfClean(const FormulaNumber* values) {
        for (size_t i = m_items.size(); i-- > 0;) {
            if (m_items[i].values != values) continue;
            const bool clean = m_items[i].count == AttachmentCount();
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            return clean;
        }
        return false;
    }

private:
    struct Item {
        const FormulaNumber* values;
        uint64_t count;
    };
    std::vector<Item> m_items;
};

CleanArrays& Clean() {
    static thread_local CleanArrays clean;
    return clean;
}

}  // namespace

FormulaNumber* TakeCachedNumbers(int count) {
    if (count <= kCachedNumbersMinimum) return nullptr;
    FormulaNumber* values = Cache().Take(count);
    if (values) Clean().Note(values);
    return values;
}

void NoteCleanNumbers(const FormulaNumber* values, int count) {
    if (values && count > kCachedNumbersMinimum) Clean().Note(values);
}

void GiveCachedNumbers(FormulaNumber* values, int count) {
    if (!values) return;
    if (count <= kCachedNumbersMinimum) {
        FreeFormulaValue(values, kAllocNumbers);
        return;
    }
    // A cached array holds no attachments: those it may have go now (no
    // pass at all when no item anywhere got one since it was known clean).
    if (!Clean().TakeIfClean(values))
        for (int i = 0; i < count; ++i) values[i].ReleaseAttached();
    Cache().Give(values, count);
}
