/*
 * Keeps one callback slot per menu window in a function-local static that starts empty; installers
 * assign through the returned reference, and callers test the slot first, since calling an empty
 * std::function throws.
 */
#include "frames/DataDownloadOpener.h"

std::function<bool()>& DataDownloadOpener() {
    static std::function<bool()> opener;
    return opener;
}

std::function<void(CWnd* parent)>& DataManageSheetOpener() {
    static std::function<void(CWnd* parent)> opener;
    return opener;
}

std::function<void(int mode, const StockInfo* stock)>& ExRightsEditorOpener() {
    static std::function<void(int, const StockInfo*)> opener;
    return opener;
}

std::function<void(CWnd* parent)>& ScreenCaptureRunner() {
    static std::function<void(CWnd* parent)> runner;
    return runner;
}
