// The futures calculator's contracts and terms, kept in FuturesCalc.ini of
// the Setting folder: section "futures" holds one key per contract (its
// name) with "margin;fee;lot unit;fee per lot;T+0 fee;T+0 fee per lot",
// section "system" the minimum profit and maximum loss (percent), the
// direction, the selected contract and the T+0 flag.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"

struct FuturesContract {
    CString name;
    float marginRatio = 0;  // percent of the amount
    float fee = 0;          // per mille of the amount, or yuan per lot
    float t0Fee = 0;        // the same-day fee
    float lotUnit = 0;      // units (tons) per lot
    int8_t feePerLot = 0;   // 1: fee in yuan per lot
    int8_t t0FeePerLot = 0;
};

struct FuturesCalcSettings {
    CString path;
    std::vector<FuturesContract> contracts;
    float minProfit = 0;  // percent
    float maxLoss = 0;    // percent
    int direction = 0;    // 0 long, 1 short
    int selected = 0;
    int t0 = 0;

    // The settings file of the program's Setting folder.
    static CString DefaultPath();
    // Reads the file; contract lines of fewer than six fields are skipped.
    void Load();
    // Writes the section "futures" whole (a removed contract stays removed)
    // and the "system" keys, in one replace of the file.
    bool Save() const;
    // Index of the contract of that name, or -1.
    int Find(const CString& name) const;
};
