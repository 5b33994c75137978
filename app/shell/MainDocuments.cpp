// The main window's side of opening documents: files dropped on it, and the
// open commands it binds. The tabs are TDocumentTabs (DocumentTabs.h);
// opening, saving and closing run on the document controllers.

#include "app/api/WindowCommands.h"
#include "app/documents/ExportController.h"
#include "app/documents/FileWatchController.h"
#include "app/documents/OpenController.h"
#include "app/shell/EditCommands.h"
#include "app/shell/Main.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace qx {

bool TMainForm::OpenFile(const QString &fileName, const TOpenOrigin &origin)
{
    return FOpening->OpenFile(fileName, origin);
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag must be accepted on entering, or Qt sends no drop. Drags that TClipDropFilter ignored
    // can arrive here too, and those without URLs stay unaccepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // The drop is accepted as a whole, whatever becomes of the single files below.
    event->acceptProposedAction();
    for (const QUrl &url : urls) {
        // toLocalFile() is empty for an address that is not a file, such as a web link. Such
        // entries and folders are skipped, and the loop goes on with the rest.
        const QString path = url.toLocalFile();
        if (path.isEmpty() || QFileInfo(path).isDir())
            continue;
        FOpening->OpenFileIfExists(path);
    }
}

// ---------------------------------------------------------------- opening commands

void TMainForm::BindEditorActions()
{
    FEditCommands->Bind();
    if (auto *item = findChild<QAction *>(QStringLiteral("OptionsKeyboard"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { FOptionsCommands->CustomizeKeyboard(); });
    }
    // The number goes unchanged to InstallAddOn: "mOptNewSyntax" passes 3. The pairs must stay in
    // step with the kinds known there.
    const std::pair<const char *, int> installers[] = {
        {"mOptNewSkin", 1}, {"mOptNewLanguage", 2}, {"mOptNewSyntax", 3}, {"mOptNewDictionary", 4}};
    for (const auto &[name, kind] : installers)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name))) {
            item->setEnabled(true);
            // The init-capture copies the number, since the array is gone when this method
            // returns.
            connect(item, &QAction::triggered, this, [this, kind = kind] { FOptionsCommands->InstallAddOn(kind); });
        }
    // Enabled only as a starting state: SavingActionsUpdate later switches both items by whether
    // there is a text editor.
    for (const auto &[name, coloured] : {std::pair{"ConvertHtmlSyntax", true}, std::pair{"ConvertHtmlBW", false}})
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, coloured = coloured] { FExporting->ConvertToHtml(coloured); });
        }
    // On the project page the side bar's Load opens the file node last selected.
    connect(Action(cmd::SBOpen), &QAction::triggered, this, [this] { FOpening->OpenProjectFile(); });
    // The number is the mode given to OpenAsClick, so "omOpen" passes 0 and "omAsUTF8" passes 3.
    // Items that are not found are skipped.
    const std::pair<const char *, int> openAs[] = {{"omOpen", 0},      {"omAsASCII", 1},   {"omAsAnsi", 2},
                                                   {"omAsUTF8", 3},    {"omAsUnicode", 4}, {"omAsUnicodeBE", 5},
                                                   {"omAsBinary", 6}};
    for (const auto &[name, mode] : openAs)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, [this, mode = mode] { FOpening->OpenAsClick(mode); });
    // Catches files changed by other programs while the window was in the background; before the
    // settings are there, nothing is checked.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && FSettingsIni)
            FFileWatch->CheckFileChanged();
    });
    ElPopupMenuNew = new QMenu(this);
    ElPopupMenuNew->setObjectName(QStringLiteral("ElPopupMenuNew"));
    FCommandSet.AddMenu(ElPopupMenuNew);
    // The entries are built each time the menu is about to show, so the menu stays empty until
    // then.
    connect(ElPopupMenuNew, &QMenu::aboutToShow, this, [this] { FTabs->BuildNewMenu(ElPopupMenuNew); });
    if (auto *button = ToolBar->findChild<QToolButton *>(QStringLiteral("TBNew")))
        button->setMenu(ElPopupMenuNew);
    // Editing keys follow the focus at once, not only when idle.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });
}

} // namespace qx
