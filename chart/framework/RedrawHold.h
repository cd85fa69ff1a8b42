// The program-wide count of answer handlers (and rubber-band drags) in
// progress: while it is above 0 the chart views do not repaint. GUI thread
// only.
#pragma once

int GetRedrawHold();
// Sets the count outright (a rubber-band drag holds it at 1, then 0).
void SetRedrawHold(int count);

// Adds step to the count for its lifetime (active when step > 0).
class RedrawHoldGuard {
public:
    explicit RedrawHoldGuard(int step = 1);
    ~RedrawHoldGuard();
    RedrawHoldGuard(const RedrawHoldGuard&) = delete;
    RedrawHoldGuard& operator=(const RedrawHoldGuard&) = delete;
    // Gives the hold back early.
    void Release();

private:
    bool m_bActive = false;
};
