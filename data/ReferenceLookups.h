// Process-wide broker and Hong Kong static-data tables, created and loaded
// from their default files on first use (on the user interface thread).
#pragma once

#include <cstdint>

#include "app/StockCode.h"
#include "data/BrokerTable.h"
#include "data/HkStaticTable.h"

CBrokerTable* GetBrokerTable();
const BrokerRecord* FindBroker(const char* text);
// FALSE empties the table and keeps it; TRUE deletes it, so the next use
// loads anew.
void ReleaseBrokerTable(bool deleteTable);

CHkStaticTable* GetHkStaticTable();
// Deletes the table with the lot sizes quotes gave; the next use loads anew.
void ReleaseHkStaticTable();
const uint8_t* FindHkStaticRecord(const StockCode* code);
// Stores a quote's lot size for the stock; 1.
int LookupHKStaticData(const StockCode* code, int32_t lotSize);
int32_t GetHkLotSize(const StockCode* code);
