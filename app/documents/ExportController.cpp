// Copies of the active document in another form: HTML pages and templates.

#include "app/documents/ExportController.h"

#include "app/api/Feature.h"
#include "app/api/MainFormServices.h"
#include "app/api/Prompts.h"
#include "app/documents/DocumentController.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/NewFile.h"
#include "app/documents/SaveController.h"
#include "app/documents/SaveRules.h"
#include "editor/core/QxLogicalLines.h"
#include "editor/export/QxHtmlExport.h"
#include "editor/widget/QxMemo.h"
#include "text/QxMemoStrings.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>

#include <tuple>

namespace qx {

namespace {

// The file name with its extension replaced (or added).
QString WithExtension(const QString &fileName, const QString &extension)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    // Only a dot after the first character starts an extension: "notes.tar.gz" becomes "notes.tar"
    // plus the new extension, while ".profile" (dot at 0) and "README" (dot at -1) keep their
    // whole name and get it added.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    // Cutting the name off the original string keeps the folder part exactly as given, with its
    // last slash: "/tmp/a.txt" has 10 characters, its name 5, so the first 5, "/tmp/", stay. A
    // bare name gives an empty folder.
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + base + extension;
}

// The HTML page of the whole text (its lines, not the rows of a soft wrap),
// coloured or plain; `encoding` decides the charset it names.
QStringList ExportHtmlLines(TQxMemo &memo, bool coloured, platform::TTextEncoding encoding)
{
    auto &core = memo.Core();
    TQxHtmlExportOptions options;
    options.Coloured = coloured;
    options.Encoding = encoding;
    options.FileName = WithoutFirstStar(QFileInfo(core.FileState().FileName).fileName());
    options.FontName = core.EditView().Metrics().Font.family();
    // Qt reports a point size of -1 for a font sized in pixels; the page then uses 10.
    options.FontSize = core.EditView().Metrics().Font.pointSize() > 0
                           ? core.EditView().Metrics().Font.pointSize()
                           : 10;
    options.TabSize = core.EditOptions().TabSize;
    options.Colours.FontColor = core.Look().ViewStyle().FontColor;
    options.Colours.FontStyle = core.Look().ViewStyle().FontStyle;
    options.Colours.BkColor = core.Look().ViewStyle().BkColor;
    options.Colours.UrlStyle = core.Look().ViewStyle().UrlStyle;
    const TQxSyntaxIndex &index = core.States().LineScanner().Index();
    const TQxLogicalLines lines(memo.Core());
    TQxHtmlExporter exporter(index, options);
    return exporter.Export(TQxLogicalSource(lines));
}

} // namespace

// The controller keeps four references and owns none of them, so all four objects must outlive it.
TExportController::TExportController(IQxMainFormServices &services, TDocumentController &documents,
                                     TSaveController &saving, IQxDocumentTabs &tabs)
    : FServices(services)
    , FDocuments(documents)
    , FSaving(saving)
    , FTabs(tabs)
{
}

// Does nothing when the tabs have no services yet or no workspace feature is registered, so
// callers need no check of their own.
void TExportController::RefreshExplorerFiles()
{
    if (IQxWorkspaceFeature *workspace = FTabs.Services() ? FTabs.Services()->Find<IQxWorkspaceFeature>() : nullptr)
        workspace->RefreshExplorerFiles();
}

// ---------------------------------------------------------------- HTML

void TExportController::SaveAsHtmlFile(bool coloured)
{
    // A document without a text memo ends here, before the shared dialog state is touched.
    TDocumentTab *active = FTabs.ActiveDocument();
    TQxMemo *memo = active ? active->Memo() : nullptr;
    if (!memo)
        return;
    // This is the documents' own dialog state, not a copy: what is set here stays for the next
    // save dialog unless the guard below puts it back.
    TSaveDialogState &dialog = FDocuments.SaveDialog();
    const QString remembered = dialog.FileName;
    const platform::TTextEncoding oldEncoding = memo->Core().FileState().Format.Encoding;
    dialog.FileName = WithExtension(memo->Core().FileState().FileName, QStringLiteral(".html"));
    dialog.EncodingIndex = IndexOfEncoding(memo->Core().FileState().Format.Encoding,
                                           memo->Core().FileState().Format.Bom);
    dialog.DefaultExt = QStringLiteral("html");
    dialog.FileName = WithoutFirstStar(dialog.FileName);
    dialog.Title = QStringLiteral("Save As Html");
    // Runs on each way out from here: cancel, a refused encoding question, a failed write and
    // success. Without it the .html name and extension would turn up in the next save dialog.
    auto finally = qScopeGuard([this, &dialog, remembered] {
        dialog.FileName = remembered;
        dialog.DefaultExt.clear();
        RefreshExplorerFiles();
    });
    if (!FTabs.FileDialogs().ExecuteSave(dialog) || dialog.FileName.isEmpty())
        return;
    // The choice is copied out while the dialog state still holds it; the guard puts the
    // remembered name back on return.
    const int index = dialog.EncodingIndex;
    const QString path = QFileInfo(dialog.FileName).absoluteFilePath();
    // The export is a copy: the document keeps its encoding and its
    // Modified flag.
    platform::TTextFormat format = memo->Core().FileState().Format;
    // Only the encoding and the mark are replaced in this copy; its other settings stay those of
    // the document.
    std::tie(format.Encoding, format.Bom) = EncodingOfIndex(index, format.Bom);
    TQxMemoStrings page;
    // The page can only be built once the dialog has closed, because it names the charset of the
    // encoding chosen there.
    for (const QString &line : ExportHtmlLines(*memo, coloured, format.Encoding))
        page.Add(line);
    // The question is about the page's lines in the chosen format, not about the document's text.
    // A refusal leaves before anything is written.
    if (!FSaving.AskEncodingLoss(page, format, oldEncoding))
        return;
    try {
        page.SaveToFile(path, format);
    } catch (const std::exception &e) {
        FSaving.ShowSaveError(path, QString::fromLocal8Bit(e.what()));
        return;
    }
    // Reached only after a successful write, so a failed export never enters the recent files.
    FDocuments.RecentFiles().Add(path);
    FTabs.RecentFilesChanged();
}

