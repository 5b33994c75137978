// The file manager's zip and unzip commands: the focused local pane's
// selection goes into the other local pane's folder. With the remote list on
// the right there is no local target beside the left pane: they say so.
#include "remote/FileManager.h"

#include "app/api/MainWindow.h"
#include "remote/RemoteSession.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/zip/ZipCommands.h"
#include "remote/ui/ShellPane.h"

namespace qx {

namespace {

// The other local pane of `source`, or null when the right side is remote.
TShellListView *TargetPane(const TFMForm &form, const TShellListView *source)
{
    if (form.RemotePageShown())
        return nullptr;
    return source == form.ShellListLeft ? form.ShellListRight : form.ShellListLeft;
}

} // namespace

bool TFileManager::ZipPanesReady()
{
    if (!FForm)
        return false;
    if (!FForm->RemotePageShown())
        return true;
    FWindow.MsgBox(FForm->cmZip->text().remove(u'&'), ZipNeedsLocalPanesHint(), mbOK);
    return false;
}

void TFileManager::CompressSelected()
{
    if (!ZipPanesReady())
        return;
    TShellListView *source = FForm->FocusedLocalPane();
    TShellListView *target = source ? TargetPane(*FForm, source) : nullptr;
    if (!target)
        return;
    const QStringList items = source->SelectedPaths();
    if (items.isEmpty() || target->Folder().isEmpty())
        return;
    CompressItems(Owner(), items, target->Folder(), FSession.Context());
    target->Refresh();
}

void TFileManager::DecompressSelected()
{
    if (!ZipPanesReady())
        return;
    TShellListView *source = FForm->FocusedLocalPane();
    TShellListView *target = source ? TargetPane(*FForm, source) : nullptr;
    if (!target)
        return;
    const QString archive = source->SelectedPath();
    if (archive.isEmpty() || target->Folder().isEmpty())
        return;
    DecompressArchive(Owner(), archive, target->Folder(), FSession.Context());
    target->Refresh();
}

} // namespace qx
