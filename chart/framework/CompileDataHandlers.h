// Handlers of "Compile Data" codes that live above the frame layer (the
// alarms, for instance). The composition root adds them at start-up; the
// page frame asks them, in the order added, before its own codes.
#pragma once

#include "platform/WinTypes.h"

class CPageHostFrame;

// Returns true when it took the code, with its result in *result.
using CompileDataHandler = bool (*)(CPageHostFrame* frame, WPARAM code, LPARAM parameter, LRESULT* result);

// Adding the same handler again does nothing.
void AddCompileDataHandler(CompileDataHandler handler);
void RemoveCompileDataHandler(CompileDataHandler handler);
bool RunCompileDataHandlers(CPageHostFrame* frame, WPARAM code, LPARAM parameter, LRESULT* result);
