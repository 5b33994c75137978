#pragma once

class QWidget;

namespace qx {

// Shows the top-level `window` in front of the window the user works in. While
// a modal dialog runs (the help of a dialog), the window belongs to that
// dialog as the window system sees it: it stacks above the dialog and the
// maximized main window, and the dialog's modality does not block it.
void ShowInFront(QWidget *window);

} // namespace qx
