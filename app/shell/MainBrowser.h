#pragma once

// What the main window keeps for its browser commands: the mail component,
// the private folder of an encrypted document's preview, and the programs
// that open addresses.

#include "app/commands/MapiControl.h"
#include "platform/PrivateFolder.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

namespace qx {

// The names of the private folders of previews begin with this, in the
// system's temporary folder.
inline constexpr char kPreviewFolderPrefix[] = "scrivo-preview-";

// The drag format of a clip from the clip library: its text as UTF-8.
inline constexpr char kClipMimeType[] = "application/x-qx-scrivo-clip";

class TQxMemo;

// Takes clip drags on an editor's text area: the caret follows the mouse
// and a drop inserts the clip there (through `drop`). Other drags pass on.
class TClipDropFilter : public QObject
{
public:
    TClipDropFilter(TQxMemo *memo, std::function<bool(TQxMemo &, const QPoint &, const QString &)> drop);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQxMemo *FMemo;
    std::function<bool(TQxMemo &, const QPoint &, const QString &)> FDrop;
};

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
    std::unique_ptr<platform::TPrivateFolder> PrivatePreview;
    // Program that opens web addresses and local files in their handlers.
    QString OpenProgram = QStringLiteral("xdg-open");
};

} // namespace qx
