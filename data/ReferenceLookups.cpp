/*
 * Keeps the broker and Hong Kong tables in two owning pointers that the getters fill on first use.
 * The finders and lot-size calls go through the getters, so any of them may trigger the load.
 */
#include "data/ReferenceLookups.h"

#include <memory>

namespace {
std::unique_ptr<CBrokerTable> g_brokers;
std::unique_ptr<CHkStaticTable> g_hkStatic;
}  // namespace

CBrokerTable* GetBrokerTable() {
    if (!g_brokers) {
        g_brokers = std::make_unique<CBrokerTable>();
        g_brokers->Load(nullptr);
    }
    return g_brokers.get();
}

const BrokerRecord* FindBroker(const char* text) { return GetBrokerTable()->Find(text ? text : ""); }

// Emptying leaves the pointer set, and the getter tests only the pointer, so later look-ups do not
// load the file again.
void ReleaseBrokerTable(bool deleteTable) {
    if (deleteTable) g_brokers.reset();
    else if (g_brokers) g_brokers->RemoveAll();
}

CHkStaticTable* GetHkStaticTable() {
    if (!g_hkStatic) {
        g_hkStatic = std::make_unique<CHkStaticTable>();
        g_hkStatic->Load(nullptr);
    }
    return g_hkStatic.get();
}

void ReleaseHkStaticTable() { g_hkStatic.reset(); }

const uint8_t* FindHkStaticRecord(const StockCode* code) { return GetHkStaticTable()->ReadRecord(code); }

int LookupHKStaticData(const StockCode* code, int32_t lotSize) {
    GetHkStaticTable()->SetLotSize(code, lotSize);
    return 1;
}

int32_t GetHkLotSize(const StockCode* code) { return GetHkStaticTable()->GetLotSize(code); }
