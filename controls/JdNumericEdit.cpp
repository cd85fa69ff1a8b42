/*
 * Edits a number through two lists of typed characters. m_value holds the bare number (digits,
 * empty places written '#', a decimal separator); BuildDisplay derives m_display from it by adding
 * grouping, prefix, suffix and sign, and Refresh puts that into the window. Edits take the value
 * as text, change it and hand it to SetValueText, which parses it afresh and reapplies limits and
 * padding. Positions are counted in either list, so DisplayToValue and ValueToDisplay stand
 * between the window's selection and the edits. WindowProc steers the messages into this and
 * answers text queries from the value, not from the window.
 */
#include "controls/JdNumericEdit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/SysColors.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dc.h"
#include "platform/ui/NumberLocale.h"

bool CJdNumericData::Accepts(char c) const {
    if (m_nKind == kEmptyDigit) return c == '#';
    if (m_nKind == kDigit) return c >= '0' && c <= '9';
    return false;
}

BEGIN_MESSAGE_MAP(CJdNumericEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CJdNumericEdit::CJdNumericEdit() : m_crText(GetSysColor(COLOR_WINDOWTEXT)) {
    // The locale comes first because Reset lays out the empty value by the fraction length and
    // leading-zero mode read here.
    ReadLocale();
    Reset(m_nFractionalDigits > 0);
}

CJdNumericEdit::~CJdNumericEdit() = default;

// Each locale answer is taken only when there is one.
void CJdNumericEdit::ReadLocale() {
    const NumberLocaleAnswers a = GetNumberLocaleAnswers();
    if (!a.decimalSeparator.IsEmpty()) m_cDecimalSeparator = a.decimalSeparator[0];
    if (!a.thousandSeparator.IsEmpty()) m_strGroupSeparator = a.thousandSeparator;
    // atoi stops at the first non-digit, so a grouping of "3;0" gives 3.
    if (!a.grouping.IsEmpty()) m_nGroupLength = std::atoi(a.grouping.GetString());
    if (!a.fractionalDigits.IsEmpty()) m_nFractionalDigits = std::atoi(a.fractionalDigits.GetString());
    if (!a.leadingZero.IsEmpty())
        m_nLeadingZeroMode = std::atoi(a.leadingZero.GetString()) != 0 ? kKeepLeadingZero : kNoLeadingZero;
    if (!a.negativeFormat.IsEmpty()) {
        // Folds the locale's forms into three of BuildDisplay's: 0 encloses the number, 4 puts the
        // sign in front, 6 behind it. Forms with a space between sign and number lose the space.
        const int f = std::atoi(a.negativeFormat.GetString());
        if (f == 0) m_nNegativeFormat = 0;
        else if (f == 1 || f == 2) m_nNegativeFormat = 4;
        else if (f == 3 || f == 4) m_nNegativeFormat = 6;
    }
    if (!a.negativeSign.IsEmpty()) m_cNegativeSign = a.negativeSign[0];
}

BOOL CJdNumericEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CEdit::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
    // The constructor built the text before there was a window, when Refresh does nothing, so it
    // is shown now.
    if (!m_display.empty()) {
        BuildDisplay();
        Refresh(0);
    }
    return TRUE;
}

void CJdNumericEdit::PreSubclassWindow() {
    CEdit::PreSubclassWindow();
    if (!m_display.empty()) {
        BuildDisplay();
        Refresh(0);
    }
}

// --- value model ---------------------------------------------------------------------

bool CJdNumericEdit::IsValueChar(char c) const {
    return (c >= '0' && c <= '9') || c == m_cDecimalSeparator || c == '#';
}

bool CJdNumericEdit::IsNegative() const {
    // Zero carries no sign: with m_bNegative set, 0.00 is shown plain, and the sign appears once a
    // digit other than 0 is entered.
    if (!m_bNegative) return false;
    return std::any_of(m_value.begin(), m_value.end(), [](const CJdNumericData& e) {
        return e.IsKind(CJdNumericData::kDigit) && e.m_cChar != '0';
    });
}

