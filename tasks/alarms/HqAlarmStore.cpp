/*
 * Keeps watched stocks and found hits in memory and moves the settings between memory and a binary
 * file. The store loads that file when it is made and normally writes it back when it is
 * destroyed; hits are not written. Each list owns its objects and has a hash index beside it, and
 * the two must change together. The read and write helpers must keep the same field order, because
 * the format carries no tags.
 */
#include "tasks/alarms/HqAlarmStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "data/PriceRules.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace {

int g_popupFlag = 0;
int g_runningState = -1;

// The smallest condition record: an empty code text.
constexpr ULONGLONG kMinConditionRecord = 1 + 2 + 8 + 8 + 4 + 4 + 4;

// The raw bytes of the code serve as the map key, so two codes match only when their padding bytes
// agree too. The static_assert stops the build if the structure is no longer exactly 8 bytes long.
uint64_t CodeKey(const StockCode& code) {
    uint64_t key = 0;
    static_assert(sizeof code == sizeof key);
    std::memcpy(&key, &code, sizeof key);
    return key;
}

void ReadThresholds(CArchive& ar, HqAlarmThresholds& t) {
    ar >> t.m_dRisePercent >> t.m_dFallPercent >> t.m_dVolumeRatio >> t.m_dBigTradeMove >> t.m_dBigTradeAmount >>
        t.m_dBigTradeShare >> t.m_dOrderRatio >> t.m_dOrderDifference;
}

void WriteThresholds(CArchive& ar, const HqAlarmThresholds& t) {
    ar << t.m_dRisePercent << t.m_dFallPercent << t.m_dVolumeRatio << t.m_dBigTradeMove << t.m_dBigTradeAmount
       << t.m_dBigTradeShare << t.m_dOrderRatio << t.m_dOrderDifference;
}

void ReadCondition(CArchive& ar, HqAlarmCondition& c) {
    const CString text = ar.ReadCString();
    // Longer text is cut to the field. Shorter text leaves the remaining bytes as they were, so
    // the caller must pass a fresh condition; leftover bytes would change its CodeKey.
    const int n = std::min(text.GetLength(), static_cast<int>(sizeof c.m_code.m_szCode));
    std::memcpy(c.m_code.m_szCode, static_cast<LPCTSTR>(text), static_cast<size_t>(n));
    ar >> c.m_code.m_wMarket >> c.m_dUpper >> c.m_dLower >> c.m_lHighMark >> c.m_lLowMark >> c.m_lLastVolume;
}

void WriteCondition(CArchive& ar, const HqAlarmCondition& c) {
    ar << c.m_code.GetCode() << c.m_code.m_wMarket << c.m_dUpper << c.m_dLower << c.m_lHighMark << c.m_lLowMark
       << c.m_lLastVolume;
}

// Keeps a damaged file for the user instead of deleting the watch list.
void MoveDamagedFile(const CString& path) {
    const CString aside = path + ".bad";
    const bool moved = files::Rename(static_cast<LPCTSTR>(path), static_cast<LPCTSTR>(aside));
    CString line;
    line.Format(moved ? "预警设置文件%s已损坏, 已改名为%s" : "预警设置文件%s已损坏, 无法改名为%s",
                static_cast<LPCTSTR>(path), static_cast<LPCTSTR>(aside));
    AppendRunLog(line);
}

}  // namespace

// A price of 20 with a band of 0.05 gives break prices of 21 and 19 and starts both marks at
// 20000. The break prices are left unrounded; RoundToStockDecimals is a separate step.
std::unique_ptr<HqAlarmCondition> HqAlarmCondition::FromPrice(const StockCode& code, double price, double band,
                                                              LONG lastVolume) {
    auto c = std::make_unique<HqAlarmCondition>();
    c->m_code = code;
    c->m_dUpper = price + price * band;
    c->m_dLower = price - price * band;
    c->m_lHighMark = c->m_lLowMark = static_cast<LONG>(price * 1000);
    c->m_lLastVolume = lastVolume;
    c->m_lSpare = -1;
    return c;
}

void HqAlarmCondition::RoundToStockDecimals() {
    // With two decimals the scale is 100, so 25.347 becomes 2534.7, then 2535, then 25.35. The
    // clamp holds the scale between 1 and 1,000,000.
    const double scale = std::pow(10.0, std::clamp(GetPriceDecimals(&m_code), 0, 6));
    m_dUpper = std::round(m_dUpper * scale) / scale;
    m_dLower = std::round(m_dLower * scale) / scale;
}

CString AlarmPriceText(const StockCode& code, double price) {
    CString text;
    text.Format("%.*f", std::clamp(GetPriceDecimals(&code), 0, 6), price);
    return text;
}

bool HqAlarmHit::operator==(const HqAlarmHit& other) const {
    return std::memcmp(&m_code, &other.m_code, sizeof m_code) == 0 && m_lTime == other.m_lTime &&
           m_dPrice == other.m_dPrice && m_lHands == other.m_lHands && m_strReason == other.m_strReason;
}

CString HqAlarmHit::TimeText() const {
    const LONG t = m_lTime;
    CString text;
    text.Format("%d%d:%d%d", t / 1000 % 10, t / 100 % 10, t / 10 % 10, t % 10);
    return text;
}

CHqAlarmStore::CHqAlarmStore() {
    const CString path = DefaultPath();
    if (Load(path) == 0 && files::Exists(static_cast<LPCTSTR>(path))) {
        // A file that is still there after a failed load could not be opened.
        m_skipAutoSave = true;
    }
}

CHqAlarmStore::~CHqAlarmStore() {
    if (!m_skipAutoSave) Save();
}

