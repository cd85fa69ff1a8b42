// The trading dialogs' side of the trade link (formula/TradeLink.h): which
// window of the trading program trades a contract, which account is in use,
// and the copy-data messages of the line-drawn orders. Without a link there
// is no trading window, no simulated account and no account, and every
// send fails. GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "formula/TradeLink.h"
#include "platform/CString.h"

struct LineOrderRecord;

// Copy-data kinds of the orders.
constexpr uint32_t kTradePositionKind = 211;
constexpr uint32_t kTradeOrderStatusKind = 208;
constexpr uint32_t kTradeOrderKind = 315;
constexpr uint32_t kTradeOrderBlockKind = 316;
// The first word of a kind-315 message: a new order or a cancel.
constexpr int32_t kOrderMessageSubmit = 1;
constexpr int32_t kOrderMessageCancel = 2;
constexpr size_t kOrderMessageSize = 2074;
constexpr size_t kOrderBlockMessageSize = 588;

bool IsSimulatedTrading();
// The account that trades code (empty: the current one), or null.
const TradingAccountRecord* FindTradeAccount(const char* code);
bool IsTradeAccountOfKind(int kind, const char* code);
// The trading window of code (empty: the default one), 0 when none; *out
// (when given) holds the window's record.
uint32_t FindTradingWindow(const char* code, TradeTargetRecord* out = nullptr);
// Hands a message to the trading window; false without a link or when the
// program did not take it.
bool SendToTradingWindow(uint32_t kind, uint32_t sender, const void* bytes, size_t size);
// Asks the trading program to close its window.
void CloseTradingProgramWindow();

// Kind 315: word, the order form, the panel, the account text, 1 and the
// order block.
std::array<uint8_t, kOrderMessageSize> BuildOrderMessage(int32_t word, const LineOrderRecord& record, uint32_t panel,
                                                        const TradeTargetRecord& target);
// Kind 316: the panel, the order number, the account text, 1 and the
// order block.
std::array<uint8_t, kOrderBlockMessageSize> BuildOrderBlockMessage(const LineOrderRecord& record, uint32_t panel,
                                                                  const TradeTargetRecord& target);

// Hands a filled order to the trading window of its code: an empty text
// when the program took it, else "提交开仓数据到交易失败" /
// "提交平仓数据到交易失败".
CString SubmitOpenOrder(const LineOrderRecord& record, uint32_t panel);
CString SubmitCloseOrder(const LineOrderRecord& record, uint32_t panel);
