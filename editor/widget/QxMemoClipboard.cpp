// Copy, cut and paste through the clipboard shared with other programs.

#include "editor/widget/QxMemo.h"
#include "editor/widget/QxMemoWidget_p.h"
#include "editor/core/QxMacroSteps.h"
#include "editor/core/QxRowMap.h"

namespace qx {

namespace {

// Other programs here expect LF line ends; the control works with CR LF.
QString ToClipboardText(const QString &text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

QString FromClipboardText(const QString &text)
{
    QString s = text;
    // The text ends at the first zero character.
    const qsizetype zero = s.indexOf(QChar(0));
    if (zero >= 0)
        s.truncate(zero);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return s;
}

} // namespace

void TQxCustomMemo::CopyToClipboard()
{
    if (Core().SyncState().SyncEditActive)
        return;
    // Without a selection the clipboard is left with an empty text.
    Clipboard().SetText(ToClipboardText(Core().EditView().GetSelText()));
}

void TQxCustomMemo::CutToClipboard()
{
    if (Core().EditOptions().ReadOnly || !Core().CanEdit())
        return;
    CopyToClipboard();
    if (Core().EditView().Selection().ColumnMode)
        TQxEditOps::DeleteColumnBlock(Core(), true, true, false, false);
    else
        TQxEditOps::DeleteSelection(Core(), true, true, false);
}

void TQxCustomMemo::PasteFromClipboard()
{
    auto &core = Core();
    if (core.EditOptions().ReadOnly || !core.CanEdit() || core.SyncState().SyncEditActive)
        return;
    const QString text = FromClipboardText(Clipboard().Text());
    const int line = core.EditView().Rows().LineOf(core.EditView().Selection().CaretLine);
    TQxEditOps::PasteText(Core(), text);
    core.RecordMacroStep(msInsertText, 1, text);
    if (core.Document().Syntax().StatesDirty) {
        core.States().LineScanner().InvalidateStylesFrom(line);
        core.LinesChanged(false);
        viewport()->update();
    }
}

} // namespace qx