int CJdNumericEdit::SeparatorIndex() const {
    for (size_t i = 0; i < m_value.size(); ++i)
        if (m_value[i].IsKind(CJdNumericData::kDecimalSeparator)) return static_cast<int>(i);
    return -1;
}

CString CJdNumericEdit::GetValueText(bool bHash) const {
    if (m_value.empty()) return GetDisplayText();
    std::string text;
    // With bHash an empty place reads '#' and stays empty when parsed again; without it, it reads
    // as the 0 it is shown as. Either way there is one character per element of m_value, so value
    // positions index the text directly.
    for (const CJdNumericData& e : m_value)
        text += e.IsKind(CJdNumericData::kEmptyDigit) ? (bHash ? '#' : '0') : e.m_cChar;
    return CString(std::move(text));
}

CString CJdNumericEdit::GetDisplayText() const {
    std::string text;
    for (const CJdNumericData& e : m_display) text += e.m_cChar;
    return CString(std::move(text));
}

// Adds empty places to the integer part, of which nRead characters were read. kPadToMaximum fills
// up to the maximum (2 of 5 digits present: 3 added); otherwise only a missing integer part gets
// one place, if leading zeros are kept. SetValueText calls it before storing the separator, while
// the end of m_value is still the end of the integer part.
void CJdNumericEdit::PadInteger(int nRead, bool bInFront) {
    int add = 0;
    if (m_nFillMode == kPadToMaximum && m_nMaxIntegerDigits > 0) {
        const int sep = SeparatorIndex();
        const int have = sep >= 0 ? sep : ValueCount();
        add = std::max(0, m_nMaxIntegerDigits - have);
    } else if (m_nLeadingZeroMode == kKeepLeadingZero && nRead == 0) {
        add = 1;
    }
    const CJdNumericData empty(CJdNumericData::kEmptyDigit, '#');
    m_value.insert(bInFront ? m_value.begin() : m_value.end(), static_cast<size_t>(add), empty);
}

void CJdNumericEdit::PadFraction(int nHave) {
    for (int i = nHave; i < m_nFractionalDigits; ++i) m_value.emplace_back(CJdNumericData::kEmptyDigit, '#');
}

void CJdNumericEdit::Reset(bool bSeparator) {
    m_value.clear();
    m_display.clear();
    PadInteger(0, true);
    if (bSeparator) {
        m_value.emplace_back(CJdNumericData::kDecimalSeparator, m_cDecimalSeparator);
        PadFraction(0);
    }
    // Leaves at least one element, which SetValueText relies on when it reads m_value[0].
    if (m_value.empty()) m_value.emplace_back(CJdNumericData::kEmptyDigit, '#');
    BuildDisplay();
}

