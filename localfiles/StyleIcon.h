#pragma once

#include <QIcon>
#include <QStyle>

namespace qx {

// The style's standard icon, made when it is first drawn and, at the size of
// the style's own pixmap (16 pixels for most), from that one picture: the
// whole icon decodes every size it ships (up to 128 pixels) and is made only
// when another size is asked for. The pictures are the style's either way.
QIcon StyleIcon(QStyle::StandardPixmap pixmap);

} // namespace qx
