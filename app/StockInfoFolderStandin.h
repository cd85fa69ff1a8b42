// Stand-in for the information-path resolver of the information service:
// until that is built, no information path is configured, and tests install
// their own resolver.
#pragma once

#include <functional>

#include "app/InfoPathFields.h"
#include "app/StockCode.h"
#include "platform/CString.h"

// The folder (ending with '\') in which the stock's information of the
// fields' provider and kind is kept: non-zero with the path, 0 when the
// fields name no configured path.
int ResolveStockInfoFolder(const StockCode* code, const InfoPathFields& fields, CString& path);

using StockInfoFolderResolver = std::function<int(const StockCode*, const InfoPathFields&, CString&)>;
// Installs the resolver (an empty one restores "nothing configured").
void SetStockInfoFolderResolver(StockInfoFolderResolver resolver);
