#pragma once

// Clips dropped into documents. The preview and browser helpers are the
// browser controller's (app/previews/BrowserController.h).

#include "app/previews/BrowserController.h"

#include <QObject>
#include <QPoint>
#include <QString>


namespace qx {

// The drag format of a clip from the clip library: its text as UTF-8.
inline constexpr char kClipMimeType[] = "application/x-qx-scrivo-clip";

class IQxClipLibrary;
class TQxMemo;

// Takes clip drags on an editor's text area: the caret follows the mouse
// and a drop inserts the clip there (through the clip library, when there
// is one). Other drags pass on.
class TClipDropFilter : public QObject
{
public:
    TClipDropFilter(TQxMemo *memo, IQxClipLibrary *clips);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQxMemo *FMemo;
    IQxClipLibrary *FClips;
};

// A clip dropped on `memo` at `pos` (its widget coordinates): the caret
// moves there and the clip's text is inserted; false when nothing was.
bool DropClipText(TQxMemo &memo, const QPoint &pos, const QString &text);

} // namespace qx