// With bKeepSign the text carries no sign and the current one stays; otherwise a leading '-'
// decides. With two fractional digits and no integer limit, "007.456" becomes 7.45: leading zeros
// are skipped and surplus digits dropped, not rounded.
BOOL CJdNumericEdit::SetValueText(const char* lpszText, bool bKeepSign, bool bPadInFront) {
    if (!lpszText) return FALSE;
    bool negative = bKeepSign && m_bNegative;
    const char* p = lpszText;
    if (!bKeepSign && *p == '-') {
        negative = true;
        ++p;
    }
    // The whole text is checked before anything is cleared, so a refused text leaves the value as
    // it was.
    int separators = 0;
    for (const char* q = p; *q; ++q) {
        if (!IsValueChar(*q)) return FALSE;
        if (*q == m_cDecimalSeparator && ++separators > 1) return FALSE;
    }
    m_value.clear();
    m_display.clear();
    m_bNegative = negative ? 1 : 0;
    while (*p == '0') ++p;

    bool fraction = false;
    int counter = 0, kept = 0;
    for (; *p; ++p) {
        const char c = *p;
        if (!fraction && c == m_cDecimalSeparator) {
            PadInteger(counter, bPadInFront);
            // With 0 fractional digits the separator is not stored and the digits after it are
            // dropped: "12.5" gives 12.
            if (m_nFractionalDigits > 0) m_value.emplace_back(CJdNumericData::kDecimalSeparator, c);
            fraction = true;
            counter = 0;
            continue;
        }
        ++counter;
        // A maximum of 0 means no limit. With 3, "1234" keeps 123, so inserting into a full
        // integer part pushes its last digit out.
        if (!fraction && m_nMaxIntegerDigits > 0 && counter > m_nMaxIntegerDigits) continue;
        if (fraction && m_nFractionalDigits >= 0 && counter > m_nFractionalDigits) continue;
        if (fraction) ++kept;
        m_value.emplace_back(c == '#' ? CJdNumericData::kEmptyDigit : CJdNumericData::kDigit, c);
    }
    if (!fraction) {
        PadInteger(counter, bPadInFront);
        if (m_nFractionalDigits > 0) m_value.emplace_back(CJdNumericData::kDecimalSeparator, m_cDecimalSeparator);
        PadFraction(0);
    } else {
        PadFraction(kept);
    }
    if (m_nFillMode == kTrimLeading) {
        // Stops at the last element, and at the place before the separator unless leading zeros
        // are off: "#.5" then stays, or becomes ".5".
        while (m_value.size() > 1 && m_value[0].IsKind(CJdNumericData::kEmptyDigit)) {
            const bool nextIsSeparator = m_value[1].IsKind(CJdNumericData::kDecimalSeparator);
            if (nextIsSeparator && m_nLeadingZeroMode != kNoLeadingZero) break;
            m_value.erase(m_value.begin());
        }
    }
    if (m_value.empty()) Reset(m_nFractionalDigits > 0);
    if (m_value[0].IsKind(CJdNumericData::kDigit) && m_value[0].m_cChar == '0')
        m_value[0] = CJdNumericData(CJdNumericData::kEmptyDigit, '#');
    BuildDisplay();
    SetCurrentTextColor(m_bNegative ? m_crNegative : GetSysColor(COLOR_WINDOWTEXT));
    // The caret goes to the start here, so the editing methods afterwards set the position they
    // want.
    Refresh(0);
    return TRUE;
}

void CJdNumericEdit::ResetKeepingValue() {
    // The text is taken before Reset clears it, then parsed under the new settings. Digits cut off
    // are gone: 1.25 at one fractional digit is 1.2, and going back to two shows 1.20.
    const CString text = GetValueText(true);
    Reset(m_nFractionalDigits > 0);
    SetValueText(text.GetString(), true, true);
}

void CJdNumericEdit::SetGroupLength(int nLength) {
    m_nGroupLength = nLength;
    BuildDisplay();
    Refresh(0);
}

void CJdNumericEdit::SetFractionalDigits(int nDigits) {
    m_nFractionalDigits = nDigits;
    ResetKeepingValue();
}

void CJdNumericEdit::SetLeadingZeroMode(int nMode) {
    m_nLeadingZeroMode = nMode;
    ResetKeepingValue();
}

// --- display -------------------------------------------------------------------------

void CJdNumericEdit::AppendNumber() {
    const int sep = SeparatorIndex();
    const int n = sep >= 0 ? sep : ValueCount();
    const int g = m_nGroupLength;
    // Starts as though the first group were already partly filled: for 7 integer digits in groups
    // of 3 it starts at 2, reaches 3 after the first digit and gives 1,234,567.
    int counter = (g > 0 && n % g != 0) ? g - n % g : 0;
    int count = 0;
    for (const CJdNumericData& e : m_value) {
        ++counter, ++count;
        if (e.IsKind(CJdNumericData::kEmptyDigit)) m_display.emplace_back(e.m_nKind, '0');
        else if (e.IsKind(CJdNumericData::kDecimalSeparator)) m_display.emplace_back(e.m_nKind, m_cDecimalSeparator);
        else m_display.push_back(e);
        // count < n keeps a separator from following the last integer digit and out of the
        // fraction.
        if (g > 0 && counter == g && count < n) {
            counter = 0;
            for (int i = 0; i < m_strGroupSeparator.GetLength(); ++i)
                m_display.emplace_back(CJdNumericData::kGroupSeparator, m_strGroupSeparator[i]);
        }
    }
}

