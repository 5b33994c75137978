// The window's document tabs: their editors, new documents, the syntax of a
// document, the status bar's panels and the recent-files menu. Opening,
// saving and closing run on the document controllers.

#include "app/shell/DocumentTabs.h"

#include "app/api/Feature.h"
#include "app/api/MainFormServices.h"
#include "app/api/WindowCommands.h"
#include "app/documents/DocumentController.h"
#include "app/documents/DocumentFiles.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/FileWatchController.h"
#include "app/documents/NewFile.h"
#include "app/documents/OpenController.h"
#include "app/documents/SaveController.h"
#include "app/documents/SaveRules.h"
#include "app/documents/Templates.h"
#include "app/previews/BrowserController.h"
#include "app/configure/EditorConfig.h"
#include "app/settings/EditorOptions.h"
#include "app/settings/Language.h"
#include "app/settings/SettingKeys.h"
#include "app/settings/SyntaxListSettings.h"
#include "app/settings/Settings.h"
#include "app/configure/SettingsController.h"
#include "app/settings/SettingsSections.h"
#include "app/shell/MainBrowser.h"
#include "app/shell/StatusPanels.h"
#include "editor/core/QxMemoCompletion.h"
#include "editor/widget/QxMemo.h"
#include "hexedit/HexView.h"
#include "platform/CodePages.h"
#include "platform/AppPaths.h"
#include "platform/PlatformLineBreak.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"
#include "text/QxMemoStrings.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <utility>

namespace qx {

namespace {

// Colour value of the system's inactive caption gradient.
constexpr TColor clGradientInactiveCaption = 0xFF00001C;

// Menu captions compare without regard to case and "&" marks.
bool SameCaption(QString a, QString b)
{
    // Both captions are copies, so stripping the marks leaves the caller's texts alone. "&Html"
    // and "HTML" become "Html" and "HTML" and count as the same.
    a.remove(QLatin1Char('&'));
    b.remove(QLatin1Char('&'));
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The Convert menu's line-end items and the style each converts to.
constexpr std::pair<const char *, platform::TLineBreak> kLineEndItems[] = {
    {"ConvertToWindows", platform::TLineBreak::CrLf},
    {"ConvertToUnix", platform::TLineBreak::Lf},
    {"ConvertToMac", platform::TLineBreak::Cr}};

} // namespace

namespace {

// Holds back the user's own ways of switching document tabs until `allow`
// agrees: a click or the wheel on the tab strip, its arrow keys, and the
// tab widget's Ctrl+Tab and Ctrl+Page Up/Down.
class TDocumentTabGuard : public QObject
{
public:
    // The tab widget owns the guard, so the two live and die together. Two filters are needed
    // because clicks and the wheel arrive at the tab bar, while Ctrl+Tab and Ctrl+Page Up/Down are
    // handled by the tab widget. A switch made in code with setCurrentIndex passes neither.
    TDocumentTabGuard(QTabWidget *tabs, std::function<bool()> allow)
        : QObject(tabs), FTabs(tabs), FAllow(std::move(allow))
    {
        tabs->installEventFilter(this);
        tabs->tabBar()->installEventFilter(this);
    }

protected:
    // Returning true swallows the event, so the tab stays. Switches is tested first because FAllow
    // may put a question to the user, which must not happen for events that would change nothing.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return Switches(watched, event) && !FAllow();
    }

private:
    bool Switches(QObject *watched, QEvent *event) const
    {
        // Other events reach the filter while the tab widget is being
        // destroyed, when it can no longer be asked for its bar or count.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::Wheel
            && type != QEvent::KeyPress)
            return false;
        const QTabBar *bar = FTabs->tabBar();
        // With no tab or a single one there is nothing to switch to, so the user is not asked.
        if (FTabs->count() < 2)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // tabAt gives -1 beside the tabs. Such a click, one on the current tab and one with
            // another button pass through without a question, because they do not change the tab.
            const int index = bar->tabAt(mouse->position().toPoint());
            return watched == bar && mouse->button() == Qt::LeftButton && index >= 0
                   && index != bar->currentIndex();
        }
        case QEvent::Wheel:
            return watched == bar;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The bar moves on plain arrow keys, Home and End; the tab widget moves only with Ctrl
            // held. Backtab is listed because Shift+Tab arrives as a key of its own.
            if (watched == bar)
                return key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up
                       || key->key() == Qt::Key_Down || key->key() == Qt::Key_Home || key->key() == Qt::Key_End;
            return (key->modifiers() & Qt::ControlModifier)
                   && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
                       || key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown);
        }
        default:
            return false;
        }
    }

    QTabWidget *FTabs;
    std::function<bool()> FAllow;
};

} // namespace

// ---------------------------------------------------------------- the tabs

QTabWidget *TDocumentTabs::Build(QWidget *page)
{
    FTabs = new QTabWidget(page);
    FTabs->setObjectName(QStringLiteral("PageControl"));
    FTabs->setTabsClosable(true);
    // The user can drag tabs, so an index is no lasting name for a document. Code that holds a
    // document asks indexOf again each time it needs its tab.
    FTabs->setMovable(true);
    FTabs->setDocumentMode(true);
    return FTabs;
}

// Runs after Build, which makes FTabs. Once the signals are connected, a document becoming current
// reaches ActiveTabChanged and through it FControllers, so the controllers must be set before the
// first document is added.
void TDocumentTabs::BindTabs()
{
    new TDocumentTabGuard(FTabs, [this] { return TabChanging(); });
    connect(FTabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        // The close button asks about the document it sits on.
        FTabs->setCurrentIndex(index);
        // QueryCloseTab takes no document, hence the switch to the clicked tab first. The document
        // is fetched before the question and closed by pointer; CloseDocumentTab then looks up its
        // index afresh.
        if (auto *document = ActiveDocument(); document && FControllers.Opening->QueryCloseTab())
            CloseDocumentTab(document);
    });
    connect(FTabs, &QTabWidget::currentChanged, this, &TDocumentTabs::ActiveTabChanged);
}

// Tells whether the active tab may change: yes when there is no macro feature or none is being
// recorded, otherwise only when the user agrees to stop the recording. The tab guard and
// SelectNeighbourTab both ask it.
bool TDocumentTabs::TabChanging()
{
    const IQxMacroRecording *macros = FServices.Features->Find<IQxMacroRecording>();
    return !(macros && macros->Recording()) || ConfirmStopMacroRecording(FServices.Features);
}

