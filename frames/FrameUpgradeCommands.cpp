// The upgrade commands of the page frames: 30021 自动升级 and 30016 check
// the versions, 26106 writes Setting\HqVersion.dat.
#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/ModuleVersions.h"
#include "comm/CommManager.h"
#include "comm/UpdateProgramThread.h"
#include "comm/UpgradeCheck.h"
#include "chart/framework/FrameHelpers.h"
#include "frames/VersionFile.h"
#include "frames/VqChildFrame.h"
#include "platform/Path.h"
#include "platform/ui/MessageBox.h"

namespace {
// Requests from the menu that answer with message boxes.
constexpr DWORD kInteractiveUpgrade = 0x4000;

// Why there is no version list: offline nothing was asked of a server.
const char* NoUpgradeListText() {
    CCommManager* manager = GetCommManager();
    if (!manager || manager->CountConnected() == 0) return "没有连接到主站，不能自动升级：请先连接主站再试。";
    return "所连接的服务器目前不支持自动升级或网络传输失败！";
}
}  // namespace

void CVqChildFrame::RunAutoUpgrade(DWORD flags) {
    const bool interactive = (flags & kInteractiveUpgrade) != 0;
    const std::vector<ModuleVersionRecord> modules = ScanModuleVersions(path::ExecutableFolder());
    switch (CheckClientVersions(GetDirectory(4), modules, GetMainProfilePath())) {
    case UpgradeNeed::NoServerList:
        if (interactive) MessageBox(NoUpgradeListText(), "自动升级失败", MB_ICONINFORMATION);
        return;
    case UpgradeNeed::Needed:
        StartUpdateProgramThread();
        return;
    case UpgradeNeed::UpToDate:
        if (interactive) MessageBox("您的程序已经是最新版本，无需升级！", "自动升级提示", MB_ICONINFORMATION);
        return;
    }
}

void CVqChildFrame::OnGenerateVersionFile() {
    const CString file = GetDirectory(4) + "HqVersion.dat";
    const bool written = GenerateVersionFile(path::ExecutableFolder().c_str(), file, GetProgramVersionName());
    AfxMessageBox(CString(written ? "文件产生成功: " : "文件产生失败: ") + file);
}
