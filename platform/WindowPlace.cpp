/*
 * Turns a remembered window position and the present screens into a top-left corner the user can
 * reach, and keeps that position in an ini file. ReadWindowPlace yields the optional point that
 * WindowPlace takes, and WriteWindowPlace stores a point under the keys that ReadWindowPlace looks
 * up. WindowPlace itself touches no file.
 */
#include "platform/WindowPlace.h"

#include "platform/IniFile.h"

#include <algorithm>

namespace qx::platform {

namespace {

const QString sWindow = QStringLiteral("Window");

// The screen a window at `place` belongs to: the one holding its centre,
// else its corner, else the primary one.
QRect ScreenOf(const QRect &place, const QList<QRect> &screens)
{
    for (const QPoint &point : {place.center(), place.topLeft()})
        for (const QRect &screen : screens)
            if (screen.contains(point))
                return screen;
    // Needs a list that is not empty; WindowPlace returns early for an empty one.
    return screens.first();
}

} // namespace

QPoint WindowPlace(const std::optional<QPoint> &stored, const QSize &size, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return stored.value_or(QPoint(0, 0));
    if (!stored) {
        const QRect area = screens.first();
        // On a 1920 wide area an 800 wide window goes 560 in; a 2000 wide one starts at the area's
        // edge and not left of it.
        return QPoint(area.left() + std::max(0, (area.width() - size.width()) / 2),
                      area.top() + std::max(0, (area.height() - size.height()) / 2));
    }
    // The title bar can be reached when a screen shows its whole height and
    // a good part of its width.
    constexpr int titleHeight = 20, reachable = 100;
    const QRect place(*stored, size);
    const QRect title(place.topLeft(), QSize(place.width(), titleHeight));
    for (const QRect &screen : screens) {
        const QRect shown = screen.intersected(title);
        if (shown.height() == titleHeight && shown.width() >= std::min(reachable, place.width()))
            return place.topLeft();
    }
    const QRect area = ScreenOf(place, screens);
    // QRect::right() is left + width - 1, hence the + 1: on an area from 0 to 1919 an 800 wide
    // window may start at 1120 at most. The max keeps the clamp's bounds in order when the window
    // is larger than the area.
    return QPoint(std::clamp(place.left(), area.left(), std::max(area.left(), area.right() + 1 - place.width())),
                  std::clamp(place.top(), area.top(), std::max(area.top(), area.bottom() + 1 - place.height())));
}

std::optional<QPoint> ReadWindowPlace(const QString &iniFile)
{
    const TMemIniFile ini(iniFile);
    if (!ini.ValueExists(sWindow, QStringLiteral("Left")) || !ini.ValueExists(sWindow, QStringLiteral("Top")))
        return std::nullopt;
    return QPoint(ini.ReadInteger(sWindow, QStringLiteral("Left"), 0), ini.ReadInteger(sWindow, QStringLiteral("Top"), 0));
}

bool WriteWindowPlace(const QString &iniFile, const QPoint &place)
{
    TMemIniFile ini(iniFile);
    ini.WriteInteger(sWindow, QStringLiteral("Left"), place.x());
    ini.WriteInteger(sWindow, QStringLiteral("Top"), place.y());
    return ini.UpdateFile().isEmpty();
}

} // namespace qx::platform
