// A scatter item of the star-field figure, as the painter's markers read it.
#pragma once

#include "platform/WinTypes.h"

struct StarFieldItem {
    double m_dX = 0.0;
    double m_dY = 0.0;
    BYTE m_byKind = 0;
    WORD m_wFlags = 0;

    // 91..93 by kind, 94..96 with flag 0x100; 91 for any other kind.
    int GetImageIndex() const {
        if (m_byKind > 2) return 91;
        return 91 + m_byKind + ((m_wFlags & 0x100) ? 3 : 0);
    }
};