void TDocumentTabs::SelectNeighbourTab(int step)
{
    // Asks TabChanging itself, since the guard sees only user events and not setCurrentIndex.
    // Adding `count` keeps the remainder from going negative: from tab 0 of 3 with step -1 it is
    // (0 - 1 + 3) % 3 = 2, the last tab. That holds for steps back of up to `count` tabs.
    const int count = FTabs->count();
    if (count > 1 && TabChanging())
        FTabs->setCurrentIndex((FTabs->currentIndex() + step + count) % count);
}

TDocumentTab *TDocumentTabs::ActiveDocument() const
{
    // Null when there are no tabs, as qobject_cast passes a null widget through, and also when the
    // current page is not a document. Callers have to test for it.
    return qobject_cast<TDocumentTab *>(FTabs->currentWidget());
}

QList<TDocumentTab *> TDocumentTabs::Documents() const
{
    // Lists the documents in tab order, which changes when the user drags a tab.
    QList<TDocumentTab *> documents;
    for (int i = 0; i < FTabs->count(); ++i)
        if (auto *document = qobject_cast<TDocumentTab *>(FTabs->widget(i)))
            documents.append(document);
    return documents;
}

QList<QWidget *> TDocumentTabs::DocumentEditors() const
{
    QList<QWidget *> editors;
    for (TDocumentTab *document : Documents())
        editors << document->Editor();
    return editors;
}

TQxHexView *TDocumentTabs::ActiveHex() const
{
    TDocumentTab *document = ActiveDocument();
    // Null both without a document and for a document that has no hex view, so a caller cannot
    // tell these two cases apart by the result.
    return document ? document->Hex() : nullptr;
}

bool TDocumentTabs::DocumentsShown() const
{
    return EditorPageShown() && FTabs->count() > 0;
}

void TDocumentTabs::ShowDocumentsPage()
{
    FWidgets.MainPages->setCurrentWidget(FWidgets.EditorPage);
}

void TDocumentTabs::SelectDocumentTab(int index)
{
    FTabs->setCurrentIndex(index);
}

QWidget *TDocumentTabs::DocumentParent()
{
    return FTabs;
}

void TDocumentTabs::ShowTabName(TDocumentTab *document, const QString &fileName)
{
    // The caption is the document's own, while the tooltip takes the name passed in; ShowFileName
    // by contrast leaves the tab's text as it is and also writes status panel 4.
    const int tab = FTabs->indexOf(document);
    FTabs->setTabText(tab, document->Caption());
    FTabs->setTabToolTip(tab, fileName);
}

void TDocumentTabs::ShowFileName(TDocumentTab *document, const QString &fileName)
{
    FTabs->setTabToolTip(FTabs->indexOf(document), fileName);
    SetStatusPanel(4, fileName);
}

void TDocumentTabs::ShowLineEnds(TDocumentTab *document, platform::TLineBreak lineBreak)
{
    // Also records the style in FShownLineBreak, which stops UpdateSaveCommands from calling this
    // again until the document's line break changes.
    ShowConversionItems(lineBreak);
    SetStatusPanel(0, StatusLabel(document));
}

int TDocumentTabs::ShowNewFile(TNewFile &dialog)
{
    // ShowNewFile from the services, when set, stands in for the modal loop, and its result is
    // used just as the one from exec.
    return FServices.ShowNewFile ? FServices.ShowNewFile(dialog) : dialog.exec();
}

bool TDocumentTabs::ColumnMode() const
{
    // Column mode is one state for the whole window, held as the command's check mark. Each editor
    // gets a copy when it is made and again when its tab becomes active.
    return FWidgets.ColumnModeCommand->isChecked();
}

int TDocumentTabs::SidePage() const
{
    return FWidgets.SidePages->currentIndex();
}

bool TDocumentTabs::EditorPageShown() const
{
    return FWidgets.MainPages->currentWidget() == FWidgets.EditorPage;
}

void TDocumentTabs::SetStatusPanel(int index, const QString &text)
{
    FWidgets.Status->SetPanel(index, text);
}

QString TDocumentTabs::Text(const QString &section, const QString &key, const QString &def) const
{
    return FServices.Main->Text(section, key, def);
}

TDocumentTabs::TDocumentTabs(TServices services) : FServices(std::move(services))
{
}

TQxMemo *TDocumentTabs::ActiveMemo() const
{
    TDocumentTab *document = ActiveDocument();
    return document ? document->Memo() : nullptr;
}

int TDocumentTabs::FindDocumentTab(const QString &fileName) const
{
    // Gives the first match in tab order, or -1. The names are compared exactly, case included, so
    // the caller must pass the name in the form the document holds; documents without a memo are
    // skipped.
    for (int i = 0; i < FTabs->count(); ++i)
        if (auto *document = qobject_cast<TDocumentTab *>(FTabs->widget(i)))
            if (document->Memo() && document->Memo()->Core().FileState().FileName == fileName)
                return i;
    return -1;
}

