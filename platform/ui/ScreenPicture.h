// A still picture of the screen as the user sees it, for cutting pieces out
// of it. Under X11 the desktop is grabbed; elsewhere (off-screen, Wayland)
// the program's own visible top-level windows are painted at their places
// over a plain desktop. Tests install a service that hands out a picture of
// their own.
#pragma once

#include "platform/ui/Dc.h"

class IScreenPictureService {
public:
    virtual ~IScreenPictureService() = default;
    // The whole screen, top-down ARGB; a null image when none can be had.
    virtual ImageData Grab() = 0;
};
// Installs a service (null: the system's); returns the previous one.
IScreenPictureService* SetScreenPictureService(IScreenPictureService* service);

// The picture of the whole screen (primary screen's size); null when there
// is no screen.
ImageData GrabScreenPicture();