void CJdNumericEdit::BuildDisplay() {
    m_display.clear();
    char open = '-', close = '-';
    switch (m_nBracketStyle) {
        case 10: open = '(', close = ')'; break;
        case 11: open = '{', close = '}'; break;
        case 12: open = '[', close = ']'; break;
        default: break;
    }
    // Formats 0 to 3 enclose with the pair; from 4 on there is a single sign, the locale's.
    if (m_nNegativeFormat >= 4) open = m_cNegativeSign;
    const auto P = [this] {
        if (m_strPrefix.IsEmpty()) return;
        for (int i = 0; i < m_strPrefix.GetLength(); ++i) m_display.emplace_back(CJdNumericData::kPrefix, m_strPrefix[i]);
        m_display.insert(m_display.end(), static_cast<size_t>(std::max(0, m_nSpacing)),
                         CJdNumericData(CJdNumericData::kSpacing, ' '));
    };
    const auto S = [this] {
        if (m_strSuffix.IsEmpty()) return;
        m_display.insert(m_display.end(), static_cast<size_t>(std::max(0, m_nSpacing)),
                         CJdNumericData(CJdNumericData::kSpacing, ' '));
        for (int i = 0; i < m_strSuffix.GetLength(); ++i) m_display.emplace_back(CJdNumericData::kSuffix, m_strSuffix[i]);
    };
    const auto O = [this, open] { m_display.emplace_back(CJdNumericData::kSign, open); };
    const auto C = [this, close] { m_display.emplace_back(CJdNumericData::kSign, close); };
    const auto N = [this] { AppendNumber(); };
    if (!IsNegative()) {
        P(), N(), S();
        return;
    }
    // For prefix "$", spacing 1, sign '-' and the digit 5: format 0 with bracket style 10 gives "$
    // (5)", 4 gives "$ -5", 6 gives "$ 5-".
    switch (m_nNegativeFormat) {
        case 0: P(), O(), N(), C(), S(); break;
        case 1: O(), P(), N(), C(), S(); break;
        case 2: O(), P(), N(), S(), C(); break;
        case 3: P(), O(), N(), S(), C(); break;
        case 4: P(), O(), N(), S(); break;
        case 6: P(), N(), O(), S(); break;
        case 7: P(), N(), S(), O(); break;
        default: O(), P(), N(), S(); break;
    }
}

int CJdNumericEdit::DisplayToValue(int nDisplayPos) const {
    const int len = static_cast<int>(m_display.size());
    if (nDisplayPos < 0 || nDisplayPos > len) return -1;
    // Counts the value characters before the position, so both sides of a group separator give the
    // same answer: in "1,234" positions 1 and 2 are value position 1.
    int count = 0;
    for (int i = 0; i < nDisplayPos; ++i) count += IsValueChar(m_display[static_cast<size_t>(i)].m_cChar) ? 1 : 0;
    return count;
}

int CJdNumericEdit::ValueToDisplay(int nValuePos) const {
    if (nValuePos < -1) return -1;
    // -1 asks for the place before a leading prefix or sign, which Left reaches from value
    // position 0; without one the answer -1 makes MoveCaret do nothing.
    if (nValuePos == -1) return !m_display.empty() && !IsValueChar(m_display[0].m_cChar) ? 0 : -1;
    int count = 0, afterLast = 0;
    for (size_t i = 0; i < m_display.size(); ++i) {
        if (!IsValueChar(m_display[i].m_cChar)) continue;
        // Answers the character itself, past any group separator: value position 1 of "1,234" is
        // display position 2. Positions beyond the end give the place after the last value
        // character, ahead of a suffix.
        if (count == nValuePos) return static_cast<int>(i);
        ++count;
        afterLast = static_cast<int>(i) + 1;
    }
    return afterLast;
}

