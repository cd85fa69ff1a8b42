// The local folder of a stock's information of one provider and kind.
#pragma once

#include "app/InfoPathFields.h"
#include "app/StockCode.h"
#include "platform/CString.h"

// The folder (InfoData\<provider>\<key>\, created) for the fields when the
// provider's section of their INI file configures the key: non-zero with
// the folder in path; 0 when the fields name no configured path, or when
// the provider, key or INI file name would leave its folder. An empty
// provider is the current one, an empty key the format's key of the
// stock's market.
int ResolveStockInfoFolder(const StockCode* code, const InfoPathFields& fields, CString& path);
