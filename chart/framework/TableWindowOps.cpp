/*
 * Keeps the installed operations in a function-local static, built on first use with every
 * operation empty.
 */
#include "chart/framework/TableWindowOps.h"

#include <utility>

namespace {

TableWindowOps& Installed() {
    static TableWindowOps ops;
    return ops;
}

}  // namespace

TableWindowOps SetTableWindowOps(TableWindowOps ops) { return std::exchange(Installed(), std::move(ops)); }
const TableWindowOps& GetTableWindowOps() { return Installed(); }