void TDocumentTabs::SetUpEditor(TQxMemo &memo)
{
    // Prepares an editor before its document gets a name or a tab. The handlers set here look up
    // the syntax, the menu and the controllers when they run, so later changes to those need no
    // second set-up.
    auto &core = memo.Core();
    core.SetMacroFolder(FServices.Main->DataFolderPath() + QStringLiteral("/Data/Macros/"));
    core.UndoList().SetLimit(256);
    core.EditOptions().ReadOnly = false;
    core.Look().Style().ThemeLight = clWhite;
    core.Look().Style().ThemeDark = clGradientInactiveCaption;
    FServices.AppliedSettings->ApplyMemoTheme(memo);
    // Set after the theme is applied, so this colour stands whatever the theme put there.
    core.Look().Style().FaceColor = clBtnFace;
    TQxCompletion &completion = core.Completion();
    TQxMemo *editor = &memo;
    // The completion lists of the document's syntax.
    auto lists = [editor](bool tags) -> TMenuList * {
        // Looked up on each call, because choosing another syntax replaces the styles and may
        // leave none. A null result makes the completion handlers add nothing.
        if (!editor->Core().Document().Syntax().Styles)
            return nullptr;
        return tags ? &editor->Core().Document().Syntax().Styles->TagCompleteLists
                    : &editor->Core().Document().Syntax().Styles->AutoCompleteLists;
    };
    // Adds the items of the list named like `token`. Whether "DIV" finds a list called "div"
    // depends on the syntax: it does unless the syntax is case sensitive. GetItemCaption also
    // fills in the item's image index.
    auto fill = [editor, lists](bool tags, const QString &token, TCompletionItems &list) {
        TMenuList *menus = lists(tags);
        if (!menus)
            return;
        const Qt::CaseSensitivity cs = editor->Core().Document().Syntax().CaseSensitive
                                           ? Qt::CaseSensitive
                                           : Qt::CaseInsensitive;
        for (int l = 0; l < menus->GetCount(); ++l) {
            if (menus->GetListName(l).compare(token, cs) != 0)
                continue;
            const int count = menus->ItemCountOf(token);
            for (int i = 0; i < count; ++i) {
                TCompletionItem item;
                item.Caption = menus->GetItemCaption(l, i, item.ImageIndex);
                list.append(item);
            }
        }
    };
    // `entry` comes in as the caption picked from the list and leaves as the text to insert.
    // Without styles, a matching list or a matching caption it stays as it was.
    auto insert = [editor, lists](bool tags, const QString &token, QString &entry) {
        TMenuList *menus = lists(tags);
        if (!menus)
            return;
        const int l = menus->IndexOfList(token, editor->Core().Document().Syntax().CaseSensitive);
        if (l < 0)
            return;
        const int count = menus->ItemCountOf(token);
        // The caption is kept apart because `entry` is overwritten inside the loop; comparing with
        // `entry` itself would look for the inserted text from then on. When captions repeat, the
        // last one wins.
        const QString typed = entry;
        for (int i = 0; i < count; ++i) {
            int image = 0;
            if (menus->GetItemCaption(l, i, image) == typed)
                entry = menus->GetItemText(l, i);
        }
    };
    completion.OnGetAutoCompletionList = [fill](const QString &token, TCompletionItems &list) {
        fill(false, token, list);
    };
    // `completion` is captured by reference: it belongs to the same editor core that keeps this
    // handler. Its Token is read at insertion time and so names the list that was being shown.
    completion.OnInsertAutoCompletionEntry = [insert, &completion](QString &entry) {
        insert(false, completion.Token, entry);
    };
    completion.OnGetTagCompletionList = [fill](const QString &token, TCompletionItems &list) {
        fill(true, token, list);
    };
    completion.OnInsertTagCompletionEntry = [insert, &completion](QString &entry) {
        insert(true, completion.Token, entry);
    };
    // Offers the names of the tag lists themselves. Names starting with "/" stand for closing tags
    // and are left to the stop-tag handler below.
    completion.OnGetTagkeyCompletionList = [lists](const QString &, TCompletionItems &list) {
        if (TMenuList *menus = lists(true))
            for (int l = 0; l < menus->GetCount(); ++l) {
                const QString name = menus->GetListName(l);
                if (!name.isEmpty() && !name.startsWith(QLatin1Char('/')))
                    list.append(TCompletionItem{name, 7});
            }
    };
    // The counterpart for closing tags: only names with a leading "/" count, and the slash is
    // replaced by a bracket at the end. A list named "/div" is offered as "div>".
    completion.OnGetStopTagCompletionList = [lists](const QString &, TCompletionItems &list) {
        if (TMenuList *menus = lists(true))
            for (int l = 0; l < menus->GetCount(); ++l) {
                const QString name = menus->GetListName(l);
                if (name.startsWith(QLatin1Char('/')))
                    list.append(TCompletionItem{name.mid(1) + QLatin1Char('>'), 7});
            }
    };
    memo.AutoCompletion = true;
    // The controller is read at the click, so an editor can be set up before or after
    // SetControllers as long as it is not clicked before.
    core.Events().OnURLClick = [this](TQxMemoCore *, const QString &url) {
        FControllers.Browsing->OpenClickedUrl(url);
    };
    new TClipDropFilter(&memo, FServices.Features->Find<IQxClipLibrary>());
    // The editor's pop-up menu; its commands follow their actions.
    memo.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&memo, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint &pos) {
        if (QMenu *menu = FWidgets.EditorMenu)
            menu->popup(editor->mapToGlobal(pos));
    });
    // Both events refresh the display of the active document, not of the one that raised them. A
    // caption that changes in a background tab is brought up to date by UpdateSaveCommands.
    core.Events().OnChange = [this](TQxMemoCore *) { DocumentChanged(); };
    core.Events().OnStatusChange = [this](TQxMemoCore *) { DocumentChanged(); };
}

void TDocumentTabs::InsertDocumentTab(TDocumentTab *document, const QString &caption)
{
    // The document must be fully prepared by now: making its tab current runs ActiveTabChanged,
    // which reads its syntax name, line break and encoding. `caption` is used only while the
    // document has no file name.
    FWidgets.MainPages->setCurrentWidget(FWidgets.EditorPage);
    const int index = FTabs->addTab(document, document->FileName().isEmpty() ? caption : document->Caption());
    FTabs->setTabToolTip(index, document->FileName());
    FTabs->setCurrentIndex(index);
}

void TDocumentTabs::CloseDocumentTab(TDocumentTab *document)
{
    // A document that is no longer in the tabs is left alone, so a second call before its deletion
    // does nothing.
    const int index = FTabs->indexOf(document);
    if (index < 0)
        return;
    FTabs->removeTab(index);
    // removeTab takes the page out without deleting it, so it has to be disposed of here.
    // deleteLater puts that off until control is back in the event loop, which lets a handler
    // still running in the document's editor finish first.
    document->hide();
    document->deleteLater();
    // With no document left, ActiveTabChanged empties the status panels that named it.
    if (FTabs->count() == 0)
        ActiveTabChanged();
}