COLORREF CJdNumericEdit::SetCurrentTextColor(COLORREF cr) {
    const COLORREF old = m_crText;
    m_crText = cr;
    if (m_hWnd && old != cr) Invalidate();
    return old;
}

void CJdNumericEdit::Refresh(int nDisplayPos) {
    if (!m_hWnd) return;
    SetWindowText(GetDisplayText());
    if (nDisplayPos >= 0) MoveCaret(nDisplayPos, true);
}

// The next enabled, visible tab stop among the siblings, wrapping round;
// none when this is the only one.
CWnd* CJdNumericEdit::NextTabStop() const {
    CWnd* parent = GetParent();
    if (!parent) return nullptr;
    std::vector<CWnd*> order;
    for (CWnd* w = parent->GetWindow(GW_CHILD); w; w = w->GetNextWindow()) order.push_back(w);
    const auto self = std::find(order.begin(), order.end(), this);
    if (self == order.end()) return nullptr;
    const size_t at = static_cast<size_t>(self - order.begin());
    // k stops short of a full round, so the control itself is never the answer.
    for (size_t k = 1; k < order.size(); ++k) {
        CWnd* w = order[(at + k) % order.size()];
        if ((w->GetStyle() & WS_TABSTOP) && w->IsWindowEnabled() && w->IsWindowVisible()) return w;
    }
    return nullptr;
}

void CJdNumericEdit::MoveCaret(int nDisplayPos, bool bForward) {
    if (!m_hWnd || nDisplayPos < 0) return;
    // With m_bAutoAdvance, moving forward to the end of the value passes the focus to the next tab
    // stop; if there is none, the caret is not moved. Left passes bForward false and so stays in
    // the field.
    if (bForward && m_bAutoAdvance && DisplayToValue(nDisplayPos) == ValueCount()) {
        if (CWnd* next = NextTabStop()) next->SetFocus();
        return;
    }
    SetSelRaw(nDisplayPos, nDisplayPos);
}

// --- editing -------------------------------------------------------------------------

int CJdNumericEdit::InsertAt(int nValuePos, char c) {
    const CString old = GetValueText(true);
    std::string text = old.GetString();
    if (nValuePos < 0 || nValuePos > static_cast<int>(text.size())) return -1;
    text.insert(static_cast<size_t>(nValuePos), 1, c);
    // Gives back the position on success; if the new text is refused, the old one is put back and
    // the answer is -1.
    if (SetValueText(text.c_str(), true, true)) return nValuePos;
    SetValueText(old.GetString(), true, true);
    return -1;
}

int CJdNumericEdit::ReplaceAt(int nValuePos, char c) {
    const CString old = GetValueText(true);
    std::string text = old.GetString();
    if (nValuePos < 0 || nValuePos >= static_cast<int>(text.size())) return -1;
    text[static_cast<size_t>(nValuePos)] = c;
    if (SetValueText(text.c_str(), true, true)) return nValuePos;
    SetValueText(old.GetString(), true, true);
    return -1;
}

// Removes value positions nFirst up to but not including nEnd; the separator stays and is not
// counted. "12.34" with 1 and 4 leaves "1.4" before padding and returns 2. Missing integer places
// are padded behind the remaining digits, not in front.
int CJdNumericEdit::DeleteRange(int nFirst, int nEnd) {
    const std::string old = GetValueText(true).GetString();
    std::string text;
    int removed = 0;
    for (int i = 0; i < static_cast<int>(old.size()); ++i) {
        const char c = old[static_cast<size_t>(i)];
        if (i >= nFirst && i < nEnd && c != m_cDecimalSeparator) ++removed;
        else text += c;
    }
    SetValueText(text.c_str(), true, false);
    return removed;
}

// --- messages ------------------------------------------------------------------------

