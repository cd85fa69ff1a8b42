// CEnvironmentMarket: the environment's services over the market tables
// (IEnvironmentMarket): block members in data/EnvironmentBlocks.cpp, quote
// columns in data/ColumnValues.cpp, kind names and categories in
// data/EnvironmentKinds.cpp. It installs itself in every program that links
// the market layer (data/CMakeLists.txt keeps its object).
#pragma once

#include "app/EnvironmentMarket.h"

class CEnvironmentMarket final : public IEnvironmentMarket {
public:
    int LoadBlockFile(CEnvironment& env, std::vector<StockInfo*>* stocks, const char* name, BOOL membership,
                      const StockCode* test, BlockListView* list, std::vector<CString>* names) override;
    int UpdateBlockFile(CEnvironment& env, const char* name, int operation, const StockInfo* stock,
                        const std::vector<StockInfo*>* stocks, const char* text, BOOL systemList) override;
    int GetBlocksOfStock(CEnvironment& env, const StockInfo* stock, std::vector<CString>& names,
                         const char* category) override;
    void AddStockToSelfBlock(CEnvironment& env, const StockInfo* stock) override;
    int UpdateStocksInBlock(CEnvironment& env, const char* name, const std::vector<StockInfo*>& stocks,
                            BOOL add) override;
    BOOL WriteBlockInfoFile(CEnvironment& env) override;

    BOOL GetColumnFieldMasks(DWORD& first, DWORD& second, const int* ids) override;
    double GetColumnValue(const int32_t* quote, const int32_t* extra, const StockInfo* stock, int priceUnit,
                          int unused, int column) override;

    CString& GetMarketKindName(CString& name, int marketType, int kind, int unused) override;
    CString& GetCodeTypeName(CString& name, const StockCode* code, int arg) override;
    int GetKindTypeOfCategory(int id) override;
    int GetCategoryOfKind(int marketClass, int kind) override;
};
