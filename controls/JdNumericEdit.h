// A single-line edit for one decimal number with a fixed count of
// fractional digits, digit grouping, an optional prefix and suffix and the
// locale's way of showing negative numbers. The number is kept as a list of
// value elements (digits, empty digit positions '#', at most one decimal
// separator); the characters shown are rebuilt from it after every change.
// The control takes over the edit's text, selection, keyboard, mouse and
// clipboard messages, so only the number's digits can ever change and the
// caret never rests inside a separator, prefix or suffix.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Controls.h"

class CJdNumericData {
public:
    enum Kind {
        kDecimalSeparator = 0,
        kGroupSeparator = 1,
        kEmptyDigit = 2,
        kDigit = 3,
        kPrefix = 4,
        kSuffix = 5,
        kSpacing = 6,
        kSign = 7,
    };
    CJdNumericData() = default;
    CJdNumericData(int nKind, char cChar) : m_nKind(nKind), m_cChar(cChar) {}
    bool IsKind(int nKind) const { return m_nKind == nKind; }
    // An empty digit position takes '#', a digit '0' to '9'.
    bool Accepts(char c) const;

    int m_nKind = kDigit;
    char m_cChar = 0;
};

class CJdNumericEdit : public CEdit {
public:
    // Leading-zero modes and fill modes.
    static constexpr int kKeepLeadingZero = 21;
    static constexpr int kNoLeadingZero = 20;
    static constexpr int kTrimLeading = 33;
    static constexpr int kPadToMaximum = 34;

    CJdNumericEdit();
    ~CJdNumericEdit() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetGroupLength(int nLength);
    void SetFractionalDigits(int nDigits);
    void SetLeadingZeroMode(int nMode);
    // The number's characters; an empty digit position gives '#' with
    // bHash, "0" otherwise. Never a sign.
    CString GetValueText(bool bHash) const;
    // Parses a value text (an optional '-', digits, '#', one decimal
    // separator); FALSE when refused, nothing changed then.
    BOOL SetValueText(const char* lpszText, bool bKeepSign, bool bPadInFront);

    // The characters shown, in order.
    CString GetDisplayText() const;
    // The number is negative: the flag is set and some digit is not 0.
    bool IsNegative() const;
    int ValueCount() const { return static_cast<int>(m_value.size()); }
    int DisplayToValue(int nDisplayPos) const;
    int ValueToDisplay(int nValuePos) const;

    // Editing on value positions; each sets the resulting value text with
    // the sign kept and restores the previous one when it is refused.
    int InsertAt(int nValuePos, char c);
    int ReplaceAt(int nValuePos, char c);
    // The count of elements removed; the decimal separator always stays.
    int DeleteRange(int nFirst, int nEnd);

    // The previous colour; repaints.
    COLORREF SetCurrentTextColor(COLORREF cr);

    int m_nDragAnchor = -1;
    std::vector<CJdNumericData> m_display;
    std::vector<CJdNumericData> m_value;
    CString m_strPrefix;
    CString m_strSuffix;
    CString m_strGroupSeparator = "'";
    int m_bAutoAdvance = 0;
    int m_bInsertMode = 1;
    int m_bNegative = 0;
    int m_nSpacing = 1;
    int m_nMaxIntegerDigits = -1;
    int m_nGroupLength = 3;
    int m_nFractionalDigits = 0;
    COLORREF m_crNegative = RGB(255, 0, 0);
    COLORREF m_crText;
    char m_cNegativeSign = '-';
    char m_cDecimalSeparator = '.';
    int m_nLeadingZeroMode = kKeepLeadingZero;
    int m_nBracketStyle = 10;
    int m_nNegativeFormat = 5;
    int m_nFillMode = kTrimLeading;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PreSubclassWindow() override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    bool IsValueChar(char c) const;
    void ReadLocale();
    void Reset(bool bSeparator);
    void PadInteger(int nRead, bool bInFront);
    void PadFraction(int nHave);
    void BuildDisplay();
    void AppendNumber();
    void Refresh(int nDisplayPos);
    void MoveCaret(int nDisplayPos, bool bForward);
    int SeparatorIndex() const;
    CWnd* NextTabStop() const;
    void ResetKeepingValue();
    std::string WindowTextAnswer() const;

    // Edit-side selection without snapping; the caret ends at nEnd.
    void SetSelRaw(int nStart, int nEnd);
    void GetValueSel(int& nStart, int& nEnd) const;
    int CaretValuePos() const;
    void OnKey(UINT nChar);
    void OnCharacter(UINT nChar);
    void OnDigit(char c);
    void Copy(bool bCut);
    void Paste();
    BOOL OnSetText(const char* lpszText);

    bool m_bCaretAtStart = false;
};
