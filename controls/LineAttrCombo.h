// CLineAttrCombo: an owner-drawn picker of one line attribute. Mode 0 lists
// widths (each row a line of that width), mode 1 colours (a swatch and its
// name), mode 2 pen styles (a line in that style). Each row keeps its item
// {value, text} as its item data; rows are found by value.
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/ui/Controls.h"

class CLineAttrCombo : public CComboBox {
public:
    enum Mode { kWidths = 0, kColours = 1, kStyles = 2 };
    struct Item {
        DWORD value = 0;
        CString text;
    };

    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    // Appends a row; its index, or CB_ERR.
    int AddItem(const Item& item);
    // Selects the first row of the value; its index, or CB_ERR (the
    // selection then stays as it was).
    int SelectValue(DWORD value);
    // The row's item; null outside the rows.
    const Item* GetItem(int index) const;
    // The selected row's value; FALSE without a selection.
    BOOL GetSelectedValue(DWORD& value) const;

    void DrawItem(LPDRAWITEMSTRUCT draw) override;

private:
    int m_nMode = kWidths;
    std::vector<std::unique_ptr<Item>> m_items;
};
