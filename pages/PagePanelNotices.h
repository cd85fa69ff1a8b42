// The page's side of the notices the right-hand strip's panels send it
// (CVqView::OnObjectNotify), other than the title buttons' presses:
// - 30018 with a rectangle (logical units): the page's trading window, when
//   it exists and is shown, moves there in device units; without a
//   rectangle it is hidden.
// - 40007 with a PanelRequestRecord, the HTML window of the strip's HTML tab:
//   kind 1 destroys the record's window; kind 2 makes a visible HTML view
//   (id 10163, an empty rectangle) on the page named by 右边小图htm of [选项]
//   in FilterMenu.cfg ("right.htm" when unset) and returns it in the record;
//   kinds 0 and 3 show and enable the window when it is hidden, kind 4 hides
//   and disables it when it is shown. A dead window is none.
// Other codes are tab-change notices the page does not act on. 0 always.
#pragma once

class CViewCutPage;

int HandlePanelNotice(CViewCutPage& page, int code, void* record);
