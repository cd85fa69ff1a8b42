// Whether the desktop has a program that opens files of a kind: the MIME
// type a file name's extension gives, then the desktop's default
// application for that type. The look-up of the default application is a
// service: the default asks the desktop ("xdg-mime query default", at most
// two seconds); tests install their own.
#pragma once

#include <functional>
#include <string>

// The desktop's default application (a .desktop file name) for a MIME
// type, empty when there is none.
using DefaultApplicationLookup = std::function<std::string(const std::string& mimeType)>;
// Installs the look-up (an empty one restores the desktop's); the previous.
DefaultApplicationLookup SetDefaultApplicationLookup(DefaultApplicationLookup lookup);

// The MIME type the name's extension gives; empty when the name has no
// extension or the extension names no type.
std::string MimeTypeOfName(const std::string& name);
// Whether a default application opens files of the name's type.
bool HasDefaultApplication(const std::string& name);
