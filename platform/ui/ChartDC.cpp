#include "platform/ui/ChartDC.h"

#include "platform/ui/detail/DcPrivate.h"

CChartDC::CChartDC(CDC* shared) {
    m_own = std::move(m_impl);
    m_impl.reset(shared->Impl());
}

CChartDC::~CChartDC() {
    // Detach the shared state before the base destructor sees it.
    m_impl->Flush();
    (void)m_impl.release();
    m_impl = std::move(m_own);
}
