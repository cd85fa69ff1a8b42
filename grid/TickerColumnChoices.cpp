#include "grid/TickerColumnChoices.h"

#include <vector>

#include "bars/DynNewsColumnSource.h"
#include "grid/ColumnCatalogue.h"

namespace {

std::vector<DynNewsColumnChoice> ListQuoteFieldColumns() {
    std::vector<DynNewsColumnChoice> choices;
    const CColumnGroup* group = LookupColumnGroup("股票行情字段");
    if (!group) return choices;
    // The order list keeps ids whose definition was removed: skip them.
    for (uint16_t id : group->order)
        if (group->columns.count(id)) choices.push_back({id, GetColumnCaption(id)});
    return choices;
}

}  // namespace

void InstallTickerColumnChoices() { SetDynNewsColumnLister(&ListQuoteFieldColumns); }
