// The trading program's contract files in Exchange\JySetting\: the user's
// contract settings (SelfCodeData.dat, keyed by code in any letter case)
// and the contract lists per account type (CodeInfo<type>.dat, CodeInfo.dat,
// MoniCodeData.dat). Every file is a plain sequence of 476-byte records;
// a file of any other length is not used. The files belong to the trading
// program: they are only read. The settings map and the trading code map
// are filled once per process, on the GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/StockCode.h"
#include "platform/CString.h"

#pragma pack(push, 1)
struct ContractSetting {
    char m_szCode[40];          // 0: the settings file's key
    char m_szName[21];          // 40: name in the contract lists
    char m_szListCode[87];      // 61: code in the contract lists
    int32_t m_nMultiplier;      // 148: "合约乘数"
    double m_dTick;             // 152: the price step
    uint8_t m_reserved160[136];
    double m_dLongMargin;       // 296: "多头保证金率"
    uint8_t m_reserved304[8];
    double m_dShortMargin;      // 312: "空头保证金率"
    uint8_t m_reserved320[72];
    double m_dOpenFeeRate;      // 392
    double m_dOpenFee;          // 400
    double m_dCloseFeeRate;     // 408
    double m_dCloseFee;         // 416
    uint8_t m_reserved424[52];
};
#pragma pack(pop)
static_assert(sizeof(ContractSetting) == 476);
static_assert(offsetof(ContractSetting, m_nMultiplier) == 148);
static_assert(offsetof(ContractSetting, m_dTick) == 152);
static_assert(offsetof(ContractSetting, m_dLongMargin) == 296);
static_assert(offsetof(ContractSetting, m_dShortMargin) == 312);
static_assert(offsetof(ContractSetting, m_dOpenFeeRate) == 392);
static_assert(offsetof(ContractSetting, m_dCloseFee) == 416);

// One line of a contract list: the code as the list stores it, its name
// and, for lists made from the market tables, the market type.
struct ContractListEntry {
    CString code;
    CString name;
    WORD market = 0;
};

// Upper-cased with trailing blanks removed: the key of the trading code map.
std::string TradeCodeKey(const char* text, size_t size);

// The contract list file of an account type and a code (see the .cpp).
CString GetCodeInfoFilePath(int accountType, const char* code);
// Reads the contract list of the code's account into list (each code once)
// and codeMap (key TradeCodeKey, value the code as stored; a later record
// replaces an earlier one); either may be null. The number of records
// read, 0 for a missing, empty or damaged file. A simulated account lists
// the contracts of its market class from the market tables instead.
int LoadContractList(std::vector<ContractListEntry>* list, std::map<std::string, std::string>* codeMap,
                     const char* code);
// The trading program's form of a quote code: the contract list's code
// for the 6-character code (any letter case), else that code itself.
CString GetTradeCodeText(const StockCode& code);

CString GetContractSettingsPath();
// Loads the settings when none are loaded; the number of settings.
int LoadContractSettings();
// The setting of a code in any letter case, or null.
const ContractSetting* FindContractSetting(const char* code);

struct LineOrderRecord;
// The trading setting of a contract code: the user's own setting when the
// order has a number, else the formula trading table's (code lower-cased);
// null when none.
const ContractSetting* GetContractSetting(const char* code, const LineOrderRecord* order);

// Forgets both maps (tests, and a program folder changed under them).
void ResetContractFiles();
