// The table panels of the right-hand strip, installed for the strip's
// maker (pages/RightPanelMaker.h): 财 40030, 盘 40031, 配 40032 and 值 40034.
#pragma once

void InstallRightPanelHosts();
