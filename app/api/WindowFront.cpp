/*
 * Raises and activates a top-level window, first tying it to a running modal dialog outside it.
 */
#include "app/api/WindowFront.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace qx {

void ShowInFront(QWidget *window)
{
    if (!window)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window && !window->isAncestorOf(modal)) {
        window->winId(); // its native window, to hang on the dialog's
        QWindow *own = window->windowHandle();
        QWindow *owner = modal->window()->windowHandle();
        // Done before show(), so a window still hidden first appears already tied to the dialog.
        if (own && owner)
            own->setTransientParent(owner);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace qx
