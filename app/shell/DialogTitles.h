#pragma once

#include <QObject>

class QDialog;
class QFont;

namespace qx {

// The width a window needs for a window manager to show `title` whole:
// the text in a bold face of `font` and room for the title bar's icon and
// buttons.
int TitleBarWidth(const QString &title, const QFont &font);

// Widens a dialog that would show narrower than its title needs, so that
// the title bar does not cut it short ("Remo... Tags"); a dialog of fixed
// size keeps its height. Done as it is shown, before a dialog centres
// itself on its parent.
void FitDialogToTitle(QDialog &dialog);

// Installed on the application: fits every framed dialog as it is shown and
// when its title changes while shown.
class TDialogTitleFitter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace qx
