// A scope in which GetKeyState reports chosen keys up (or down) whatever
// the keyboard says, restored when the scope ends on every path. Scopes
// nest: the innermost one of a key decides. GUI thread only.
#pragma once

#include "platform/WinTypes.h"

class CKeyStateOverride {
public:
    CKeyStateOverride(int vk, bool down);
    ~CKeyStateOverride();
    CKeyStateOverride(const CKeyStateOverride&) = delete;
    CKeyStateOverride& operator=(const CKeyStateOverride&) = delete;

private:
    int m_vk;
    signed char m_previous;
};

// The forced state of a key: -1 none, 0 up, 1 down.
int GetKeyStateOverride(int vk);