TDocumentTab *TDocumentTabs::NewDocument(const QString &name, platform::TTextEncoding encoding, bool writeBom)
{
    // The order is fixed: encoding, options, name, syntax and line break are set first, then the
    // tab is inserted, which shows them. Moving InsertDocumentTab up would let ActiveTabChanged
    // display a document that is only half set up.
    FWidgets.MainPages->setCurrentWidget(FWidgets.EditorPage);
    auto *document = new TDocumentTab(FTabs);
    TQxMemo &memo = *document->Memo();
    SetUpEditor(memo);
    memo.Core().Document().SetEncoding(encoding);
    memo.Core().Document().File().Format.Bom = writeBom;
    qx::ApplyEditorOptions(memo, *FServices.Main->Settings());
    // The stored name of a new document starts with "*": for "New.html" it is "*New.html". The
    // syntax is chosen from `name` without the star.
    memo.Core().Document().File().FileName = QLatin1Char('*') + name;
    memo.Core().EditView().Selection().ColumnMode = ColumnMode();
    QString label;
    // Fills `label` for the status bar and stores the syntax name that ActiveTabChanged later
    // looks for in the syntax menu.
    ChooseSyntax(LowerExtension(name), memo, label, false);
    TEditorOptions options;
    options.Load(*FServices.Main->Settings());
    if (options.WordWrap)
        memo.Core().EditView().WrapRows().SetWordWrap(true);
    // Nothing gives it a line break: it takes this system's, which its save writes.
    memo.Core().Document().File().Format.LineBreak = platform::PlatformLineBreak();
    InsertDocumentTab(document, QLatin1Char('*') + QFileInfo(name).fileName());
    // Inserting the tab has already filled these panels through ActiveTabChanged. Written
    // afterwards, these texts are the ones that stay: panel 4 shows the name without the star.
    SetStatusPanel(4, name);
    SetStatusPanel(0, label + QLatin1Char(' ') + LineEndName(platform::PlatformLineBreak()));
    ShowEncodingStatus();
    ShowConversionItems(platform::PlatformLineBreak());
    // The tab change normally moves the focus already; this covers an editor that is visible but
    // did not get it. A hidden editor is not given the focus.
    if (!memo.hasFocus() && memo.isVisible())
        memo.setFocus();
    return document;
}

void TDocumentTabs::SetSyntaxButton(const QString &caption, bool enabled)
{
    FWidgets.SyntaxButton->setText(caption);
    FWidgets.SyntaxButton->setEnabled(enabled);
    // A disabled button loses its menu as well. The button does not own the menu, so taking it off
    // does not delete it and it can be put back later.
    FWidgets.SyntaxButton->setMenu(enabled ? FWidgets.SyntaxMenu : nullptr);
}

void TDocumentTabs::CheckSyntaxItem(const QString &caption)
{
    // Only marks the item: setChecked does not raise `triggered`, so SyntaxMenuItemClick does not
    // run and the syntax is not loaded again. The button takes the item's own spelling. Without a
    // match, both the button and the check marks stay as they were.
    for (QAction *item : FWidgets.SyntaxMenu->actions()) {
        if (SameCaption(item->text(), caption)) {
            FWidgets.SyntaxButton->setText(item->text());
            item->setChecked(true);
            return;
        }
    }
}

// Picks the syntax for an extension and yields two texts: the document's SyntaxName, by which the
// menu item is found, and `label`, which callers show in the status bar. `extension` includes its
// dot. A syntax file that fails to load is reported, but the names and the button are still set.
void TDocumentTabs::ChooseSyntax(const QString &extension, TQxMemo &memo, QString &label, bool oem)
{
    auto &core = memo.Core();
    const TSyntaxChoice choice = ChooseSyntaxForExt(*FServices.Syntax, memo, *FServices.Main->Settings(), FServices.Main->DataFolderPath(), extension, oem);
    if (choice.LoadFailed)
        FServices.Main->MsgBox(QString(), Text(sMessages, QStringLiteral("013"), QStringLiteral("Could not open the syntax definition file!")), mbOK);
    switch (choice.Kind) {
    case TSyntaxKind::Ascii:
        label = Text(sTemplates, QStringLiteral("0002"), QString());
        // An ASCII document gets a disabled button without a menu, so no syntax can be picked for
        // it there.
        SetSyntaxButton(label, false);
        core.Document().Syntax().SyntaxName = label;
        return;
    case TSyntaxKind::SynFile:
        label = Text(sTemplates, QStringLiteral("0003"), QString());
        core.Document().Syntax().SyntaxName = label;
        SetSyntaxButton(FWidgets.SyntaxButton->text(), true);
        CheckSyntaxItem(label);
        return;
    default:
        break;
    }
    // Keeps the button's present text while enabling it; CheckSyntaxItem replaces the text if the
    // menu has an item of that name.
    SetSyntaxButton(FWidgets.SyntaxButton->text(), true);
    core.Document().Syntax().SyntaxName = choice.SyntaxName.isEmpty()
                                              ? Text(sTemplates, QStringLiteral("0001"), QString())
                                              : choice.SyntaxName;
    CheckSyntaxItem(core.Document().Syntax().SyntaxName);
    // The label comes from the settings' entry for the extension, not from the choice above, so it
    // can differ from SyntaxName. Without an extension or an entry it is the template text 0001.
    label = SyntaxOfExtension(*FServices.Main->Settings(), extension);
    if (extension.isEmpty() || label.isEmpty())
        label = Text(sTemplates, QStringLiteral("0001"), QString());
}

// Folds four separate list sections into the single syntax list. Each section is erased once read,
// so a later call finds none, returns at the empty check and leaves the list as it is.
// BuildSyntaxMenu and BuildNewMenu call it before loading the list, so both see the merged names.
void TDocumentTabs::MergeSyntaxLists()
{
    TSettingsIni &ini = *FServices.Main->Settings();
    QStringList names;
    for (const char *section : {"Syntaxlist Programming", "Syntaxlist www", "Syntaxlist Script", "Syntaxlist Other"}) {
        const QString name = QString::fromLatin1(section);
        if (!ini.SectionExists(name))
            continue;
        QString list = ini.ReadString(name, QStringLiteral("List"), QString());
        const int count = ini.ReadInteger(name, QStringLiteral("Count"), 0);
        for (int i = 0; i < count && !list.isEmpty(); ++i) {
            // Cuts one name off the front at each turn. "C++|Pascal" with a count of 2 gives "C++"
            // with "Pascal" left, then finds no bar, takes "Pascal" whole and empties the list.
            // The loop ends at the count or at the end of the text, whichever comes first.
            const int bar = list.indexOf(QLatin1Char('|'));
            names.append(bar < 0 ? list : list.left(bar));
            list = bar < 0 ? QString() : list.mid(bar + 1);
        }
        ini.EraseSection(name);
    }
    if (names.isEmpty())
        return;
    // Sorted without regard to case, so "css" comes before "HTML"; a plain comparison would put
    // every capital first.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    TSyntaxListSettings merged;
    merged.SetNames(names);
    merged.Save(ini);
}

void TDocumentTabs::AddSyntaxMenuItems(QString list, int count)
{
    // The group is reused so that items from separate calls exclude each other: checking one
    // clears the other, whichever call added it. BuildSyntaxMenu relies on this, as it fills the
    // menu in two calls.
    auto *group = FWidgets.SyntaxMenu->findChild<QActionGroup *>();
    if (!group)
        group = new QActionGroup(FWidgets.SyntaxMenu);
    for (int i = 0; i < count && !list.isEmpty(); ++i) {
        // `list` has the same bar-separated form as in MergeSyntaxLists and is used up here, which
        // is why it is passed by value.
        const int bar = list.indexOf(QLatin1Char('|'));
        const QString caption = bar < 0 ? list : list.left(bar);
        list = bar < 0 ? QString() : list.mid(bar + 1);
        QAction *item = FWidgets.SyntaxMenu->addAction(caption);
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { SyntaxMenuItemClick(item); });
    }
}

