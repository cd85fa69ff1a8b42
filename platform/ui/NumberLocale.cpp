/*
 * Asks the installed provider on each call, or the system locale if none is set; the system
 * answers take only the separators and the sign from the locale, the rest is fixed.
 */
#include "platform/ui/NumberLocale.h"

#include <QLocale>

#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

// A local static is built on first use, so static initialisers elsewhere can call this.
std::function<NumberLocaleAnswers()>& Provider() {
    static std::function<NumberLocaleAnswers()> provider;
    return provider;
}

NumberLocaleAnswers SystemAnswers() {
    const QLocale locale = QLocale::system();
    NumberLocaleAnswers a;
    a.decimalSeparator = FromQt(locale.decimalPoint());
    a.thousandSeparator = FromQt(locale.groupSeparator());
    a.grouping = "3;0";
    a.fractionalDigits = "2";
    a.leadingZero = "1";
    a.negativeFormat = "1";
    a.negativeSign = FromQt(locale.negativeSign());
    return a;
}

}  // namespace

NumberLocaleAnswers GetNumberLocaleAnswers() { return Provider() ? Provider()() : SystemAnswers(); }

void SetNumberLocaleProvider(std::function<NumberLocaleAnswers()> provider) { Provider() = std::move(provider); }
