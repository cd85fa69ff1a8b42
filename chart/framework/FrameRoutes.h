// Installs the chart library's services that the page frames use but cannot
// link to (the chart library links the frames): the request group sender
// for the frame's quote request batches, the code-list builder of the
// monitored stock list and the current stock code.
#pragma once

void InstallChartFrameRoutes();
