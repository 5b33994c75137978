/*
 * Connects the search commands to the main window, in both directions. Install claims two pages of
 * the message area, builds the commands object on them and ties the window's actions to its
 * methods. The commands reach the window only through THost, which turns each request into a call
 * on the window or on its project feature. UpdateActions then enables or disables those actions
 * from the window's state. The commands hold a reference to the host, so the host is made before
 * them and destroyed after them.
 */
#include "workspace/SearchFeature.h"
#include "workspace/WorkspaceCommandTable.h"

#include "editor/widget/QxMemo.h"
#include "platform/FileNames.h"
#include "workspace/SearchCommands.h"
#include "workspace/SearchHost.h"

#include <QAction>

namespace qx {

// The window as the find panel's, the results tree's and the advanced
// search's host.
class TQxSearchFeature::THost : public IQxSearchHost
{
public:
    explicit THost(IQxMainWindow &window) : FWindow(window) {}

    // Null without an active editor and also when the active one is not a TQxMemo, since
    // qobject_cast gives null for both.
    TQxMemo *ActiveMemo() const override { return qobject_cast<TQxMemo *>(FWindow.ActiveEditor()); }
    QString Text(const QString &section, const QString &key, const QString &def) const override
    {
        return FWindow.Text(section, key, def);
    }
    void ShowMessage(const QString &text) override
    {
        FWindow.MsgBox(FWindow.Text(QStringLiteral("Messages"), QStringLiteral("021"), QStringLiteral("Message")), text,
                       mbOK);
    }
    void ShowError(const QString &text) override { FWindow.MsgBox(QStringLiteral("Error"), text, mbOK); }
    void ShowMessagePage(int index) override
    {
        // Only 2 selects the find page; every other index, not just 1, lands on the results.
        FWindow.ShowPanel(index == 2 ? panels::FindForm : panels::SearchResultsForm);
    }
    bool ConfirmStopMacroRecording() override { return FWindow.ConfirmStopMacroRecording(); }
    // The files of the project open in the project panel.
    QStringList ProjectFiles() const override
    {
        const IQxWorkspaceFeature *workspace = FWindow.Services().Find<IQxWorkspaceFeature>();
        return workspace ? workspace->ProjectFiles() : QStringList();
    }
    QList<TQxMemo *> OpenMemos() const override
    {
        // Tab order is kept but editors of other kinds are left out, so a position in this list
        // need not be the tab's index.
        QList<TQxMemo *> memos;
        for (QWidget *editor : FWindow.DocumentEditors())
            if (auto *memo = qobject_cast<TQxMemo *>(editor))
                memos << memo;
        return memos;
    }
    TQxMemo *ShowDocument(const QString &fileName, bool searchTabs) override
    {
        if (searchTabs) {
            FWindow.ShowDocumentTab(-1);
            const QList<QWidget *> editors = FWindow.DocumentEditors();
            // The index runs over all editors, other kinds included, because ShowDocumentTab takes
            // it below: with a hex view at 0 and the wanted memo at 1, the tab shown is 1.
            for (int i = 0; i < editors.size(); ++i)
                if (auto *memo = qobject_cast<TQxMemo *>(editors[i]);
                    memo &&
                    memo->Core().FileState().FileName.compare(fileName, Qt::CaseInsensitive) == 0) {
                    FWindow.ShowDocumentTab(i);
                    return memo;
                }
        }
        // A missing file is ruled out first, so OpenFile is not called for it.
        if (platform::FileKindOf(fileName) == platform::TFileKind::Missing || !FWindow.OpenFile(fileName))
            return nullptr;
        // Still null when the file opened in an editor that is not a TQxMemo.
        return ActiveMemo();
    }
    QString ReadSetting(const QString &section, const QString &key, const QString &def) const override
    {
        return FWindow.ReadSetting(section, key, def);
    }
    void WriteSetting(const QString &section, const QString &key, const QString &value) override
    {
        FWindow.WriteSetting(section, key, value);
    }
    bool AskYesNo(const QString &title, const QString &text) override
    {
        // Any answer but Yes counts as no.
        return FWindow.MsgBox(title, text, mbYes | mbNo) == mrYes;
    }
    void SaveAllDocuments() override { FWindow.SaveAll(); }
    void FilesRewritten() override { FWindow.DocumentsRewritten(); }

private:
    IQxMainWindow &FWindow;
};

TQxSearchFeature::TQxSearchFeature() = default;

// FCommands is a QPointer: if the window has already destroyed its children it is null here, and
// the delete does nothing.
TQxSearchFeature::~TQxSearchFeature()
{
    // The commands live among the window's children; their host goes now.
    delete FCommands;
}

TQxSearchCommands *TQxSearchFeature::Commands() const
{
    return FCommands;
}

void TQxSearchFeature::RegisterCommands(TQxCommandRegistry &commands)
{
    RegisterSearchCommands(commands);
}

void TQxSearchFeature::Install(IQxMainWindow &window)
{
    FWindow = &window;
    FHost = std::make_unique<THost>(window);
    // The commands put their panel and tree on the pages themselves: the
    // panels only claim the pages, at once, since the Search menu needs
    // them from the start; the commands fill them when they are first
    // shown or used.
    window.PlacePanel(TQxPanelPlace::MessagePages, panels::FindForm, QStringLiteral("Find"),
                      [this](QWidget *host) { return ClaimPage(FFindPage, host); });
    window.PlacePanel(TQxPanelPlace::MessagePages, panels::SearchResultsForm, QStringLiteral("Search results"),
                      [this](QWidget *host) { return ClaimPage(FResultsPage, host); });
    window.Panel(panels::FindForm);
    window.Panel(panels::SearchResultsForm);
    // Without both pages no commands are made; FCommands stays null, and UpdateActions returns
    // early.
    if (!FFindPage || !FResultsPage)
        return;
    FCommands = new TQxSearchCommands(*FHost, FFindPage, FResultsPage, window.Window());
    const std::pair<const char *, void (TQxSearchCommands::*)()> commands[] = {
        {cmd::workspace::Find, &TQxSearchCommands::SearchFindClick},
        {cmd::workspace::Replace, &TQxSearchCommands::SearchReplaceClick},
        {cmd::workspace::FindNext, &TQxSearchCommands::FindNextActionExecute},
        {cmd::workspace::FindPrevious, &TQxSearchCommands::FindPreviousActionExecute},
        {cmd::workspace::NextOccurrence, &TQxSearchCommands::NextOccurrence},
        {cmd::workspace::PreviousOccurrence, &TQxSearchCommands::PreviousOccurrence},
        {cmd::workspace::ExtendedSearch, &TQxSearchCommands::SearchAdvancedClick},
    };
    // A name the window has no action for is skipped. With the commands object as receiver, the
    // connections end when it is destroyed.
    for (const auto &[name, command] : commands)
        if (QAction *action = window.Action(QString::fromLatin1(name)))
            QObject::connect(action, &QAction::triggered, FCommands.data(), command);
    UpdateActions();
}

// `page` refers to the feature's own member, so storing `host` there is how Install learns the
// page.
std::unique_ptr<IQxPanel> TQxSearchFeature::ClaimPage(QWidget *&page, QWidget *host)
{
    struct TPagePanel : IQxPanel
    {
        // No widget of its own: the page stays empty until the commands fill it.
        QWidget *Widget() override { return nullptr; }
    };
    page = host;
    return std::make_unique<TPagePanel>();
}

void TQxSearchFeature::UpdateActions()
{
    // Covers calls before Install, after an Install that got no pages, and after the window
    // destroyed the commands.
    if (!FWindow || !FCommands)
        return;
    auto set = [this](const char *name, bool enabled) {
        if (QAction *action = FWindow->Action(QString::fromLatin1(name)))
            action->setEnabled(enabled);
    };
    const bool documents = FWindow->DocumentsShown();
    for (const char *name : {cmd::workspace::Find, cmd::workspace::Replace, cmd::workspace::FindNext, cmd::workspace::FindPrevious})
        set(name, documents);
    const TQxMemo *memo = qobject_cast<TQxMemo *>(FWindow->ActiveEditor());
    // The occurrence commands need the keyboard focus in the memo itself: with the cursor in the
    // find panel, Find Next can stay enabled while these two go off.
    const bool focused = memo && memo->hasFocus();
    for (const char *name : {cmd::workspace::NextOccurrence, cmd::workspace::PreviousOccurrence})
        set(name, focused);
    set(cmd::workspace::ExtendedSearch, true);
}

} // namespace qx
