// The external order programs of section "外部委托设置" of the main profile,
// run through the active page frame's link runner.
#pragma once

class CWnd;

// Runs a link command of the page frame (the frames' link runner comes
// later; a replaceable runner records it).
using LinkCommandRunner = void (*)(const char* command, const char* title, const char* extra);
void SetLinkCommandRunner(LinkCommandRunner runner);
// One entry runs at once, several give a menu at the screen point; nothing
// without an active page frame.
void RunExternalOrderMenu(CWnd* owner, int x, int y);
