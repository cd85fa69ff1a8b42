// Data columns evaluated by a built-in function of the formula library (the
// interval statistics such as BETWEENHIGH): the function is called at one
// bar of the evaluating thread's data source, its arguments being the
// column's parameters as written numbers.
#pragma once

#include "tasks/TaskRecords.h"

class CFunExpresion;

// The evaluator of a column computed by `function`; the in/out flag starts
// at 1 and comes back as the function leaves it (-30000: show as text). A
// function without an evaluator gives no value and flag 0.
DataColumnDef::Evaluator BuiltinColumnEvaluator(const CFunExpresion& function);

// A column named `name` computed by `function` with `params`.
DataColumnDef MakeBuiltinDataColumn(const CString& name, const CFunExpresion& function, std::vector<double> params);

// The block evaluator of a block report's column computed by `function`
// (the block functions, BK_VOL and the like): the function gets the
// column's argument list, member-list node last; the in/out flag starts at
// 1. A function without an evaluator gives no value and flag 0.
DataColumnDef::BlockEvaluator BuiltinBlockEvaluator(const CFunExpresion& function);
// A block report column named `name` with id `id` computed by `function`.
DataColumnDef MakeBuiltinBlockColumn(int id, const CString& name, const CFunExpresion& function,
                                     std::vector<double> params = {});
