// What the test user library saw of its last call (read through its Seen export).
#pragma once

#include <cstdint>

struct MyLibSeen {
    int32_t calls = 0;
    int32_t size = 0, version = 0, magic = 0, barCount = 0, period = 0, firstValid1 = 0, paramCount = 0;
    char code[16] = {};
    ExternDllBar lastBar{};
    float param1[8] = {};
    bool param1Set = false, param2Set = false, param3Set = false, param4Set = false, paramsSet = false;
    float param2 = 0;
    // Per entry: constant value, or first float of the series; firstValid.
    float entryValue[8] = {};
    int32_t entryFirstValid[8] = {};
    bool entrySeries[8] = {};
};
