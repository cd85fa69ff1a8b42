// Tells the page-tab manager what a page frame is, which page names the page
// registry knows and how a page group's first page opens.
#pragma once

void InstallTabManagerHooks();
