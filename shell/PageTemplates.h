// The twenty page templates: command id, frame class and view class, in
// registration order. The fourth (id -1, CViewQuote) is the default page.
#pragma once

#include <array>

#include "app/ui/PageTemplateIds.h"
#include "frames/ChildFrameSplit.h"
#include "pages/PageViewClasses.h"
#include "html/views/VqHtmlView.h"
#include "pages/split/ViewNewSplit.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/Object.h"


// One page template: the command id that stands for the page, with the frame window and view
// classes that belong to it. The pointers refer to the static CRuntimeClass objects that
// RUNTIME_CLASS names, so a row owns nothing.
struct PageTemplateRow {
    int commandId;
    const CRuntimeClass* frameClass;
    const CRuntimeClass* viewClass;
};

// The size is fixed at 20: a row added without raising it fails to compile, but a row removed
// without lowering it leaves a last entry with id 0 and null class pointers. A view class does not
// identify a row, since CViewInfo serves both 28491 and kPageBrowser; the frame class tells still
// less, as the rows other than 28497 and 28495 share CChildFrame.
inline const std::array<PageTemplateRow, 20> kPageTemplateRows = {{
    {26043, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CVqSplitViewBase)},
    {28497, RUNTIME_CLASS(CChildFrameSplit), RUNTIME_CLASS(CViewNewSplit)},
    {28495, RUNTIME_CLASS(CChildFrameSuperStock), RUNTIME_CLASS(CViewSuperStock)},
    {kPageDefault, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewQuote)},
    {29856, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewMulti)},
    {26201, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewReport)},
    {kPageHtml, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CVqHtmlView)},
    {28491, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewInfo)},
    {kPageBrowser, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewInfo)},
    {26040, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewSpecial)},
    {26023, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewDetail)},
    {26024, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewReportAnalysis)},
    {26025, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewFinanceAnalysis)},
    {26041, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewSearch)},
    {28791, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CFLHomeView)},
    {28496, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CInfoTreeDisp)},
    {30649, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CVqGraphicFinanceView)},
    {29899, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewCompare)},
    {kPageArbitrage, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewTLFX)},
    {29902, RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CViewLevel2Quote)},
}};
