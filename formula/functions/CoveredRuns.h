// The bars a function has already written over, for functions that write
// over a run of earlier bars at a signal (BACKSET's marks, FILTERX's
// clearing) with runs that never end before the last one did.
//
// When what a run writes stays until the end (no later bar writes those
// bars again otherwise), writing it again changes nothing: only the bars of
// a new run that no earlier run reached are written. The runs reached so
// far are kept merged, so each bar is written once however long the runs
// grow (a per-bar length that grows with the bar would otherwise write the
// whole history at every signal).
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

class CoveredRuns {
public:
    // Bars [lo, hi] (hi not below any earlier run's end): calls write(j)
    // for each bar of them no earlier run reached.
    template <typename Write>
    void Cover(int lo, int hi, Write write) {
        if (lo > hi) return;
        int to = hi;  // bars above `to` are done
        while (!m_runs.empty() && m_runs.back().second >= lo - 1) {
            const auto [a, b] = m_runs.back();
            m_runs.pop_back();
            for (int j = std::max(b + 1, lo); j <= to; ++j) write(j);
            to = std::min(to, a - 1);
            lo = std::min(lo, a);
        }
        for (int j = lo; j <= to; ++j) write(j);
        m_runs.emplace_back(lo, hi);
    }

private:
    std::vector<std::pair<int, int>> m_runs;  // merged, in bar order
};