void TExportController::ConvertToHtml(bool coloured)
{
    // Asked first, so that a refusal leaves before a cursor is set or a document opened.
    if (!ConfirmStopMacroRecording(FTabs.Services()))
        return;
    TDocumentTab *active = FTabs.ActiveDocument();
    TQxMemo *source = active ? active->Memo() : nullptr;
    if (!source)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so each one set needs its restore; the guard does this also when
    // the export or the new document throws.
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The page is taken from the source before the new document opens. The charset it names is
    // ANSI, and the document below is created with the same encoding; change both together.
    const QStringList lines = ExportHtmlLines(*source, coloured, platform::TTextEncoding::Ansi);
    // Only the bare name is used, so "/tmp/a.txt" gives a document called "a.html" that is not
    // tied to the source's folder.
    const QString name = WithoutFirstStar(WithExtension(
        QFileInfo(source->Core().FileState().FileName).fileName(), QStringLiteral(".html")));
    TDocumentTab *document = FTabs.NewDocument(name, platform::TTextEncoding::Ansi, false);
    TQxMemo &memo = *document->Memo();
    // The join puts breaks only between lines, so the last one is added by hand: "a" and "b"
    // become "a\r\nb\r\n".
    memo.Core().Lines()->SetTextStr(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Set after the text, since the page exists only in memory until the user saves it.
    memo.Core().SetModified(true);
    FTabs.DocumentChanged();
}

// ---------------------------------------------------------------- templates

void TExportController::SaveAsTemplateActionExecute()
{
    TDocumentTab *document = FTabs.ActiveDocument();
    if (!document)
        return;
    // May be null for a document that holds no text; the dialog then keeps its own encoding index
    // and the last branch below does the writing.
    TQxMemo *memo = document->Memo();
    TNewFile dialog(*FServices.Settings(), FServices.DataFolderPath(), FTabs.DialogParent());
    dialog.OnError = [this](const QString &error) { FServices.Prompts().ErrorBox(QString(), error); };
    dialog.SaveMode = true;
    if (memo)
        dialog.EncodingIndex = IndexOfEncoding(memo->Core().FileState().Format.Encoding,
                                               memo->Core().FileState().Format.Bom);
    // The dialog is offered the name without folder and without a leading star: "*new.txt" becomes
    // "new.txt".
    QString name = QFileInfo(document->FileName()).fileName();
    if (name.startsWith(QLatin1Char('*')))
        name.remove(0, 1);
    dialog.Edit1->setText(name);
    const int result = FTabs.ShowNewFile(dialog);
    if (result != QDialog::Accepted)
        return;
    // Stored in the shared save dialog state, which the encoding step below reads and the next
    // dialog finds. A cancelled template dialog has already returned and leaves it alone.
    FDocuments.SaveDialog().EncodingIndex = dialog.ChosenEncoding();
    const QString path = dialog.TemplatePath;
    try {
        if (memo) {
            // Copied before the encoding changes, because a refused loss question puts back both
            // the format and the unknown flag.
            const platform::TTextFormat keep = memo->Core().FileState().Format;
            const bool keepUnknown = memo->Core().FileState().EncodingUnknown;
            {
                const auto [encoding, bom] = EncodingOfIndex(FDocuments.SaveDialog().EncodingIndex,
                                                             memo->Core().FileState().Format.Bom);
                memo->Core().Document().SetEncoding(encoding);
                memo->Core().Document().File().Format.Bom = bom;
            }
            if (!FSaving.AskEncodingLoss(*memo->Core().CurrentLines(),
                                         memo->Core().FileState().Format, keep.Encoding)) {
                memo->Core().Document().SetTextFormat(keep, keepUnknown);
                return;
            }
            // A template is always plain text, also of an encrypted document.
            memo->Core().SaveToFile(path);
            FTabs.ShowEncodingStatus();
        } else {
            // Documents without a memo have no text encoding to choose or ask about, so they go
            // straight to the general writer.
            FSaving.WriteDocument(document, path);
        }
    } catch (const std::exception &e) {
        FSaving.ShowSaveError(path, QString::fromLocal8Bit(e.what()));
    }
}

} // namespace qx
