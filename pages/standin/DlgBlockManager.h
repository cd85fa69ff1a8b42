// The block manager dialog in its least form until the block dialogs exist:
// the user's blocks to choose from, or a new name typed in. The mode (2 add
// to a block, 4 a system block, 8 the own block, 64 a stock's block) is
// kept for the caller; the chosen name is read after OK.
#pragma once

#include "pages/standin/BlockNameDialog.h"
#include "pages/standin/DialogAnswer.h"

class CDlgBlockManager : public AnswerableDialog<CDlgBlockManager, CBlockNameDialog> {
public:
    enum : UINT { IDD = 10311 };
    CDlgBlockManager(int mode, CWnd* parent = nullptr);

    int m_nMode = 0;
};
using BlockManagerAnswer = DialogAnswer<CDlgBlockManager>;
