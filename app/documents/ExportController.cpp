// Copies of the active document in another form: HTML pages and templates.

#include "app/documents/ExportController.h"

#include "app/api/Feature.h"
#include "app/api/MainFormServices.h"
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

namespace qx {

namespace {

QString WithoutFirstStar(QString name)
{
    const int star = name.indexOf(QLatin1Char('*'));
    if (star >= 0)
        name.remove(star, 1);
    return name;
}

// The file name with its extension replaced (or added).
QString WithExtension(const QString &fileName, const QString &extension)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + base + extension;
}

// The HTML page of the whole text (its lines, not the rows of a soft wrap),
// coloured or plain; `encoding` decides the charset it names.
QStringList ExportHtmlLines(TQxMemo &memo, bool coloured, int encoding)
{
    TQxHtmlExportOptions options;
    options.Coloured = coloured;
    options.Encoding = platform::EncodingOfCode(encoding).value_or(platform::TTextEncoding::Ansi);
    options.FileName = WithoutFirstStar(QFileInfo(memo.FileState().FileName).fileName());
    options.FontName = memo.Metrics().Font.family();
    options.FontSize = memo.Metrics().Font.pointSize() > 0 ? memo.Metrics().Font.pointSize() : 10;
    options.TabSize = memo.EditOptions().TabSize;
    options.Colours.FontColor = memo.ViewStyle().FontColor;
    options.Colours.FontStyle = memo.ViewStyle().FontStyle;
    options.Colours.BkColor = memo.ViewStyle().BkColor;
    options.Colours.UrlStyle = memo.ViewStyle().UrlStyle;
    const TQxSyntaxIndex &index = memo.LineScanner().Index();
    const TQxLogicalLines lines(memo);
    TQxHtmlExporter exporter(index, options);
    return exporter.Export(TQxLogicalSource(lines));
}

} // namespace

TExportController::TExportController(IQxMainFormServices &services, TDocumentController &documents,
                                     TSaveController &saving, TDocumentWindow window)
    : FServices(services)
    , FDocuments(documents)
    , FSaving(saving)
    , FWindow(std::move(window))
{
}

void TExportController::RefreshExplorerFiles()
{
    if (IQxWorkspaceFeature *workspace = FWindow.Services ? FWindow.Services->Find<IQxWorkspaceFeature>() : nullptr)
        workspace->RefreshExplorerFiles();
}

// ---------------------------------------------------------------- HTML

void TExportController::SaveAsHtmlFile(bool coloured)
{
    TDocumentTab *active = FWindow.ActiveDocument();
    TQxMemo *memo = active ? active->Memo() : nullptr;
    if (!memo)
        return;
    TSaveDialogState &dialog = FDocuments.SaveDialog();
    const QString remembered = dialog.FileName;
    const int oldEncoding = memo->FileState().Encoding;
    dialog.FileName = WithExtension(memo->FileState().FileName, QStringLiteral(".html"));
    dialog.EncodingIndex = IndexOfEncoding(memo->FileState().Encoding, memo->FileState().SaveWithBom);
    dialog.DefaultExt = QStringLiteral("html");
    dialog.FileName = WithoutFirstStar(dialog.FileName);
    dialog.Title = QStringLiteral("Save As Html");
    auto finally = qScopeGuard([this, &dialog, remembered] {
        dialog.FileName = remembered;
        dialog.DefaultExt.clear();
        RefreshExplorerFiles();
    });
    if (!FWindow.FileDialogs->ExecuteSave(dialog) || dialog.FileName.isEmpty())
        return;
    const int index = dialog.EncodingIndex;
    const QString path = QFileInfo(dialog.FileName).absoluteFilePath();
    // The export is a copy: the document keeps its encoding and its
    // Modified flag.
    const auto [encoding, bom] = EncodingOfIndex(index, memo->FileState().SaveWithBom);
    TQxMemoStrings page;
    page.CodePage = memo->Lines()->CodePage;
    page.LineBreakStyle = memo->Lines()->LineBreakStyle;
    page.SetEncodingCode(encoding);
    page.SetBomFlag(bom);
    for (const QString &line : ExportHtmlLines(*memo, coloured, encoding))
        page.Add(line);
    if (!FSaving.AskEncodingLoss(page, oldEncoding))
        return;
    try {
        page.SaveToFile(path);
    } catch (const std::exception &e) {
        FSaving.ShowSaveError(path, QString::fromLocal8Bit(e.what()));
        return;
    }
    FDocuments.RecentFiles().Add(path);
    FWindow.RecentFilesChanged();
}

void TExportController::ConvertToHtml(bool coloured)
{
    if (!FWindow.ConfirmStopMacroRecording())
        return;
    TDocumentTab *active = FWindow.ActiveDocument();
    TQxMemo *source = active ? active->Memo() : nullptr;
    if (!source)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QStringList lines = ExportHtmlLines(*source, coloured, 1);
    const QString name =
        WithoutFirstStar(WithExtension(QFileInfo(source->FileState().FileName).fileName(), QStringLiteral(".html")));
    TDocumentTab *document = FWindow.NewDocument(name, 1, false);
    TQxMemo &memo = *document->Memo();
    memo.Lines()->SetTextStr(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    memo.SetModified(true);
    FWindow.DocumentChanged();
}

// ---------------------------------------------------------------- templates

void TExportController::SaveAsTemplateActionExecute()
{
    TDocumentTab *document = FWindow.ActiveDocument();
    if (!document)
        return;
    TQxMemo *memo = document->Memo();
    TNewFile dialog(*FServices.Settings(), FServices.DataFolderPath(), FWindow.Window);
    dialog.OnError = [this](const QString &error) { FServices.MsgBox(QString(), error, mbOK); };
    dialog.SaveMode = true;
    if (memo)
        dialog.EncodingIndex = IndexOfEncoding(memo->FileState().Encoding, memo->FileState().SaveWithBom);
    QString name = QFileInfo(document->FileName()).fileName();
    if (name.startsWith(QLatin1Char('*')))
        name.remove(0, 1);
    dialog.Edit1->setText(name);
    const int result = FWindow.ShowNewFile ? FWindow.ShowNewFile(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    FDocuments.SaveDialog().EncodingIndex = dialog.ChosenEncoding();
    const QString path = dialog.TemplatePath;
    try {
        if (memo) {
            const int keepEncoding = memo->FileState().Encoding;
            const bool keepBom = memo->FileState().SaveWithBom;
            {
                const auto [encoding, bom] =
                    EncodingOfIndex(FDocuments.SaveDialog().EncodingIndex, memo->FileState().SaveWithBom);
                memo->SetEncoding(encoding);
                memo->SetSaveWithBom(bom);
            }
            if (!FSaving.AskEncodingLoss(*memo->CurrentLines(), keepEncoding)) {
                memo->SetEncoding(keepEncoding);
                memo->SetSaveWithBom(keepBom);
                return;
            }
            // A template is always plain text, also of an encrypted document.
            memo->SaveToFile(path);
            FWindow.ShowEncodingStatus();
        } else {
            FSaving.WriteDocument(document, path);
        }
    } catch (const std::exception &e) {
        FSaving.ShowSaveError(path, QString::fromLocal8Bit(e.what()));
    }
}

} // namespace qx
