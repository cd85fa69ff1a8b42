// CLineStyleCombo: an owner-drawn picker of one line attribute. Mode 0 lists
// widths (a black bar as thick as the width), mode 1 colours (a swatch and
// its name), mode 2 pen styles (a one-pixel line in that style). Each row
// owns its item {value, text} as its item data; rows are found by value
// (the list is never sorted).
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/ui/Controls.h"

// The sixteen named colours of the colour picker, in list order (COLORREF,
// 0x00BBGGRR).
struct LineStyleColor {
    const char* name;
    COLORREF value;
};
inline constexpr LineStyleColor kLineStyleColors[] = {
    {"黑色", 0x000000},   {"蓝色", 0xFF0000},   {"藏青色", 0xFFFF00}, {"绿色", 0x00FF00},
    {"粉红色", 0xFF00FF}, {"红色", 0x0000FF},   {"黄色", 0x00FFFF},   {"白色", 0xFFFFFF},
    {"深蓝色", 0x800000}, {"深青色", 0x808000}, {"深绿色", 0x008000}, {"深粉红色", 0x800080},
    {"深红色", 0x000080}, {"褐色", 0x008080},   {"灰色", 0x808080},   {"亮灰色", 0xC0C0C0},
};
// The pen styles in list order: solid, dot, dash, dash-dot, dash-dot-dot.
inline constexpr int kLineStylePens[] = {0, 2, 1, 3, 4};
inline constexpr int kLineStyleMaxWidth = 7;

class CLineStyleCombo : public CComboBox {
public:
    enum Mode { kWidths = 0, kColours = 1, kStyles = 2 };
    // A row's record: the value (a width, a COLORREF or a pen style) and an
    // optional text of at most kTextBytes - 1 bytes.
    struct Item {
        DWORD value = 0;
        CString text;
    };
    static constexpr size_t kTextBytes = 36;
    // The frame of the selected row.
    static constexpr COLORREF kSelectedFrame = 0xFA7D00;

    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    // Appends a copy of the item (its text cut to a whole character within
    // the field); its index, or CB_ERR.
    int AddValueItem(const Item& item);
    // The rows of the mode: widths 1 to 7, the sixteen colours with their
    // names, or the five pen styles.
    void AddStandardItems();
    // Selects the first row of the value; its index. Without one nothing
    // stays selected and the answer is CB_ERR.
    int SelectValue(DWORD value);
    // The row's item; null outside the rows.
    const Item* GetItem(int index) const;
    // The selected row's value; FALSE without a selection.
    BOOL GetSelectedValue(DWORD& value) const;

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    void ResetContent();
    int DeleteString(UINT index);

private:
    void DrawSample(CDC* dc, const CRect& area, const Item& item) const;
    void FreeItem(const Item* item);

    int m_nMode = kWidths;
    std::vector<std::unique_ptr<Item>> m_items;
};
