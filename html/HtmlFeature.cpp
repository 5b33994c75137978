/*
 * Connects the HTML commands to the main window. An adapter presents the window through the
 * narrower host interface, and Install() creates four groups of commands on top of it, then places
 * the character panel. The adapter belongs to the window and the command groups belong to the
 * adapter, so all of them go away with the window while the feature object may live on. For that
 * reason the feature keeps guarded pointers, inside one stored function that UpdateActions()
 * calls.
 */
#include "html/HtmlFeature.h"

#include "editor/widget/QxMemo.h"
#include "html/DialogCommands.h"
#include "html/EntityPicker.h"
#include "html/HtmlCommandTable.h"
#include "html/HtmlCommands.h"
#include "html/HtmlHost.h"
#include "html/HtmlInsertCommands.h"
#include "html/QuickMenus.h"

#include <QPointer>

namespace qx {

namespace {

// The window as the HTML commands' host; a child of the window, with the
// commands as its children.
class THtmlHost : public QObject, public IQxHtmlHost
{
public:
    // Being a child of the window makes Qt delete the host with it, which also keeps the FWindow
    // reference from outliving its target.
    explicit THtmlHost(IQxMainWindow &window) : QObject(window.Window()), FWindow(window) {}

    QWidget *Window() override { return FWindow.Window(); }
    QAction *Action(const QString &name) const override { return FWindow.Action(name); }
    // qobject_cast gives null both when there is no active editor and when the editor is of
    // another type, so callers need just one null check. The two document methods below convert
    // their results in the same way.
    TQxMemo *ActiveMemo() const override { return qobject_cast<TQxMemo *>(FWindow.ActiveEditor()); }
    bool EditorPageShown() const override { return FWindow.DocumentsShown(); }
    TQxMemo *NewDocument(const QString &name, platform::TTextEncoding encoding, bool writeBom) override
    {
        return qobject_cast<TQxMemo *>(FWindow.NewTextDocument(name, platform::EncodingCode(encoding), writeBom));
    }
    TQxMemo *SelectDocument(const QString &fileName) override
    {
        return qobject_cast<TQxMemo *>(FWindow.ShowDocument(fileName));
    }
    QListWidget *MessageList() override { return FWindow.MessageList(); }
    void ShowMessages() override { FWindow.ShowMessages(); }
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FWindow.Text(section, key, def);
    }
    void ShowMessage(const QString &text) override { FWindow.MsgBox(QString(), text, mbOK); }
    bool ConfirmStopMacroRecording() override { return FWindow.ConfirmStopMacroRecording(); }
    bool ClipListFocused() const override { return FWindow.ClipListFocused(); }
    QString ReadSetting(const QString &section, const QString &key, const QString &def) const override
    {
        return FWindow.ReadSetting(section, key, def);
    }
    void OpenProgramOptions() override { FWindow.OpenProgramOptions(); }

private:
    IQxMainWindow &FWindow;
};

// The HTML character panel: inserts into the active document.
class THtmlCharsPanel : public IQxPanel
{
public:
    THtmlCharsPanel(IQxMainWindow &window, QWidget *host)
    {
        THtmlCharsDialog::THost services;
        // The editor is looked up on every call and not stored, so an insertion goes to the tab
        // that is active at that moment. The window is captured by reference and must outlive the
        // dialog.
        services.ActiveMemo = [&window] { return qobject_cast<TQxMemo *>(window.ActiveEditor()); };
        services.Text = [&window](const QString &section, const QString &key, const QString &def) {
            return window.Text(section, key, def);
        };
        FDialog = new THtmlCharsDialog(std::move(services), host);
        // The object name is the same id that Install() uses to place the panel and to show it.
        FDialog->setObjectName(panels::HtmlCharsForm);
    }
    QWidget *Widget() override { return FDialog; }
    void ApplyLanguage() override
    {
        if (FDialog)
            FDialog->ApplyLanguage();
    }

private:
    // The dialog is never deleted here. If it is destroyed elsewhere the guarded pointer turns
    // null, Widget() returns null and ApplyLanguage() does nothing.
    QPointer<THtmlCharsDialog> FDialog;
};

} // namespace

void TQxHtmlFeature::RegisterServices(TQxServices &services)
{
    // Offers this object under the tag dialog interface, so users of the service can ask for a
    // command name without knowing this class.
    services.Add<IQxTagDialogs>(*this);
}

const char *TQxHtmlFeature::TagDialogCommand(TQxTagDialog dialog) const
{
    namespace h = cmd::html;
    // There is no default label, so a compiler can warn about an enumerator without a case. A
    // value outside the list ends at the null below, which callers have to expect.
    switch (dialog) {
    case TQxTagDialog::Button: return h::OpenButton;
    case TQxTagDialog::Css: return h::OpenCSS;
    case TQxTagDialog::Font: return h::OpenFont;
    case TQxTagDialog::Form: return h::OpenForm;
    case TQxTagDialog::Frame: return h::OpenFrame;
    case TQxTagDialog::Input: return h::OpenInput;
    case TQxTagDialog::ListEditor: return h::OpenListEditor;
    case TQxTagDialog::MetaGenerator: return h::OpenMetaGenerator;
    case TQxTagDialog::Anchor: return h::OpenAnchor;
    case TQxTagDialog::Image: return h::OpenImage;
    case TQxTagDialog::TableEditor: return h::OpenTableEditor;
    case TQxTagDialog::Textarea: return h::OpenTextarea;
    case TQxTagDialog::Colors: return h::OpenColors;
    }
    return nullptr;
}

void TQxHtmlFeature::RegisterCommands(TQxCommandRegistry &commands)
{
    RegisterHtmlCommands(commands);
}

void TQxHtmlFeature::Install(IQxMainWindow &window)
{
    // Has to come first: every command group takes the host both as its interface and as its
    // owner. There is no delete here because the window owns the host.
    auto *host = new THtmlHost(window);
    QPointer<THtmlCommands> commands = new THtmlCommands(*host, host);
    commands->Install();
    QPointer<THtmlInsertCommands> inserts = new THtmlInsertCommands(*host, host);
    inserts->Install();
    QPointer<THtmlDialogCommands> dialogs = new THtmlDialogCommands(*host, host);
    dialogs->Install();
    QPointer<THtmlQuickMenus> quick = new THtmlQuickMenus(*host, host);
    // The three callbacks are assigned before quick->Install(), so they are in place for anything
    // it does. They hold the window by reference.
    quick->DataFolder = [&window] { return window.DataFolderPath(); };
    quick->RegistryFile = [&window] { return window.RegistryFile(); };
    quick->ShowCharsPanel = [&window] { window.ShowPanel(panels::HtmlCharsForm); };
    quick->Install();
    window.PlacePanel(TQxPanelPlace::MessagePages, panels::HtmlCharsForm, QStringLiteral("HTML characters"),
                      [&window](QWidget *panelHost) { return std::make_unique<THtmlCharsPanel>(window, panelHost); });
    // The guarded pointers are captured by value, and each is tested on its own because the groups
    // are destroyed together with the window. With plain pointers, an update arriving after that
    // would use deleted objects.
    FUpdateActions = [commands, inserts, dialogs, quick] {
        if (commands)
            commands->UpdateActions();
        if (inserts)
            inserts->UpdateActions();
        if (dialogs)
            dialogs->UpdateActions();
        if (quick)
            quick->UpdateActions();
    };
}

void TQxHtmlFeature::UpdateActions()
{
    // Empty until Install() has run; calling an empty std::function would throw.
    if (FUpdateActions)
        FUpdateActions();
}

} // namespace qx
