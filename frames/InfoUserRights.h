// The information service's user rights over the sections and keys of the
// tree files (InfoTree.ini, SelectStockTree.ini). A section the map lists
// as refused is not shown at all; a key of a listed section is shown only
// when the rights are active and the key is granted, or while they are not
// active. Sections the map does not list are shown whole. The answers of
// the information server fill the map; the tree bars read it.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/CString.h"

struct InfoUserRights {
    struct Section {
        bool refused = false;
        std::set<std::string> grantedKeys;  // as the key names read
    };
    // Keyed by section name; names compare with letter case ignored.
    std::map<std::string, Section> sections;
    bool active = false;

    bool AllowsSection(const CString& section) const;
    bool AllowsKey(const CString& section, const CString& key) const;

private:
    const Section* Find(const CString& section) const;
};

InfoUserRights& GetInfoUserRights();
