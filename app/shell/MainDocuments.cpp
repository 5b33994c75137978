// The main window's side of the documents: their tabs and editors, new
// documents, the syntax of a document, the status bar and the recent-files
// menu. Opening, saving and closing run on the document controllers.

#include "app/documents/DocumentFiles.h"
#include "app/api/WindowCommands.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/ExportController.h"
#include "app/documents/FileWatchController.h"
#include "app/documents/OpenController.h"
#include "app/documents/SaveRules.h"
#include "app/configure/EditorConfig.h"
#include "app/settings/SettingsSections.h"
#include "hexedit/HexView.h"
#include "app/shell/Main.h"
#include "app/shell/MainBrowser.h"
#include "editor/core/QxMemoCompletion.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace qx {

namespace {

// Colour value of the system's inactive caption gradient.
constexpr TColor clGradientInactiveCaption = 0xFF00001C;

// Menu captions compare without regard to case and "&" marks.
bool SameCaption(QString a, QString b)
{
    a.remove(QLatin1Char('&'));
    b.remove(QLatin1Char('&'));
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------- documents

TQxMemo *TMainForm::ActiveMemo() const
{
    TDocumentTab *document = ActiveDocument();
    return document ? document->Memo() : nullptr;
}

int TMainForm::FindDocumentTab(const QString &fileName) const
{
    for (int i = 0; i < PageControl->count(); ++i)
        if (auto *document = qobject_cast<TDocumentTab *>(PageControl->widget(i)))
            if (document->Memo() && document->Memo()->FileState().FileName == fileName)
                return i;
    return -1;
}

void TMainForm::SetUpMemo(TQxMemo &memo)
{
    memo.SetMacroFolder(FDataFolder + QStringLiteral("/Data/Macros/"));
    memo.SetUndoLimit(256);
    memo.SetReadOnly(false);
    memo.SetThemeLight(clWhite);
    memo.SetThemeDark(clGradientInactiveCaption);
    FAppliedSettings->ApplyMemoTheme(memo);
    memo.SetFaceColor(clBtnFace);
    TQxCompletion &completion = memo.Completion();
    TQxMemo *editor = &memo;
    // The completion lists of the document's syntax.
    auto lists = [editor](bool tags) -> TMenuList * {
        if (!editor->Syntax().Styles)
            return nullptr;
        return tags ? &editor->Syntax().Styles->TagCompleteLists : &editor->Syntax().Styles->AutoCompleteLists;
    };
    auto fill = [editor, lists](bool tags, const QString &token, TCompletionItems &list) {
        TMenuList *menus = lists(tags);
        if (!menus)
            return;
        const Qt::CaseSensitivity cs = editor->Syntax().CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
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
    auto insert = [editor, lists](bool tags, const QString &token, QString &entry) {
        TMenuList *menus = lists(tags);
        if (!menus)
            return;
        const int l = menus->IndexOfList(token, editor->Syntax().CaseSensitive);
        if (l < 0)
            return;
        const int count = menus->ItemCountOf(token);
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
    completion.OnInsertAutoCompletionEntry = [insert, &completion](QString &entry) {
        insert(false, completion.Token, entry);
    };
    completion.OnGetTagCompletionList = [fill](const QString &token, TCompletionItems &list) {
        fill(true, token, list);
    };
    completion.OnInsertTagCompletionEntry = [insert, &completion](QString &entry) {
        insert(true, completion.Token, entry);
    };
    completion.OnGetTagkeyCompletionList = [lists](const QString &, TCompletionItems &list) {
        if (TMenuList *menus = lists(true))
            for (int l = 0; l < menus->GetCount(); ++l) {
                const QString name = menus->GetListName(l);
                if (!name.isEmpty() && !name.startsWith(QLatin1Char('/')))
                    list.append(TCompletionItem{name, 7});
            }
    };
    completion.OnGetStopTagCompletionList = [lists](const QString &, TCompletionItems &list) {
        if (TMenuList *menus = lists(true))
            for (int l = 0; l < menus->GetCount(); ++l) {
                const QString name = menus->GetListName(l);
                if (name.startsWith(QLatin1Char('/')))
                    list.append(TCompletionItem{name.mid(1) + QLatin1Char('>'), 7});
            }
    };
    memo.AutoCompletion = true;
    memo.SetOnURLClick([this](TQxMemoCore *, const QString &url) { FBrowsing->OpenClickedUrl(url); });
    new TClipDropFilter(&memo, FServices.Find<IQxClipLibrary>());
    // The editor's pop-up menu; its commands follow their actions.
    memo.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&memo, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint &pos) {
        if (QMenu *menu = Menu(QStringLiteral("PopupMenu")))
            menu->popup(editor->mapToGlobal(pos));
    });
    memo.SetOnChange([this](TQxMemoCore *) { UpdateDocumentPanels(); });
    memo.SetOnStatusChange([this](TQxMemoCore *) { UpdateDocumentPanels(); });
}

void TMainForm::InsertDocumentTab(TDocumentTab *document, const QString &caption)
{
    ElMainPageControl->setCurrentWidget(ElTabEditor);
    const int index = PageControl->addTab(document, document->FileName().isEmpty() ? caption : document->Caption());
    PageControl->setTabToolTip(index, document->FileName());
    PageControl->setCurrentIndex(index);
}

void TMainForm::CloseDocumentTab(TDocumentTab *document)
{
    const int index = PageControl->indexOf(document);
    if (index < 0)
        return;
    PageControl->removeTab(index);
    document->hide();
    document->deleteLater();
    if (PageControl->count() == 0)
        PageControlChange();
}

bool TMainForm::OpenFile(const QString &fileName, const TOpenOrigin &origin)
{
    return FOpening->OpenFile(fileName, origin);
}

TDocumentTab *TMainForm::NewDocument(const QString &name, platform::TTextEncoding encoding, bool writeBom)
{
    ElMainPageControl->setCurrentWidget(ElTabEditor);
    auto *document = new TDocumentTab(PageControl);
    TQxMemo &memo = *document->Memo();
    SetUpMemo(memo);
    memo.SetEncoding(encoding);
    memo.SetSaveWithBom(writeBom);
    ApplyEditorOptions(memo);
    memo.SetFileName(QLatin1Char('*') + name);
    memo.SetColumnMode(Action(cmd::ColumnMode)->isChecked());
    QString label;
    ChooseSyntax(LowerExtension(name), memo, label);
    if (FSettingsIni->ReadBool(sEditorMisc, QStringLiteral("Wordwrap"), false))
        memo.SetWordWrap(true);
    InsertDocumentTab(document, QLatin1Char('*') + QFileInfo(name).fileName());
    SetStatusPanel(4, name);
    SetStatusPanel(0, label + QLatin1Char(' ') + LineEndName(platform::TLineBreak::CrLf));
    ShowEncodingStatus();
    SetConversionItems(platform::TLineBreak::CrLf);
    if (!memo.hasFocus() && memo.isVisible())
        memo.setFocus();
    return document;
}

namespace {

// Holds back the user's own ways of switching document tabs until `allow`
// agrees: a click or the wheel on the tab strip, its arrow keys, and the
// tab widget's Ctrl+Tab and Ctrl+Page Up/Down.
class TDocumentTabGuard : public QObject
{
public:
    TDocumentTabGuard(QTabWidget *tabs, std::function<bool()> allow)
        : QObject(tabs), FTabs(tabs), FAllow(std::move(allow))
    {
        tabs->installEventFilter(this);
        tabs->tabBar()->installEventFilter(this);
    }

protected:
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
        if (FTabs->count() < 2)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int index = bar->tabAt(mouse->position().toPoint());
            return watched == bar && mouse->button() == Qt::LeftButton && index >= 0
                   && index != bar->currentIndex();
        }
        case QEvent::Wheel:
            return watched == bar;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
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

bool TMainForm::DocumentTabChanging()
{
    return !MacroRecording() || ConfirmStopMacroRecording();
}

void TMainForm::InstallDocumentTabGuard()
{
    new TDocumentTabGuard(PageControl, [this] { return DocumentTabChanging(); });
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        if (path.isEmpty() || QFileInfo(path).isDir())
            continue;
        FOpening->OpenFileIfExists(path);
    }
}

// ---------------------------------------------------------------- editor configuration

void TMainForm::ApplyEditorOptions(TQxMemo &memo)
{
    qx::ApplyEditorOptions(memo, *FSettingsIni);
}

void TMainForm::ApplyFoldOptions(TQxMemo &memo)
{
    qx::ApplyFoldOptions(memo, *FSettingsIni);
}

void TMainForm::SetSyntaxButton(const QString &caption, bool enabled)
{
    tbSyntax->setText(caption);
    tbSyntax->setEnabled(enabled);
    tbSyntax->setMenu(enabled ? ElSyntaxMenu : nullptr);
}

void TMainForm::CheckSyntaxItem(const QString &caption)
{
    for (QAction *item : ElSyntaxMenu->actions()) {
        if (SameCaption(item->text(), caption)) {
            tbSyntax->setText(item->text());
            item->setChecked(true);
            return;
        }
    }
}

void TMainForm::ChooseSyntax(const QString &extension, TQxMemo &memo, QString &label)
{
    const TSyntaxChoice choice = ChooseSyntaxForExt(*FSyntax, memo, *FSettingsIni, FDataFolder, extension, FDocuments->NextReading().Oem);
    if (choice.LoadFailed)
        MsgBox(QString(), Text(sMessages, QStringLiteral("013"), QStringLiteral("Could not open the syntax definition file!")), mbOK);
    switch (choice.Kind) {
    case TSyntaxKind::Ascii:
        label = Text(sTemplates, QStringLiteral("0002"), QString());
        SetSyntaxButton(label, false);
        memo.SetSyntaxName(label);
        return;
    case TSyntaxKind::SynFile:
        label = Text(sTemplates, QStringLiteral("0003"), QString());
        memo.SetSyntaxName(label);
        SetSyntaxButton(tbSyntax->text(), true);
        CheckSyntaxItem(label);
        return;
    default:
        break;
    }
    SetSyntaxButton(tbSyntax->text(), true);
    memo.SetSyntaxName(choice.SyntaxName.isEmpty() ? Text(sTemplates, QStringLiteral("0001"), QString()) : choice.SyntaxName);
    CheckSyntaxItem(memo.Syntax().SyntaxName);
    label = FSettingsIni->ReadString(QStringLiteral("FileExt"), extension, QString());
    if (extension.isEmpty() || label.isEmpty())
        label = Text(sTemplates, QStringLiteral("0001"), QString());
}

void TMainForm::MergeSyntaxLists()
{
    TSettingsIni &ini = *FSettingsIni;
    QStringList names;
    for (const char *section : {"Syntaxlist Programming", "Syntaxlist www", "Syntaxlist Script", "Syntaxlist Other"}) {
        const QString name = QString::fromLatin1(section);
        if (!ini.SectionExists(name))
            continue;
        QString list = ini.ReadString(name, QStringLiteral("List"), QString());
        const int count = ini.ReadInteger(name, QStringLiteral("Count"), 0);
        for (int i = 0; i < count && !list.isEmpty(); ++i) {
            const int bar = list.indexOf(QLatin1Char('|'));
            names.append(bar < 0 ? list : list.left(bar));
            list = bar < 0 ? QString() : list.mid(bar + 1);
        }
        ini.EraseSection(name);
    }
    if (names.isEmpty())
        return;
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ini.WriteString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), names.join(QLatin1Char('|')));
    ini.WriteInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), int(names.size()));
}