void CJdNumericEdit::SetSelRaw(int nStart, int nEnd) {
    // Calls the edit directly: sent to this window, EM_SETSEL would be snapped and would clear
    // m_bCaretAtStart.
    CEdit::WindowProc(EM_SETSEL, static_cast<WPARAM>(nStart), nEnd);
}

void CJdNumericEdit::GetValueSel(int& nStart, int& nEnd) const {
    int s = 0, e = 0;
    GetSel(s, e);
    // The two can be equal although something is selected: a group separator alone spans no value
    // position.
    nStart = DisplayToValue(s);
    nEnd = DisplayToValue(e);
}

int CJdNumericEdit::CaretValuePos() const {
    int s = 0, e = 0;
    GetSel(s, e);
    // GetSel gives the ends in ascending order, so m_bCaretAtStart has to tell which one the caret
    // is on.
    return DisplayToValue(m_bCaretAtStart ? s : e);
}

// What a reader of the window text receives: the bare number, 1234.50 for a displayed "1,234.50",
// with '-' in front whatever the negative format.
std::string CJdNumericEdit::WindowTextAnswer() const {
    std::string text = GetValueText(false).GetString();
    // A value without an integer place, ".50", is answered as "0.50".
    if (!text.empty() && text[0] == '.') text.insert(0, 1, '0');
    if (IsNegative()) text.insert(0, 1, '-');
    return text;
}

BOOL CJdNumericEdit::OnSetText(const char* lpszText) {
    const CString text = lpszText ? lpszText : "";
    // The display text is Refresh writing to the window; parsing it would call Refresh again
    // without end.
    if (text == GetDisplayText()) return static_cast<BOOL>(CEdit::WindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszText)));
    SetValueText(lpszText, false, true);
    return TRUE;
}

void CJdNumericEdit::Copy(bool bCut) {
    int s = 0, e = 0;
    GetValueSel(s, e);
    if (s < 0 || e <= s) return;
    const CString text = GetValueText(false).Mid(s, e - s);
    // A cut deletes only once the clipboard has taken the digits.
    if (!SetClipboardTextGbk(text) || !bCut) return;
    DeleteRange(s, e);
    Refresh(ValueToDisplay(s));
}

void CJdNumericEdit::Paste() {
    CString clip;
    if (!GetClipboardTextGbk(clip)) return;
    int s = 0, e = 0;
    GetValueSel(s, e);
    if (s < 0) return;
    if (e < s) e = s;
    const CString old = GetValueText(false);
    // Splices by value positions: "1234.5" with 1 to 3 selected and "9" pasted gives "194.5".
    CString text = old.Left(s) + clip + old.Mid(e);
    // SetValueText takes the sign from the text here, so the clipboard decides it when the whole
    // value is replaced; a partial paste keeps the current minus.
    if (!(s == 0 && e >= old.GetLength()) && m_bNegative) text = "-" + text;
    if (!SetValueText(text.GetString(), false, true)) SetValueText(old.GetString(), true, true);
    MoveCaret(ValueToDisplay(s), true);
}

void CJdNumericEdit::OnDigit(char c) {
    int s = 0, e = 0;
    GetValueSel(s, e);
    if (s != e) {
        if (s < 0 || s >= ValueCount()) return;
        // Inserts first, then removes the selection, now one further on: with no integer limit,
        // typing 9 over 1 to 3 of "1234" gives "19234" and then "194".
        if (InsertAt(s, c) < 0) return;
        if (DeleteRange(s + 1, e + 1) > 0) Refresh(ValueToDisplay(s + 1));
        return;
    }
    const int v = s;
    if (v < 0) return;
    int result = v;
    const bool inRange = v < ValueCount();
    const bool emptyHere = inRange && m_value[static_cast<size_t>(v)].IsKind(CJdNumericData::kEmptyDigit);
    // An empty place is overwritten even in insert mode: 5 typed on "#.##" gives "5.##", and 6 at
    // the next position, before the separator, is inserted to give "56.##".
    if (!m_bInsertMode || emptyHere) {
        // Overwriting steps over the separator without changing it.
        if (inRange) {
            const CJdNumericData& here = m_value[static_cast<size_t>(v)];
            if (here.IsKind(CJdNumericData::kDigit) || here.IsKind(CJdNumericData::kEmptyDigit)) {
                if (ReplaceAt(v, c) >= 0) result = v + 1;
            } else {
                result = v + 1;
            }
        }
    } else if (InsertAt(v, c) >= 0) {
        result = v + 1;
    }
    Refresh(ValueToDisplay(result));
}

