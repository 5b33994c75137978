// The file manager's command bar as the remote-sites feature makes it: its
// labels and keys run the file manager's commands and the session's.
#include "remote/RemoteFeature.h"

#include "app/api/MainWindow.h"
#include "remote/FileManager.h"
#include "remote/RemoteSession.h"
#include "remote/Synchronizer.h"
#include "remote/ui/FMBarForm.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/ShellPane.h"

#include <QAction>

namespace qx {

TFileManager *TQxRemoteFeature::CommanderCommands()
{
    // A label clicked before the page was ever shown works on the page all the same.
    if (!FFileManager && FWindow)
        FWindow->Panel(panels::FileCommanderForm);
    return FFileManager;
}

TFMBarForm *TQxRemoteFeature::MakeCommanderBar(QWidget *host)
{
    auto *bar = new TFMBarForm(FSession->Context(), host);
    FCommanderBar = bar;
    IQxMainWindow *window = FWindow;
    bar->PageShown = [window] { return window->PanelShown(panels::FileCommanderForm); };
    bar->ReadWindowSetting = [window](const QString &key, const QString &def) {
        return window->ReadSetting(QStringLiteral("Window"), key, def);
    };
    bar->WriteWindowSetting = [window](const QString &key, const QString &value) {
        window->WriteSetting(QStringLiteral("Window"), key, value);
    };

    // Each command as the file manager runs it from its context menu.
    auto run = [this, bar](void (TFMBarForm::*signal)(), void (TFileManager::*command)()) {
        QObject::connect(bar, signal, bar, [this, command] {
            if (TFileManager *manager = CommanderCommands())
                (manager->*command)();
        });
    };
    run(&TFMBarForm::NewClicked, &TFileManager::tbFMNewClick);
    run(&TFMBarForm::EditClicked, &TFileManager::tbFMEditClick);
    run(&TFMBarForm::CopyClicked, &TFileManager::tbFMCopyClick);
    run(&TFMBarForm::MoveClicked, &TFileManager::tbFMMoveClick);
    run(&TFMBarForm::DeleteClicked, &TFileManager::tbFMDeleteClick);
    run(&TFMBarForm::RefreshClicked, &TFileManager::RefreshClick);
    run(&TFMBarForm::ZipClicked, &TFileManager::CompressSelected);
    run(&TFMBarForm::UnZipClicked, &TFileManager::DecompressSelected);
    QObject::connect(bar, &TFMBarForm::ConnectClicked, bar, [this] { ConnectClick(); });
    QObject::connect(bar, &TFMBarForm::LogClicked, bar, [this] {
        if (FSession)
            FSession->ShowLog();
    });
    QObject::connect(bar, &TFMBarForm::SyncClicked, bar, [this] {
        TFileManager *manager = CommanderCommands();
        if (!manager || !FCommander)
            return;
        // The left pane is read again first, so the comparison sees it as it is.
        FCommander->ShellListLeft->Refresh();
        if (FSession && FSession->Connected())
            manager->Synchronizer().tbPublishSyncBothClick();
    });
    // The item shown: its attributes or permissions, as the context menu
    // offers them for the focused list.
    QObject::connect(bar, &TFMBarForm::AttributesClicked, bar, [this] {
        if (!CommanderCommands() || !FCommander)
            return;
        FCommander->SyncContextMenu(Connected());
        FCommander->cmAttributes->trigger();
    });

    if (FCommander)
        bar->SetPage(FCommander);
    ShowState();
    return bar;
}

} // namespace qx