void TMainForm::AddSyntaxMenuItems(QString list, int count)
{
    auto *group = ElSyntaxMenu->findChild<QActionGroup *>();
    if (!group)
        group = new QActionGroup(ElSyntaxMenu);
    for (int i = 0; i < count && !list.isEmpty(); ++i) {
        const int bar = list.indexOf(QLatin1Char('|'));
        const QString caption = bar < 0 ? list : list.left(bar);
        list = bar < 0 ? QString() : list.mid(bar + 1);
        QAction *item = ElSyntaxMenu->addAction(caption);
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { SyntaxMenuItemClick(item); });
    }
}

void TMainForm::BuildSyntaxMenu()
{
    const QString current = tbSyntax->text();
    ElSyntaxMenu->clear();
    qDeleteAll(ElSyntaxMenu->findChildren<QActionGroup *>());
    MergeSyntaxLists();
    AddSyntaxMenuItems(Text(sTemplates, QStringLiteral("0001"), QString()) + QLatin1Char('|')
                           + Text(sTemplates, QStringLiteral("0003"), QString()),
                       2);
    AddSyntaxMenuItems(FSettingsIni->ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString()),
                       FSettingsIni->ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0));
    for (QAction *item : ElSyntaxMenu->actions()) {
        if (SameCaption(item->text(), current)) {
            item->trigger();
            return;
        }
    }
    tbSyntax->setText(Text(QStringLiteral("Misc"), QStringLiteral("024"), QString()));
}