void CJdNumericEdit::OnCharacter(UINT nChar) {
    if (nChar >= '0' && nChar <= '9') {
        OnDigit(static_cast<char>(nChar));
    } else if (nChar == '.') {
        const int sep = SeparatorIndex();
        // The point only moves the caret to the start of the fraction; the value does not change.
        if (sep >= 0) MoveCaret(ValueToDisplay(sep + 1), true);
    } else if (nChar == '+') {
        const int v = CaretValuePos();
        // Clearing the sign bypasses SetValueText, so the display and the colour are redone here.
        m_bNegative = 0;
        BuildDisplay();
        SetCurrentTextColor(GetSysColor(COLOR_WINDOWTEXT));
        Refresh(ValueToDisplay(v));
    } else if (nChar == VK_BACK) {
        int s = 0, e = 0;
        GetValueSel(s, e);
        if (s < 0) return;
        if (s != e) {
            DeleteRange(s, e);
            Refresh(ValueToDisplay(s));
        } else if (s > 0) {
            // At the separator nothing is removed and the caret just steps over it.
            DeleteRange(s - 1, s);
            Refresh(ValueToDisplay(s - 1));
        }
    }
}

void CJdNumericEdit::OnKey(UINT nChar) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    int s = 0, e = 0;
    GetValueSel(s, e);
    const int count = ValueCount();
    const int caret = m_bCaretAtStart ? s : e;
    // With Shift the end on the caret's side moves; the caret stays on it.
    const auto extend = [&](int start, int end, bool caretAtStart) {
        start = std::clamp(start, 0, count);
        end = std::clamp(end, 0, count);
        // When the moving end passes the fixed one they trade places and the caret changes sides:
        // from 2..3 with the caret at the end, Shift+Left gives 2..2, then 1..2 with the caret at
        // the start.
        if (start > end) std::swap(start, end), caretAtStart = !caretAtStart;
        m_bCaretAtStart = caretAtStart && start != end;
        const int ds = ValueToDisplay(start), de = ValueToDisplay(end);
        if (m_bCaretAtStart) SetSelRaw(de, ds);
        else SetSelRaw(ds, de);
    };
    switch (nChar) {
        case VK_LEFT:
        case VK_UP:
            if (!shift) m_bCaretAtStart = false, MoveCaret(ValueToDisplay(caret - 1), false);
            else if (m_bCaretAtStart) extend(s - 1, e, true);
            else extend(s, e - 1, false);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            if (!shift) m_bCaretAtStart = false, MoveCaret(ValueToDisplay(caret + 1), true);
            else if (m_bCaretAtStart) extend(s + 1, e, s + 1 < e);
            else extend(s, e + 1, false);
            break;
        case VK_HOME:
            if (!shift) m_bCaretAtStart = false, MoveCaret(ValueToDisplay(0), true);
            else extend(0, m_bCaretAtStart ? e : s, true);
            break;
        case VK_END:
            if (!shift) m_bCaretAtStart = false, MoveCaret(ValueToDisplay(count), true);
            else extend(m_bCaretAtStart ? e : s, count, false);
            break;
        case VK_INSERT: m_bInsertMode = !m_bInsertMode; break;
        case VK_DELETE:
            if (s < 0) break;
            if (s == e) {
                // At the separator or at the end nothing is removed and the caret stays.
                DeleteRange(s, s + 1);
                Refresh(ValueToDisplay(s));
            } else if (DeleteRange(s, e) > 0) {
                Refresh(ValueToDisplay(s));
            }
            break;
        default: break;
    }
}

