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

}  // namespace

FormulaNumber* TakeCachedNumbers(int count) {
    return count > kCachedNumbersMinimum ? Cache().Take(count) : nullptr;
}

void GiveCachedNumbers(FormulaNumber* values, int count) {
    if (!values) return;
    if (count <= kCachedNumbersMinimum) {
        FreeFormulaValue(values, kAllocNumbers);
        return;
    }
    // Attachments go now, while the array is fresh in the cache of the
    // processor: a taken array needs no pass before it is written.
    for (int i = 0; i < count; ++i) values[i].ReleaseAttached();
    Cache().Give(values, count);
}
