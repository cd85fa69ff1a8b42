// "线条风格": the pen of a drawn chart object (width, colour, style), its
// extension boxes and an optional text. The sheet copies the object's pen
// block into the first four fields and takes those 16 bytes back after OK.
#pragma once

#include <cstdint>

#include "controls/LineStyleCombo.h"
#include "controls/NuvPropertyPage.h"

class CLineStylePage : public CNuvPropertyPage {
    DECLARE_DYNCREATE(CLineStylePage)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 203,
        IDC_LEFT = 1125,
        IDC_RIGHT = 1127,
        IDC_COLOUR = 1135,
        IDC_STYLE = 1136,
        IDC_EXTEND_LABEL = 1141,
        IDC_WIDTH = 1151,
        IDC_TEXT_LABEL = 10315,
        IDC_TEXT = 10346,
    };
    CLineStylePage();

    // The pen block, in the object's order.
    int32_t m_nPenStyle = 0;
    int32_t m_nWidth = 1;
    int32_t m_nReserved = 0;
    COLORREF m_dwColour = 0x0000FF;
    // The rest of the page.
    int32_t m_bExtendLeft = 0;
    int32_t m_bExtendRight = 0;
    int32_t m_bExtendAllowed = 1;
    int32_t m_bTextAllowed = 0;
    CString m_strText;

    static constexpr size_t kPenBlockBytes = 16;
    // Copies up to 16 bytes of the object's block into the pen fields, and
    // the pen fields back into a block of at least 16 bytes.
    void LoadPenBlock(const void* block, size_t size);
    void StorePenBlock(void* block, size_t size) const;

    CLineStyleCombo& WidthPicker() { return m_width; }
    CLineStyleCombo& ColourPicker() { return m_colour; }
    CLineStyleCombo& StylePicker() { return m_style; }

    BOOL OnInitDialog() override;
    // The apply step: FALSE, and the sheet stays open, while a picker has
    // no selection (the object's own width, colour or style is always
    // listed, a colour the list lacks as "当前").
    BOOL OnApply() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnExtendClicked(UINT id);
    void OnLeftClicked() { OnExtendClicked(IDC_LEFT); }
    void OnRightClicked() { OnExtendClicked(IDC_RIGHT); }

    CLineStyleCombo m_width;
    CLineStyleCombo m_colour;
    CLineStyleCombo m_style;
};
