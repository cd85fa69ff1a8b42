// Stand-ins for two dialogs of the settings subsystem until it exists: the
// line-style dialog on a colour item and the basic-parameters page on an
// option item. Each runs modally through a replaceable runner (tests
// answer); without one it shows nothing and answers IDCANCEL.
#pragma once

#include <functional>

#include "platform/ui/Wnd.h"

class CLineAttr;
class EnvOptionItem;

class CDlgSetLineStyle {
public:
    using Runner = std::function<INT_PTR(CLineAttr& item, CWnd* parent)>;
    CDlgSetLineStyle(CLineAttr* item, CWnd* parent) : m_item(item), m_parent(parent) {}
    INT_PTR DoModal();
    static Runner SetRunner(Runner runner);

private:
    CLineAttr* m_item;
    CWnd* m_parent;
};

class CSystemParamPage {
public:
    using Runner = std::function<INT_PTR(EnvOptionItem& item, CWnd* parent)>;
    CSystemParamPage(EnvOptionItem* item, CWnd* parent) : m_item(item), m_parent(parent) {}
    INT_PTR DoModal();
    static Runner SetRunner(Runner runner);

private:
    EnvOptionItem* m_item;
    CWnd* m_parent;
};
