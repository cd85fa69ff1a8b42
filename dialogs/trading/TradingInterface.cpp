/*
 * Puts the process-wide trade link behind free functions that cope with its absence, and lays out
 * the order messages byte by byte. An order passes through Submit, which looks up the window for
 * the record's code, builds the message with the target found there and sends it. Nothing is kept
 * between calls; the link is fetched anew each time.
 */
#include "dialogs/trading/TradingInterface.h"

#include <cstring>

#include "dialogs/trading/LineOrderRecord.h"

namespace {

// Writes exactly sizeof(T) bytes, so the argument's type fixes the field width. Offsets such as
// 289 and 1525 are not multiples of 4, which rules out a plain store.
template <typename T>
void Put(uint8_t* at, const T& value) {
    std::memcpy(at, &value, sizeof value);
}

// The record's window code: at most 80 characters.
CString WindowCode(const LineOrderRecord& record) {
    // The length is bounded because a full field may have no terminator.
    return CString(std::string_view(record.m_szWindowCode, strnlen(record.m_szWindowCode, sizeof record.m_szWindowCode)));
}

CString Submit(const LineOrderRecord& record, uint32_t panel, const char* failure) {
    TradeTargetRecord target;
    const uint32_t window = FindTradingWindow(WindowCode(record), &target);
    // The target is filled only on success, so it must not be read past a failed lookup.
    if (!window) return failure;
    const auto message = BuildOrderMessage(kOrderMessageSubmit, record, panel, target);
    // An empty text means success. With CTradingProgramChannel as the link, that means queued, not
    // yet delivered.
    return SendToTradingWindow(kTradeOrderKind, panel, message.data(), message.size()) ? CString() : CString(failure);
}

}  // namespace

bool IsSimulatedTrading() {
    ITradeLink* link = GetTradeLink();
    return link && link->IsSimulatedTrading();
}

const TradingAccountRecord* FindTradeAccount(const char* code) {
    ITradeLink* link = GetTradeLink();
    return link ? link->FindTradeAccount(code ? code : "") : nullptr;
}

bool IsTradeAccountOfKind(int kind, const char* code) {
    const TradingAccountRecord* account = FindTradeAccount(code);
    return account && account->m_nType == kind;
}

uint32_t FindTradingWindow(const char* code, TradeTargetRecord* out) {
    ITradeLink* link = GetTradeLink();
    TradeTargetRecord found;
    // A link that reports success with window 0 also counts as finding none; the caller's record
    // is then left untouched.
    if (!link || !link->FindTradingWindow(code ? code : "", &found) || !found.m_window) return 0;
    if (out) *out = found;
    return found.m_window;
}

bool SendToTradingWindow(uint32_t kind, uint32_t sender, const void* bytes, size_t size) {
    ITradeLink* link = GetTradeLink();
    return link && link->SendCopyData(kind, sender, bytes, static_cast<uint32_t>(size));
}

void CloseTradingProgramWindow() {
    if (ITradeLink* link = GetTradeLink()) link->CloseTradingWindow();
}

std::array<uint8_t, kOrderMessageSize> BuildOrderMessage(int32_t word, const LineOrderRecord& record, uint32_t panel,
                                                        const TradeTargetRecord& target) {
    // Bytes not written below stay zero, including the terminator after the account text, which is
    // copied without one.
    std::array<uint8_t, kOrderMessageSize> m{};
    Put(m.data(), word);
    // The form is taken as raw bytes, so the layout of LineOrderRecord is part of the message
    // format.
    std::memcpy(m.data() + 4, reinterpret_cast<const uint8_t*>(&record) + kOrderFormOffset, kOrderFormSize);
    Put(m.data() + 289, panel);
    std::memcpy(m.data() + 469, target.m_szAccount, strnlen(target.m_szAccount, sizeof target.m_szAccount - 1));
    Put(m.data() + 1525, int32_t{1});
    std::memcpy(m.data() + 1529, record.m_orderBlock, sizeof record.m_orderBlock);
    return m;
}

std::array<uint8_t, kOrderBlockMessageSize> BuildOrderBlockMessage(const LineOrderRecord& record, uint32_t panel,
                                                                  const TradeTargetRecord& target) {
    std::array<uint8_t, kOrderBlockMessageSize> m{};
    Put(m.data(), panel);
    Put(m.data() + 4, record.m_nNumber);
    std::memcpy(m.data() + 8, target.m_szAccount, strnlen(target.m_szAccount, sizeof target.m_szAccount - 1));
    // The account text starts at 8, which leaves it 32 bytes before this field.
    Put(m.data() + 40, int32_t{1});
    std::memcpy(m.data() + 44, record.m_orderBlock, sizeof record.m_orderBlock);
    return m;
}

CString SubmitOpenOrder(const LineOrderRecord& record, uint32_t panel) {
    return Submit(record, panel, "提交开仓数据到交易失败");
}

CString SubmitCloseOrder(const LineOrderRecord& record, uint32_t panel) {
    // Opening and closing differ here only in the failure text; the kind and first word are the
    // same.
    return Submit(record, panel, "提交平仓数据到交易失败");
}
