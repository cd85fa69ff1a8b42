// The date-time picker over QDateTimeEdit. The picker's state (the whole
// SYSTEMTIME, "no date", the range) lives in its widget; the messages
// DTM_... are answered by the class's default handling, so a system class
// attached to a picker sees them first.
#include "platform/ui/DateTimeCtrl.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/GbkText.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/detail/ControlWidget.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

// The year limits match the widget's own range of 1601 to 9999, so a time that passes here can be
// shown. QDate and QTime refuse impossible fields such as 30 February or hour 24. The weekday is
// not looked at, since Get() computes it again.
bool IsCalendarTime(const SYSTEMTIME& st) {
    return st.wYear >= 1601 && st.wYear <= 9999 && QDate::isValid(st.wYear, st.wMonth, st.wDay) &&
           QTime::isValid(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

// Orders SYSTEMTIMEs by their fields (no time zone involved).
int64_t Key(const SYSTEMTIME& st) {
    // Each factor exceeds the largest value of the field added after it, so a later field cannot
    // outweigh an earlier one. In the month and day part, 1 February gives 2 * 32 + 1 = 65 and 31
    // January gives 1 * 32 + 31 = 63.
    int64_t k = st.wYear;
    k = k * 13 + st.wMonth;
    k = k * 32 + st.wDay;
    k = k * 24 + st.wHour;
    k = k * 60 + st.wMinute;
    k = k * 60 + st.wSecond;
    return k * 1000 + st.wMilliseconds;
}

QDateTime ToQDateTime(const SYSTEMTIME& st) {
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}

// Replaces whatever weekday the caller stored with one computed from the date. Qt counts Monday as
// 1 to Sunday as 7, so the remainder changes only the 7.
void SetDayOfWeek(SYSTEMTIME& st) {
    st.wDayOfWeek = static_cast<WORD>(QDate(st.wYear, st.wMonth, st.wDay).dayOfWeek() % 7);  // 0 = Sunday
}

QString DefaultFormat(DWORD style) {
    // Only the two format bits count. DTS_TIMEFORMAT (0x0009) also carries the DTS_UPDOWN bit and
    // leaves 0x0008 after the mask, so its constant would not match as a case;
    // DTS_SHORTDATECENTURYFORMAT (0x000C) falls to the default.
    switch (style & 0x000C) {
        case 0x0008: return QStringLiteral("H:mm:ss");                             // DTS_TIMEFORMAT
        case DTS_LONGDATEFORMAT: return QStringLiteral("yyyy'年'M'月'd'日'");  // UTF-16, whatever the narrow charset
        default: return QStringLiteral("yyyy/M/d");                               // short date
    }
}

// The picker's format codes as Qt display-format codes; every other
// character is quoted so that Qt shows it as it is.
QString ToQtFormat(const QString& f) {
    // Quoted and plain text gather in literal until the next code or the end. "H:mm" becomes
    // H':'mm: H is a code, the colon waits in literal, and the run mm flushes it before adding
    // itself.
    QString out, literal;
    auto flush = [&] {
        // Qt would show an empty pair of quotes as a quote, so nothing is written when there is no
        // text.
        if (literal.isEmpty()) return;
        out += QLatin1Char('\'') + QString(literal).replace(QLatin1String("'"), QLatin1String("''")) +
               QLatin1Char('\'');
        literal.clear();
    };
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        if (c == QLatin1Char('\'')) {  // quoted text; '' is a quote
            ++i;
            while (i < f.size()) {
                if (f[i] == QLatin1Char('\'')) {
                    if (i + 1 < f.size() && f[i + 1] == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += f[i++];
            }
            continue;
        }
        if (!QStringLiteral("dMyhHmst").contains(c)) {
            literal += c;
            ++i;
            continue;
        }
        qsizetype n = 1;
        while (i + n < f.size() && f[i + n] == c) ++n;
        i += n;
        flush();
        const char k = static_cast<char>(c.toLatin1());
        // Runs longer than Qt knows are shortened: ddddd becomes dddd and hhh becomes hh. A year
        // of one or two letters gives two digits, a longer one four; t and tt both give AP.
        switch (k) {
            case 'd':
            case 'M': out += QString(static_cast<int>(std::min<qsizetype>(n, 4)), c); break;
            case 'y': out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
            case 't': out += QStringLiteral("AP"); break;
            default: out += QString(static_cast<int>(std::min<qsizetype>(n, 2)), c); break;  // h H m s
        }
    }
    flush();
    return out;
}

// m_value holds the true value; the Qt edit only shows it and takes input. Calls from code change
// the edit inside Quietly(), while a user's edit comes back through TakeEdit(), which merges it
// into m_value and notifies the parent.
class DateTimeWidget : public Bridged<QDateTimeEdit> {
public:
    DateTimeWidget(HWND h, QWidget* parent, DWORD style) : Bridged<QDateTimeEdit>(h, parent), m_style(style) {
        setLocale(QLocale(QLocale::Chinese, QLocale::China));
        setTimeSpec(Qt::LocalTime);
        setDateTimeRange(QDateTime(QDate(1601, 1, 1), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
        setCalendarPopup(!(style & DTS_UPDOWN));
        setDisplayFormat(DefaultFormat(style));
        if (style & DTS_SHOWNONE) {
            m_check = new QCheckBox(this);
            m_check->setChecked(true);
            m_check->setFocusPolicy(Qt::NoFocus);
            lineEdit()->setTextMargins(m_check->sizeHint().width(), 0, 0, 0);
            // Connected after the first setChecked(), so building the picker does not run it.
            // Later it runs for every switch of the box, by the user or from code.
            connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
                m_hasValue = on;
                lineEdit()->setEnabled(on);
                NotifyChange();
            });
        }
        GetLocalTime(&m_value);
        m_value.wMilliseconds = 0;
        ShowValue();
        connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& dt) { TakeEdit(dt); });
    }

    // GDT_VALID or GDT_NONE.
    DWORD Get(SYSTEMTIME* out) const {
        if (!m_hasValue) return GDT_NONE;
        *out = m_value;
        SetDayOfWeek(*out);
        return GDT_VALID;
    }
    bool SetNone() {
        if (!m_check) return false;
        // The toggled handler still runs inside Quietly(); only its notification is held back.
        Quietly([&] { m_check->setChecked(false); });
        m_hasValue = false;
        lineEdit()->setEnabled(false);
        return true;
    }
    bool Set(const SYSTEMTIME& st) {
        if (!IsCalendarTime(st) || !InRange(st)) return false;
        m_value = st;
        if (m_check) Quietly([&] { m_check->setChecked(true); });
        m_hasValue = true;
        lineEdit()->setEnabled(true);
        ShowValue();
        return true;
    }
    // Space switches a DTS_SHOWNONE picker between a date and none.
    void ToggleNone() {
        // Not wrapped in Quietly(), so the toggled handler updates m_hasValue and notifies the
        // parent, as a click on the box does.
        if (m_check) m_check->setChecked(!m_check->isChecked());
    }
    DWORD GetRange(SYSTEMTIME* bounds) const {
        bounds[0] = (m_rangeFlags & GDTR_MIN) ? m_range[0] : SYSTEMTIME{};
        bounds[1] = (m_rangeFlags & GDTR_MAX) ? m_range[1] : SYSTEMTIME{};
        return m_rangeFlags;
    }
    // Every check comes before the first assignment, so a refused call leaves the old range whole.
    // Equal bounds are accepted and pin the picker to one moment. The new flags replace the old
    // ones, so a bound not named in this call is lifted.
    bool SetRange(DWORD flags, const SYSTEMTIME* bounds) {
        flags &= GDTR_MIN | GDTR_MAX;
        if (flags && !bounds) return false;
        if ((flags & GDTR_MIN) && !IsCalendarTime(bounds[0])) return false;
        if ((flags & GDTR_MAX) && !IsCalendarTime(bounds[1])) return false;
        if (flags == (GDTR_MIN | GDTR_MAX) && Key(bounds[1]) < Key(bounds[0])) return false;
        m_rangeFlags = flags;
        if (flags & GDTR_MIN) m_range[0] = bounds[0];
        if (flags & GDTR_MAX) m_range[1] = bounds[1];
        // Qt may move the edit's value when its limits change and emit dateTimeChanged. Held back
        // here, that cannot overwrite m_value, which is moved into the range by its own fields
        // below.
        Quietly([&] {
            setMinimumDateTime((flags & GDTR_MIN) ? ToQDateTime(bounds[0]) : QDateTime(QDate(1601, 1, 1), QTime(0, 0)));
            setMaximumDateTime((flags & GDTR_MAX) ? ToQDateTime(bounds[1])
                                                  : QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
        });
        // The value moves into the new range.
        if ((flags & GDTR_MIN) && Key(m_value) < Key(bounds[0])) m_value = bounds[0];
        if ((flags & GDTR_MAX) && Key(m_value) > Key(bounds[1])) m_value = bounds[1];
        ShowValue();
        return true;
    }
    void SetFormat(const char* gbkFormat) {
        const QString f = gbkFormat ? ToQtFormat(ToQt(gbkFormat)) : DefaultFormat(m_style);
        Quietly([&] { setDisplayFormat(f); });
        ShowValue();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        Bridged<QDateTimeEdit>::resizeEvent(e);
        if (m_check) {
            const QSize s = m_check->sizeHint();
            m_check->setGeometry(3, (height() - s.height()) / 2, s.width(), s.height());
        }
    }

private:
    // While m_syncing is set, TakeEdit() and NotifyChange() return at once. The earlier flag is
    // put back rather than false, so an inner call does not end the silence of an outer one.
    template <class F>
    void Quietly(F f) {
        const bool was = m_syncing;
        m_syncing = true;
        f();
        m_syncing = was;
    }
    // Both bounds are inclusive. A bound whose flag is clear is not consulted, so old entries left
    // in m_range have no effect.
    bool InRange(const SYSTEMTIME& st) const {
        return !((m_rangeFlags & GDTR_MIN) && Key(st) < Key(m_range[0])) &&
               !((m_rangeFlags & GDTR_MAX) && Key(st) > Key(m_range[1]));
    }
    void ShowValue() {
        Quietly([&] { setDateTime(ToQDateTime(m_value)); });
    }
    // A change in the edit: the fields the format shows are taken, the
    // others kept.
    void TakeEdit(const QDateTime& dt) {
        if (m_syncing || !dt.isValid()) return;
        const Sections shown = displayedSections();
        SYSTEMTIME st = m_value;
        // Date and time are taken as whole groups. A short-date picker holding 14:30:15 takes
        // year, month and day from a new pick and keeps 14:30:15; milliseconds also need their own
        // section in the format.
        if (shown & DateSections_Mask) {
            st.wYear = static_cast<WORD>(dt.date().year());
            st.wMonth = static_cast<WORD>(dt.date().month());
            st.wDay = static_cast<WORD>(dt.date().day());
        }
        if (shown & TimeSections_Mask) {
            st.wHour = static_cast<WORD>(dt.time().hour());
            st.wMinute = static_cast<WORD>(dt.time().minute());
            st.wSecond = static_cast<WORD>(dt.time().second());
            if (shown & MSecSection) st.wMilliseconds = static_cast<WORD>(dt.time().msec());
        }
        // Ends here when the shown fields bring nothing new, so the parent is not told of an
        // unchanged value.
        if (Key(st) == Key(m_value)) return;
        m_value = st;
        NotifyChange();
    }
    void NotifyChange() {
        if (m_syncing) return;
        CWnd* w = CWnd::FromHandle(m_hwnd);
        CWnd* parent = w ? w->GetParent() : nullptr;
        if (!parent) return;
        // nm lives on the stack for the length of the SendMessage() call, so a handler must copy
        // what it wants to keep. Get() leaves nm.st zeroed when there is no date.
        NMDATETIMECHANGE nm{};
        nm.nmhdr = NMHDR{m_hwnd, static_cast<UINT_PTR>(w->GetDlgCtrlID()), DTN_DATETIMECHANGE};
        nm.dwFlags = Get(&nm.st);
        parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(nm.nmhdr.idFrom), reinterpret_cast<LPARAM>(&nm));
    }

    DWORD m_style;
    QCheckBox* m_check = nullptr;
    // Kept even while m_hasValue is false, so ticking the box again brings the same date back.
    SYSTEMTIME m_value{};
    bool m_hasValue = true;
    DWORD m_rangeFlags = 0;
    SYSTEMTIME m_range[2]{};
    bool m_syncing = false;
};

DateTimeWidget* PickerOf(CWnd* w) { return dynamic_cast<DateTimeWidget*>(w ? w->Impl()->widget.data() : nullptr); }

// True means that the message was answered and *r is set; false leaves *r untouched.
bool DateTimeDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    DateTimeWidget* p = PickerOf(w);
    if (!p) return false;
    switch (msg) {
        case DTM_GETSYSTEMTIME:
            *r = lParam ? static_cast<LRESULT>(p->Get(reinterpret_cast<SYSTEMTIME*>(lParam))) : GDT_ERROR;
            return true;
        case DTM_SETSYSTEMTIME:
            // GDT_NONE clears the date. Any other wParam than GDT_VALID is refused, and so is a
            // null pointer, which is tested before it is dereferenced.
            if (wParam == GDT_NONE)
                *r = p->SetNone();
            else
                *r = wParam == GDT_VALID && lParam && p->Set(*reinterpret_cast<const SYSTEMTIME*>(lParam));
            return true;
        case DTM_GETRANGE:
            *r = lParam ? static_cast<LRESULT>(p->GetRange(reinterpret_cast<SYSTEMTIME*>(lParam))) : 0;
            return true;
        case DTM_SETRANGE:
            *r = p->SetRange(static_cast<DWORD>(wParam), reinterpret_cast<const SYSTEMTIME*>(lParam));
            return true;
        case DTM_SETFORMATA:
            p->SetFormat(reinterpret_cast<const char*>(lParam));
            *r = TRUE;
            return true;
        case WM_KEYDOWN:
            // Space is acted on here, yet the key is reported as unhandled.
            if (wParam == VK_SPACE) p->ToggleNone();
            return false;
        // The window text is the date as the picker shows it.
        case WM_GETTEXTLENGTH: *r = FromQt(p->text()).GetLength(); return true;
        case WM_GETTEXT: {
            auto* buf = reinterpret_cast<char*>(lParam);
            *r = 0;
            // wParam is the buffer size including the terminator. Zero is refused first because
            // wParam - 1 would wrap to a huge unsigned size. The result counts the copied bytes
            // without the terminator.
            if (!buf || wParam == 0) return true;
            const CString t = FromQt(p->text());
            const std::string_view s(t.GetString(), static_cast<size_t>(t.GetLength()));
            const size_t n = gbk::CutLength(s, wParam - 1);
            std::memcpy(buf, s.data(), n);
            buf[n] = '\0';
            *r = static_cast<LRESULT>(n);
            return true;
        }
        default: return false;
    }
}