LRESULT CJdNumericEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool readOnly = (GetStyle() & ES_READONLY) != 0;
    switch (message) {
        case WM_SETTEXT: return OnSetText(reinterpret_cast<const char*>(lParam));
        case WM_GETTEXT: {
            char* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer) return CEdit::WindowProc(message, wParam, lParam);
            if (wParam == 0) return 0;
            const std::string text = WindowTextAnswer();
            // One byte is kept for the terminator: a buffer of 4 receives "-12" from "-12.50".
            const size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(WindowTextAnswer().size());
        case EM_SETSEL: {
            const int end = ValueToDisplay(ValueCount());
            int s = static_cast<int>(wParam), e = static_cast<int>(lParam);
            if (s == -1) s = 0;
            if (e == -1 || e >= end) e = end;
            // Moves both ends onto value characters: in "$ 1,234 kg" a request for 0 to -1 selects
            // 2 to 7, without prefix and suffix.
            const int ss = ValueToDisplay(DisplayToValue(s)), se = ValueToDisplay(DisplayToValue(e));
            m_bCaretAtStart = false;
            if (ss == s && se == e) return CEdit::WindowProc(message, wParam, lParam);
            SetSelRaw(ss, se);
            return 0;
        }
        case WM_COPY: Copy(false); return 0;
        case WM_CUT: Copy(true); return 0;
        case WM_PASTE: Paste(); return 0;
        case WM_CLEAR: {
            int s = 0, e = 0;
            GetValueSel(s, e);
            if (s >= 0 && e > s) {
                DeleteRange(s, e);
                Refresh(ValueToDisplay(s));
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (readOnly) break;
            OnKey(static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            if (readOnly) break;
            OnCharacter(static_cast<UINT>(wParam));
            return 0;
        case WM_SETFOCUS: {
            const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
            int s = 0, e = 0;
            GetValueSel(s, e);
            // An unsigned value found fully selected on gaining the focus gets the caret at its
            // start, so the first digit typed does not replace it all.
            if (s == 0 && e == ValueCount() + (IsNegative() ? 1 : 0)) MoveCaret(0, true);
            return r;
        }
        case WM_LBUTTONDOWN: {
            const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
            int s = 0, e = 0;
            GetSel(s, e);
            // The base edit handles the press first; its caret is then snapped to a value
            // character, which also anchors a drag.
            m_nDragAnchor = ValueToDisplay(DisplayToValue(e));
            m_bCaretAtStart = false;
            SetSelRaw(m_nDragAnchor, m_nDragAnchor);
            return r;
        }
        case WM_LBUTTONUP: {
            const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
            m_nDragAnchor = -1;
            return r;
        }
        case WM_LBUTTONDBLCLK:
            m_bCaretAtStart = false;
            // Selects the whole value without prefix or suffix, in place of the edit's own
            // double-click selection.
            SetSelRaw(ValueToDisplay(0), ValueToDisplay(ValueCount()));
            return 0;
        case WM_MOUSEMOVE: {
            if (!(wParam & MK_LBUTTON) || m_nDragAnchor < 0) break;
            // The edit selects as the mouse drags; both ends then snap to
            // value characters, the anchor staying where the press was.
            const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
            int s = 0, e = 0;
            GetSel(s, e);
            const int other = s == m_nDragAnchor ? e : s;
            const int to = ValueToDisplay(DisplayToValue(other));
            // Kept for a later Shift+arrow, which must know which end to move.
            m_bCaretAtStart = to < m_nDragAnchor;
            SetSelRaw(m_nDragAnchor, to);
            return r;
        }
        default: break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

HBRUSH CJdNumericEdit::CtlColor(CDC* pDC, UINT) {
    pDC->SetTextColor(m_crText);
    pDC->SetBkMode(TRANSPARENT);
    return nullptr;
}
