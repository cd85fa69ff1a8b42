// The trader's notice that a page or a window is not built yet: a message
// box in Chinese, never an empty window.
#pragma once

class CWnd;

// "「成交明细」页面尚未完成，暂时不能打开。"
void TellPageNotReady(CWnd* owner, const char* pageName);
// "右边信息栏尚未完成，暂时不能打开。"
void TellWindowNotReady(CWnd* owner, const char* windowName);
