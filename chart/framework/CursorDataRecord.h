// The values under the cross cursor as a figure gives them for the page's
// data window: a title, a body of lines and the date label, and two
// integers the painter keeps (both -1 after a reset).
#pragma once

#include "platform/CString.h"

struct CursorDataRecord {
    CString title;
    CString body;
    CString dateLabel;
    int first = -1;
    int second = -1;

    void Reset() {
        title.Empty();
        body.Empty();
        dateLabel.Empty();
        first = second = -1;
    }
};