void TMainForm::SyntaxMenuItemClick(QAction *item)
{
    TQxMemo *memo = ActiveMemo();
    if (!memo)
        return;
    TSettingsIni &ini = *FSettingsIni;
    memo->SetStyles(nullptr);
    const QString caption = item->text();
    const QString plain = Text(sTemplates, QStringLiteral("0001"), QString());
    const QString synFile = Text(sTemplates, QStringLiteral("0003"), QString());
    tbSyntax->setText(caption);
    item->setChecked(true);
    memo->SetSyntaxName(caption);
    if (caption == plain) {
        memo->SetUrlAware(true);
        ApplyTextColors(*memo, ini, IsOemDocument(*memo, FDocuments->NextReading().Oem));
    } else if (caption == synFile) {
        FSyntax->ApplySynFileStyles(*memo);
        ApplySyntaxColors(QStringLiteral("SynFile"), *memo, ini, FDocuments->NextReading().Oem);
        SetSyntaxButton(caption, true);
    } else {
        QString error;
        if (!LoadSyntaxByName(*FSyntax, *memo, ini, FDataFolder, caption, &error))
            MsgBox(QString(), Text(sMessages, QStringLiteral("013"), QStringLiteral("Could not open the syntax definition file!")), mbOK);
        ApplySyntaxColors(caption, *memo, ini, FDocuments->NextReading().Oem);
    }
    // The old syntax's fold data goes; the new one's is built as lines are
    // scanned (for painting), not by a scan of the whole text here.
    if (caption != plain && memo->Lines()->Count() > 0) {
        memo->ClearFoldData(0, memo->Lines()->Count() - 1);
        memo->FoldScanner().InvalidateStylesFrom(0);
    }
    memo->SetCaretTracking(true);
    memo->LinesChanged(true);
    memo->viewport()->update();
    PageControlChange();
}

