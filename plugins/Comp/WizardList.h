// The keyboard wizard's lists: the market kinds the program hands over (in
// the program's order), the page hot keys, and the matches of a typed text.
// A stock matches when its code or its initials begin with the text, a page
// when its hot key does; letters match in either case.
#pragma once

#include <string>
#include <vector>

#include "app/StockCode.h"
#include "app/ui/PluginRecords.h"

class WizardList {
public:
    struct Match {
        bool page = false;
        StockInfoRecord stock{};  // a stock match
        std::string hotKey;       // a page match: its hot key and name
        std::string pageName;
    };

    // Takes a copy of the kinds of an entry block (replacing the old ones);
    // entries whose records do not resolve are skipped. The entry count.
    int TakeEntries(const WizardEntryBlock& block);
    // A page hot key is added or (remove) taken away.
    void SetPageHotKey(const std::string& hotKey, const std::string& name, bool remove);
    // The matches of text in entry order (stocks first, then pages), at most
    // limit of them.
    std::vector<Match> Find(const std::string& text, size_t limit) const;

    size_t KindCount() const { return m_kinds.size(); }
    size_t PageCount() const { return m_pages.size(); }

private:
    struct Kind {
        WORD type = 0;
        std::vector<StockInfoRecord> stocks;
    };
    std::vector<Kind> m_kinds;
    std::vector<std::pair<std::string, std::string>> m_pages;  // hot key, page name
};

// Whether field (at most size bytes, ending at the first zero) begins with
// text, letters compared in either case.
bool FieldBeginsWith(const char* field, size_t size, const std::string& text);
