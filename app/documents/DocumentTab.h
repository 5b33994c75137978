#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QWidget>

#include <optional>

namespace qx {

class TQxMemo;
class TQxHexView;

// The page of one document in the document tabs. It holds exactly one
// editor, a text editor control or a hex view, and all per-document state
// lives on that editor: freeing the page closes the document.
class TDocumentTab : public QWidget
{
    Q_OBJECT
public:
    // A page with a new text editor control.
    explicit TDocumentTab(QWidget *parent = nullptr);
    // A page with a new hex view.
    struct THex {};
    TDocumentTab(THex, QWidget *parent = nullptr);

    // The text editor, or null for a hex document.
    TQxMemo *Memo() const { return FMemo; }
    // The hex view, or null for a text document.
    TQxHexView *Hex() const { return FHex; }
    QWidget *Editor() const;

    QString FileName() const;
    void SetFileName(const QString &fileName);
    // A name beginning with "*" has no file of its own.
    bool Untitled() const { return FileName().startsWith(QLatin1Char('*')); }

    bool Modified() const;
    void SetModified(bool modified);
    // The tab's caption: the name without folder and without the "*" of a
    // document that has no file, led by "*" while it is modified, the same
    // way for every document.
    QString Caption() const;

    // The document's file as it last read or wrote it: size and time, and,
    // while another tab shares the file, a hash of the bytes (the other tab
    // may write the same size within the same tick).
    struct TDiskState
    {
        bool Known = false;
        platform::TFileStamp Stamp;
        std::optional<QByteArray> Hash;
    };
    const TDiskState &DiskState() const { return FDisk; }
    void SetDiskState(const TDiskState &state) { FDisk = state; }

private:
    void Host(QWidget *editor);

    TQxMemo *FMemo = nullptr;
    TQxHexView *FHex = nullptr;
    TDiskState FDisk;
};

} // namespace qx
