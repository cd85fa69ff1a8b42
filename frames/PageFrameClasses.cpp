/*
 * Picks a page frame's runtime class by its kind; kPlain and any value without its own case end at
 * CChildFrame.
 */
#include "frames/PageFrameClasses.h"

#include "frames/ChildFrameSplit.h"
#include "pages/PageTemplates.h"

const CRuntimeClass* PageFrameClassOf(PageFrameKind kind) {
    switch (kind) {
        case PageFrameKind::kSplit: return RUNTIME_CLASS(CChildFrameSplit);
        case PageFrameKind::kSuperStock: return RUNTIME_CLASS(CChildFrameSuperStock);
        case PageFrameKind::kPlain: break;
    }
    return RUNTIME_CLASS(CChildFrame);
}
