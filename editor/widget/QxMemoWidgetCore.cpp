// The widget's reactions to the changes of the control it drives.

#include "editor/widget/QxMemoWidgetCore.h"
#include "editor/widget/QxMemo.h"
#include "editor/core/QxRowMap.h"
#include "syntax/QxScanner.h"
#include "text/QxMemoStrings.h"

namespace qx {

void TQxMemoWidgetCore::SetTagMode(bool value)
{
    TQxMemoCore::SetTagMode(value);
    FWidget.viewport()->update();
}

void TQxMemoWidgetCore::RepaintLine(int line)
{
    // While an update is open, nothing is painted line by line, and the scanner is not asked
    // either.
    if (CurrentLines()->UpdateCount > 0)
        return;
    TQxLineScanner &scanner = States().LineScanner();
    TStyle start;
    // The row bounds are tested before the scanner is asked, so it is queried only about rows that
    // exist. When the edit changes how later lines are coloured, one repaint of the viewport
    // replaces the repaint of this row.
    if (line >= 0 && line < EditView().Rows().Count() && scanner.Index().Active() &&
        scanner.EditReachesFollowingLines(line, start)) {
        FWidget.viewport()->update();
        return;
    }
    // The row's rectangle covers its gutter cell too.
    TQxMemoCore::RepaintLine(line);
}

void TQxMemoWidgetCore::RedrawLine(int line)
{
    // A line above the first shown one has nothing on screen to redraw.
    if (CurrentLines()->UpdateCount > 0 || line < EditView().Metrics().TopLine)
        return;
    TQxMemoCore::RedrawLine(line);
}

void TQxMemoWidgetCore::DoStatusChange()
{
    // The core handles the change first, and the caret is shown again only after that.
    TQxMemoCore::DoStatusChange();
    if (FWidget.CaretVisible() && EditView().PaintState().CaretCreated)
        EditView().ShowCaret(true);
}

void TQxMemoWidgetCore::RebuildAfterReload()
{
    TQxMemoCore::RebuildAfterReload();
    FWidget.viewport()->update();
}

} // namespace qx
