// The option word and chain of a formula data source, the part of the data
// source that the environment relies on: the environment sets the price
// adjustment bits (0x20000 forward, 0x40000 backward) at start-up and reads
// them at exit. The formula data source (formula/CVqDataSource.h) derives
// from this class; the environment only needs this part.
#pragma once

#include "platform/WinTypes.h"

class CFormulaDataSourceBase {
public:
    enum : DWORD { kForwardAdjust = 0x20000, kBackwardAdjust = 0x40000, kDefaultOptions = 0x120000 };

    explicit CFormulaDataSourceBase(DWORD options = 0) : m_dwSourceFlags(options) {}
    virtual ~CFormulaDataSourceBase() = default;
    CFormulaDataSourceBase(const CFormulaDataSourceBase&) = delete;
    CFormulaDataSourceBase& operator=(const CFormulaDataSourceBase&) = delete;

    // Set / clear bits on this source and every source chained below it.
    void AddFlags(DWORD bits) {
        for (CFormulaDataSourceBase* s = this; s; s = s->m_pChained) s->m_dwSourceFlags |= bits;
    }
    void RemoveFlags(DWORD bits) {
        for (CFormulaDataSourceBase* s = this; s; s = s->m_pChained) s->m_dwSourceFlags &= ~bits;
    }
    // The bits of mask set in the innermost chained source.
    DWORD HasFlag(DWORD mask) const { return Innermost()->m_dwSourceFlags & mask; }

    DWORD GetOptions() const { return m_dwSourceFlags; }
    void SetChained(CFormulaDataSourceBase* chained) { m_pChained = chained != this ? chained : nullptr; }
    CFormulaDataSourceBase* GetChained() const { return m_pChained; }
    const CFormulaDataSourceBase* Innermost() const {
        const CFormulaDataSourceBase* s = this;
        while (s->m_pChained) s = s->m_pChained;
        return s;
    }

protected:
    DWORD m_dwSourceFlags;
    CFormulaDataSourceBase* m_pChained = nullptr;  // not owned
};

// The program-wide default formula data source: the last fallback when an
// evaluation finds no data source of its own. Returns the source now set.
CFormulaDataSourceBase* SetDefaultDataSource(CFormulaDataSourceBase* source);
CFormulaDataSourceBase* GetDefaultDataSource();
