// One sort of a report list by the texts of one column: as text (GBK,
// Latin letters without regard to case), as integers (leading digits), or
// as currency (integers after every "." is removed: 1.234 is 1234). The
// rows' item data values are kept aside while the list view sorts and put
// back, in the new row order, when the sorter ends.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CGfxListCtrl;

class CGfxSorter {
public:
    CGfxSorter(CGfxListCtrl* list, int position, bool numeric, bool currency);
    ~CGfxSorter();
    CGfxSorter(const CGfxSorter&) = delete;
    CGfxSorter& operator=(const CGfxSorter&) = delete;

    void Sort(bool ascending);

    // The integer value of a cell text: optional blanks and sign, then digits.
    static int NumberKey(const char* text);
    // Text order: byte by byte, ASCII letters folded to lower case.
    static int CompareText(const CString& a, const CString& b);

private:
    struct Key {
        CString text;
        int number = 0;
        LPARAM oldData = 0;
    };
    static int CALLBACK_Compare(LPARAM a, LPARAM b, LPARAM sorter);

    CGfxListCtrl* m_list;
    int m_position;
    bool m_numeric;
    bool m_currency;
    bool m_ascending = true;
    std::vector<Key> m_keys;  // one per row, in the rows' original order
};
