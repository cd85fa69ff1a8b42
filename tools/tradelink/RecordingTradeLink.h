// A recording trading link for tests, in the trading plug-in's place: keeps the bytes of every request it
// is sent and answers each with the double programmed for its kind, or
// with nothing. Answers live as long as the link.
//
// As the trading program's end of the copy-data messages it records every
// message sent, names the trading window a test gives it (none until then),
// answers the account questions as scripted, and plays messages back to a
// window through the delivery function a test installs (usually a
// WM_COPYDATA sent to that window): on demand (Play) or as the scripted
// reply to a message of a kind (ReplyOn).
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "formula/TradeLink.h"

class RecordingTradeLink : public ITradeLink {
public:
    explicit RecordingTradeLink(int32_t number = 7) : m_nNumber(number) {}

    void Answer(int32_t kind, double value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers[kind] = value;
    }
    std::vector<TradeRequest> Requests() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
    }

    int32_t GetLinkNumber() const override { return m_nNumber; }
    const TradeRequest* Send(const TradeRequest& request) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        auto it = m_answers.find(request.m_nKind);
        if (it == m_answers.end()) return nullptr;
        TradeRequest& answer = m_replies.emplace_back(request);
        answer.SetResult(it->second);
        return &answer;
    }

    // ---- copy-data messages ----
    struct CopyData {
        uint32_t kind = 0;
        uint32_t sender = 0;
        std::vector<uint8_t> bytes;
    };
    using Deliver = std::function<void(uint32_t window, uint32_t kind, const std::vector<uint8_t>& bytes)>;

    void SetDeliver(Deliver deliver) { m_deliver = std::move(deliver); }
    // The trading window (0: none) and its account text.
    void SetTradingWindow(uint32_t window, const std::string& account = "") {
        m_window = window;
        m_account = account;
    }
    void SetTaking(bool taking) { m_taking = taking; }
    void SetSimulated(bool simulated) { m_simulated = simulated; }
    void SetAccount(std::optional<TradingAccountRecord> account) { m_accountRecord = account; }
    // After a message of sentKind, kind replyKind with these bytes goes
    // back to the sender.
    void ReplyOn(uint32_t sentKind, uint32_t replyKind, std::vector<uint8_t> bytes) {
        m_scripted[sentKind] = {replyKind, 0, std::move(bytes)};
    }
    void Play(uint32_t window, uint32_t kind, const std::vector<uint8_t>& bytes) {
        if (m_deliver) m_deliver(window, kind, bytes);
    }
    const std::vector<CopyData>& Sent() const { return m_sent; }
    std::vector<CopyData> SentOfKind(uint32_t kind) const {
        std::vector<CopyData> out;
        for (const CopyData& m : m_sent)
            if (m.kind == kind) out.push_back(m);
        return out;
    }
    void ClearSent() { m_sent.clear(); }
    int CloseRequests() const { return m_closeRequests; }
    std::vector<std::string> WindowQueries() const { return m_windowQueries; }

    bool SendCopyData(uint32_t kind, uint32_t sender, const void* bytes, uint32_t size) override {
        const auto* at = static_cast<const uint8_t*>(bytes);
        m_sent.push_back({kind, sender, at ? std::vector<uint8_t>(at, at + size) : std::vector<uint8_t>()});
        if (!m_taking) return false;
        auto reply = m_scripted.find(kind);
        if (reply != m_scripted.end()) Play(sender, reply->second.kind, reply->second.bytes);
        return true;
    }
    bool FindTradingWindow(const char* code, TradeTargetRecord* out) override {
        m_windowQueries.emplace_back(code ? code : "");
        if (!m_window) return false;
        if (out) {
            *out = TradeTargetRecord();
            out->m_window = m_window;
            std::memcpy(out->m_szAccount, m_account.data(), std::min(m_account.size(), sizeof out->m_szAccount - 1));
        }
        return true;
    }
    bool IsSimulatedTrading() override { return m_simulated; }
    const TradingAccountRecord* FindTradeAccount(const char*) override {
        return m_accountRecord ? &*m_accountRecord : nullptr;
    }
    void CloseTradingWindow() override { ++m_closeRequests; }

private:
    int32_t m_nNumber;
    mutable std::mutex m_mutex;
    std::map<int32_t, double> m_answers;
    std::vector<TradeRequest> m_requests;
    std::deque<TradeRequest> m_replies;  // stable addresses

    Deliver m_deliver;
    uint32_t m_window = 0;
    std::string m_account;
    bool m_taking = true;
    bool m_simulated = false;
    std::optional<TradingAccountRecord> m_accountRecord;
    std::map<uint32_t, CopyData> m_scripted;
    std::vector<CopyData> m_sent;
    std::vector<std::string> m_windowQueries;
    int m_closeRequests = 0;
};
