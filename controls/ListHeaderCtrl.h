// Stand-in for the report subsystem's list header until it exists: a header
// subclass that keeps the value it was made with.
#pragma once

#include "platform/ui/HeaderCtrl.h"

class CListHeaderCtrl : public CHeaderCtrl {
public:
    explicit CListHeaderCtrl(int value) : m_value(value) {}
    int GetValue() const { return m_value; }

private:
    int m_value;
};
