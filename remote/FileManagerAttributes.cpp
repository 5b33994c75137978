// The file manager's "Attributes and Permissions..." command: SITE CHMOD
// for the remote list's selection, the local attributes dialog for the
// focused pane's selected item.
#include "remote/FileManager.h"

#include "app/api/MainWindow.h"
#include "remote/RemoteSession.h"
#include "remote/ui/AttributesForm.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/PermissionsForm.h"
#include "remote/ui/ShellPane.h"

#include <QLocale>

namespace qx {

namespace {

// The rows must not be empty, since first() needs an element. The texts describe only the first
// row, and Count tells the dialog how many entries the change covers.
TPermissionsItem PermissionsItemOf(const QList<TRemoteRow> &rows, TRemoteSession &session)
{
    const TRemoteRow &row = rows.first();
    TPermissionsItem item;
    item.Name = row.Name;
    item.Site = session.Client().Settings().Host;
    item.Location = session.RemoteFolder();
    item.Type = row.TypeText;
    item.Size = row.SizeText;
    // The listing's time is converted to the user's time zone; a row without a valid time gets an
    // empty text.
    item.Date = row.Modified.isValid() ? QLocale().toString(row.Modified.toLocalTime(), QLocale::ShortFormat) : QString();
    item.Permissions = row.Permissions;
    item.Count = int(rows.size());
    return item;
}

} // namespace

void TFileManager::AttributesClick()
{
    if (!FForm)
        return;
    if (FForm->ActivePane() == TFMForm::RemotePane) {
        const QList<TRemoteRow> rows = FForm->SelectedRemoteRows();
        if (rows.isEmpty() || !FSession.Connected() || FSession.Busy())
            return;
        TPermissionsForm dialog(FSession.Context(), PermissionsItemOf(rows, FSession), Owner());
        // An accepted dialog with an empty number also ends here, so nothing is sent without a
        // mode.
        if (FWindow.Prompts().ExecDialog(dialog) != QDialog::Accepted || dialog.Number().isEmpty())
            return;
        // One number goes to the whole selection. The names that come back are those that failed,
        // shown one per line, so a partial success is still reported.
        const QStringList failed = FSession.ChangePermissions(rows, dialog.Number());
        if (!failed.isEmpty())
            FWindow.MsgBox(dialog.windowTitle(),
                           QStringLiteral("The permissions of these entries were not changed:\n\n") + failed.join(u'\n'), mbOK);
        return;
    }
    // The pane may be null and the path empty; both end the command before a dialog is built.
    TShellListView *pane = FForm->FocusedLocalPane();
    const QString path = pane ? pane->SelectedPath() : QString();
    if (path.isEmpty())
        return;
    TAttributesForm dialog(FSession.Context(), path, Owner());
    if (FWindow.Prompts().ExecDialog(dialog) == QDialog::Accepted)
        pane->Refresh();
}

} // namespace qx
