#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace qx {

class TQxSkin;

// What the start page is rebuilt from.
struct TStartPageInput
{
    QString HomeFolder;            // <data>/Home: mall.css and home.xml live here
    QStringList RecentFiles;       // the recent-files list, most recent first
    int RecentCount = 4;           // [Customize] RecentNr
    const TQxSkin *Skin = nullptr; // null or inactive: the system colours
    QString UpdateResult;          // the last update check: a version, "None", "Error" or empty
};

// The style sheet's lines (14, or 15 with an active skin), without line ends.
QStringList StartPageStyleLines(const TQxSkin *skin);

// Writes mall.css and rebuilds home.xml in input.HomeFolder: the "recent"
// list, the labels and the update-check texts under "main". Returns an empty
// string, or what could not be written (each file is replaced whole or not
// at all). A missing or unreadable home.xml is started afresh. home.xml is
// written as UTF-8 and only when it reads back as the same XML; processing
// instructions that would not are dropped.
QString WriteStartPage(const TStartPageInput &input);

} // namespace qx
