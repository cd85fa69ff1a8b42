// The stepping interface of drawing objects: a position that steps through
// a total (indicator figures step their replay through it). The values mean
// what the overriding class makes them mean.
#pragma once

#include "platform/WinTypes.h"

class CSteppingTarget {
public:
    virtual ~CSteppingTarget() = default;
    virtual BOOL IsActive() const { return m_bySteppingActive; }
    virtual int GetTotal() const { return m_nStepTotal; }
    virtual int GetPosition() const { return m_nStepPosition; }
    virtual void Start() { m_bySteppingActive = 1; }
    virtual void Stop() { m_bySteppingActive = 0; }
    virtual void Step(int) {}
    virtual BOOL StepQuery(int, int) { return FALSE; }
    virtual int StepValue(int) { return -1; }
    virtual void StepHook(int, int) {}

protected:
    BYTE m_bySteppingActive = 0;
    int m_nStepPosition = 0;
    int m_nStepStart = 0;
    int m_nStepTotal = 0;
    int m_nStepFourth = 0;
};
