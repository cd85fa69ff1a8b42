// IConnectionEvents: what the connection manager calls on the window that
// owns it (the child frame). Six operations in this order; the base's
// reconnect operation reaches the process-wide manager, the rest answer 0
// unless the owner gives them a body.
#pragma once

#include "platform/WinTypes.h"

struct CommNotify;

class IConnectionEvents {
public:
    virtual ~IConnectionEvents() = default;
    // Slot 0: CCommManager::ReconnectClass of the process-wide manager.
    virtual int ReconnectClass(int serverClass, int disconnectAll);
    // Slot 1: events of classes 1, 2, 4, 5 and 6.
    virtual LRESULT OnConnectionEvent(CommNotify* record) { return 0; }
    // Slot 2: events of class 3 (information).
    virtual LRESULT OnInfoConnectionEvent(CommNotify* record) { return 1; }
    virtual int ConnectionSlot3() { return 0; }
    virtual int ConnectionSlot4() { return 0; }
    virtual int ConnectionSlot5() { return 0; }
};
