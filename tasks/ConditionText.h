// The readable description of a task's conditions: per group a line
// "i.下列条件同时成立" (every item must hold) or "i.下列条件之一成立",
// then per item "i.j" with the item's own description.
#pragma once

#include "platform/CString.h"

class CExpressionMap;
class CGroupItem;
class CLargeSettings;

// The groups of the descriptor (the single item as one group when flag
// 0x0100 is set, else the group list); empty when it has none.
CString BuildConditionText(const CLargeSettings& descriptor, const CExpressionMap* library);

// One item's own description, with the name of its formula kind.
CString DescribeConditionItem(const CGroupItem& item, const CExpressionMap* library);
