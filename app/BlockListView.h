// The list a block operation fills (a list control of the window half, or
// a recording list in tests): items are appended at the next index.
#pragma once

#include "platform/CString.h"

class BlockListView {
public:
    virtual ~BlockListView() = default;
    virtual void DeleteAllItems() = 0;
    virtual int GetItemCount() const = 0;
    virtual int InsertItem(int index, const CString& text, int image, const void* data) = 0;
};
