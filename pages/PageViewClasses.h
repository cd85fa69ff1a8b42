// The page view classes that the page templates and the frames name, in
// one header: the page views with content of their own and the ones
// without (pages/PlaceholderPageView.h).
#pragma once

#include "bars/tabs/NuvCoolTab.h"
#include "pages/ViewCutPage.h"
#include "pages/ViewQuote.h"
#include "pages/info/InfoTreeDisp.h"
#include "pages/info/ViewInfo.h"
#include "pages/PlaceholderPageView.h"
#include "pages/ViewMulti.h"
#include "pages/ViewMenuPage.h"
#include "pages/ViewXvqSmall.h"
#include "pages/ViewDetail.h"
#include "pages/ViewSpecial.h"
#include "pages/ViewReportAnalysis.h"
#include "pages/ViewSearch.h"
#include "pages/ViewReport.h"
#include "pages/VqGraphicFinanceView.h"
#include "pages/ViewCompare.h"
#include "pages/ViewLevel2Quote.h"
#include "pages/ViewTLFX.h"
#include "pages/FLHomeView.h"
