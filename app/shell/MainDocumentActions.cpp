// The main window's document commands on its widgets: the enabling of the
// save commands, the encoding, code-page and line-end items, the New
// button's pull-down. The commands themselves run on the document controllers.

#include "app/documents/DocumentController.h"
#include "app/api/WindowCommands.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/FileWatchController.h"
#include "app/documents/SaveController.h"
#include "app/shell/Main.h"
#include "editor/widget/QxMemo.h"
#include "platform/CodePages.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace qx {

// ---------------------------------------------------------------- update handlers

void TMainForm::SavingActionsUpdate()
{
    // The page matters to Save As, Save All and the HTML saves. Plain Save and the "Modified" text
    // follow the document alone.
    const bool page1 = ElMainPageControl->currentWidget() == ElTabEditor;
    const int count = PageControl->count();
    TDocumentTab *document = ActiveDocument();
    QAction *save = Action(cmd::Save);
    // With tabs open but no active document neither branch runs, and Save and the status text keep
    // their last state.
    if (count == 0) {
        save->setEnabled(false);
        // This handler runs again and again, so status and tab texts are written only when they
        // differ.
        if (!StatusPanel(1).isEmpty())
            SetStatusPanel(1, QString());
    } else if (document) {
        save->setEnabled(document->Modified());
        const QString modified = document->Modified() ? QStringLiteral("Modified") : QString();
        if (StatusPanel(1) != modified)
            SetStatusPanel(1, modified);
    }
    for (const char *name : {cmd::SaveAs, cmd::SaveAsTemplate})
        Action(QString::fromLatin1(name))->setEnabled(page1 && count > 0);
    bool anyModified = false;
    // The loop does two jobs: it gathers the modified state for Save All and refreshes the tab
    // captions. It therefore cannot stop at the first modified document.
    for (TDocumentTab *each : Documents()) {
        anyModified = anyModified || each->Modified();
        if (const int tab = PageControl->indexOf(each); PageControl->tabText(tab) != each->Caption())
            PageControl->setTabText(tab, each->Caption());
    }
    Action(cmd::SaveAll)->setEnabled(page1 && anyModified);
    TQxMemo *memo = document ? document->Memo() : nullptr;
    // The HTML saves are held back while sync editing is active in the text editor.
    const bool html = page1 && count > 0 && memo && !memo->SyncState().SyncEditActive;
    for (const char *name : {cmd::SaveAsHtml, cmd::SaveAsHtml2})
        Action(QString::fromLatin1(name))->setEnabled(html);
    // These two follow only the presence of a text editor, whatever page is in front.
    for (const char *name : {"ConvertHtmlSyntax", "ConvertHtmlBW"})
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            item->setEnabled(memo != nullptr);
}

void TMainForm::SaveEncryptedActionUpdate()
{
    TDocumentTab *document = ActiveDocument();
    // A document without a text editor leaves the command disabled.
    if (QAction *action = Action(cmd::SaveEncrypted))
        action->setEnabled(ElMainPageControl->currentWidget() == ElTabEditor && document && document->Memo());
}

// ---------------------------------------------------------------- encodings

namespace {

// Encoding and Bom belong together: UTF-8 stands in the table twice, and only Bom tells the two
// rows apart.
struct TEncodingItem
{
    const char *Name;
    platform::TTextEncoding Encoding;
    bool Bom;
};
const TEncodingItem kEncodingItems[] = {
    {"mEncodingAnsi", platform::TTextEncoding::Ansi, false},
    {"mEncodingUTF8", platform::TTextEncoding::Utf8, true},
    {"mEncodingUTF8NoBOM", platform::TTextEncoding::Utf8, false},
    {"mEncodingUTF16", platform::TTextEncoding::Utf16LE, true},
    {"mEncodingUTF16NoBOM", platform::TTextEncoding::Utf16LE, false},
    {"mEncodingUTF16Big", platform::TTextEncoding::Utf16BE, true},
    {"mEncodingUTF16BigNoBOM", platform::TTextEncoding::Utf16BE, false}};

// CodePage is a Windows code page number, such as 1252 for Western, and is passed on unchanged.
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

// Items are found by object name among the window's children, so the menus must exist before this
// runs; a name that is not found is skipped. A second call would connect the items again and run
// each command twice.
void TMainForm::BindEncodingItems()
{
    for (const TEncodingItem &entry : kEncodingItems)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(entry.Name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, entry] {
                // The status is shown after the change, so it tells the new encoding.
                FDocuments->SetDocumentEncoding(entry.Encoding, entry.Bom);
                ShowEncodingStatus();
            });
        }
    // A code page without a converter here stays disabled: it is never guessed.
    for (const TCodePageItem &entry : kCodePageItems)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(entry.Name))) {
            // Availability is asked once, at binding, and not renewed when a menu opens.
            item->setEnabled(platform::TCodePage::IsAvailable(entry.CodePage));
            // Unlike the encoding items above, which set the document's encoding, a code page item
            // has the document reloaded with that page.
            connect(item, &QAction::triggered, this, [this, page = entry.CodePage] { FDocuments->ReloadWithCodePage(page); });
        }
    // These items are only connected here; their enabled state is left as it is.
    const std::pair<const char *, platform::TLineBreak> lineEnds[] = {
        {"ConvertToWindows", platform::TLineBreak::CrLf},
        {"ConvertToUnix", platform::TLineBreak::Lf},
        {"ConvertToMac", platform::TLineBreak::Cr}};
    // The lambda outlives this local array, so it takes its own copy of the line break under a new
    // name.
    for (const auto &[name, lineBreak] : lineEnds)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, [this, to = lineBreak] { FDocuments->ConvertLineEnds(to); });
}

void TMainForm::BindSavingHandlers()
{
    // Another program may have changed files while the window was in the background, hence the
    // check on return. Activations before the settings exist are passed over. With `this` as
    // context the connection ends with the window, though the sender is the application.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && FSettingsIni)
            FFileWatch->CheckFileChanged();
    });
    ElPopupMenuNew = new QMenu(this);
    ElPopupMenuNew->setObjectName(QStringLiteral("ElPopupMenuNew"));
    // The object name is the key here, so it has to be set before the insert.
    FPopupMenus.insert(ElPopupMenuNew->objectName(), ElPopupMenuNew);
    // The menu is filled as it opens, so its entries are built at that moment and not at start.
    connect(ElPopupMenuNew, &QMenu::aboutToShow, this, &TMainForm::BuildNewMenu);
    // setMenu does not take ownership; the window stays the menu's parent. A tool bar without this
    // button simply has no pull-down.
    if (auto *button = ToolBar->findChild<QToolButton *>(QStringLiteral("TBNew")))
        button->setMenu(ElPopupMenuNew);
}

void TMainForm::BindEncodingHandlers()
{
    BindEncodingItems();
    if (QAction *action = Action(cmd::SaveEncrypted))
        connect(action, &QAction::triggered, this, [this] { FSaving->FileSaveAsCryptClick(); });
}

} // namespace qx
