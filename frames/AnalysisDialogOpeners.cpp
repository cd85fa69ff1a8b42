#include "frames/AnalysisDialogOpeners.h"

AnalysisDialogOpeners& GetAnalysisDialogOpeners() {
    static AnalysisDialogOpeners openers;
    return openers;
}
