// CObjButtonBar stand-in: the title button bar of the indicator figures until
// the right-hand panel containers bring the real one. It keeps the button
// descriptors it is given but lays out and draws nothing: its width is 0 and
// no point hits a button.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDC;

class CObjButtonBar {
public:
    void AddButton(const char* descriptor) { m_descriptors.emplace_back(descriptor ? descriptor : ""); }
    int GetDescriptorCount() const { return static_cast<int>(m_descriptors.size()); }
    // Lays the buttons out right-aligned in rect and draws them; the width used.
    int LayoutButtons(CDC*, const RECT&) { return 0; }
    // The button under the point: 0 for none.
    int HitTest(POINT) const { return 0; }

private:
    std::vector<CString> m_descriptors;
};