void TDocumentTabs::BuildSyntaxMenu()
{
    // Remembered before the rebuild, because the items go and triggering one later changes the
    // button's text.
    const QString current = FWidgets.SyntaxButton->text();
    FWidgets.SyntaxMenu->clear();
    // Clearing the menu removes its actions but not the group, which is a child object. It is
    // deleted so that AddSyntaxMenuItems starts a fresh one for the new items.
    qDeleteAll(FWidgets.SyntaxMenu->findChildren<QActionGroup *>());
    MergeSyntaxLists();
    // The two fixed entries, plain text and syntax file, are joined with a bar to pass through the
    // same splitting as the stored list, hence the count of 2.
    AddSyntaxMenuItems(Text(sTemplates, QStringLiteral("0001"), QString()) + QLatin1Char('|')
                           + Text(sTemplates, QStringLiteral("0003"), QString()),
                       2);
    TSyntaxListSettings syntaxes;
    syntaxes.Load(*FServices.Main->Settings());
    AddSyntaxMenuItems(syntaxes.List, syntaxes.Count);
    for (QAction *item : FWidgets.SyntaxMenu->actions()) {
        if (SameCaption(item->text(), current)) {
            // trigger runs SyntaxMenuItemClick, so the active document gets its syntax applied
            // again, with the settings as they are now; checking the item alone would not do that.
            // The return keeps the fallback text below from replacing the caption.
            item->trigger();
            return;
        }
    }
    FWidgets.SyntaxButton->setText(Text(QStringLiteral("Misc"), QStringLiteral("024"), QString()));
}

void TDocumentTabs::SyntaxMenuItemClick(QAction *item)
{
    // Without a text document nothing happens beyond the item's own check mark.
    TQxMemo *memo = ActiveMemo();
    if (!memo)
        return;
    TSettingsIni &ini = *FServices.Main->Settings();
    // The old styles are dropped before any branch. The plain-text branch loads no new ones, and a
    // failed load leaves none of the former syntax behind.
    memo->Core().SetStyles(nullptr);
    const QString caption = item->text();
    const QString plain = Text(sTemplates, QStringLiteral("0001"), QString());
    const QString synFile = Text(sTemplates, QStringLiteral("0003"), QString());
    FWidgets.SyntaxButton->setText(caption);
    item->setChecked(true);
    memo->Core().Document().Syntax().SyntaxName = caption;
    // The captions are compared as they stand, which works because the menu's first two items were
    // made from these same two texts. A change in how either is read must be made in
    // BuildSyntaxMenu too.
    if (caption == plain) {
        memo->Core().SetUrlAware(true);
        ApplyTextColors(*memo, ini, IsOemDocument(*memo, false));
    } else if (caption == synFile) {
        FServices.Syntax->ApplySynFileStyles(memo->Core());
        ApplySyntaxColors(QStringLiteral("SynFile"), *memo, ini);
        SetSyntaxButton(caption, true);
    } else {
        QString error;
        // A failed load is reported, but the colours are still applied and the steps after it
        // still run, so the document keeps the chosen name.
        if (!LoadSyntaxByName(*FServices.Syntax, *memo, ini, FServices.Main->DataFolderPath(), caption, &error))
            FServices.Main->MsgBox(QString(), Text(sMessages, QStringLiteral("013"), QStringLiteral("Could not open the syntax definition file!")), mbOK);
        ApplySyntaxColors(caption, *memo, ini);
    }
    // The old syntax's fold data goes; the new one's is built as lines are
    // scanned (for painting), not by a scan of the whole text here.
    if (caption != plain && memo->Core().Lines()->Count() > 0) {
        // The last line's index is the count less one; the test above keeps an empty text from
        // asking for the range 0 to -1.
        memo->Core().Folding().ClearFoldData(0, memo->Core().Lines()->Count() - 1);
        memo->Core().Folding().FoldScanner().InvalidateStylesFrom(0);
    }
    memo->Core().EditView().Selection().CaretTracking = true;
    memo->Core().LinesChanged(true);
    memo->viewport()->update();
    // Run last, as it looks up the menu item by the SyntaxName set above and refreshes the button,
    // the status panels and the focus.
    ActiveTabChanged();
}

void TDocumentTabs::MergeShippedSyntaxSettings()
{
    // Settings files from before the syntax list: the shipped extensions,
    // syntax list and syntax files come in once, nothing is overwritten.
    TSettingsIni &ini = *FServices.Main->Settings();
    const QString fileExt = QString::fromLatin1(keys::fileExt::Section);
    // This test makes it happen once: the extensions written below create the section, so the next
    // start returns here. Settings that already have the section are left untouched, even if some
    // shipped extension is absent from them.
    if (ini.SectionExists(fileExt))
        return;
    const QString shipped = platform::ShippedDataFolder();
    if (shipped.isEmpty())
        return;
    const TSettingsIni defaults(SettingsFilePath(shipped));
    const QStringList extensions = defaults.ReadSection(fileExt);
    QStringList syntaxes;
    // Copies each extension's syntax and collects the names without repeats. If ".htm" and ".html"
    // both name the same syntax, its section is copied once below.
    for (const QString &extension : extensions) {
        const QString name = SyntaxOfExtension(defaults, extension);
        ini.WriteString(fileExt, extension, name);
        if (!syntaxes.contains(name))
            syntaxes.append(name);
    }
    // The shipped list is copied as its text stands.
    if (!ini.SectionExists(QString::fromLatin1(keys::syntaxList::Section)))
        for (const TSettingKey key : {keys::syntaxList::List, keys::syntaxList::Count})
            ini.WriteString(key.SectionText(), key.NameText(),
                            defaults.ReadString(key.SectionText(), key.NameText(), QString()));
    // Works key by key: a section the user already has keeps its values and gains only the keys it
    // lacks.
    for (const QString &name : syntaxes)
        for (const QString &key : defaults.ReadSection(name))
            if (!ini.ValueExists(name, key))
                ini.WriteString(name, key, defaults.ReadString(name, key, QString()));
}

