// CListHeaderCtrl: the header subclass that the image-list report control
// puts on its list's header window. It keeps the value it was made with (the
// owning list's choice) and otherwise behaves as the plain header control:
// its button and key messages take the default handling, so clicks, column
// sizing and dragging work as the header itself does them.
#pragma once

#include "platform/ui/HeaderCtrl.h"

class CListHeaderCtrl : public CHeaderCtrl {
public:
    explicit CListHeaderCtrl(int value) : m_value(value) {}
    int GetValue() const { return m_value; }

private:
    int m_value;
};