int TMainForm::TabImageForSyntax(const QString &label) const
{
    if (label.size() < 6)
        return 0;
    if (label == QLatin1String("Ascii file"))
        return 2;
    if (label == QLatin1String("Syntax file"))
        return 7;
    const QString name = QLatin1Char('|') + label.left(label.size() - 5) + QLatin1Char('|');
    int image = 3;
    for (const char *section : {"Syntaxlist Programming", "Syntaxlist www", "Syntaxlist Script", "Syntaxlist Other"}) {
        const QString list = FSettingsIni->ReadString(QString::fromLatin1(section), QStringLiteral("List"), QString());
        if ((QLatin1Char('|') + list + QLatin1Char('|')).contains(name))
            return image;
        ++image;
    }
    return 0;
}

void TMainForm::MergeShippedSyntaxSettings()
{
    // Settings files from before the syntax list: the shipped extensions,
    // syntax list and syntax files come in once, nothing is overwritten.
    TSettingsIni &ini = *FSettingsIni;
    if (ini.SectionExists(QStringLiteral("FileExt")))
        return;
    const QString shipped = platform::ShippedDataFolder();
    if (shipped.isEmpty())
        return;
    const TSettingsIni defaults(SettingsFilePath(shipped));
    const QStringList extensions = defaults.ReadSection(QStringLiteral("FileExt"));
    QStringList syntaxes;
    for (const QString &extension : extensions) {
        const QString name = defaults.ReadString(QStringLiteral("FileExt"), extension, QString());
        ini.WriteString(QStringLiteral("FileExt"), extension, name);
        if (!syntaxes.contains(name))
            syntaxes.append(name);
    }
    if (!ini.SectionExists(QStringLiteral("Syntaxlist")))
        for (const char *key : {"List", "Count"})
            ini.WriteString(QStringLiteral("Syntaxlist"), QString::fromLatin1(key),
                            defaults.ReadString(QStringLiteral("Syntaxlist"), QString::fromLatin1(key), QString()));
    for (const QString &name : syntaxes)
        for (const QString &key : defaults.ReadSection(name))
            if (!ini.ValueExists(name, key))
                ini.WriteString(name, key, defaults.ReadString(name, key, QString()));
}

