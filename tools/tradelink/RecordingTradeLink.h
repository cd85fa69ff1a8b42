// A stand-in for the trading plug-in: keeps the bytes of every request it
// is sent and answers each with the double programmed for its kind, or
// with nothing. Answers live as long as the link.
#pragma once

#include <deque>
#include <map>
#include <mutex>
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

private:
    int32_t m_nNumber;
    mutable std::mutex m_mutex;
    std::map<int32_t, double> m_answers;
    std::vector<TradeRequest> m_requests;
    std::deque<TradeRequest> m_replies;  // stable addresses
};
