/*
 * Ties one FTP session to the panels that show it. Install makes the session and hands the window
 * a factory for each panel; a form exists once its factory has run, so the form pointers can be
 * null and are checked before use. Clicks go from a form to the session, and the session's
 * StateChanged and Listed signals carry results back, the first by way of ShowState. Before
 * Install, calls that need the session do nothing or return a neutral value.
 */
#include "remote/RemoteFeature.h"
#include "app/api/WindowCommands.h"
#include "remote/RemoteCommandTable.h"

#include "remote/FileManager.h"
#include "remote/RemoteSession.h"
#include "remote/Synchronizer.h"
#include "remote/ui/FileManagerForm.h"
#include "remote/ui/FtpForm.h"
#include "remote/ui/FMBarForm.h"
#include "remote/ui/SaveUploadDialog.h"
#include "remote/ui/TransferDialog.h"

#include <QAction>

namespace qx {

// Constructor and destructor are defined here, where TRemoteSession is a complete type: the
// unique_ptr member needs that to delete it, and the header only declares the class.
TQxRemoteFeature::TQxRemoteFeature() = default;

TQxRemoteFeature::~TQxRemoteFeature() = default;

void TQxRemoteFeature::RegisterCommands(TQxCommandRegistry &commands)
{
    RegisterRemoteCommands(commands);
}

void TQxRemoteFeature::Install(IQxMainWindow &window)
{
    // Window and session are set before PlacePanels, since the panel factories use both without a
    // null check.
    FWindow = &window;
    FSession = std::make_unique<TRemoteSession>(window);
    PlacePanels(window);
    // The session is the receiver as well as the sender, so these connections end with it.
    QObject::connect(FSession.get(), &TRemoteSession::StateChanged, FSession.get(), [this] { ShowState(); });
    QObject::connect(FSession.get(), &TRemoteSession::LocalFolderWanted, FSession.get(), [this](const QString &folder) {
        if (FCommander)
            FCommander->SetPaneFolder(true, folder);
    });
    // The side bar's upload button and its drop-down.
    QWidget *main = window.Window();
    // The action, the main widget and the two menu items, looked up by object name, may each be
    // absent; what is not found is left unconnected.
    if (QAction *upload = window.Action(cmd::remote::SBUpload))
        QObject::connect(upload, &QAction::triggered, FSession.get(), [this] { UploadClick(); });
    if (auto *item = main ? main->findChild<QAction *>(QStringLiteral("umUpload")) : nullptr) {
        QObject::connect(item, &QAction::triggered, FSession.get(), [this] { UploadClick(); });
        item->setEnabled(true);
    }
    if (auto *item = main ? main->findChild<QAction *>(QStringLiteral("umSave")) : nullptr) {
        QObject::connect(item, &QAction::triggered, FSession.get(), [this] { FWindow->SaveActive(); });
        item->setEnabled(true);
    }
}

void TQxRemoteFeature::UploadClick()
{
    if (!FSession || !FWindow->ActiveDocumentState().Exists)
        return;
    // False sends the document to the current remote folder; the Save command's upload passes true
    // for the document's own.
    if (FSession->Connected()) {
        FSession->UploadActiveDocument(false);
        return;
    }
    // Connecting does not upload by itself: the user chooses Upload again.
    if (FWindow->MsgBox(FWindow->Text(QStringLiteral("Messages"), QStringLiteral("072"), QStringLiteral("Not connected!")),
                        FWindow->Text(QStringLiteral("Messages"), QStringLiteral("073"),
                                      QStringLiteral("You are not connected to an FTP server! Do you wish to connect first?")),
                        mbYes | mbNo)
        != mrNo)
        ConnectClick();
}

void TQxRemoteFeature::UpdateActions()
{
    // Uploading needs a document on the documents page.
    if (QAction *upload = FWindow ? FWindow->Action(cmd::remote::SBUpload) : nullptr)
        upload->setEnabled(FWindow->DocumentsShown());
}

// Hands over factories, not forms. They capture this, so the feature must be alive whenever the
// window calls one.
void TQxRemoteFeature::PlacePanels(IQxMainWindow &window)
{
    window.PlacePanel(TQxPanelPlace::SideTabs, panels::FtpPanelForm, QStringLiteral("FTP"),
                      [this](QWidget *host) { return MakeFtpPanel(host); });
    window.PlacePanel(TQxPanelPlace::MainPages, panels::FileCommanderForm, QStringLiteral("Publish"),
                      [this](QWidget *host) { return MakeCommanderPanel(host); });
    window.PlacePanel(TQxPanelPlace::SideBarPages, panels::FileCommanderBarForm, QStringLiteral("Commands"),
                      [this](QWidget *host) { return MakeCommanderBarPanel(host); });
}

// The form is the receiver of every connection here, so all of them end with it. The session is
// captured as a plain pointer and used unchecked, so it must live as long as the form can emit
// signals.
std::unique_ptr<IQxPanel> TQxRemoteFeature::MakeFtpPanel(QWidget *host)
{
    auto *form = new TFTPForm(FSession->Context(), host);
    form->setObjectName(panels::FtpPanelForm);
    FFtpForm = form;
    TRemoteSession *session = FSession.get();
    QObject::connect(form, &TFTPForm::ConnectClicked, form, [this] { ConnectClick(); });
    QObject::connect(form, &TFTPForm::RootClicked, form, [session] { session->ListRemoteFolder(QStringLiteral("/")); });
    QObject::connect(form, &TFTPForm::BackClicked, form, [session] { session->ListRemoteFolder(QStringLiteral("..")); });
    QObject::connect(form, &TFTPForm::FolderEntered, form, [session](const QString &folder) { session->ListRemoteFolder(folder); });
    QObject::connect(form, &TFTPForm::NewFolderClicked, form, [session] { session->NewFolderClick(); });
    QObject::connect(form, &TFTPForm::DeleteClicked, form, [session, form] { session->DeleteClick(form->SelectedRow()); });
    QObject::connect(form, &TFTPForm::ItemOpened, form, [session, form] { session->OpenRow(form->SelectedRow()); });
    // ListTarget decides who takes a listing: 1 leaves this tab as it is, 0 leaves the file
    // commander as it is, and any other value refreshes both.
    QObject::connect(session, &TRemoteSession::Listed, form, [form, session](const QList<TRemoteRow> &rows) {
        if (session->ListTarget() != 1)
            form->ShowRows(rows);
    });
    // The open command follows the selection: it is disabled as soon as no remote file name is
    // selected.
    QObject::connect(form, &TFTPForm::SelectionChanged, form, [this] {
        if (QAction *load = FWindow->Action(cmd::SBOpen))
            load->setEnabled(!SelectedRemoteFile().isEmpty());
    });
    // The session may have connected before this form was made, so its state is fetched once now
    // and not awaited from the next signal.
    ShowState();
    return std::make_unique<TQxFormPanel<TFTPForm>>(form, [this](TFTPForm &f, const TQxPanelColors &colors) {
        f.ApplyColors(colors.StartColor, colors.EndColor, FWindow->SkinShown());
    });
}

// FCommander and FFileManager are QPointers: they own nothing and turn null when the objects go.
std::unique_ptr<IQxPanel> TQxRemoteFeature::MakeCommanderPanel(QWidget *host)
{
    auto *form = new TFMForm(FSession->Context(), host);
    form->setObjectName(panels::FileCommanderForm);
    FCommander = form;
    TRemoteSession *session = FSession.get();
    FFileManager = new TFileManager(*FWindow, *session, *form, [this] { ConnectClick(); });
    QObject::connect(session, &TRemoteSession::Listed, form, [form, session](const QList<TRemoteRow> &rows) {
        if (session->ListTarget() != 0)
            form->ShowRemoteRows(rows);
    });
    // The page and its command bar can be made in either order. MakeCommanderBar has the mirrored
    // check, so whichever comes second joins the two.
    if (FCommanderBar)
        FCommanderBar->SetPage(form);
    ShowState();
    return std::make_unique<TQxFormPanel<TFMForm>>(form, [](TFMForm &f, const TQxPanelColors &colors) {
        f.ApplyColors(colors.Color);
    });
}

std::unique_ptr<IQxPanel> TQxRemoteFeature::MakeCommanderBarPanel(QWidget *host)
{
    // MakeCommanderBar already sets FCommanderBar and calls ShowState, so neither is repeated
    // here.
    TFMBarForm *bar = MakeCommanderBar(host);
    bar->setObjectName(panels::FileCommanderBarForm);
    return std::make_unique<TQxFormPanel<TFMBarForm>>(bar, [](TFMBarForm &b, const TQxPanelColors &colors) {
        b.ApplyColors(colors.StartColor, colors.EndColor, colors.TitleColor);
    });
}

// Copies the session's whole state into whatever forms exist. It only reads from the session, so
// it can be called at any time and repeated without harm to the connection.
void TQxRemoteFeature::ShowState()
{
    if (!FSession)
        return;
    const bool connected = FSession->Connected();
    if (FFtpForm) {
        // StateChanged also fires for every new progress text, so the form is switched over only
        // when the connected state really differs.
        if (FFtpForm->SessionShown() != connected)
            FFtpForm->ShowSessionState(connected);
        // After a disconnect the session's folder is reset to "/"; the form is not given that
        // value.
        if (connected)
            FFtpForm->SetFolder(FSession->RemoteFolder());
        FFtpForm->SetProgress(FSession->Progress());
    }
    if (FCommanderBar)
        FCommanderBar->ShowSessionState(connected);
    if (FCommander) {
        if (FCommander->RemotePageShown() != connected)
            FCommander->ShowRemotePage(connected);
        FCommander->SetServer(FSession->ServerLine(), connected);
        if (connected)
            FCommander->SetRemoteFolder(FSession->RemoteFolder());
    }
}

void TQxRemoteFeature::ConnectClick()
{
    if (FSession)
        FSession->ConnectClick();
}

// The synchronizer is stopped before the session, whose Shutdown drops the FTP client. The
// session's destructor runs that Shutdown again, so it has to bear being repeated.
void TQxRemoteFeature::Shutdown()
{
    if (TFileManager *manager = FileManager())
        manager->Synchronizer().Shutdown();
    if (FSession)
        FSession->Shutdown();
}

// Returns null before Install. The session is told of the dialog here, while showing it is left to
// the caller.
QDialog *TQxRemoteFeature::CreateTransferDialog(QWidget *parent)
{
    if (!FSession)
        return nullptr;
    auto *dialog = new TTransferDialog(FSession->Context(), parent);
    FSession->SetTransferDialog(dialog);
    return dialog;
}

void TQxRemoteFeature::DisconnectAndCleanup()
{
    // The window is closing: the bar's groups are kept for the next run.
    if (FCommanderBar)
        FCommanderBar->StoreGroups();
    // FileManager() and not CommanderCommands(), which would build the page just to shut it down.
    if (TFileManager *manager = FileManager())
        manager->Synchronizer().Shutdown();
    if (FSession)
        FSession->Shutdown();
}

// `choice` only preselects an answer; the dialog's result code, translated by TargetOf, decides.
// Without a session the document can only be saved locally.
TQxSaveTarget TQxRemoteFeature::AskSaveOrUpload(QWidget *parent, TQxSaveTarget choice)
{
    if (!FSession)
        return TQxSaveTarget::Local;
    TSaveUploadDialog dialog(FSession->Context(), parent);
    dialog.SelectTarget(choice);
    return TSaveUploadDialog::TargetOf(FWindow->Prompts().ExecDialog(dialog));
}

QString TQxRemoteFeature::ProfileLocalFolder() const
{
    return FSession ? FSession->ProfileLocalFolder() : QString();
}

void TQxRemoteFeature::UploadActiveDocument()
{
    // The Save command's upload: into the document's own remote folder.
    if (FSession)
        FSession->UploadActiveDocument(true);
}

void TQxRemoteFeature::ConnectFtpUrl(const QString &url)
{
    if (FSession)
        FSession->ConnectFtpUrl(url);
}

// Empty until the commander page has been built; asking for the path does not build it.
QString TQxRemoteFeature::FileCommanderPath(bool right) const
{
    return FFileManager ? FFileManager->PanePath(right) : QString();
}

TFileManager *TQxRemoteFeature::FileManager() const
{
    return FFileManager;
}

bool TQxRemoteFeature::Connected() const
{
    return FSession && FSession->Connected();
}

// More than a query: the session sends a NOOP and, if that fails, tries to reconnect, with the
// connect and read timeouts capped at 15 seconds each. It answers false while connection attempts
// are still running.
bool TQxRemoteFeature::EnsureFtpConnection()
{
    return FSession && FSession->EnsureFtpConnection();
}

// The check matters because the session keeps "/" as its folder after a disconnect, which would
// pass for a real one.
QString TQxRemoteFeature::RemoteFolder() const
{
    return FSession && FSession->Connected() ? FSession->RemoteFolder() : QString();
}

QString TQxRemoteFeature::SelectedRemoteFile() const
{
    return FFtpForm ? FFtpForm->SelectedName() : QString();
}

// -1 stands for no session, a busy or closed one, and a failed query alike; 0 is a real, empty
// file.
qint64 TQxRemoteFeature::RemoteFileSize(const QString &name)
{
    return FSession ? FSession->RemoteFileSize(name) : -1;
}

// The session silently ignores a name that is not plain, and any call while it is busy or
// connecting. An empty `open` lets the main window open the downloaded copy.
void TQxRemoteFeature::OpenRemoteFile(const QString &name, const TOpenCopy &open)
{
    if (FSession)
        FSession->OpenRemoteFile(name, open);
}

} // namespace qx
