#include "app/NumberArrayCache.h"

#include <vector>

namespace {

thread_local bool t_cacheGone = false;  // trivial: readable after the thread's objects are gone

class NumberArrays {
public:
    // A chart's set of output lines, the arrays of one evaluation and the
    // fields of a data source or two.
    static constexpr size_t kMaxArrays = 48;
    // Arrays known clean at a moment: a few dozen at most, the newest last.
    static constexpr size_t kMaxClean = 64;

    ~NumberArrays() {
        t_cacheGone = true;
        for (const Item& item : m_items) item.maker.releaser(item.values, kAllocNumbers);
    }

    FormulaNumber* Take(int count, NumberMaker maker) {
        for (size_t i = m_items.size(); i-- > 0;) {
            const Item& item = m_items[i];
            if (item.count != count || item.maker != maker) continue;
            FormulaNumber* values = item.values;
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            return values;
        }
        return nullptr;
    }

    // A cached array holds no attachments: those it may have go now (no
    // pass at all when no item anywhere got one since it was known clean).
    void Give(FormulaNumber* values, int count, NumberMaker maker) {
        if (!TakeIfClean(values))
            for (int i = 0; i < count; ++i) values[i].ReleaseAttached();
        if (m_items.size() >= kMaxArrays) {
            const Item oldest = m_items.front();
            m_items.erase(m_items.begin());
            oldest.maker.releaser(oldest.values, kAllocNumbers);
        }
        m_items.push_back({values, count, maker});
    }

    // Notes an array without attachments at this moment (AttachmentCount).
    void NoteClean(const FormulaNumber* values) {
        if (m_clean.size() >= kMaxClean) m_clean.erase(m_clean.begin());
        m_clean.push_back({values, AttachmentCount()});
    }

private:
    // True when the array is known to be clean still; forgets it either way.
    bool TakeIfClean(const FormulaNumber* values) {
        for (size_t i = m_clean.size(); i-- > 0;) {
            if (m_clean[i].values != values) continue;
            const bool clean = m_clean[i].attachments == AttachmentCount();
            m_clean.erase(m_clean.begin() + static_cast<std::ptrdiff_t>(i));
            return clean;
        }
        return false;
    }

    struct Item {
        FormulaNumber* values;
        int count;
        NumberMaker maker;
    };
    struct Clean {
        const FormulaNumber* values;
        uint64_t attachments;
    };
    std::vector<Item> m_items;
    std::vector<Clean> m_clean;
};

// Null once the thread's objects are destroyed (a value buffer or series
// of a thread-local object may go after the cache).
NumberArrays* Cache() {
    static thread_local NumberArrays cache;
    return t_cacheGone ? nullptr : &cache;
}

bool Kept(int count) { return count > kCachedNumbersMinimum && count <= kCachedNumbersMaximum; }

}  // namespace

NumberMaker InstalledNumberMaker() { return {GetValueAllocator(), GetValueReleaser()}; }

FormulaNumber* TakeCachedNumbers(int count, NumberMaker maker) {
    NumberArrays* cache = Kept(count) && maker.allocator && maker.releaser ? Cache() : nullptr;
    FormulaNumber* values = cache ? cache->Take(count, maker) : nullptr;
    if (values) cache->NoteClean(values);
    return values;
}

void NoteCleanNumbers(const FormulaNumber* values, int count) {
    NumberArrays* cache = values && Kept(count) ? Cache() : nullptr;
    if (cache) cache->NoteClean(values);
}

void GiveCachedNumbers(FormulaNumber* values, int count, NumberMaker maker) {
    if (!values) return;
    NumberArrays* cache = Kept(count) && maker.allocator && maker.releaser ? Cache() : nullptr;
    if (cache) {
        cache->Give(values, count, maker);
        return;
    }
    if (maker.releaser) maker.releaser(values, kAllocNumbers);
}
