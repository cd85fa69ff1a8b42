// The Setting folder's pictures of the demo program folder: the title tool
// bar's normal and hot image strips (eighteen 25 x 18 images on the mask
// grey).
#pragma once

#include <string>

namespace demodata {

// Writes each picture the Setting folder lacks (one already there is left
// as it is). The number written, -1 when one could not be.
int WriteDemoTitlePictures(const std::string& home);

}  // namespace demodata
