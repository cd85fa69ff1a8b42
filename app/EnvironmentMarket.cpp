// CEnvironment's members over the market tables: each hands its work to
// the installed market implementation, or answers as over an empty market.
#include "app/EnvironmentMarket.h"

#include "app/Environment.h"

namespace {

// Not owned: nothing here deletes it, so the installer must keep the object alive until another
// pointer replaces it. The members below test it on every call, so a change takes effect at the
// next call.
IEnvironmentMarket* g_market = nullptr;

}  // namespace

IEnvironmentMarket* GetEnvironmentMarket() { return g_market; }

// Passing null uninstalls, which brings back the empty-market answers. The returned pointer lets a
// caller put the earlier implementation back.
IEnvironmentMarket* SetEnvironmentMarket(IEnvironmentMarket* market) {
    IEnvironmentMarket* previous = g_market;
    g_market = market;
    return previous;
}

// Without a market the 0 serves both modes, as a count of none and as FALSE for membership, and
// the three output lists stay untouched.
int CEnvironment::LoadBlockFile(std::vector<StockInfo*>* stocks, const char* name, BOOL membership,
                                const StockCode* test, BlockListView* list, std::vector<CString>* names) {
    return g_market ? g_market->LoadBlockFile(*this, stocks, name, membership, test, list, names) : 0;
}

int CEnvironment::UpdateBlockFile(const char* name, int operation, const StockInfo* stock,
                                  const std::vector<StockInfo*>* stocks, const char* text, BOOL systemList) {
    return g_market ? g_market->UpdateBlockFile(*this, name, operation, stock, stocks, text, systemList) : 0;
}

// The fallback is the size of names, not 0: a list that arrives with 3 entries gives 3 and keeps
// them.
int CEnvironment::GetBlocksOfStock(const StockInfo* stock, std::vector<CString>& names, const char* category) {
    return g_market ? g_market->GetBlocksOfStock(*this, stock, names, category) : static_cast<int>(names.size());
}

void CEnvironment::AddStockToSelfBlock(const StockInfo* stock) {
    if (g_market) g_market->AddStockToSelfBlock(*this, stock);
}

int CEnvironment::UpdateStocksInBlock(const char* name, const std::vector<StockInfo*>& stocks, BOOL add) {
    return g_market ? g_market->UpdateStocksInBlock(*this, name, stocks, add) : 0;
}

BOOL CEnvironment::WriteBlockInfoFile() { return g_market ? g_market->WriteBlockInfoFile(*this) : FALSE; }

// Both masks are cleared in the fallback because the caller's variables may hold old bits, and
// FALSE has to agree with two zero masks.
BOOL CEnvironment::GetColumnFieldMasks(DWORD& first, DWORD& second, const int* ids) {
    if (g_market) return g_market->GetColumnFieldMasks(first, second, ids);
    first = second = 0;
    return FALSE;
}

double CEnvironment::GetColumnValue(const int32_t* quote, const int32_t* extra, const StockInfo* stock,
                                    int priceUnit, int unused, int column) {
    return g_market ? g_market->GetColumnValue(quote, extra, stock, priceUnit, unused, column) : 0;
}

// The caller's string is emptied so that no earlier name survives, and the same reference is
// returned.
CString& CEnvironment::GetMarketKindName(CString& name, int marketType, int kind, int unused) {
    if (g_market) return g_market->GetMarketKindName(name, marketType, kind, unused);
    name.Empty();
    return name;
}

CString& CEnvironment::GetCodeTypeName(CString& name, const StockCode* code, int arg) {
    if (g_market) return g_market->GetCodeTypeName(name, code, arg);
    name.Empty();
    return name;
}

// -1 is the same answer an installed market gives for an unknown category.
int CEnvironment::GetKindTypeOfCategory(int id) { return g_market ? g_market->GetKindTypeOfCategory(id) : -1; }

int CEnvironment::GetCategoryOfKind(int marketClass, int kind) {
    return g_market ? g_market->GetCategoryOfKind(marketClass, kind) : -1;
}
