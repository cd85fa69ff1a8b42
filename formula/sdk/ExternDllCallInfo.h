/* The record a user library receives from DLLINPUT.
 *
 * A user library is a shared object in the program's ExternDll folder
 * ("libmylib.so" for the formula text "MYLIB@CALC"; the name's letter case
 * does not matter). It exports each function as
 *
 *     extern "C" int32_t CALC(ExternDllCallInfo* info);
 *
 * The function fills info->result[j] for the bars it computes and returns the
 * index of the first bar with a valid result, or a negative number when it
 * computed nothing. Result slots it leaves alone read as "no value". The
 * record and everything it points to belong to the program and are valid
 * only during the call.
 *
 * Bars without a value arrive as 2147483648.0f (EXTERN_DLL_NO_VALUE).
 * Fields keep the order of the 32-bit record; pointers are 64 bits and the
 * compiler's natural alignment applies. Plain C, so any compiler can use it.
 */
#ifndef EXTERN_DLL_CALL_INFO_H
#define EXTERN_DLL_CALL_INFO_H

#include <stdint.h>

#define EXTERN_DLL_VERSION (528 | 0x10000)
#define EXTERN_DLL_MAGIC 1234567890
#define EXTERN_DLL_NO_VALUE 2147483648.0f

typedef struct ExternDllBar {
    int32_t date; /* yyyymmdd for day bars, the packed minute form for minute bars */
    float open;
    float high;
    float low;
    float close;
    float volume;
    float amount;
    int32_t reserved;
} ExternDllBar;

/* One argument after the text: a series hands its floats, a constant its
 * value in place of the pointer. */
typedef struct ExternDllParam {
    union {
        float* values;
        float value;
    } data;
    int32_t firstValid; /* first series value that is not EXTERN_DLL_NO_VALUE; -1 for none and for a constant */
} ExternDllParam;

/* Period codes. */
enum {
    EXTERN_DLL_PERIOD_OTHER = 0,
    EXTERN_DLL_PERIOD_TICK = 2,
    EXTERN_DLL_PERIOD_MIN1 = 3,
    EXTERN_DLL_PERIOD_MIN5 = 4,
    EXTERN_DLL_PERIOD_MIN15 = 5,
    EXTERN_DLL_PERIOD_MIN30 = 6,
    EXTERN_DLL_PERIOD_MIN60 = 7,
    EXTERN_DLL_PERIOD_DAY = 8,
    EXTERN_DLL_PERIOD_WEEK = 9,
    EXTERN_DLL_PERIOD_MONTH = 10,
    EXTERN_DLL_PERIOD_MULTI = 12
};

typedef struct ExternDllCallInfo {
    int32_t size;    /* sizeof(ExternDllCallInfo) */
    int32_t version; /* EXTERN_DLL_VERSION */
    int32_t magic;   /* EXTERN_DLL_MAGIC */
    char* code;      /* 16 bytes: the stock's code, zero-filled */
    int32_t reserved1;
    int32_t barCount; /* N */
    ExternDllBar* bars; /* N bars, oldest first */
    void* reserved2;
    int32_t firstValid1; /* first bar of param1 with a value; -1 for a constant, none or no value */
    float* param1;       /* arguments 1 to 4: a series has up to N floats, a constant one */
    float* param2;
    float* param3;
    float* param4;
    float* result; /* N slots for the function to fill */
    int32_t period; /* EXTERN_DLL_PERIOD_... */
    void* reserved3; /* 156 zero bytes */
    int32_t reserved4;
    int32_t paramCount;     /* arguments after the text */
    ExternDllParam* params; /* paramCount entries; null when there are none */
    char reserved5[28];
} ExternDllCallInfo;

typedef int32_t (*ExternDllFunction)(ExternDllCallInfo* info);

#endif
