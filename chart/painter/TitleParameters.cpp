/*
 * Lists a formula's numeric parameters. It first turns the map round, from key to object into
 * object to key, because the ordered list gives the objects without their names.
 */
#include "chart/painter/TitleParameters.h"

#include <unordered_map>

#include "app/Environment.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"

std::vector<TitleParameter> FindTitleParameters(const char* name, int type) {
    std::vector<TitleParameter> parameters;
    CExpression* formula = GetEnvironment()->FindFormulaExpression(name, type);
    const CExpressionMap* map = formula ? formula->GetParamMap() : nullptr;
    if (!map) return parameters;
    std::unordered_map<const CObject*, CString> names;
    map->ForEach([&names](const CString& key, CObject* value) { names[value] = key; });
    for (int i = 0; i < map->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CNumericValue*>(map->GetOrderedAt(i));
        const auto it = names.find(map->GetOrderedAt(i));
        // An entry that is not numeric or has no key is left out, so the result can be shorter
        // than the ordered count.
        if (!value || it == names.end()) continue;
        parameters.push_back(TitleParameter{it->second, value->GetValue(nullptr), value->TestValueFlags(0xFFFFFFFF)});
    }
    return parameters;
}