QString TDocumentTabs::LineEndName(platform::TLineBreak lineBreak) const
{
    // CrLf leaves the switch for the return at the end, which also serves any other value. Without
    // a default label, a compiler can warn when a new line break is not handled here.
    switch (lineBreak) {
    case platform::TLineBreak::Lf: return Text(sMessages, QStringLiteral("026"), QStringLiteral("(Unix)"));
    case platform::TLineBreak::Cr: return Text(sMessages, QStringLiteral("027"), QStringLiteral("(Macintosh)"));
    case platform::TLineBreak::CrLf: break;
    }
    return Text(sMessages, QStringLiteral("025"), QStringLiteral("(Windows)"));
}

void TDocumentTabs::ShowConversionItems(platform::TLineBreak lineBreak)
{
    // The item of the document's own style is off, the other two on.
    FShownLineBreak = lineBreak;
    // The actions are found by object name in the window, and a name that is not there is skipped.
    // For Lf, "ConvertToUnix" goes off and the Windows and Mac items go on.
    for (const auto &[name, itemBreak] : kLineEndItems)
        if (auto *item = FServices.Window->findChild<QAction *>(QString::fromLatin1(name)))
            item->setEnabled(itemBreak != lineBreak);
}

QString TDocumentTabs::StatusLabel(TDocumentTab *document) const
{
    // A document without a memo gets a fixed text and no line-end name, as it has no line breaks
    // to report.
    TQxMemo *memo = document->Memo();
    if (!memo)
        return Text(sTemplates, QStringLiteral("0005"), QString());
    // The label follows the file's extension, not the syntax picked from the menu. OEM is tested
    // first, then ".syx", then the settings, and the plain-text label fills in when nothing is
    // found. With the default line-end text, an extension set to "HTML" in a CrLf file gives "HTML
    // (Windows)".
    const QString extension = LowerExtension(memo->Core().FileState().FileName);
    QString label;
    if (memo->Core().EditOptions().Oem || IsOemExtension(extension))
        label = Text(sTemplates, QStringLiteral("0002"), QString());
    else if (extension == QLatin1String(".syx"))
        label = Text(sTemplates, QStringLiteral("0003"), QString());
    else
        label = extension.isEmpty() ? QString() : SyntaxOfExtension(*FServices.Main->Settings(), extension);
    if (label.isEmpty())
        label = Text(sTemplates, QStringLiteral("0001"), QString());
    return label + QLatin1Char(' ') + LineEndName(memo->Core().FileState().Format.LineBreak);
}

void TDocumentTabs::ActiveTabChanged()
{
    // Tab changes can arrive before the settings are loaded; the labels below are read from them,
    // so nothing is shown until then.
    if (!FServices.Main->Settings())
        return;
    TDocumentTab *document = ActiveDocument();
    if (!document) {
        SetStatusPanel(0, QString());
        SetStatusPanel(1, QString());
        SetStatusPanel(4, QString());
        ShowEncodingStatus();
        return;
    }
    // Comes before the panels are filled, so that they show the document as it stands after the
    // check.
    FControllers.FileWatch->CheckFileChanged();
    // A hex view has no syntax or line ends to choose, so the button only shows its label,
    // disabled, and the text editor's part below is skipped.
    if (TQxHexView *hex = document->Hex()) {
        const QString label = StatusLabel(document);
        SetStatusPanel(0, label);
        SetStatusPanel(4, hex->FileName);
        ShowEncodingStatus();
        SetSyntaxButton(label, false);
        DocumentChanged();
        hex->setFocus();
        return;
    }
    TQxMemo *memo = document->Memo();
    bool found = false;
    for (QAction *item : FWidgets.SyntaxMenu->actions()) {
        if (item->text() == memo->Core().Document().Syntax().SyntaxName) {
            item->setChecked(true);
            SetSyntaxButton(memo->Core().Document().Syntax().SyntaxName, true);
            found = true;
            break;
        }
    }
    // A syntax name without a menu item, such as the ASCII label set by ChooseSyntax, is shown on
    // a disabled button. An empty name gives the general caption instead.
    if (!found)
        SetSyntaxButton(memo->Core().Document().Syntax().SyntaxName.isEmpty()
                            ? Text(QStringLiteral("Misc"), QStringLiteral("024"), QString())
                            : memo->Core().Document().Syntax().SyntaxName,
                        false);
    // Column mode may have been switched while another tab was active, so the editor takes over
    // the window's present state here.
    memo->Core().EditView().Selection().ColumnMode = ColumnMode();
    SetStatusPanel(0, StatusLabel(document));
    ShowConversionItems(memo->Core().FileState().Format.LineBreak);
    SetStatusPanel(4, memo->Core().FileState().FileName);
    ShowEncodingStatus();
    DocumentChanged();
    memo->setFocus();
}

void TDocumentTabs::ShowEncodingStatus()
{
    TQxMemo *memo = ActiveMemo();
    if (!memo) {
        SetStatusPanel(3, QString());
        return;
    }
    // Without an encoding nothing is named and no item checked.
    if (memo->Core().FileState().EncodingUnknown)
        return;
    SetStatusPanel(3, EncodingStatusName(memo->Core().FileState().Format));
    // The encoding item of the same pairing is checked (an ANSI document
    // checks "Ansi" whatever its mark flag).
    static const char *const items[] = {"mEncodingAnsi",          "mEncodingUTF8",    "mEncodingUTF8NoBOM",
                                        "mEncodingUTF16",         "mEncodingUTF16NoBOM", "mEncodingUTF16Big",
                                        "mEncodingUTF16BigNoBOM"};
    // The array's order must be the one IndexOfEncoding counts in, and its result is used without
    // a range check. A new encoding therefore needs an entry here at the right place as well as
    // one in kEncodingItems.
    const int index = IndexOfEncoding(memo->Core().FileState().Format.Encoding,
                                      memo->Core().FileState().Format.Bom);
    // setChecked does not raise `triggered`, so showing the encoding does not set it on the
    // document again.
    if (auto *item = FServices.Window->findChild<QAction *>(QString::fromLatin1(items[index])))
        item->setChecked(true);
}

void TDocumentTabs::DocumentChanged()
{
    TDocumentTab *document = ActiveDocument();
    SetStatusPanel(1, document && document->Modified() ? QStringLiteral("Modified") : QString());
    // indexOf gives -1 for a null document, so Caption is not reached without one. The text is
    // compared first because this runs on every edit, and setting a tab's text makes the bar lay
    // itself out again.
    if (const int tab = FTabs->indexOf(document); tab >= 0 && FTabs->tabText(tab) != document->Caption())
        FTabs->setTabText(tab, document->Caption());
    TQxMemo *memo = document ? document->Memo() : nullptr;
    TQxHexView *hex = document ? document->Hex() : nullptr;
    // The two editors report opposite flags: a memo says Overwrite, a hex view says InsertMode.
    // With neither, the panel is emptied rather than showing "Insert".
    const bool overwrite = memo ? memo->Core().EditOptions().Overwrite : hex && !hex->InsertMode();
    SetStatusPanel(2, !memo && !hex ? QString() : overwrite ? QStringLiteral("Overwrite") : QStringLiteral("Insert"));
}

