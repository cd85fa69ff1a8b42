/*
 * Supplies the block name dialog's template under this class's own id and caption.
 */
#include "pages/standin/DlgBlockManager.h"

#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_template([] { CBlockNameDialog::RegisterTemplate(CDlgBlockManager::IDD, "板块管理"); });

}  // namespace

CDlgBlockManager::CDlgBlockManager(int mode, CWnd* parent) : AnswerableDialog(IDD, parent), m_nMode(mode) {}