QWidget* MakeDateTime(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
    auto* p = new DateTimeWidget(wnd->m_hWnd, parent, static_cast<DWORD>(cs.style));
    p->setFocusPolicy((cs.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    return p;
}

// The static object below registers the widget factory, the message handler and the template
// creator during static initialisation, so no call has to be made by hand.
struct Registrar {
    Registrar() {
        RegisterWidgetFactory(DATETIMEPICK_CLASS, &MakeDateTime);
        RegisterControlDefault(DATETIMEPICK_CLASS, &DateTimeDefault);
        RegisterTemplateControl(DATETIMEPICK_CLASS, []() -> CWnd* { return new RuntimeControl<CDateTimeCtrl>; });
    }
} s_registrar;

// std::tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 1 become 2024 and 2.
// SYSTEMTIME puts the weekday before the day, hence the order below. On failure *st is left alone.
bool ToSystemTime(const CTime& t, SYSTEMTIME* st) {
    std::tm tm{};
    if (!t.GetLocalTm(&tm)) return false;
    *st = SYSTEMTIME{static_cast<WORD>(tm.tm_year + 1900), static_cast<WORD>(tm.tm_mon + 1),
                     static_cast<WORD>(tm.tm_wday),        static_cast<WORD>(tm.tm_mday),
                     static_cast<WORD>(tm.tm_hour),        static_cast<WORD>(tm.tm_min),
                     static_cast<WORD>(tm.tm_sec),         0};
    return true;
}

CTime FromSystemTime(const SYSTEMTIME& st) {
    return CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

CDateTimeCtrl::CDateTimeCtrl() = default;
CDateTimeCtrl::~CDateTimeCtrl() = default;

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(DATETIMEPICK_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const {
    return static_cast<DWORD>(::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
}

DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const {
    SYSTEMTIME st{};
    const DWORD r = GetTime(&st);
    if (r == GDT_VALID) timeDest = FromSystemTime(st);
    return r;
}

BOOL CDateTimeCtrl::SetTime(LPSYSTEMTIME pTimeNew) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE,
                                           reinterpret_cast<LPARAM>(pTimeNew)));
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew) {
    // The cast picks the SYSTEMTIME overload, where null means no date; a bare nullptr would fit
    // both pointer overloads.
    if (!pTimeNew) return SetTime(static_cast<LPSYSTEMTIME>(nullptr));
    SYSTEMTIME st{};
    return ToSystemTime(*pTimeNew, &st) ? SetTime(&st) : FALSE;
}

BOOL CDateTimeCtrl::SetTime(const CTime& timeNew) { return SetTime(&timeNew); }

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange) {
    // The array is sent even when both arguments are null: flags is then 0 and both bounds are
    // lifted.
    SYSTEMTIME bounds[2]{};
    DWORD flags = 0;
    if (pMinRange) {
        bounds[0] = *pMinRange;
        flags |= GDTR_MIN;
    }
    if (pMaxRange) {
        bounds[1] = *pMaxRange;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(::SendMessage(m_hWnd, DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(bounds)));
}

BOOL CDateTimeCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange) {
    SYSTEMTIME lo{}, hi{};
    // Both conversions come before anything is sent, so a failure changes neither bound.
    if (pMinRange && !ToSystemTime(*pMinRange, &lo)) return FALSE;
    if (pMaxRange && !ToSystemTime(*pMaxRange, &hi)) return FALSE;
    return SetRange(pMinRange ? &lo : nullptr, pMaxRange ? &hi : nullptr);
}

DWORD CDateTimeCtrl::GetRange(CTime* pMinRange, CTime* pMaxRange) const {
    SYSTEMTIME bounds[2]{};
    const DWORD flags = static_cast<DWORD>(::SendMessage(m_hWnd, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(bounds)));
    if (pMinRange) *pMinRange = (flags & GDTR_MIN) ? FromSystemTime(bounds[0]) : CTime();
    if (pMaxRange) *pMaxRange = (flags & GDTR_MAX) ? FromSystemTime(bounds[1]) : CTime();
    return flags;
}

BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(pstrFormat)));
}

LRESULT CDateTimeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

// Works by handle and messages, so the dialog needs no CDateTimeCtrl member. When loading, a value
// that cannot be converted leaves the picker as it is, and the picker's refusal of one outside its
// range is not reported.
void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        SYSTEMTIME st{};
        if (::SendMessage(h, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
            value = FromSystemTime(st);
    } else {
        SYSTEMTIME st{};
        if (ToSystemTime(value, &st)) ::SendMessage(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    }
}
