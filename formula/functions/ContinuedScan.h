// A window's scan kept from one bar to the next, for the window functions
// that scan each bar's window oldest bar first.
//
// When a bar's window starts where the previous bar's did (a period of 0,
// one longer than the history, or a per-bar period that grows with the
// bar), the scan goes on from the last bar it reached instead of starting
// again. It then takes the same steps in the same order as a fresh scan of
// the window, so every sum and comparison keeps its bits, and a window
// reaching back to the first bar costs one step a bar instead of the whole
// history. Windows that move start again, as before.
#pragma once

class ContinuedScan {
public:
    // Prepares the scan of bars [from, i]: true when it starts again at
    // `from` (the caller resets what it accumulates), false when it goes on
    // from the bars scanned so far. Then the caller scans bars next..i.
    bool Restart(int from, int i) {
        if (from == m_from && next <= i + 1) return false;
        m_from = next = from;
        return true;
    }

    // The first bar of the window scanned so far (-1: none yet).
    int Start() const { return m_from; }

    int next = 0;  // the first bar not scanned yet

private:
    int m_from = -1;
};
