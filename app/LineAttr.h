// CLineAttr: the colour and line attribute item (environment colour items,
// the line attribute of every formula output line).
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CLineAttr {
public:
    // Default item: id -1, colour white, style 0, width 0, empty name.
    CLineAttr() = default;
    CLineAttr(SHORT id, COLORREF colour, const char* name, LONG style, LONG width)
        : m_nId(id), m_crColor(colour), m_nStyle(style), m_nWidth(width), m_strName(name) {}
    // Line attribute of a formula output: colour, thickness and style; the
    // id keeps its default.
    CLineAttr(COLORREF colour, LONG width, LONG style) : m_crColor(colour), m_nStyle(style), m_nWidth(width) {}

    COLORREF GetColor() const { return m_crColor; }

    void CopyFrom(const CLineAttr& other) {
        m_nId = other.m_nId;
        m_crColor = other.m_crColor;
        m_nStyle = other.m_nStyle;
        m_nWidth = other.m_nWidth;
        m_strName.Format("%s", other.m_strName.GetString());
    }

    // With a source as CopyFrom; with null the line defaults (the name stays).
    void Assign(const CLineAttr* other) {
        if (other) {
            CopyFrom(*other);
            return;
        }
        m_nId = -1;
        m_crColor = 0xFFFF00;
        m_nStyle = 1;
        m_nWidth = 1;
    }

    COLORREF GetInverseColor() const {
        const DWORD r = 255 - (m_crColor & 0xFF);
        const DWORD g = 255 - ((m_crColor >> 8) & 0xFF);
        const DWORD b = 255 - ((m_crColor >> 16) & 0xFF);
        return r | (g << 8) | (b << 16);
    }

    SHORT m_nId = -1;
    COLORREF m_crColor = 0xFFFFFF;
    LONG m_nStyle = 0;
    LONG m_nWidth = 0;
    CString m_strName;
};
