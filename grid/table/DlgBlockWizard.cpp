/*
 * Ties the shared block-name dialog to this wizard's own template id and title.
 */
#include "grid/table/DlgBlockWizard.h"

#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_template([] { CBlockNameDialog::RegisterTemplate(CDlgBlockWizard::IDD, "板块向导"); });

}  // namespace

CDlgBlockWizard::CDlgBlockWizard(CWnd* parent) : CBlockNameDialog(IDD, parent) {}
