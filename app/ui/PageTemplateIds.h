// The ids of the page templates that code names: the pages' resource id,
// the default page and the pages opened by id (HTML, browser, arbitrage).
#pragma once

#include "platform/WinTypes.h"

constexpr UINT kPageResourceId = 129;
constexpr int kPageDefault = -1;
constexpr int kPageHtml = 30121;
constexpr int kPageBrowser = 28691;
constexpr int kPageArbitrage = 30058;
