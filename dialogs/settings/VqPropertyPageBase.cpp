/*
 * Both constructors forward to CNuvPropertyPage; the second then stores its parent in
 * m_pParentWnd.
 */
#include "dialogs/settings/VqPropertyPageBase.h"

CVqPropertyPageBase::CVqPropertyPageBase(UINT templateId, UINT captionId) : CNuvPropertyPage(templateId, captionId) {}

CVqPropertyPageBase::CVqPropertyPageBase(UINT templateId, CWnd* parent) : CNuvPropertyPage(templateId) {
    m_pParentWnd = parent;
}
