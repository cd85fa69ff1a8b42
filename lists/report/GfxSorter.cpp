/*
 * Sorts list rows by keys read once, before the list view moves anything. The constructor copies
 * each row's text or number and its item data into m_keys, then puts the key's index in the item
 * data, which the list view passes to the compare callback. Sort sets the direction and starts the
 * list view's sort; the destructor replaces the indexes with the kept values. Until then, item
 * data must not be read as the rows' own.
 */
#include "lists/report/GfxSorter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "lists/report/GfxListCtrl.h"

int CGfxSorter::NumberKey(const char* text) {
    if (!text) return 0;
    // Reading stops at the first character that is no digit, and a text without a leading number
    // gives 0. Values beyond int are clamped: "3000000000" becomes 2147483647.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int>(value);
}

int CGfxSorter::CompareText(const CString& a, const CString& b) {
    const auto* p = reinterpret_cast<const unsigned char*>(a.GetString());
    const auto* q = reinterpret_cast<const unsigned char*>(b.GetString());
    for (;; ++p, ++q) {
        const int x = (*p < 0x80) ? std::tolower(*p) : *p;
        const int y = (*q < 0x80) ? std::tolower(*q) : *q;
        // Bytes compare unsigned, so those from 0x80 up come after ASCII. The closing zero is
        // smallest: "Ab" sorts before "abc".
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

CGfxSorter::CGfxSorter(CGfxListCtrl* list, int position, bool numeric, bool currency)
    : m_list(list), m_position(position), m_numeric(numeric && !currency), m_currency(currency) {
    const int rows = list->GetItemCount();
    m_keys.resize(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        Key& key = m_keys[static_cast<size_t>(i)];
        key.oldData = static_cast<LPARAM>(list->GetItemData(i));
        const CString text = list->GetCellText(i, position);
        if (m_currency) {
            std::string digits(text.GetString());
            digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
            key.number = NumberKey(digits.c_str());
        } else if (m_numeric) {
            key.number = NumberKey(text);
        } else {
            key.text = text;
        }
        // While sorting, a row's item data names its key.
        list->SetItemData(i, static_cast<DWORD_PTR>(i));
    }
}

CGfxSorter::~CGfxSorter() {
    for (int i = 0; i < m_list->GetItemCount(); ++i) {
        const auto k = static_cast<size_t>(m_list->GetItemData(i));
        // The bounds check leaves a row alone when its item data names no key.
        if (k < m_keys.size()) m_list->SetItemData(i, static_cast<DWORD_PTR>(m_keys[k].oldData));
    }
}

int CGfxSorter::CALLBACK_Compare(LPARAM a, LPARAM b, LPARAM self) {
    const auto* sorter = reinterpret_cast<const CGfxSorter*>(self);
    const Key& x = sorter->m_keys[static_cast<size_t>(a)];
    const Key& y = sorter->m_keys[static_cast<size_t>(b)];
    if (sorter->m_numeric || sorter->m_currency) {
        if (x.number == y.number) return 0;
        // Comparing instead of subtracting avoids overflow with keys at both ends of the int
        // range.
        const int order = x.number > y.number ? 1 : -1;
        return sorter->m_ascending ? order : -order;
    }
    return sorter->m_ascending ? CompareText(x.text, y.text) : CompareText(y.text, x.text);
}

void CGfxSorter::Sort(bool ascending) {
    m_ascending = ascending;
    m_list->SortItems(&CGfxSorter::CALLBACK_Compare, reinterpret_cast<DWORD_PTR>(this));
}
