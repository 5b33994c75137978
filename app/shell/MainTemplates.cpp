// The main window's New button pull-down: the new documents it offers, made
// by the document controller.

#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "app/documents/NewFile.h"
#include "app/documents/SaveRules.h"
#include "app/documents/Templates.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTabWidget>

namespace qx {

// Fills the New button's pull-down and links its entries to the document controller. BuildNewMenu
// empties the menu, adds a heading and a fixed group of file kinds, then one submenu for each
// syntax listed in the settings, whose extensions are added by AddExtensionItems. Choosing an
// entry creates the document; building the menu creates none.
void TMainForm::AddExtensionItems(QMenu *item, const QString &syntaxName)
{
    for (const QString &extension : SyntaxExtensions(*FSettingsIni, syntaxName)) {
        QAction *sub = item->addAction(extension);
        connect(sub, &QAction::triggered, this, [this, extension] { FDocuments->NewFromExtension(extension); });
    }
}

void TMainForm::BuildNewMenu()
{
    MergeSyntaxLists();
    ElPopupMenuNew->clear();
    const QString templates = QStringLiteral("Templates");
    QAction *heading = ElPopupMenuNew->addAction(Text(QStringLiteral("Menu"), QStringLiteral("0000"), QStringLiteral("New")));
    heading->setEnabled(false);
    ElPopupMenuNew->addSeparator();
    // Captures by reference because it is only called within this function; the handlers it
    // connects outlive the call, so they copy the extension instead.
    auto fixed = [&](const char *key, const char *caption, QStringList extensions) {
        QMenu *menu = ElPopupMenuNew->addMenu(Text(templates, QString::fromLatin1(key), QString::fromLatin1(caption)));
        for (const QString &extension : extensions) {
            QAction *sub = menu->addAction(extension);
            // These two extensions go to their own controller functions with a fixed file name;
            // the others share NewFromExtension.
            if (extension == QLatin1String(".syx"))
                connect(sub, &QAction::triggered, this, [this] { FDocuments->NewSyntaxFile(QStringLiteral("New.syx")); });
            else if (extension == QLatin1String(".ini"))
                connect(sub, &QAction::triggered, this, [this] { FDocuments->NewLanguageFile(QStringLiteral("New.ini")); });
            else
                connect(sub, &QAction::triggered, this, [this, extension] { FDocuments->NewFromExtension(extension); });
        }
    };
    fixed("0001", "Text file", {QStringLiteral(".txt")});
    fixed("0002", "Ascii", {QStringLiteral(".nfo"), QStringLiteral(".diz")});
    fixed("0003", "Syntax file", {QStringLiteral(".syx")});
    fixed("0004", "Language file", {QStringLiteral(".ini")});
    ElPopupMenuNew->addSeparator();
    const QString list = FSettingsIni->ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString());
    const int count = FSettingsIni->ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0);
    // Splitting an empty string would yield one empty name, and so a submenu without a caption;
    // hence the separate case.
    const QStringList names = list.isEmpty() ? QStringList() : list.split(QLatin1Char('|'));
    // Both limits apply: with the list "A|B", a count of 3 gives two submenus and a count of 1
    // gives only A.
    for (int i = 0; i < count && i < names.size(); ++i)
        AddExtensionItems(ElPopupMenuNew->addMenu(names[i]), names[i]);
}

} // namespace qx
