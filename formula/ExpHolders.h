// The objects that call, reference and data-source nodes own.
#pragma once

#include "platform/CString.h"

class CArgumentList;
class CExpValue;
class CValue;
class CVqDataSource;

// Code 170: the function value (not owned) and the call's arguments (owned).
class CallHolder {
public:
    CallHolder() = default;
    virtual ~CallHolder();
    CallHolder(const CallHolder&) = delete;
    CallHolder& operator=(const CallHolder&) = delete;
    virtual void Touch(void*, void*, void*) {}

    CValue* m_pFunction = nullptr;
    CArgumentList* m_pArgs = nullptr;
};

// Code 171: the private instance of the referenced formula (owned), the
// referenced line name, and the argument list used while parsing.
class FormulaRefHolder {
public:
    FormulaRefHolder() = default;
    ~FormulaRefHolder();
    FormulaRefHolder(const FormulaRefHolder&) = delete;
    FormulaRefHolder& operator=(const FormulaRefHolder&) = delete;

    CExpValue* m_pValue = nullptr;
    CString m_strLine;
    CArgumentList* m_pArgs = nullptr;
};

// Code 172: a data source of its own (owned).
class DataSourceHolder {
public:
    DataSourceHolder() = default;
    ~DataSourceHolder();
    DataSourceHolder(const DataSourceHolder&) = delete;
    DataSourceHolder& operator=(const DataSourceHolder&) = delete;

    CVqDataSource* m_pSource = nullptr;
};
