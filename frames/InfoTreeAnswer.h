// The information tree: the server announces it (3332), the frame asks the
// information service for the user's service list with the stamp of the
// page it holds, and the list (3082) rebuilds the left information page
// (the grade followed by "leftinfo.htm" in Setting), the "_系统信息_"
// entries of InfoTree.ini and the service catalogue; a list stamped "-1"
// changes nothing.
#pragma once

#include <cstdint>

#include "comm/ServicePacket.h"
#include "info/InfoServiceDialogHooks.h"
#include "platform/ui/Messages.h"

struct CommNotify;

// The sub-code of "NUV_GET_NUVMAIN" posted after a service list came.
constexpr int kSubCodeInfoTreeDone = 110;

// The information client's windows, null until it sets them: the business
// container takes the information tree's data ("ZOLPETR"), the user-grade
// dialog (UserGradeWindowSlot) hears of the tree's answers and of the +110
// notice.
HWND& BusinessContainerWindowSlot();

// 3332 or 3082 for the road named by roadHandle (the key of its service
// requests); true when the +110 notice is due (a 3082 keyed to the road,
// accepted or not).
bool HandleInfoTreeAnswer(uint32_t roadHandle, WORD type, const CommNotify* record, const BYTE* answer, int length);
// Rebuilds page, tree entries and catalogue from the list's columns.
void BuildInfoTreePage(const ServiceColumns& columns);
