// CIndicatorCompanion: the chart object an indicator object keeps beside
// itself when its formula asks for one (the signal-drawer flag). It holds
// nothing anyone reads and draws nothing: it takes every output handed to
// it (answering 1) so that its owners keep one pointer and one calling
// sequence.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "chart/framework/VqBase.h"

class CIndicatorCompanion : public CVqBase {
public:
    CIndicatorCompanion(CVqView* host, DWORD style);
    ~CIndicatorCompanion() override = default;

    void MoveTo(const CRect&) override {}
    // Output of kind 8 or 16 (a signal line): taken, 1.
    int PutOutput(int kind, const void* data);
    void Detach() {}
    void Notify(int, int) {}

private:
    int m_nValue = 0;
    CRect m_rect;
    std::vector<void*> m_items;            // not owned
    std::map<std::string, void*> m_named;  // not owned
};
