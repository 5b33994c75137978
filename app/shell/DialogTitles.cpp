#include "app/shell/DialogTitles.h"

#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>

namespace qx {

int TitleBarWidth(const QString &title, const QFont &font)
{
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The icon, three buttons and the frame: about eight text lines high.
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

void FitDialogToTitle(QDialog &dialog)
{
    const int needed = TitleBarWidth(dialog.windowTitle(), dialog.font());
    if (dialog.windowTitle().isEmpty() || dialog.width() >= needed)
        return;
    // A layout of fixed size sets the width again whenever it lays out: it
    // gets the width as a minimum of its own.
    if (auto *box = qobject_cast<QBoxLayout *>(dialog.layout());
        box && box->sizeConstraint() == QLayout::SetFixedSize
        && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
        const QMargins margins = box->contentsMargins() + dialog.contentsMargins();
        box->addStrut(needed - margins.left() - margins.right());
        box->activate();
        return;
    }
    if (dialog.minimumWidth() == dialog.maximumWidth())
        dialog.setFixedWidth(needed);
    else
        dialog.setMinimumWidth(needed);
    dialog.resize(needed, dialog.height());
}

bool TDialogTitleFitter::eventFilter(QObject *watched, QEvent *event)
{
    const bool shown = event->type() == QEvent::Show;
    if (shown || event->type() == QEvent::WindowTitleChange) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow() && (shown || dialog->isVisible())
            && !(dialog->windowFlags() & Qt::FramelessWindowHint))
            FitDialogToTitle(*dialog);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qx
