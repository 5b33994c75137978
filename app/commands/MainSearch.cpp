// The search commands in the main window: the find panel, the results tree
// and the Search menu, reaching back through a small host.

#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "editor/widget/QxMemo.h"
#include "platform/FileNames.h"
#include "workspace/SearchCommands.h"
#include "workspace/SearchHost.h"

#include <QAction>
#include <QFileInfo>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

namespace qx {

namespace {

// The window as the search commands see it. Most calls pass straight to the form. The question
// about stopping a macro comes in as a function instead, which BuildSearch binds to the window's
// own method.
class TMainSearchHost : public IQxSearchHost
{
public:
    TMainSearchHost(TMainForm &form, std::function<bool()> confirmStop)
        : FForm(form), FConfirmStop(std::move(confirmStop))
    {
    }

    TQxMemo *ActiveMemo() const override { return FForm.ActiveMemo(); }
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FForm.Text(section, key, def);
    }
    void ShowMessage(const QString &text) override
    {
        FForm.MsgBox(FForm.Text(QStringLiteral("Messages"), QStringLiteral("021"), QStringLiteral("Message")), text, mbOK);
    }
    void ShowError(const QString &text) override { FForm.MsgBox(QStringLiteral("Error"), text, mbOK); }
    void ShowMessagePage(int index) override
    {
        // The panel is opened before the page is chosen, and only when it is closed, so an open
        // panel is not shown a second time.
        if (!FForm.MessagePanelOpen())
            FForm.ShowMessagePanel(true);
        FForm.ShowMessagePage(index);
    }
    bool ConfirmStopMacroRecording() override { return FConfirmStop(); }
    // The files of the project open in the project panel.
    QStringList ProjectFiles() const override
    {
        // Without a workspace feature the list is empty, so a search over the project simply finds
        // no files.
        const IQxWorkspaceFeature *workspace = FForm.Features().Workspace.get();
        return workspace ? workspace->ProjectFiles() : QStringList();
    }
    QList<TQxMemo *> OpenMemos() const override
    {
        // Documents without a text editor are left out, so a position in this list need not match
        // the tab's index.
        QList<TQxMemo *> memos;
        for (TDocumentTab *document : FForm.Documents())
            if (TQxMemo *memo = document->Memo())
                memos << memo;
        return memos;
    }
    // Brings a file to the front and returns its editor, or null when that fails. With searchTabs
    // set, an already open tab is preferred, and the disk is consulted only if no tab matches.
    // After opening, the result is whatever editor is active, which is null when the document has
    // none.
    TQxMemo *ShowDocument(const QString &fileName, bool searchTabs) override
    {
        if (searchTabs) {
            FForm.ShowDocumentsPage();
            const QList<TDocumentTab *> documents = FForm.Documents();
            // The position in Documents serves as the tab index too, so the loop runs over all
            // documents, including those without an editor. File names match regardless of letter
            // case: "Index.html" finds a tab holding "index.HTML".
            for (int i = 0; i < documents.size(); ++i)
                if (TQxMemo *memo = documents[i]->Memo(); memo && memo->FileState().FileName.compare(fileName, Qt::CaseInsensitive) == 0) {
                    FForm.SelectDocumentTab(i);
                    return memo;
                }
        }
        // The check for a missing file stands first, so OpenFile is not called for a result whose
        // file has since gone.
        if (platform::FileKindOf(fileName) == platform::TFileKind::Missing || !FForm.OpenFile(fileName))
            return nullptr;
        return FForm.ActiveMemo();
    }
    QString ReadSetting(const QString &section, const QString &key, const QString &def) const override
    {
        // Before the settings exist, reading yields the caller's default and WriteSetting drops
        // the value.
        return FForm.Settings() ? FForm.Settings()->ReadString(section, key, def) : def;
    }
    void WriteSetting(const QString &section, const QString &key, const QString &value) override
    {
        if (FForm.Settings())
            FForm.Settings()->WriteString(section, key, value);
    }

    bool AskYesNo(const QString &title, const QString &text) override
    {
        return FForm.MsgBox(title, text, mbYes | mbNo) == mrYes;
    }
    void SaveAllDocuments() override { FForm.Saving().SaveAllDocuments(); }
    void FilesRewritten() override { FForm.FileWatch().ReloadRewrittenDocuments(); }

private:
    TMainForm &FForm;
    std::function<bool()> FConfirmStop;
};

} // namespace

// Creates the search commands and ties them to the window's actions. The window must already have
// its actions, tabs and page controls, because the enabled states are worked out here for the
// first time.
void TMainForm::BuildSearch()
{
    // The host is made before the commands, which take it by reference, and the window holds on to
    // it through FSearchHost.
    FSearchHost = std::make_unique<TMainSearchHost>(*this, [this] {
        return ConfirmStopMacroRecording();
    });
    FSearch = new TQxSearchCommands(*FSearchHost, ElFindTab, ElAdvSearchTab, this);
    const std::pair<const char *, void (TQxSearchCommands::*)()> commands[] = {
        {"FindAction", &TQxSearchCommands::SearchFindClick},
        {"ReplaceAction", &TQxSearchCommands::SearchReplaceClick},
        {"FindNextAction", &TQxSearchCommands::FindNextActionExecute},
        {"FindPreviousAction", &TQxSearchCommands::FindPreviousActionExecute},
        {"NextOccurrenceAction", &TQxSearchCommands::NextOccurrence},
        {"PreviousOccurrenceAction", &TQxSearchCommands::PreviousOccurrence},
        {"ExtendedSearchAction", &TQxSearchCommands::SearchAdvancedClick},
    };
    // An action this window lacks is skipped here, and its command then has no trigger.
    for (const auto &[name, command] : commands)
        if (QAction *action = Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, FSearch, command);
    // Enabled states, refreshed with the window's other commands.
    auto update = [this] {
        // Find and replace need the editor page in front and at least one open tab. Having tabs
        // open behind another main page is not enough.
        const bool documents = ElMainPageControl->currentWidget() == ElTabEditor && PageControl->count() > 0;
        for (const char *name : {"FindAction", "ReplaceAction", "FindNextAction", "FindPreviousAction"})
            Action(QString::fromLatin1(name))->setEnabled(documents);
        // The occurrence commands are stricter: the active editor must also hold the keyboard
        // focus, so they switch off while the user is in a panel.
        const bool focused = ActiveMemo() && ActiveMemo()->hasFocus();
        for (const char *name : {"NextOccurrenceAction", "PreviousOccurrenceAction"})
            Action(QString::fromLatin1(name))->setEnabled(focused);
        Action(QStringLiteral("ExtendedSearchAction"))->setEnabled(true);
    };
    // Run once now so that the states are right from the start, then again each time the window
    // announces ActionsUpdating.
    update();
    connect(this, &TMainForm::ActionsUpdating, this, update);
}

} // namespace qx
