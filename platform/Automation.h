// The automation value types that script hosts exchange: VARIANT (a tagged
// value of the published VT_ codes and widths; VT_CY a 64-bit count of
// ten-thousandths, VT_DATE a double) and SAFEARRAY (dimensions, bounds,
// element size, feature bits and a lock count) with the six element calls
// and their results: an index outside the bounds fails with
// DISP_E_BADINDEX, unlocking an array that is not locked fails with
// E_UNEXPECTED, a null array with E_INVALIDARG.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

using VARTYPE = uint16_t;

enum : VARTYPE {
    VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_CY = 6, VT_DATE = 7, VT_BSTR = 8,
    VT_DISPATCH = 9, VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12, VT_UNKNOWN = 13, VT_I1 = 16, VT_UI1 = 17,
    VT_UI2 = 18, VT_UI4 = 19, VT_I8 = 20, VT_UI8 = 21, VT_INT = 22, VT_UINT = 23, VT_RECORD = 36,
    VT_ARRAY = 0x2000, VT_BYREF = 0x4000,
};

enum : uint16_t {
    FADF_AUTO = 0x1, FADF_STATIC = 0x2, FADF_EMBEDDED = 0x4, FADF_FIXEDSIZE = 0x10, FADF_RECORD = 0x20,
    FADF_HAVEIID = 0x40, FADF_HAVEVARTYPE = 0x80, FADF_BSTR = 0x100, FADF_UNKNOWN = 0x200, FADF_DISPATCH = 0x400,
    FADF_VARIANT = 0x800,
};

constexpr HRESULT kAutomationOk = 0;
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
constexpr HRESULT E_UNEXPECTED_RESULT = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_INVALIDARG_RESULT = static_cast<HRESULT>(0x80070057);

constexpr int16_t VARIANT_TRUE = -1;
constexpr int16_t VARIANT_FALSE = 0;

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    uint16_t cDims;
    uint16_t fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];  // the first dimension; more follow in the same block
};

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    uint16_t reserved[3] = {};
    union {
        int8_t cVal;
        uint8_t bVal;
        int16_t iVal;
        uint16_t uiVal;
        int32_t lVal;
        uint32_t ulVal;
        int64_t llVal;
        uint64_t ullVal;
        float fltVal;
        double dblVal;
        int16_t boolVal;
        int32_t scode;
        int64_t cyVal;  // ten-thousandths
        double date;
        int32_t intVal;
        uint32_t uintVal;
        void* byref;
        SAFEARRAY** pparray;
    };
    VARIANT() : llVal(0) {}
};

// A one-dimensional array of count elements of the size, from lower; null
// when it cannot be made. Freed with SafeArrayDestroy.
SAFEARRAY* SafeArrayCreateVector(uint16_t features, ULONG elementSize, LONG lower, ULONG count);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
// The element's bytes at the indices (one per dimension) are copied in or
// out.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
