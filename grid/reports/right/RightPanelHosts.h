// The table panels of the right-hand strip, installed for the strip's
// maker (chart/panels/RightPanelMaker.h): 财 40030, 盘 40031, 配 40032, 单 40033 and
// 值 40034; and the large-order window of the pages' "大单..." command.
#pragma once

void InstallRightPanelHosts();
