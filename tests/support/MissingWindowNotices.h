// The window names of the "“name”窗口尚未提供。" notices among the message
// boxes a test's recorder was shown, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/MessageBox.h"

namespace testsupport {

inline std::vector<std::string> MissingWindowNotices(const MessageBoxRecorder& boxes) {
    static const std::string open = "“", close = "”窗口尚未提供。";
    std::vector<std::string> names;
    for (const MessageBoxRecorder::Call& call : boxes.calls) {
        const std::string text = call.text.GetString();
        if (text.size() < open.size() + close.size() || text.compare(0, open.size(), open) != 0 ||
            text.compare(text.size() - close.size(), close.size(), close) != 0)
            continue;
        names.push_back(text.substr(open.size(), text.size() - open.size() - close.size()));
    }
    return names;
}

}  // namespace testsupport
