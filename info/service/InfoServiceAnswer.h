// The checks an information-service answer passes before a window parses
// it: the event complete, type 0x0C0A, the window's key, the optional
// "2003" envelope, the 16-byte head with its check value and the 19-byte
// answer head. Every length is checked against the bytes received; what
// fails is dropped without a word.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

struct CommNotify;

struct InfoAnswer {
    enum Verdict {
        Drop,     // not for this window, or malformed
        Done,     // taken, nothing to do (a validation block that passed)
        Message,  // a server message to show (message)
        Parse,    // a table for the request of function (head, length)
    };
    Verdict verdict = Drop;
    // The envelope's length did not match ("Worning!!!!" is due first).
    bool lengthWarning = false;
    int16_t function = 0;
    const BYTE* head = nullptr;  // the 19-byte answer head
    int length = 0;              // bytes from head on
    std::string message;
};

// The answer record's verdict for the window whose key is given.
InfoAnswer CheckInfoAnswer(const CommNotify* record, uint32_t key);
// The same for a payload (the bytes behind the 20-byte answer prefix).
InfoAnswer CheckInfoPayload(const BYTE* payload, int length);
// The key an answer record carries, 0 for none.
uint32_t InfoAnswerKey(const CommNotify* record);
