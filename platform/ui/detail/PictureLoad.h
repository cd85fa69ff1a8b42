// Private to the window half: every picture the platform decodes from bytes
// or a file goes through these, so that the rule of PictureReader.h holds
// for all of them.
#pragma once

#include <QImage>

#include <cstddef>
#include <string>

namespace uidetail {

// The first picture of the bytes, or a null picture when the reader refuses
// them or PictureClaimFits does.
QImage LoadPicture(const void* data, size_t size);
// The same for a file (native path).
QImage LoadPictureFile(const std::string& nativePath);

}  // namespace uidetail
