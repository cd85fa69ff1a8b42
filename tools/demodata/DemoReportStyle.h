// The research-report page templates of the demo program folder:
// Setting\Style_HTML.dat (its six sections, rows in classes lb5 and lb6)
// and the five document-kind icons under Setting\images. Files the user
// already has stay as they are.
#pragma once

#include <string>

namespace demodata {

// home: the program folder in native form, ending with '/'. The number of
// files written, -1 when one could not be written.
int WriteDemoReportStyle(const std::string& home);

}  // namespace demodata
