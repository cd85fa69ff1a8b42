// The frame class of each kind of page frame the page templates name.
#pragma once

struct CRuntimeClass;
enum class PageFrameKind;  // pages/PageTemplates.h

// CChildFrame, CChildFrameSplit or CChildFrameSuperStock.
const CRuntimeClass* PageFrameClassOf(PageFrameKind kind);
