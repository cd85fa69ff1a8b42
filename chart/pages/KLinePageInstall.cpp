#include "chart/pages/KLinePageInstall.h"

#include <memory>

#include "app/PageFile.h"
#include "chart/framework/VqView.h"
#include "chart/pages/KLinePageArchive.h"
#include "chart/regions/CutTechAnalysis.h"

namespace {

std::unique_ptr<CVqDrawObj> MakeKLinePage(const CutCreation& creation) {
    // A page document being loaded gets the empty page its file fills.
    if (!creation.stock) return std::make_unique<CCutTechAnalysis>();
    KLinePageArgs args;
    args.host = creation.host;
    args.stock = creation.stock;
    if (creation.host) {
        creation.host->GetClientRect(args.rect);
        args.period = creation.host->GetPeriod();
    }
    return std::make_unique<CCutTechAnalysis>(args);
}

}  // namespace

void InstallKLinePage() {
    RegisterCutCreator(CutKind::KLine, MakeKLinePage);
    // Page files hold K-line pages (their groups, period and zoom).
    RegisterChartObjectScanner(RUNTIME_CLASS(CCutTechAnalysis)->m_lpszClassName, &ScanKLinePageObject);
}
