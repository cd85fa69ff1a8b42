// The frame's answers to the scrolling ticker: "Compile Data" 80 with a
// DynNewsBlockQuery fills the stocks of the named block; 1 with the ticker
// lets the user pick the block of its block source and hands the name back
// as the ticker's "Compile Data" 2.
#pragma once

#include <functional>

#include "platform/CString.h"

class CWnd;

// Installs the handler among the frame's "Compile Data" handlers (once).
void InstallTickerBlockQuery();

// Lets the user pick the block (true with its name). The composition root
// installs the block dialog; without one nothing is picked.
std::function<bool(CWnd* owner, CString* block)>& BlockChoiceRunner();