void TDocumentTabs::RebuildRecentMenu()
{
    if (!FWidgets.RecentMenu)
        return;
    FWidgets.RecentMenu->clear();
    for (const QString &file : FControllers.Documents->RecentFiles().Files()) {
        // Each item carries its own copy of the file name, so it does not depend on the recent
        // list, which may have changed by the time it is clicked.
        QAction *item = FWidgets.RecentMenu->addAction(file);
        connect(item, &QAction::triggered, this, [this, file] { FControllers.Opening->OpenRecentFile(file); });
    }
    // An empty list disables the whole menu instead of letting it open with nothing in it.
    FWidgets.RecentMenu->setEnabled(!FControllers.Documents->RecentFiles().Files().isEmpty());
}

// ---------------------------------------------------------------- update handlers

void TDocumentTabs::UpdateSaveCommands()
{
    // Sets the save commands from the present state and can run again and again: the status panel
    // and the tab texts are compared first and written only when they differ.
    const bool page1 = EditorPageShown();
    const int count = FTabs->count();
    TDocumentTab *document = ActiveDocument();
    QAction *save = Command(cmd::Save);
    if (count == 0) {
        save->setEnabled(false);
        if (!FWidgets.Status->Panel(1).isEmpty())
            SetStatusPanel(1, QString());
    } else if (document) {
        // Save follows the active document's state whatever page is in front, while Save As, Save
        // As Template and Save All also need the editor page.
        save->setEnabled(document->Modified());
        const QString modified = document->Modified() ? QStringLiteral("Modified") : QString();
        if (FWidgets.Status->Panel(1) != modified)
            SetStatusPanel(1, modified);
    }
    for (const char *name : {cmd::SaveAs, cmd::SaveAsTemplate})
        Command(name)->setEnabled(page1 && count > 0);
    bool anyModified = false;
    // Goes through all documents even after a modified one is found, because the same loop
    // refreshes the captions of tabs that DocumentChanged does not reach.
    for (TDocumentTab *each : Documents()) {
        anyModified = anyModified || each->Modified();
        if (const int tab = FTabs->indexOf(each); FTabs->tabText(tab) != each->Caption())
            FTabs->setTabText(tab, each->Caption());
    }
    Command(cmd::SaveAll)->setEnabled(page1 && anyModified);
    TQxMemo *memo = document ? document->Memo() : nullptr;
    // Needs a text document on the editor page and no synchronized edit in progress. The two
    // Convert items below ask only for a text document.
    const bool html = page1 && count > 0 && memo && !memo->Core().SyncState().SyncEditActive;
    for (const char *name : {cmd::SaveAsHtml, cmd::SaveAsHtml2})
        Command(name)->setEnabled(html);
    for (const char *name : {"ConvertHtmlSyntax", "ConvertHtmlBW"})
        if (auto *item = FServices.Window->findChild<QAction *>(QString::fromLatin1(name)))
            item->setEnabled(memo != nullptr);
    // A command may set a document's line break after the tab showed it (a
    // new document given its source's): show the break the save writes.
    if (memo && FShownLineBreak != memo->Core().FileState().Format.LineBreak)
        ShowLineEnds(document, memo->Core().FileState().Format.LineBreak);
}

void TDocumentTabs::UpdateSaveEncrypted()
{
    TDocumentTab *document = ActiveDocument();
    // Encrypted saving is offered for text documents only; a hex document leaves the command
    // disabled.
    if (QAction *action = Command(cmd::SaveEncrypted))
        action->setEnabled(EditorPageShown() && document && document->Memo());
}

// ---------------------------------------------------------------- encodings

namespace {

// Ties a menu action to an encoding and its byte order mark. The same encoding appears twice where
// it can be written with or without the mark, so only the pair identifies an item.
struct TEncodingItem
{
    // The action's object name, by which it is found in the window; it has to match exactly, or
    // the item stays unbound.
    const char *Name;
    platform::TTextEncoding Encoding;
    bool Bom;
};
// The names and their order repeat those of the array in ShowEncodingStatus, so a change to one
// has to be made in the other.
const TEncodingItem kEncodingItems[] = {
    {"mEncodingAnsi", platform::TTextEncoding::Ansi, false},
    {"mEncodingUTF8", platform::TTextEncoding::Utf8, true},
    {"mEncodingUTF8NoBOM", platform::TTextEncoding::Utf8, false},
    {"mEncodingUTF16", platform::TTextEncoding::Utf16LE, true},
    {"mEncodingUTF16NoBOM", platform::TTextEncoding::Utf16LE, false},
    {"mEncodingUTF16Big", platform::TTextEncoding::Utf16BE, true},
    {"mEncodingUTF16BigNoBOM", platform::TTextEncoding::Utf16BE, false}};

// Ties a menu action to the number of the code page it reads with. One script can have several:
// ViewCPCyrillic is 1251, DosCyrillic 855 and MacCyrillic 10007.
struct TCodePageItem
{
    const char *Name;
    unsigned CodePage;
};
const TCodePageItem kCodePageItems[] = {
    {"ViewCPArabic", 1256}, {"ViewCPBaltic", 1257}, {"ViewCPCentral", 1250}, {"ViewCPChinese", 936},
    {"ViewCPChineseTrad", 950}, {"ViewCPCyrillic", 1251}, {"ViewCPGreek", 1253}, {"ViewCPHebrew", 1255},
    {"ViewCPJapaneseShift", 932}, {"ViewCPThai", 874}, {"ViewCPTurkish", 1254}, {"ViewCPVietnamese", 1258},
    {"ViewCPWestern", 1252},
    {"DosArabic", 864}, {"DosBaltic", 775}, {"DosCanadian", 863}, {"DosCyrillic", 855}, {"DosGreek", 737},
    {"DosHebrew", 862}, {"DosIcelandic", 861}, {"DosLatin2", 852}, {"DosModernGreek", 869}, {"DosLatin1", 850},
    {"DosNordic", 865}, {"DosPorto", 860}, {"DosRussian", 866}, {"DosTurkish", 857}, {"DosUS", 437},
    {"MacArabic", 10004}, {"MacCroatia", 10082}, {"MacCyrillic", 10007}, {"MacGreek1", 10006},
    {"MacHebrew", 10005}, {"MacIcelandic", 10079}, {"MacJapanese", 10001}, {"MacKorean", 10003},
    {"MacLatin2", 10029}, {"MacRoman", 10000}, {"MacRomania", 10010}, {"MacSimpleChinese", 10008},
    {"MacThai", 10021}, {"MacTraditionalChinese", 10002}, {"MacTurkish", 10091}, {"MacUkraine", 10017},
    {"ViewCPBalticISO", 28594}, {"ViewCPCentralISO", 28592}, {"ViewCPCyrillicISO", 28595},
    {"ViewCPCyrillicR", 20866}, {"ViewCPCyrillicU", 21866}, {"ViewCPChineseGB", 20936},
    {"ViewCPChineseHZ", 52936}, {"ViewCPGreekISO", 28597}, {"ViewCPJapaneseEUC", 51932},
    {"ViewCPLatin9", 28605}, {"ViewCPWesternISO", 28591}};

} // namespace

