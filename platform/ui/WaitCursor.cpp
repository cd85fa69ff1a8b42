/*
 * Each object pushes one wait cursor onto Qt's override stack and pops one when destroyed; the
 * depth is counted even without an application.
 */
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

int g_depth = 0;

}  // namespace

CWaitCursor::CWaitCursor() {
    ++g_depth;
    if (QGuiApplication::instance()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor() {
    --g_depth;
    if (QGuiApplication::instance() && QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

int GetWaitCursorDepth() { return g_depth; }
