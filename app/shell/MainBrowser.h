#pragma once

// Clips dropped into documents. The preview and browser helpers are the
// browser controller's (app/previews/BrowserController.h).

#include "app/previews/BrowserController.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

namespace qx {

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

} // namespace qx
