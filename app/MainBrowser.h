#pragma once

// What the main window keeps for its browser commands: the mail component,
// the private folder of an encrypted document's preview, and the programs
// that open addresses.

#include "app/MapiControl.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace qx {

// True when the extension of fileName (with its dot) is one a browser shows.
bool IsBrowsableFile(const QString &fileName);

// "1.23.4" from the version tag "VER1234": a "." after the first digit and
// another before the last one.
QString ReportVersionText(const QString &versionTag);

// The text of the placeholder page, one line per entry.
QStringList BlankPageLines(const QString &message);

// "~" + name beside the document (or in `folder`), with more "~" in front
// while a file of that name exists, so that no file of the user is replaced.
QString FreePreviewCopyName(const QString &folder, const QString &name);

struct TMainBrowser
{
    TMapiControl MapiControl1;
    // Holds the plain text of an encrypted document's preview (mode 0700).
    std::unique_ptr<QTemporaryDir> PrivatePreview;
    // Program that opens web addresses and local files in their handlers.
    QString OpenProgram = QStringLiteral("xdg-open");
};

} // namespace qx
