// Runs a per-stock evaluation over a stock list on several evaluator
// threads and hands the outcomes to the calling thread strictly in list
// order, so that what the caller sends does not depend on the number of
// evaluators. Stocks are handed out in list order; evaluators run at most a
// window of stocks ahead of the caller.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "tasks/TaskEngineState.h"

// Runs a batch of deliveries where they are to run (null: in place).
using DeliveryHandOver = std::function<void(const std::function<void()>& batch)>;

// The most outcomes one hand-over delivers, so that the receiving thread is
// never held for long.
constexpr int kDeliveryBatch = 128;

// evaluate(evaluator, i) gives stock i's outcome; deliver(i, outcome) runs
// in order and answers false to end the run. The outcomes ready in order
// are delivered together through handOver (one call for the batch); the
// state word is tested before each delivery, so a stop made by a delivery
// ends the batch. The run also ends when the state word leaves "running"
// or an evaluation throws (the exception is passed on after the evaluators
// have ended). Returns the number of stocks delivered.
template <typename Evaluator, typename Outcome>
int RunStocksInOrder(int count, int evaluators, const TaskStateWord& state,
                     const std::function<std::unique_ptr<Evaluator>()>& makeEvaluator,
                     const std::function<Outcome(Evaluator&, int)>& evaluate,
                     const std::function<bool(int, Outcome&)>& deliver, const DeliveryHandOver& handOver = {}) {
    if (count <= 0) return 0;
    evaluators = std::clamp(evaluators, 1, count);
    // Evaluators run ahead of the sends (even a single one), so that the
    // time the caller spends in its sends overlaps the evaluation.
    const int window = std::max(64, evaluators * 16);
    std::mutex lock;
    std::condition_variable ready, room;
    std::deque<std::optional<Outcome>> slots;  // slot k is stock first + k
    int first = 0;
    int next = 0;
    bool ended = false;
    std::exception_ptr failure;
    auto running = [&] { return !ended && TaskKeepsRunning(state); };

    auto work = [&] {
        try {
            std::unique_ptr<Evaluator> evaluator = makeEvaluator();
            for (;;) {
                int i;
                {
                    std::unique_lock<std::mutex> guard(lock);
                    while (running() && next < count && next >= first + window)
                        room.wait_for(guard, std::chrono::milliseconds(20));
                    if (!running() || next >= count) return;
                    i = next++;
                }
                Outcome outcome = evaluate(*evaluator, i);
                std::lock_guard<std::mutex> guard(lock);
                if (i - first >= 0) {
                    while (static_cast<int>(slots.size()) <= i - first) slots.emplace_back();
                    slots[static_cast<size_t>(i - first)] = std::move(outcome);
                }
                ready.notify_all();
            }
        } catch (...) {
            std::lock_guard<std::mutex> guard(lock);
            if (!failure) failure = std::current_exception();
            ended = true;
            ready.notify_all();
            room.notify_all();
        }
    };
    std::vector<std::thread> pool;
    // Ends and joins the evaluators however the delivery loop is left.
    auto finish = [&] {
        {
            std::lock_guard<std::mutex> guard(lock);
            ended = true;
            room.notify_all();
        }
        for (std::thread& thread : pool)
            if (thread.joinable()) thread.join();
    };
    struct Finisher {
        decltype(finish)& f;
        ~Finisher() { f(); }
    } finisher{finish};
    for (int t = 0; t < evaluators; ++t) pool.emplace_back(work);

    int delivered = 0;
    std::vector<std::pair<int, Outcome>> batch;
    bool more = true;
    auto deliverBatch = [&] {
        for (auto& [i, outcome] : batch) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (!running()) {
                    more = false;
                    return;
                }
            }
            ++delivered;
            if (!deliver(i, outcome)) {
                more = false;
                return;
            }
        }
    };
    for (int i = 0; more && i < count;) {
        batch.clear();
        {
            std::unique_lock<std::mutex> guard(lock);
            while (running() && (slots.empty() || !slots.front().has_value()))
                ready.wait_for(guard, std::chrono::milliseconds(20));
            if (!running()) break;
            while (!slots.empty() && slots.front().has_value() && static_cast<int>(batch.size()) < kDeliveryBatch) {
                batch.emplace_back(i++, std::move(*slots.front()));
                slots.pop_front();
                ++first;
            }
            room.notify_all();
        }
        if (handOver && batch.size() > 1)
            handOver(deliverBatch);
        else
            deliverBatch();
    }
    finish();
    if (failure) std::rethrow_exception(failure);
    return delivered;
}
