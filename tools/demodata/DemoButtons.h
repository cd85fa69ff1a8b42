// The chart button pictures of the demo program folder: the small 16 x 16
// title buttons of the chart pages and indicator figures, drawn here.
#pragma once

#include <string>

namespace demodata {

// Writes each button picture the button folder lacks (a picture already
// there is left as it is). The number written, -1 when one could not be.
int WriteDemoButtons(const std::string& home);

}  // namespace demodata
