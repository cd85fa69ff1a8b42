/*
 * Converts the futures calculator's contracts and terms between memory and an INI file. Load
 * splits each contract line at the semicolons, and Save formats the same six values in the same
 * order, so the two must change together; that order is the file's, not the order of the struct's
 * fields. Both work on path, which the caller sets first, for example from DefaultPath.
 */
#include "dialogs/trading/FuturesCalcSettings.h"

#include <cstdlib>
#include <string>

#include "app/DirectoryTable.h"
#include "formula/FormulaText.h"
#include "platform/IniFile.h"

namespace {

constexpr const char* kContracts = "futures";
constexpr const char* kSystem = "system";

// A name that the file can hold as a key.
bool IsStorableName(const CString& name) {
    // An "=" would end the key early, a line break would split the entry, and a leading "[" or ";"
    // would turn the line into a section header or a comment.
    const std::string_view text = name.view();
    return !text.empty() && text.find_first_of("=\r\n") == std::string_view::npos && text.front() != '[' &&
           text.front() != ';';
}

}  // namespace

// The file name is appended without a separator, so the directory text has to end in one.
CString FuturesCalcSettings::DefaultPath() { return GetDirectory(DIR_SETTING) + "FuturesCalc.ini"; }

void FuturesCalcSettings::Load() {
    // The list is emptied before the file is read: without a file there are no contracts, while
    // the terms keep their earlier values.
    contracts.clear();
    const auto doc = ini::Load(path.view());
    if (!doc) return;
    for (const auto& [key, value] : doc->Pairs(kContracts)) {
        std::vector<CString> fields;
        // The size test guards fields[5] below. "8;3.5;10;1;2;0" gives margin 8, fee 3.5 per lot,
        // 10 units a lot and a same-day fee of 2 that is not per lot.
        if (SplitString(value.c_str(), ";", fields) < 6 || fields.size() < 6) continue;
        FuturesContract contract;
        contract.name = key.c_str();
        contract.marginRatio = static_cast<float>(std::atof(fields[0].GetString()));
        contract.fee = static_cast<float>(std::atof(fields[1].GetString()));
        contract.lotUnit = static_cast<float>(std::atof(fields[2].GetString()));
        contract.feePerLot = static_cast<int8_t>(std::atoi(fields[3].GetString()));
        contract.t0Fee = static_cast<float>(std::atof(fields[4].GetString()));
        contract.t0FeePerLot = static_cast<int8_t>(std::atoi(fields[5].GetString()));
        contracts.push_back(contract);
    }
    // In a file that was read, a missing key counts as "0" and so resets its term.
    auto number = [&](const char* key) { return doc->GetValue(kSystem, key).value_or("0"); };
    maxLoss = static_cast<float>(std::atof(number("Loss").c_str()));
    minProfit = static_cast<float>(std::atof(number("minprofit").c_str()));
    direction = std::atoi(number("Type").c_str());
    selected = std::atoi(number("Market").c_str());
    t0 = std::atoi(number("T0").c_str());
}

bool FuturesCalcSettings::Save() const {
    std::vector<std::string> lines;
    for (const FuturesContract& c : contracts) {
        // A contract skipped here does not make Save fail; it stays in the list but will not come
        // back with the next Load.
        if (!IsStorableName(c.name)) continue;
        lines.push_back(std::string(c.name.view()) + "=" +
                        CString::Formatted("%.3f;%.3f;%2f;%d;%.3f;%d", static_cast<double>(c.marginRatio),
                                           static_cast<double>(c.fee), static_cast<double>(c.lotUnit), c.feePerLot,
                                           static_cast<double>(c.t0Fee), c.t0FeePerLot)
                            .GetString());
    }
    return ini::Update(path.view(), [&](ini::IniDocument& doc) {
        // The chain stops at the first edit that fails and hands false to Update.
        return doc.ReplaceSection(kContracts, lines) &&
               doc.SetValue(kSystem, "Loss", CString::Formatted("%.3f", static_cast<double>(maxLoss)).view()) &&
               doc.SetValue(kSystem, "minprofit", CString::Formatted("%.3f", static_cast<double>(minProfit)).view()) &&
               doc.SetValue(kSystem, "Type", CString::Formatted("%d", direction).view()) &&
               doc.SetValue(kSystem, "Market", CString::Formatted("%d", selected).view()) &&
               doc.SetValue(kSystem, "T0", CString::Formatted("%d", t0).view());
    });
}

int FuturesCalcSettings::Find(const CString& name) const {
    // With duplicate names the first one wins. Test for -1 before using the result as an index.
    for (size_t i = 0; i < contracts.size(); ++i)
        if (contracts[i].name == name) return static_cast<int>(i);
    return -1;
}
