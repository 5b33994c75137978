/*
 * Carries out the main window's feature interface by passing requests on to the form or to the
 * part of it that owns the matter, such as its document tabs, saving, panels or file watch. Work
 * is added where the two sides differ: a fallback when there is no settings file, a snapshot of
 * the active document, or a fixed order of two calls. The object holds no state besides its
 * reference to the form, so each answer reflects the form at the moment of the call. Documents are
 * handed out as plain widgets, and a null pointer means there is no matching text editor.
 */
#include "app/shell/EditCommands.h"
#include "app/shell/FeatureWindow.h"

#include "app/documents/DocumentTab.h"
#include "app/previews/BrowserController.h"
#include "app/settings/ScrivoConstants.h"
#include "app/settings/WindowLookSettings.h"
#include "app/shell/Main.h"
#include "editor/widget/QxMemo.h"
#include "hexedit/HexView.h"

#include <QListWidget>
#include <QTabWidget>

namespace qx {

QWidget *TFeatureWindow::ActiveEditor() const
{
    return FForm.ActiveEditor();
}

QString TFeatureWindow::Text(const QString &section, const QString &key, const QString &def) const
{
    return FForm.Text(section, key, def);
}

int TFeatureWindow::MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons)
{
    return FForm.MsgBox(title, text, buttons);
}

bool TFeatureWindow::OpenFile(const QString &fileName, const TOpenOrigin &origin)
{
    return FForm.OpenFile(fileName, origin);
}

TSettingsIni *TFeatureWindow::Settings()
{
    return FForm.Settings();
}

QString TFeatureWindow::DataFolderPath() const
{
    return FForm.DataFolderPath();
}

IQxPrompts &TFeatureWindow::Prompts()
{
    return FForm.Prompts();
}

QWidget *TFeatureWindow::Window()
{
    return &FForm;
}

const TQxServices &TFeatureWindow::Services() const
{
    return FForm.Services();
}

QAction *TFeatureWindow::Action(const QString &name) const
{
    return FForm.Action(name);
}

QString TFeatureWindow::ReadSetting(const QString &section, const QString &key, const QString &def) const
{
    TSettingsIni *settings = FForm.Settings();
    // Without a settings file the caller's default is returned, just as for a key the file does
    // not hold.
    return settings ? settings->ReadString(section, key, def) : def;
}

void TFeatureWindow::WriteSetting(const QString &section, const QString &key, const QString &value)
{
    // Without a settings file the value is dropped and the caller is not told.
    if (TSettingsIni *settings = FForm.Settings())
        settings->WriteString(section, key, value);
}

void TFeatureWindow::OpenProgramOptions()
{
    FForm.OptionsCommands().OpenOptions(false, true);
}

QString TFeatureWindow::RegistryFile() const
{
    return FForm.RegistryFile();
}

QString TFeatureWindow::ProfilePassPhrase() const
{
    TSettingsIni *settings = FForm.Settings();
    // The qx:: prefix is needed: inside this method the bare name finds the member, which hides
    // the free function. Without a settings file the result is an empty string.
    return settings ? qx::ProfilePassPhrase(*settings) : QString();
}

bool TFeatureWindow::SkinEnabled() const
{
    const TSettingsIni none;
    TSettingsIni *settings = FForm.Settings();
    TWindowLookSettings look;
    // The look is loaded anew on each call, so a changed setting counts at once. `none` stands in
    // for a missing settings file, which leaves the result to the defaults of Load.
    look.Load(settings ? *settings : none);
    return look.SkinEnabled;
}

bool TFeatureWindow::SkinShown() const
{
    // The setting says what is wanted, Active() what is in effect. A skin switched on in the
    // settings but not active gives false, and with the setting off the applied skin is not asked.
    return SkinEnabled() && FForm.AppliedSettings().Skin().Active();
}

QString TFeatureWindow::VersionTag() const
{
    return QString::fromLatin1(kVersionTag);
}

QString TFeatureWindow::UpdateCheckUrl() const
{
    TSettingsIni *settings = FForm.Settings();
    // As in ProfilePassPhrase, the prefix picks the free function and not this member.
    return settings ? qx::UpdateCheckUrl(*settings) : QString();
}

void TFeatureWindow::AddToolButton(QToolButton *button, TQxToolPlace place)
{
    FForm.CommandSet().AddFeatureToolButton(button, place);
}

int TFeatureWindow::SideBarHeight() const
{
    return FForm.ViewTabs().SideBarHeight();
}

void TFeatureWindow::PlacePanel(TQxPanelPlace place, const QString &id, const QString &caption,
                                TQxPanelFactory factory)
{
    // The factory arrives by value and is moved on, so it must not be used here after this call.
    FForm.Panels().Place(place, id, caption, std::move(factory));
}

IQxPanel *TFeatureWindow::Panel(const QString &id)
{
    return FForm.Panels().Panel(id);
}

void TFeatureWindow::ShowPanel(const QString &id)
{
    FForm.Panels().Show(id);
}

bool TFeatureWindow::PanelShown(const QString &id) const
{
    return FForm.Panels().Shown(id);
}

TQxDocumentState TFeatureWindow::ActiveDocumentState() const
{
    // With no active document the state goes back as constructed, and Exists is not set; callers
    // should test it before using the other fields.
    TQxDocumentState state;
    if (TDocumentTab *document = FForm.ActiveDocument()) {
        state.Exists = true;
        state.IsText = document->Memo() != nullptr;
        state.FileName = document->FileName();
        state.Modified = document->Modified();
        if (TQxHexView *hex = document->Hex())
            state.RemoteFolder = hex->RemoteFolder;
        // The memo is read after the hex view, so its remote folder would win if a document had
        // both. Browsable is set only here: it needs a text document, a hidden start page and a
        // file name that counts as browsable.
        if (TQxMemo *memo = document->Memo()) {
            state.RemoteFolder = memo->Core().FileState().RemoteFolder;
            state.Browsable =
                FForm.StartPageHidden() && IsBrowsableFile(memo->Core().FileState().FileName);
        }
    }
    return state;
}

