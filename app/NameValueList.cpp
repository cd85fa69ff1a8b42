/*
 * Splits a writable text in place and keeps its tokens as a linked list in text order. Each node
 * owns the next one, while m_tail only points at the last, so appending needs no walk. Repeated
 * Parse calls add to the same list until Clear.
 */
#include "app/NameValueList.h"

#include <cstring>
#include <new>

BOOL CNameValueList::Parse(char* text, char separator) {
    if (!text) return FALSE;
    if (!*text) return TRUE;
    // Marks where this call's nodes begin, for the undo below; null means the list was empty.
    Node* const tailBefore = m_tail;
    char* start = text;
    try {
        for (;;) {
            // A zero separator makes the whole text one token; strchr would otherwise find the
            // terminator and the loop would run past it.
            char* end = separator ? std::strchr(start, separator) : nullptr;
            bool last = end == nullptr;
            if (end) *end = '\0';
            auto node = std::make_unique<Node>();
            node->token = start;
            int eq = node->token.Find('=');
            // Only the first '=' splits: "a=b=c" gives name "a" and value "b=c".
            node->name = eq < 0 ? node->token : node->token.Left(eq);
            if (eq >= 0) node->value = node->token.Mid(eq + 1);
            Node* raw = node.get();
            if (m_tail) m_tail->next = std::move(node);
            else m_head = std::move(node);
            m_tail = raw;
            if (last) break;
            start = end + 1;
        }
    } catch (const std::bad_alloc&) {
        // Drop what this call added.
        if (tailBefore) tailBefore->next.reset();
        else m_head.reset();
        m_tail = tailBefore;
        return FALSE;
    }
    return TRUE;
}

void CNameValueList::Clear() {
    // Iteratively, so a long list cannot overflow the stack.
    std::unique_ptr<Node> node = std::move(m_head);
    while (node) node = std::move(node->next);
    m_tail = nullptr;
}

int CNameValueList::Count() const {
    int n = 0;
    for (const Node* p = m_head.get(); p; p = p->next.get()) ++n;
    return n;
}

const CNameValueList::Node* CNameValueList::FindByName(const char* name) const {
    if (!name) return nullptr;
    for (const Node* p = m_head.get(); p; p = p->next.get())
        if (p->name.CompareNoCase(name) == 0) return p;
    return nullptr;
}
