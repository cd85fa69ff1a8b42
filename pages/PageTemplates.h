// The twenty page templates: command id, kind of page frame and view class,
// in registration order. The fourth (id -1, CViewQuote) is the default page.
// The frame classes belong to the frames; the composition root names the
// class of each kind when it registers the templates (PageFrameClassOf).
#pragma once

#include <array>

#include "app/ui/PageTemplateIds.h"
#include "pages/PageViewClasses.h"
#include "html/views/VqHtmlView.h"
#include "pages/split/ViewNewSplit.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/Object.h"

// The page frame a template makes: the plain page frame, the split page's
// frame or the super-stock page's frame.
enum class PageFrameKind { kPlain, kSplit, kSuperStock };

struct PageTemplateRow {
    int commandId;
    PageFrameKind frameKind;
    const CRuntimeClass* viewClass;
};

inline const std::array<PageTemplateRow, 20> kPageTemplateRows = {{
    {26043, PageFrameKind::kPlain, RUNTIME_CLASS(CVqSplitViewBase)},
    {28497, PageFrameKind::kSplit, RUNTIME_CLASS(CViewNewSplit)},
    {28495, PageFrameKind::kSuperStock, RUNTIME_CLASS(CViewSuperStock)},
    {kPageDefault, PageFrameKind::kPlain, RUNTIME_CLASS(CViewQuote)},
    {29856, PageFrameKind::kPlain, RUNTIME_CLASS(CViewMulti)},
    {26201, PageFrameKind::kPlain, RUNTIME_CLASS(CViewReport)},
    {kPageHtml, PageFrameKind::kPlain, RUNTIME_CLASS(CVqHtmlView)},
    {28491, PageFrameKind::kPlain, RUNTIME_CLASS(CViewInfo)},
    {kPageBrowser, PageFrameKind::kPlain, RUNTIME_CLASS(CViewInfo)},
    {26040, PageFrameKind::kPlain, RUNTIME_CLASS(CViewSpecial)},
    {26023, PageFrameKind::kPlain, RUNTIME_CLASS(CViewDetail)},
    {26024, PageFrameKind::kPlain, RUNTIME_CLASS(CViewReportAnalysis)},
    {26025, PageFrameKind::kPlain, RUNTIME_CLASS(CViewFinanceAnalysis)},
    {26041, PageFrameKind::kPlain, RUNTIME_CLASS(CViewSearch)},
    {28791, PageFrameKind::kPlain, RUNTIME_CLASS(CFLHomeView)},
    {28496, PageFrameKind::kPlain, RUNTIME_CLASS(CInfoTreeDisp)},
    {30649, PageFrameKind::kPlain, RUNTIME_CLASS(CVqGraphicFinanceView)},
    {29899, PageFrameKind::kPlain, RUNTIME_CLASS(CViewCompare)},
    {kPageArbitrage, PageFrameKind::kPlain, RUNTIME_CLASS(CViewTLFX)},
    {29902, PageFrameKind::kPlain, RUNTIME_CLASS(CViewLevel2Quote)},
}};