bool TFeatureWindow::DocumentsShown() const
{
    return FForm.DocumentsShown();
}

QList<QWidget *> TFeatureWindow::DocumentEditors() const
{
    return FForm.DocumentTabs().DocumentEditors();
}

void TFeatureWindow::ShowDocumentTab(int index)
{
    // The documents page is brought up whatever the index. A negative index such as -1 selects no
    // tab and leaves the current one.
    FForm.DocumentTabs().ShowDocumentsPage();
    if (index >= 0)
        FForm.DocumentTabs().SelectDocumentTab(index);
}

bool TFeatureWindow::SaveAll()
{
    return FForm.Saving().SaveAllDocuments();
}

void TFeatureWindow::DocumentsRewritten()
{
    FForm.FileWatch().ReloadRewrittenDocuments();
}

bool TFeatureWindow::SaveActive()
{
    return FForm.Saving().FileSaveClick();
}

QString TFeatureWindow::WriteActiveCopy(const QString &fileName)
{
    return FForm.Saving().WriteActiveDocumentCopy(fileName);
}

void TFeatureWindow::SetActiveRemoteFolder(const QString &folder)
{
    // Writes the folder to the same places ActiveDocumentState reads it from, so the next snapshot
    // returns it. Without an active document nothing is stored.
    if (TDocumentTab *document = FForm.ActiveDocument()) {
        if (TQxMemo *memo = document->Memo())
            memo->Core().Document().File().RemoteFolder = folder;
        if (TQxHexView *hex = document->Hex())
            hex->RemoteFolder = folder;
    }
}

void TFeatureWindow::SetActiveModified(bool modified)
{
    FForm.Saving().SetActiveDocumentModified(modified);
}

QWidget *TFeatureWindow::NewTextDocument(const QString &name, int encoding, bool writeBom)
{
    // An encoding code that EncodingOfCode does not know falls back to Ansi instead of failing.
    TDocumentTab *document =
        FForm.DocumentTabs().NewDocument(name, platform::EncodingOfCode(encoding).value_or(platform::TTextEncoding::Ansi), writeBom);
    return document ? document->Memo() : nullptr;
}

QWidget *TFeatureWindow::ShowDocument(const QString &fileName)
{
    // Only a document that is already open is shown; nothing is loaded. If no tab has the file,
    // the page and the selected tab stay as they are.
    const int index = FForm.DocumentTabs().FindDocumentTab(fileName);
    if (index < 0)
        return nullptr;
    FForm.DocumentTabs().ShowDocumentsPage();
    FForm.DocumentTabs().SelectDocumentTab(index);
    // The result is the text editor of the tab just selected, so it can also be null for a tab
    // that was found but has no text editor.
    return FForm.ActiveMemo();
}

void TFeatureWindow::SetSideOpenFile(const QString &fileName)
{
    FForm.DocumentController().SetSideOpenFile(fileName);
}

void TFeatureWindow::ToolFinished(const QString &reloadFile)
{
    // The file has to be noted before ReloadAfterTool runs below. An empty name leaves an earlier
    // note in place, and the reload step runs either way.
    if (!reloadFile.isEmpty())
        FForm.DocumentController().SetReloadAfterTool(reloadFile);
    FForm.FileWatch().ReloadAfterTool();
}

void TFeatureWindow::SetWarnChange(bool on)
{
    FForm.DocumentController().SetWarnChange(on);
}

QListWidget *TFeatureWindow::MessageList()
{
    return FForm.MessageList();
}

void TFeatureWindow::ShowMessages()
{
    // The page is chosen before the panel is made visible, so the panel opens on the right page.
    FForm.ViewTabs().ShowMessagePage(0);
    FForm.ViewTabs().ShowMessagePanel(true);
}

void TFeatureWindow::SetStatusText(const QString &text)
{
    FForm.SetStatusText(text);
}

bool TFeatureWindow::ConfirmStopMacroRecording()
{
    // Without the prefix the bare name would find this member, not the free function that takes
    // the services.
    return qx::ConfirmStopMacroRecording(&FForm.Services());
}

bool TFeatureWindow::ClipListFocused() const
{
    // Uses the same guard as TEditCommands::Update, so features and the editing pass agree on when
    // a clip list has the focus.
    return FForm.EditCommands().ClipGuard();
}

void TFeatureWindow::RefreshStartPage()
{
    FForm.RefreshStartPage();
}

void TFeatureWindow::OpenHelpTopic(const QString &topic)
{
    FForm.Browsing().OpenHelpTopic(topic);
}

void TFeatureWindow::OpenMailUrl(const QString &url)
{
    FForm.Browsing().OpenMailUrl(url);
}

void TFeatureWindow::ConnectFtpUrl(const QString &url)
{
    FForm.ConnectFtpUrl(url);
}

QString TFeatureWindow::LocalServerPath() const
{
    return FForm.AppliedSettings().LocalServerPath();
}

QString TFeatureWindow::BrowserExtensions() const
{
    // No length is given, so the conversion reads up to the terminating zero; the constant must
    // keep one.
    return QString::fromUtf16(kBrowserExtensions);
}

} // namespace qx
