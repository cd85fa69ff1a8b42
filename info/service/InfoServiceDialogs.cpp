#include "info/service/InfoServiceDialogs.h"

#include "frames/InfoServiceDialogHooks.h"
#include "info/service/DlgTwZiXunInfo.h"
#include "info/service/ZiXunUserGrade.h"

void InstallInfoServiceDialogs() {
    InfoServiceDialogOpeners& openers = GetInfoServiceDialogOpeners();
    openers.firm = &RunFirmInfoDialog;
    openers.userGrade = [](int openMode) { CZiXunUserGrade::ShowModal(nullptr, openMode); };
}
