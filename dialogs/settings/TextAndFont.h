// "字体": the font of a text object. The edit shows the object's text in the
// chosen font; 字体 opens the font dialog and writes the choice into the
// caller's font record at once.
#pragma once

#include <cstdint>
#include <memory>

#include "chart/framework/DrawingPropertyRecord.h"
#include "controls/NuvPropertyPage.h"
#include "platform/GdiObjects.h"

class CTextAndFont : public CNuvPropertyPage {
    DECLARE_DYNCREATE(CTextAndFont)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 30921, IDC_FONT = 10070, IDC_TEXT_LABEL = 10315, IDC_TEXT = 10346 };
    enum : int32_t { kBold = 2, kItalic = 4, kUnderline = 8 };
    CTextAndFont();
    ~CTextAndFont() override;

    // The caller's font: face, size in points (a positive height) and, as
    // its type, the flags above.
    DrawingFontBlock* m_pFont = nullptr;
    CString m_strText;

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    CFont* PreviewFont() const { return m_preview.get(); }

private:
    void OnFontButton();
    void MakePreviewFont();

    std::unique_ptr<CFont> m_preview;
};
