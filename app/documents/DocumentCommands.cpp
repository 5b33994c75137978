// The document controller's commands that make new documents and change the
// active document's encoding, code page and line ends.

#include "app/documents/DocumentController.h"

#include "app/api/Feature.h"
#include "app/api/MainFormServices.h"
#include "app/api/Prompts.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/SaveRules.h"
#include "app/settings/Settings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"
#include "platform/CodePages.h"
#include "text/QxMemoStrings.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>

namespace qx {

TDocumentTab *TDocumentController::ActiveDocument() const
{
    // The result is null without a tab owner as well as without an active document, so callers
    // test it before use.
    return FTabs ? FTabs->ActiveDocument() : nullptr;
}

// ---------------------------------------------------------------- new documents

void TDocumentController::NewFromExtension(const QString &extension)
{
    if (!FTabs)
        return;
    const auto [encoding, bom] = DefaultEncoding();
    // The extension is appended as it comes and has to bring its dot: ".html" gives "New.html".
    FTabs->NewDocument(QStringLiteral("New") + extension, encoding, bom);
}

// Opens a new document filled from the template but named as a file in the Syntax or Language
// folder. No file is created here. The result is null when the template is missing or there are no
// tabs; the user sees the same message in both cases.
TDocumentTab *TDocumentController::NewDataFile(const QString &name, bool syntax)
{
    const QString dataFolder = FServices.DataFolderPath();
    const QString kind = syntax ? QStringLiteral("Syntax") : QStringLiteral("Language");
    // The seeded template is "Empty.ini" / "Empty.syx"; any case finds it.
    const QString templ = platform::DataPath(
        dataFolder, QStringLiteral("Templates/") + kind + (syntax ? QStringLiteral("/empty.syx") : QStringLiteral("/empty.ini")));
    const QString folder = platform::DataPath(dataFolder, kind);
    SaveDialog().InitialDir = folder;
    const QString openError =
        FServices.Text(QStringLiteral("Messages"), QStringLiteral("011"), QStringLiteral("Could not open the file!"));
    if (!QFileInfo(templ).isFile() || !FTabs) {
        FServices.MsgBox(QString(), openError, mbOK);
        return nullptr;
    }
    TDocumentTab *document = FTabs->NewDocument(name, platform::TTextEncoding::Ansi, true);
    TQxMemo &memo = *document->Memo();
    // The document gets the path of the file to be made, not that of the template, and the tab is
    // then told to show it.
    memo.Core().Document().File().FileName = folder + QLatin1Char('/') + name;
    FTabs->ShowFileName(document, memo.Core().FileState().FileName);
    try {
        // A failed load is reported but does not undo the new tab: the document stays open and is
        // still returned.
        memo.Core().Lines()->LoadFromFile(templ);
    } catch (const std::exception &e) {
        FServices.MsgBox(QString(),
                         openError + QStringLiteral("\n\n") + templ + QStringLiteral("\n") + QString::fromLocal8Bit(e.what()),
                         mbOK);
    }
    return document;
}

// ---------------------------------------------------------------- encodings and line ends

void TDocumentController::SetDocumentEncoding(platform::TTextEncoding encoding, bool writeBom)
{
    TDocumentTab *document = ActiveDocument();
    TQxMemo *memo = document ? document->Memo() : nullptr;
    if (!memo)
        return;
    // Only the next save changes: the text stays as it is.
    memo->Core().Document().SetEncoding(encoding);
    memo->Core().Document().File().Format.Bom = writeBom;
    // The text has not changed, but its bytes on disk would, so the document is marked modified to
    // make the change count as unsaved.
    memo->Core().SetModified(true);
    if (FTabs)
        FTabs->DocumentChanged();
}

// Opens a second document with the source's text read in another code page. The text comes from
// the editor, not from disk, so unsaved edits go along and the source document is left as it is.
// Returns null when the user keeps a macro recording, no text document is active, or the code page
// is not available.
TDocumentTab *TDocumentController::ReloadWithCodePage(unsigned codePage)
{
    if (!ConfirmStopMacroRecording(FTabs ? FTabs->Services() : nullptr))
        return nullptr;
    TDocumentTab *active = ActiveDocument();
    TQxMemo *source = active ? active->Memo() : nullptr;
    if (!source || !FTabs || !platform::TCodePage::IsAvailable(codePage))
        return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on leaving the function by any path, an exception included.
    auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QString text = source->Core().GetAllText();
    const platform::TTextFormat oldFormat = source->Core().FileState().Format;
    QString name = source->Core().FileState().FileName;
    // Both endings are four characters long, so chopping four and adding the new one turns
    // "readme.nfo" into "readme.txt".
    if (name.endsWith(QLatin1String(".nfo")) || name.endsWith(QLatin1String(".diz")))
        name = name.chopped(4) + QStringLiteral(".txt");
    TDocumentTab *document = FTabs->NewDocument(name, platform::TTextEncoding::Ansi, true);
    TQxMemo &memo = *document->Memo();
    // NewDocument made the copy Ansi. The source's code page and encoding are put in before the
    // text is inserted and reinterpreted, so that ReinterpretCodePage starts from the format the
    // text was read with.
    memo.Core().Document().File().Format.CodePage = oldFormat.CodePage;
    // The copy is the same file read another way: its save keeps the source's line break.
    memo.Core().Document().File().Format.LineBreak = oldFormat.LineBreak;
    memo.Core().Document().SetEncoding(oldFormat.Encoding);
    if (source->Core().FileState().EncodingUnknown)
        memo.Core().Document().File().EncodingUnknown = true;
    TQxEditOps::SetSelText(memo.Core(), text);
    TQxEditCommands::ReinterpretCodePage(memo.Core(), codePage);
    if (FTabs)
        FTabs->ShowEncodingStatus();
    return document;
}

// Changes the stored line break style without touching the text, then marks the document modified,
// since the next save will write different bytes. Does nothing when the active tab has no text
// editor.
void TDocumentController::ConvertLineEnds(platform::TLineBreak lineBreak)
{
    TDocumentTab *document = ActiveDocument();
    TQxMemo *memo = document ? document->Memo() : nullptr;
    if (!memo)
        return;
    // The lines stay; the style is what the next save writes.
    memo->Core().Document().File().Format.LineBreak = lineBreak;
    memo->Core().SetModified(true);
    if (FTabs) {
        FTabs->ShowLineEnds(document, lineBreak);
        FTabs->DocumentChanged();
    }
}

} // namespace qx
