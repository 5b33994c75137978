#pragma once

#include <QPixmap>

namespace qx {

// The small pictures of an item row, painted here so the program ships no
// image files.
QPixmap WorkingPicture();
QPixmap DonePicture();
QPixmap ErrorPicture();
QPixmap SkippedPicture();

} // namespace qx
