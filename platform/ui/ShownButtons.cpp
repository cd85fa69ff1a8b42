/*
 * Walks the visible top-level Qt widgets and collects the text of each visible, captioned button
 * below them, without the mnemonic ampersands.
 */
#include "platform/ui/ShownButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include "platform/ui/detail/UiPrivate.h"

std::vector<CString> ShownButtonTexts() {
    std::vector<CString> texts;
    // Without an application object there are no widgets to ask, so the list stays empty.
    if (!qApp) return texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty()) continue;
            QString text = button->text();
            text.remove(QLatin1Char('&'));
            texts.push_back(uidetail::FromQt(text));
        }
    }
    return texts;
}