CString CHqAlarmStore::DefaultPath() { return GetProgramFolder() + "Setting\\HqAlarm.Dat"; }

// Values go straight into the members as they are read and are not rolled back on an error.
// Conditions are appended to those already held, so a reload needs DeleteAllConditions first to
// avoid duplicates.
int CHqAlarmStore::Load(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 0;
    try {
        CArchive ar(&file, CArchive::load);
        ReadThresholds(ar, m_thresholds);
        LONG count = 0;
        LONG reserved = 0;
        ar >> count >> m_nKindMask >> reserved;
        // Must come before the cast to unsigned: -1 would turn into a huge number there, and the
        // later readable < count test would let it pass.
        if (count < 0) throw CArchiveException(CArchiveException::badIndex, "negative condition count");
        // The records the bytes left can hold are read (a cut file keeps its
        // whole records); a count beyond them marks the file damaged.
        const auto readable = static_cast<LONG>(
            std::min<ULONGLONG>(static_cast<ULONGLONG>(count), ar.BytesLeft() / kMinConditionRecord));
        // With 100 bytes left at most 100 / 31 = 3 records can fit, so a damaged count of a
        // million costs three passes at most.
        for (LONG i = 0; i < readable; ++i) {
            auto condition = std::make_unique<HqAlarmCondition>();
            ReadCondition(ar, *condition);
            AddCondition(std::move(condition));
        }
        if (readable < count) throw CArchiveException(CArchiveException::endOfFile, "condition count past the file");
        LONG popup = 0;
        ar >> popup;
        g_popupFlag = popup;
        return 1;
    } catch (const std::exception&) {
        // Windows will not rename a file that is open without delete sharing, so the handle has to
        // be closed first.
        file.Close();
        MoveDamagedFile(path);
        return 0;
    }
}

int CHqAlarmStore::Save(const CString& path) const {
    try {
        CAtomicFile file;
        if (!file.Open(path)) return 0;
        {
            // The inner block ends the archive before Commit, so bytes it still buffers reach the
            // new file before that replaces the old one.
            CArchive ar(&file, CArchive::store);
            WriteThresholds(ar, m_thresholds);
            ar << static_cast<LONG>(m_conditions.size()) << static_cast<LONG>(m_nKindMask) << static_cast<LONG>(0);
            for (const auto& c : m_conditions) WriteCondition(ar, *c);
            ar << static_cast<LONG>(g_popupFlag);
        }
        return file.Commit() ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

HqAlarmCondition* CHqAlarmStore::GetCondition(int index) const {
    if (index < 0 || index >= GetConditionCount()) return nullptr;
    return m_conditions[static_cast<size_t>(index)].get();
}

int CHqAlarmStore::IndexOfCode(const StockCode* code) const {
    if (!code) return -1;
    const auto it = m_codeIndex.find(CodeKey(*code));
    return it == m_codeIndex.end() ? -1 : static_cast<int>(it->second);
}

HqAlarmCondition* CHqAlarmStore::FindCondition(const StockCode* code) const { return GetCondition(IndexOfCode(code)); }

int CHqAlarmStore::AddCondition(std::unique_ptr<HqAlarmCondition> condition) {
    if (!condition) return 0;
    // Key and position are taken before the push, which empties the pointer and raises the size.
    // The map does not follow later changes, so m_code must stay as it is once the condition is
    // stored.
    m_codeIndex.emplace(CodeKey(condition->m_code), m_conditions.size());  // the first per code stays
    m_conditions.push_back(std::move(condition));
    return 1;
}

void CHqAlarmStore::DeleteAllConditions() {
    // Pointers given out by GetCondition or CopyConditionsTo dangle after this.
    m_conditions.clear();
    m_codeIndex.clear();
}

int CHqAlarmStore::CopyConditionsTo(std::vector<HqAlarmCondition*>* list) const {
    if (!list || g_runningState != 1) return 0;
    for (const auto& c : m_conditions) list->push_back(c.get());
    return GetConditionCount();
}

// Mixes the same five fields that operator== compares, so equal hits get equal keys. A field
// hashed here but not compared there would let duplicates through.
size_t CHqAlarmStore::HitKey(const HqAlarmHit& hit) const {
    size_t h = std::hash<uint64_t>{}(CodeKey(hit.m_code));
    const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<LONG>{}(hit.m_lTime));
    mix(std::hash<double>{}(hit.m_dPrice));
    mix(std::hash<LONG>{}(hit.m_lHands));
    mix(std::hash<std::string_view>{}(std::string_view(hit.m_strReason, static_cast<size_t>(hit.m_strReason.GetLength()))));
    return h;
}

int CHqAlarmStore::AddHit(std::unique_ptr<HqAlarmHit> hit) {
    if (!hit) return 0;
    const size_t key = HitKey(*hit);
    const auto [first, last] = m_hitIndex.equal_range(key);
    // Different hits can share a hash, so only the full comparison decides that one is a
    // duplicate.
    for (auto it = first; it != last; ++it)
        if (*it->second == *hit) return 0;
    // The map may keep the raw pointer because a growing vector moves the unique_ptr, not the hit
    // it owns.
    m_hitIndex.emplace(key, hit.get());
    m_hits.push_back(std::move(hit));
    return 1;
}

void CHqAlarmStore::ClearHits() {
    m_hitIndex.clear();
    m_hits.clear();
}

int GetAlarmPopupFlag() { return g_popupFlag; }
void SetAlarmPopupFlag(int value) { g_popupFlag = value; }
int GetAlarmRunningState() { return g_runningState; }
void StoreAlarmRunningState(int state) { g_runningState = state; }