// ---------------------------------------------------------------- status bar

QString TMainForm::LineEndName(platform::TLineBreak lineBreak) const
{
    switch (lineBreak) {
    case platform::TLineBreak::Lf: return Text(sMessages, QStringLiteral("026"), QStringLiteral("(Unix)"));
    case platform::TLineBreak::Cr: return Text(sMessages, QStringLiteral("027"), QStringLiteral("(Macintosh)"));
    case platform::TLineBreak::CrLf: break;
    }
    return Text(sMessages, QStringLiteral("025"), QStringLiteral("(Windows)"));
}

void TMainForm::SetConversionItems(platform::TLineBreak lineBreak)
{
    // The item of the document's own style is off, the other two on.
    const std::pair<const char *, platform::TLineBreak> items[] = {
        {"ConvertToWindows", platform::TLineBreak::CrLf},
        {"ConvertToUnix", platform::TLineBreak::Lf},
        {"ConvertToMac", platform::TLineBreak::Cr}};
    for (const auto &[name, itemBreak] : items)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            item->setEnabled(itemBreak != lineBreak);
}

QString TMainForm::StatusLabel(TDocumentTab *document) const
{
    TQxMemo *memo = document->Memo();
    if (!memo)
        return Text(sTemplates, QStringLiteral("0005"), QString());
    const QString extension = LowerExtension(memo->FileState().FileName);
    QString label;
    if (memo->EditOptions().Oem || IsOemExtension(extension))
        label = Text(sTemplates, QStringLiteral("0002"), QString());
    else if (extension == QLatin1String(".syx"))
        label = Text(sTemplates, QStringLiteral("0003"), QString());
    else
        label = extension.isEmpty() ? QString() : FSettingsIni->ReadString(QStringLiteral("FileExt"), extension, QString());
    if (label.isEmpty())
        label = Text(sTemplates, QStringLiteral("0001"), QString());
    return label + QLatin1Char(' ') + LineEndName(memo->FileState().Format.LineBreak);
}

void TMainForm::PageControlChange()
{
    if (!FSettingsIni)
        return;
    TDocumentTab *document = ActiveDocument();
    if (!document) {
        SetStatusPanel(0, QString());
        SetStatusPanel(1, QString());
        SetStatusPanel(4, QString());
        ShowEncodingStatus();
        return;
    }
    FFileWatch->CheckFileChanged();
    if (TQxHexView *hex = document->Hex()) {
        const QString label = StatusLabel(document);
        SetStatusPanel(0, label);
        SetStatusPanel(4, hex->FileName);
        ShowEncodingStatus();
        SetSyntaxButton(label, false);
        UpdateDocumentPanels();
        hex->setFocus();
        return;
    }
    TQxMemo *memo = document->Memo();
    bool found = false;
    for (QAction *item : ElSyntaxMenu->actions()) {
        if (item->text() == memo->Syntax().SyntaxName) {
            item->setChecked(true);
            SetSyntaxButton(memo->Syntax().SyntaxName, true);
            found = true;
            break;
        }
    }
    if (!found)
        SetSyntaxButton(memo->Syntax().SyntaxName.isEmpty() ? Text(QStringLiteral("Misc"), QStringLiteral("024"), QString())
                                                   : memo->Syntax().SyntaxName,
                        false);
    memo->SetColumnMode(Action(cmd::ColumnMode)->isChecked());
    SetStatusPanel(0, StatusLabel(document));
    SetConversionItems(memo->FileState().Format.LineBreak);
    SetStatusPanel(4, memo->FileState().FileName);
    ShowEncodingStatus();
    UpdateDocumentPanels();
    memo->setFocus();
}

