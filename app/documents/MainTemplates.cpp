// The main window's new documents: the New command with its template
// dialog, the New button's pull-down and new language and syntax files.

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

// Turns the dialog's answer into an open mode and hands the chosen template to OpenFile.
// Cancelling, or accepting without a template path, ends the command with nothing opened.
void TMainForm::FileNewClick()
{
    if (!ConfirmStopMacroRecording())
        return;
    // The mode is kept in FDocuments, not in this call, so the guard puts it back to 0 on each way
    // out below, the cancelled dialog included. Otherwise the mode chosen for one template would
    // still be set after the command.
    auto reset = qScopeGuard([this] { FDocuments->SetOpenMode(0); });
    TNewFile dialog(*FSettingsIni, FDataFolder, this);
    dialog.OnError = [this](const QString &error) { MsgBox(QString(), error, mbOK); };
    dialog.SaveMode = false;
    const int result = FOptions.ShowNewFile ? FOptions.ShowNewFile(dialog) : dialog.exec();
    if (result != QDialog::Accepted || dialog.TemplatePath.isEmpty())
        return;
    // This has to come before OpenFile, whose arguments carry no encoding: the mode is how the
    // choice made in the dialog gets there. Syntax and language templates count as one case.
    FDocuments->SetOpenMode(TemplateOpenMode(dialog.BinaryTemplate, dialog.SyntaxTemplate || dialog.LanguageTemplate,
                                 dialog.ChosenEncoding()));
    OpenFile(dialog.TemplatePath, true, false);
}

void TMainForm::NewFromExtension(const QString &extension)
{
    const auto [encoding, bom] =
        DefaultEncodingOf(FSettingsIni->ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("DefaultEncoding"),
                                                    DefaultEncodingIndex));
    // The extension brings its own dot, so ".nfo" gives a document named "New.nfo".
    NewDocument(QStringLiteral("New") + extension, encoding, bom);
}

void TMainForm::AddExtensionItems(QMenu *item, const QString &syntaxName)
{
    for (const QString &extension : SyntaxExtensions(*FSettingsIni, syntaxName)) {
        QAction *sub = item->addAction(extension);
        // The extension is captured by copy because the loop's reference is gone by the time the
        // item is clicked.
        connect(sub, &QAction::triggered, this, [this, extension] { NewFromExtension(extension); });
    }
}

void TMainForm::BuildNewMenu()
{
    MergeSyntaxLists();
    // Emptying the menu first lets it be rebuilt any number of times without doubled entries.
    ElPopupMenuNew->clear();
    const QString templates = QStringLiteral("Templates");
    QAction *heading = ElPopupMenuNew->addAction(Text(QStringLiteral("Menu"), QStringLiteral("0000"), QStringLiteral("New")));
    heading->setEnabled(false);
    ElPopupMenuNew->addSeparator();
    // Adds one submenu with an item for each extension. The inner lambdas run long after this
    // function has returned, so they capture only the form and a copy of the extension, never the
    // locals that this one holds by reference.
    auto fixed = [&](const char *key, const char *caption, QStringList extensions) {
        QMenu *menu = ElPopupMenuNew->addMenu(Text(templates, QString::fromLatin1(key), QString::fromLatin1(caption)));
        for (const QString &extension : extensions) {
            QAction *sub = menu->addAction(extension);
            if (extension == QLatin1String(".syx"))
                connect(sub, &QAction::triggered, this, [this] { NewSyntaxFile(QStringLiteral("New.syx")); });
            else if (extension == QLatin1String(".ini"))
                connect(sub, &QAction::triggered, this, [this] { NewLanguageFile(QStringLiteral("New.ini")); });
            else
                connect(sub, &QAction::triggered, this, [this, extension] { NewFromExtension(extension); });
        }
    };
    fixed("0001", "Text file", {QStringLiteral(".txt")});
    fixed("0002", "Ascii", {QStringLiteral(".nfo"), QStringLiteral(".diz")});
    fixed("0003", "Syntax file", {QStringLiteral(".syx")});
    fixed("0004", "Language file", {QStringLiteral(".ini")});
    ElPopupMenuNew->addSeparator();
    const QString list = FSettingsIni->ReadString(QStringLiteral("Syntaxlist"), QStringLiteral("List"), QString());
    const int count = FSettingsIni->ReadInteger(QStringLiteral("Syntaxlist"), QStringLiteral("Count"), 0);
    // Splitting an empty string yields one empty name, which would add a submenu without a
    // caption, hence the separate case.
    const QStringList names = list.isEmpty() ? QStringList() : list.split(QLatin1Char('|'));
    // Both limits are needed because Count and List are stored separately. With the list "A|B|C",
    // a count of 2 adds A and B, and a count of 5 stops after C.
    for (int i = 0; i < count && i < names.size(); ++i)
        AddExtensionItems(ElPopupMenuNew->addMenu(names[i]), names[i]);
}

// Opens a new syntax or language document filled from its empty template. The result is null only
// when the template file is missing; if reading it fails, the user sees the reason and still gets
// the tab.
TDocumentTab *TMainForm::NewDataFile(const QString &name, bool syntax)
{
    const QString kind = syntax ? QStringLiteral("Syntax") : QStringLiteral("Language");
    // The seeded template is "Empty.ini" / "Empty.syx"; any case finds it.
    const QString templ = platform::DataPath(
        FDataFolder, QStringLiteral("Templates/") + kind + (syntax ? QStringLiteral("/empty.syx") : QStringLiteral("/empty.ini")));
    const QString folder = platform::DataPath(FDataFolder, kind);
    FDocuments->SaveDialog().InitialDir = folder;
    const QString openError = Text(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!"));
    // Checked before NewDocument so that a missing template leaves no empty tab behind.
    if (!QFileInfo(templ).isFile()) {
        MsgBox(QString(), openError, mbOK);
        return nullptr;
    }
    TDocumentTab *document = NewDocument(name, 1, true);
    TQxMemo &memo = *document->Memo();
    // The document gets a full path in the data folder, unlike the bare names used by
    // NewFromExtension. The tooltip and status panel below read the name back from the memo, so
    // they must follow this call.
    memo.SetFileName(folder + QLatin1Char('/') + name);
    PageControl->setTabToolTip(PageControl->indexOf(document), memo.FileState().FileName);
    SetStatusPanel(4, memo.FileState().FileName);
    try {
        memo.Lines()->LoadFromFile(templ);
    } catch (const std::exception &e) {
        MsgBox(QString(), openError + QStringLiteral("\n\n") + templ + QStringLiteral("\n") + QString::fromLocal8Bit(e.what()),
               mbOK);
    }
    return document;
}

} // namespace qx
