// IEnvironmentMarket: the environment's services that need the market
// tables: the members of block files, the quote columns' values and the
// names and categories of market kinds. CEnvironment's members of those
// names hand their work to the implementation the market layer installs
// (data/EnvironmentMarket.h); until one is installed they answer as over an
// empty market: nothing listed, nothing written, no value, no name.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class BlockListView;
class CEnvironment;
struct StockCode;
struct StockInfo;

class IEnvironmentMarket {
public:
    virtual ~IEnvironmentMarket() = default;

    // Block files, as the CEnvironment members of the same names describe
    // them; env is the environment asked (its current block, its block lists).
    virtual int LoadBlockFile(CEnvironment& env, std::vector<StockInfo*>* stocks, const char* name, BOOL membership,
                              const StockCode* test, BlockListView* list, std::vector<CString>* names) = 0;
    virtual int UpdateBlockFile(CEnvironment& env, const char* name, int operation, const StockInfo* stock,
                                const std::vector<StockInfo*>* stocks, const char* text, BOOL systemList) = 0;
    virtual int GetBlocksOfStock(CEnvironment& env, const StockInfo* stock, std::vector<CString>& names,
                                 const char* category) = 0;
    virtual void AddStockToSelfBlock(CEnvironment& env, const StockInfo* stock) = 0;
    virtual int UpdateStocksInBlock(CEnvironment& env, const char* name, const std::vector<StockInfo*>& stocks,
                                    BOOL add) = 0;
    virtual BOOL WriteBlockInfoFile(CEnvironment& env) = 0;

    // Quote columns.
    virtual BOOL GetColumnFieldMasks(DWORD& first, DWORD& second, const int* ids) = 0;
    virtual double GetColumnValue(const int32_t* quote, const int32_t* extra, const StockInfo* stock, int priceUnit,
                                  int unused, int column) = 0;

    // Kind names and categories.
    virtual CString& GetMarketKindName(CString& name, int marketType, int kind, int unused) = 0;
    virtual CString& GetCodeTypeName(CString& name, const StockCode* code, int arg) = 0;
    virtual int GetKindTypeOfCategory(int id) = 0;
    virtual int GetCategoryOfKind(int marketClass, int kind) = 0;
};

// The installed implementation, or null; installing returns the previous.
IEnvironmentMarket* GetEnvironmentMarket();
IEnvironmentMarket* SetEnvironmentMarket(IEnvironmentMarket* market);