void TMainForm::ShowEncodingStatus()
{
    TQxMemo *memo = ActiveMemo();
    if (!memo) {
        SetStatusPanel(3, QString());
        return;
    }
    // Without an encoding nothing is named and no item checked.
    if (memo->FileState().EncodingUnknown)
        return;
    SetStatusPanel(3, EncodingStatusName(memo->FileState().Format));
    // The encoding item of the same pairing is checked (an ANSI document
    // checks "Ansi" whatever its mark flag).
    static const char *const items[] = {"mEncodingAnsi",          "mEncodingUTF8",    "mEncodingUTF8NoBOM",
                                        "mEncodingUTF16",         "mEncodingUTF16NoBOM", "mEncodingUTF16Big",
                                        "mEncodingUTF16BigNoBOM"};
    const int index = IndexOfEncoding(memo->FileState().Format.Encoding, memo->FileState().Format.Bom);
    if (auto *item = findChild<QAction *>(QString::fromLatin1(items[index])))
        item->setChecked(true);
}

void TMainForm::UpdateDocumentPanels()
{
    TDocumentTab *document = ActiveDocument();
    SetStatusPanel(1, document && document->Modified() ? QStringLiteral("Modified") : QString());
    if (const int tab = PageControl->indexOf(document); tab >= 0 && PageControl->tabText(tab) != document->Caption())
        PageControl->setTabText(tab, document->Caption());
    TQxMemo *memo = document ? document->Memo() : nullptr;
    TQxHexView *hex = document ? document->Hex() : nullptr;
    const bool overwrite = memo ? memo->EditOptions().Overwrite : hex && !hex->InsertMode();
    SetStatusPanel(2, !memo && !hex ? QString() : overwrite ? QStringLiteral("Overwrite") : QStringLiteral("Insert"));
}

// ---------------------------------------------------------------- recent files

void TMainForm::RebuildRecentMenu()
{
    if (!mruReopen)
        return;
    mruReopen->clear();
    for (const QString &file : FDocuments->RecentFiles().Files()) {
        QAction *item = mruReopen->addAction(file);
        connect(item, &QAction::triggered, this, [this, file] { FOpening->OpenRecentFile(file); });
    }
    mruReopen->setEnabled(!FDocuments->RecentFiles().Files().isEmpty());
}

// ---------------------------------------------------------------- editing keys

void TMainForm::BindEditorActions()
{
    BindEditCommands();
    for (const auto &[name, coloured] : {std::pair{"ConvertHtmlSyntax", true}, std::pair{"ConvertHtmlBW", false}})
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, coloured = coloured] { FExporting->ConvertToHtml(coloured); });
        }
    // On the project page the side bar's Load opens the file node last selected.
    connect(Action(cmd::SBOpen), &QAction::triggered, this, [this] { FOpening->OpenProjectFile(); });
    const std::pair<const char *, int> openAs[] = {{"omOpen", 0},      {"omAsASCII", 1},   {"omAsAnsi", 2},
                                                   {"omAsUTF8", 3},    {"omAsUnicode", 4}, {"omAsUnicodeBE", 5},
                                                   {"omAsBinary", 6}};
    for (const auto &[name, mode] : openAs)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, [this, mode = mode] { FOpening->OpenAsClick(mode); });
    // Editing keys follow the focus at once, not only when idle.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });
}

} // namespace qx
