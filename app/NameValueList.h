// A list of name=value tokens for command parsers.
#pragma once

#include <memory>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CNameValueList {
public:
    struct Node {
        CString token;  // the whole token
        CString name;   // before the first '='
        CString value;  // after it; empty when there is none
        std::unique_ptr<Node> next;
    };

    CNameValueList() = default;
    ~CNameValueList() { Clear(); }
    CNameValueList(const CNameValueList&) = delete;
    CNameValueList& operator=(const CNameValueList&) = delete;

    // Splits text at each separator (overwriting the separators with zero)
    // and appends one node per token, empty tokens included; an empty text
    // adds nothing. A null text is refused.
    BOOL Parse(char* text, char separator);
    void Clear();

    const Node* First() const { return m_head.get(); }
    int Count() const;

private:
    std::unique_ptr<Node> m_head;
    Node* m_tail = nullptr;
};
