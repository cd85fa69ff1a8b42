// The items of the main window's information tree bar (bar kind 0x1005) as
// the information windows reach them: the search dialog and the browse
// dialog file their results and favourites there. The bar itself belongs to
// the frames, which make it.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/ui/TreeCtrl.h"

class IInfoTreeItems {
public:
    virtual ~IInfoTreeItems() = default;
    // Adds an item under the group (made when missing); with select the
    // item is selected. The item, or null.
    virtual HTREEITEM AddTreeItem(const char* group, const char* title, int8_t kind, const char* path,
                                  BOOL select) = 0;
    // Deletes the named item under the folder (an empty folder: 我的资讯).
    virtual int RemoveMyInfoItem(const char* folder, const char* name) = 0;
};

// The main window's information tree bar, or null when there is none.
IInfoTreeItems* FindInfoTreeItems();
