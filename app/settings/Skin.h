#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <array>

namespace qx {

// A skin: our INI text of colours.
//
//   [Colours]
//   ButtonFace=#D4DFF0
//   Menubar=#C4D3EC
//   MenuBarText=#000000
//   Hilight=#5A84C6
//   HilightText=#FFFFFF
//   [Customcolors]
//   Color0=#F2F6FC
//   ...
//   Color9=#FFFFFF
//   [Picture]
//   MenuBar=menubar.png      (optional; beside the .skn file)
//
// Colours are "#RRGGBB" or "R,G,B". A custom colour that is missing or
// unreadable is white; a missing [Colours] entry keeps the classic look.
class TQxSkin
{
public:
    TQxSkin();

    // Reads `path`; an empty string, or why the file could not be read (the
    // colours are then those of an empty skin).
    QString Load(const QString &path);
    QString FileName() const { return FFileName; }

    bool Active() const { return FActive; }
    void SetActive(bool active) { FActive = active; }

    QColor ButtonFace() const { return FButtonFace; }
    QColor Menubar() const { return FMenubar; }
    QColor MenuBarText() const { return FMenuBarText; }
    QColor Hilight() const { return FHilight; }
    QColor HilightText() const { return FHilightText; }
    // Custom colour 0..9 ("Color0".."Color9"); white out of range.
    QColor CustomColor(int index) const;
    // The menu bar's background picture; null when the skin has none.
    QPixmap MenuBarPicture() const { return FMenuBarPicture; }

    // Parses "#RRGGBB" or "R,G,B"; an invalid colour for anything else.
    static QColor ParseColor(const QString &text);

private:
    QString FFileName;
    bool FActive = false;
    QColor FButtonFace, FMenubar, FMenuBarText, FHilight, FHilightText;
    std::array<QColor, 10> FCustom;
    QPixmap FMenuBarPicture;
};

// The top-level menu highlight's frame colour: each of the skin highlight's
// red, green and blue components above 60 is lowered by 60.
QColor DarkMenuHighlight(const QColor &hilight);

} // namespace qx
