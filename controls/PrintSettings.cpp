/*
 * Hands out one settings object shared by reference, and draws the page numbers and the print time
 * into one rectangle, where only the left and right alignment keeps them apart.
 */
#include "controls/PrintSettings.h"

#include "platform/Time.h"
#include "platform/ui/Dc.h"

PrintSettings& GetPrintSettings() {
    // Built at the first call and kept afterwards.
    static PrintSettings settings;
    return settings;
}

void DrawPrintFooterTexts(CDC* dc, const CRect& rect, int page, int pages) {
    CRect area = rect;
    const UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
    CString numbers;
    numbers.Format("第 %d 页,共 %d 页", page, pages);
    dc->DrawText(numbers, &area, format | DT_LEFT);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString time;
    time.Format("%04i/%02i/%02i-%02i:%02i:%02i", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond);
    dc->DrawText(time, &area, format | DT_RIGHT);
}
