// The keyboard wizard's lists: the market kinds the program hands over (in
// the program's order), the page hot keys, the quick numbers, and the
// matches of a typed text. A stock matches when its code begins with the
// text or one of the four 4-letter variants of its initials does (a name
// with characters of several readings carries one variant per reading, so
// every reading finds it); an indicator of the formula library when its
// name does; a page when its hot key does; letters match in either case. A
// typed number lists the quick number it names first, the stocks, then the
// quick numbers that begin with it; the indicators and the pages follow.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/StockCode.h"
#include "app/ui/PluginRecords.h"

class WizardList {
public:
    enum class Kind { Stock, Page, Number, Indicator };
    struct Match {
        Kind kind = Kind::Stock;
        StockInfoRecord stock{};  // a stock match
        std::string hotKey;       // a page match: its hot key and name; a
        std::string pageName;     // quick number: the number and what it
                                  // opens; an indicator: its name and
                                  // description
        void* formula = nullptr;  // an indicator: its library value
    };
    // One indicator of the formula library (GBK texts).
    struct Indicator {
        void* value = nullptr;
        std::string name;
        std::string description;
    };
    // The library's indicators as they stand when the text changes.
    using IndicatorSource = std::function<std::vector<Indicator>()>;
    void SetIndicatorSource(IndicatorSource source) { m_indicators = std::move(source); }

    // Takes a copy of the kinds of an entry block (replacing the old ones);
    // entries whose records do not resolve are skipped. The entry count.
    int TakeEntries(const WizardEntryBlock& block);
    // A page hot key is added or (remove) taken away.
    void SetPageHotKey(const std::string& hotKey, const std::string& name, bool remove);
    // The matches of text in entry order, at most limit of them.
    std::vector<Match> Find(const std::string& text, size_t limit) const;

    size_t KindCount() const { return m_kinds.size(); }
    size_t PageCount() const { return m_pages.size(); }

private:
    struct MarketKind {
        WORD type = 0;
        std::vector<StockInfoRecord> stocks;
    };
    bool HasMarket(WORD type) const;
    // The quick numbers text names exactly (exact) or that begin with it.
    void AddNumbers(const std::string& text, bool exact, size_t limit, std::vector<Match>& found) const;
    std::vector<MarketKind> m_kinds;
    std::vector<std::pair<std::string, std::string>> m_pages;  // hot key, page name
    IndicatorSource m_indicators;
};

// Whether field (at most size bytes, ending at the first zero) begins with
// text, letters compared in either case.
bool FieldBeginsWith(const char* field, size_t size, const std::string& text);
// Whether one of the four 4-byte variants of a 16-byte initials field
// begins with text.
bool InitialsBeginWith(const char (&initials)[16], const std::string& text);
// What a quick number opens ("61" 上证A股涨幅排名), GBK; empty when the
// number is no quick number. marketKnown tells whether a market word is
// held by the program (numbers of absent markets are no lines).
std::string QuickNumberLabel(const std::string& number, const std::function<bool(WORD)>& marketKnown);
