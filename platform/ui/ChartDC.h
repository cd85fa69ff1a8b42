// The drawing context of figures. Built on another DC it draws through that
// DC's state and target without owning them; it lets go of them when it
// goes, leaving the other DC as it was drawn.
#pragma once

#include "platform/ui/Dc.h"

class CChartDC : public CDC {
public:
    explicit CChartDC(CDC* shared);
    ~CChartDC() override;
    CChartDC(const CChartDC&) = delete;
    CChartDC& operator=(const CChartDC&) = delete;

private:
    std::unique_ptr<uidetail::DcImpl> m_own;
};
