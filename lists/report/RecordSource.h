// What a report list needs of a database record source to show its records:
// fields with names and types, absolute moves, values, finding by a criteria
// text, editing, and a sort text with requery. Failures are thrown as
// CRecordSourceError.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/CString.h"

class CRecordSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class RecordFieldType { kBool, kByte, kShort, kLong, kCurrency, kSingle, kDouble, kDate, kText, kOther };

struct RecordField {
    CString name;
    RecordFieldType type = RecordFieldType::kText;
};

// A currency amount in ten-thousandths.
struct RecordCurrency {
    int64_t tenThousandths = 0;
};
// A date: year, month 1-12, day 1-31.
struct RecordDate {
    int year = 1970, month = 1, day = 1;
};

using RecordValue = std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, RecordCurrency, float, double, RecordDate, CString>;

class IRecordSource {
public:
    virtual ~IRecordSource() = default;
    virtual bool IsOpen() const = 0;
    virtual int FieldCount() const = 0;
    virtual RecordField FieldInfo(int field) const = 0;
    virtual long RecordCount() const = 0;
    virtual void MoveTo(long position) = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveNext() = 0;
    virtual void MoveLast() = 0;
    virtual bool IsEOF() const = 0;
    virtual bool IsBOF() const = 0;
    virtual RecordValue Value(int field) const = 0;
    virtual bool IsNull(int field) const = 0;
    // Moves to the first record meeting "field = value" criteria; false when none.
    virtual bool FindFirst(const CString& criteria) = 0;
    virtual void Edit() = 0;
    virtual void SetValue(int field, const CString& text) = 0;
    virtual void Update() = 0;
    virtual void SetSort(const CString& sort) = 0;
    virtual CString Sort() const = 0;
    virtual void Requery() = 0;
};
