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
    // The first node whose name equals name, letter case ignored (double-byte
    // characters compared whole); null when none. A token without '=' is
    // found with an empty value: callers needing a value treat it as absent.
    const Node* FindByName(const char* name) const;
    // The number of named nodes: one per token of the texts parsed.
    int CountNamed() const { return Count(); }

private:
    std::unique_ptr<Node> m_head;
    Node* m_tail = nullptr;
};
