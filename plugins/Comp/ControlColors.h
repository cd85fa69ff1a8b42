// CControlColors: the program's control colours as the plug-in's windows
// use them. The program hands its colour table over (NuvSetControlColor);
// until then, and for a table of the wrong size, the windows keep the
// platform's own look.
#pragma once

#include <array>

#include "app/ui/SharedColorTable.h"
#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"

class CDC;
class CWnd;

class CControlColors {
public:
    static CControlColors& Get();

    // Copies the table; false (nothing changed) for a null or wrong-sized one.
    bool Take(const void* table);
    bool HasColors() const { return m_has; }
    const SharedColorPair& Pair(int slot) const { return m_table.pairs[static_cast<size_t>(slot)]; }

    // A WM_CTLCOLOR... answer for a kind (CTLCOLOR_...): sets the text and
    // back colour on dc and returns the pair's brush; null without colours.
    CBrush* Answer(CDC* dc, UINT kind);
    // Colours the list and tree controls among the window's children.
    void ColorLists(CWnd* window) const;
    // Back to the platform's look (the plug-in's release).
    void Reset();

private:
    SharedColorTable m_table;
    std::array<CBrush, kSharedColorPairCount> m_brushes;
    bool m_has = false;
};