void TDocumentTabs::BindEncodingItems()
{
    // To be run once, after the window's actions exist: an action not found is skipped for good,
    // and a second run would connect the others twice, so that one click would act twice.
    for (const TEncodingItem &entry : kEncodingItems)
        if (auto *item = FServices.Window->findChild<QAction *>(QString::fromLatin1(entry.Name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, entry] {
                FControllers.Documents->SetDocumentEncoding(entry.Encoding, entry.Bom);
                // Called after the change so that the panel and the check mark show what the
                // document now holds, not merely what was clicked.
                ShowEncodingStatus();
            });
        }
    for (const TCodePageItem &entry : kCodePageItems)
        if (auto *item = FServices.Window->findChild<QAction *>(QString::fromLatin1(entry.Name))) {
            item->setEnabled(true);
            // Unlike the encoding items above, these go through ReloadWithCodePage, and only the
            // page number is kept.
            connect(item, &QAction::triggered, this, [this, page = entry.CodePage] { FControllers.Documents->ReloadWithCodePage(page); });
        }
    // A code page without a converter here is disabled when its menu first
    // opens (asking opens an ICU converter for each page, work a start need
    // not do); a page without one does nothing when run before that.
    if (auto *menu = FServices.Window->findChild<QMenu *>(QStringLiteral("ViewCodePage")))
        connect(menu, &QMenu::aboutToShow, this, &TDocumentTabs::EnableCodePageItems, Qt::SingleShotConnection);
    // These items are connected but not enabled here, since ShowConversionItems switches them
    // according to the document's line break.
    for (const auto &[name, lineBreak] : kLineEndItems)
        if (auto *item = FServices.Window->findChild<QAction *>(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, [this, to = lineBreak] { FControllers.Documents->ConvertLineEnds(to); });
}

void TDocumentTabs::EnableCodePageItems()
{
    // A code page without a converter here stays disabled: it is never guessed.
    for (const TCodePageItem &entry : kCodePageItems)
        if (auto *item = FServices.Window->findChild<QAction *>(QString::fromLatin1(entry.Name)))
            item->setEnabled(platform::TCodePage::IsAvailable(entry.CodePage));
}

void TDocumentTabs::BindDocumentCommands()
{
    // The controllers are read when an action is triggered, so binding may come before
    // SetControllers, but a click may not.
    BindEncodingItems();
    if (QAction *action = Command(cmd::SaveEncrypted))
        connect(action, &QAction::triggered, this, [this] { FControllers.Saving->FileSaveAsCryptClick(); });
}

// ---------------------------------------------------------------- the New pull-down

void TDocumentTabs::AddExtensionItems(QMenu *item, const QString &syntaxName)
{
    // The extensions are read while the menu is built, so later changes in the settings appear
    // only after the next build. Each item keeps its own copy of its extension.
    for (const QString &extension : SyntaxExtensions(*FServices.Main->Settings(), syntaxName)) {
        QAction *sub = item->addAction(extension);
        connect(sub, &QAction::triggered, this, [this, extension] { FControllers.Documents->NewFromExtension(extension); });
    }
}

void TDocumentTabs::BuildNewMenu(QMenu *menu)
{
    // Merging comes first, so that the list loaded further down already holds the names from the
    // separate sections.
    MergeSyntaxLists();
    menu->clear();
    const QString templates = QStringLiteral("Templates");
    QAction *heading = menu->addAction(Text(QStringLiteral("Menu"), QStringLiteral("0000"), QStringLiteral("New")));
    // The heading is an action that cannot be chosen; it only serves as the menu's title.
    heading->setEnabled(false);
    menu->addSeparator();
    // Adds a submenu for a built-in kind, its title looked up by `key` with `caption` as the
    // fallback. Syntax and language files have creators of their own with a set file name, such as
    // "New.syx"; other extensions share NewFromExtension, as the syntaxes below do.
    auto fixed = [&](const char *key, const char *caption, QStringList extensions) {
        QMenu *kind = menu->addMenu(Text(templates, QString::fromLatin1(key), QString::fromLatin1(caption)));
        for (const QString &extension : extensions) {
            QAction *sub = kind->addAction(extension);
            if (extension == QLatin1String(".syx"))
                connect(sub, &QAction::triggered, this, [this] { FControllers.Documents->NewSyntaxFile(QStringLiteral("New.syx")); });
            else if (extension == QLatin1String(".ini"))
                connect(sub, &QAction::triggered, this, [this] { FControllers.Documents->NewLanguageFile(QStringLiteral("New.ini")); });
            else
                connect(sub, &QAction::triggered, this, [this, extension] { FControllers.Documents->NewFromExtension(extension); });
        }
    };
    fixed("0001", "Text file", {QStringLiteral(".txt")});
    fixed("0002", "Ascii", {QStringLiteral(".nfo"), QStringLiteral(".diz")});
    fixed("0003", "Syntax file", {QStringLiteral(".syx")});
    fixed("0004", "Language file", {QStringLiteral(".ini")});
    menu->addSeparator();
    TSyntaxListSettings syntaxes;
    syntaxes.Load(*FServices.Main->Settings());
    // Each syntax in the list gets a submenu with its extensions; one without any extension in the
    // settings still appears, with an empty submenu.
    for (const QString &name : syntaxes.Names())
        AddExtensionItems(menu->addMenu(name), name);
}

} // namespace qx
