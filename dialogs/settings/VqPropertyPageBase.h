// The base of the settings pages of the system settings sheet: the skinned
// property page, made either with a caption string or with a parent window
// that becomes the page's dialog parent.
#pragma once

#include "controls/NuvPropertyPage.h"

class CVqPropertyPageBase : public CNuvPropertyPage {
public:
    CVqPropertyPageBase(UINT templateId, UINT captionId);
    CVqPropertyPageBase(UINT templateId, CWnd* parent);

    UINT TemplateId() const { return m_psp.nIDTemplate; }
};
