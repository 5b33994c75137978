#pragma once

// Private helpers of the widget's source files.

#include "editor/widget/QxMemo.h"

#include <QString>

namespace qx::widget_p {

// Device-independent metrics of a font on a paint device (nullptr: screen).
void MeasureOn(const QFont &font, QPaintDevice *device, int &charWidth, int &lineHeight);

} // namespace qx::widget_p
