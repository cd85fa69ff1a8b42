// What an indicator hands the page view for one signal line of its formula
// (draw types 8 and 16): the bars, the line and the page's period.
#pragma once

struct BarRecord;
class COutputLine;
class CParamTexts;
class CTechAnalysisObj;

struct SignalLineRecord {
    const BarRecord* ownerBars = nullptr;
    int ownerBarCount = 0;
    CTechAnalysisObj* object = nullptr;
    COutputLine* line = nullptr;
    int lineIndex = 0;
    const CParamTexts* descriptor = nullptr;
    const BarRecord* bars = nullptr;
    // The page's period code and multi-day kind (0 without a page).
    int periodCode = 0;
    int periodKind = 0;
};
