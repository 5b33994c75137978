#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace qx::platform {

// Where a window of `size` goes, as the top-left of its frame. With no
// stored place (a first start) it is centred on the first of `screens`;
// a stored place stays when a screen shows enough of the title bar there,
// else it is moved onto the screen nearest to it, as far as its size allows.
// `screens` are the screens' available areas, the primary one first.
QPoint WindowPlace(const std::optional<QPoint> &stored, const QSize &size, const QList<QRect> &screens);

// The place a program keeps in `iniFile` ([Window] Left and Top), if any.
std::optional<QPoint> ReadWindowPlace(const QString &iniFile);
// Keeps `place` there, beside what else the file holds; false when the
// file could not be written.
bool WriteWindowPlace(const QString &iniFile, const QPoint &place);

} // namespace qx::platform
