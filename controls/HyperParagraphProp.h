// The paragraph properties dialog of the HTML editor (template 10278
// "段落属性"): spacing, indent, letter spacing, alignment and line height,
// whose combo box drops down presets for the line-height field beside it.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "controls/NuvEdit.h"

class CHyperParagraphProp : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CHyperParagraphProp)
public:
    enum {
        IDD = 10278,
        IDC_SPACE_LEFT = 10419,
        IDC_SPACE_BEFORE = 10420,
        IDC_SPACE_AFTER = 10421,
        IDC_SPACE_RIGHT = 10422,
        IDC_ALIGN = 10042,
        IDC_TEXT_INDENT = 10040,
        IDC_LETTER_SPACING = 10041,
        IDC_LINE_HEIGHT_CHOICE = 10043,
        IDC_LINE_HEIGHT = 10044,
    };
    // The presets of the line-height combo box.
    enum { kMultiple = 0, kDefault = 1, kSingle = 2, kOneAndHalf = 3, kDouble = 4 };

    explicit CHyperParagraphProp(CWnd* pParent = nullptr);
    ~CHyperParagraphProp() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // The members as the editor set them: the presets read the fields into
    // the members while the dialog runs.
    void OnCancel() override;

    CString m_sSpace1, m_sSpace2, m_sSpace3, m_sSpace4;
    int m_nAlign = -1;
    CString m_sTextIndent;
    CString m_sLetterSpacing;
    CString m_sLineHeight;
    int m_nLineHeightChoice = -1;
    CNuvEdit m_editLineHeight;

protected:
    void OnLineHeightChoice();
    void OnLineHeightDropDown();
    void OnLineHeightCloseUp();
    DECLARE_MESSAGE_MAP()

private:
    void PutLineHeightInEdit();
    void SendToItem(UINT id, UINT message, WPARAM wParam);
    struct Values {
        CString space1, space2, space3, space4, textIndent, letterSpacing, lineHeight;
        int align = -1, lineHeightChoice = -1;
    };
    Values Members() const;
    Values m_given;
};
