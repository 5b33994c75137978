// The main window's saving: Save, Save As with the encoding choice, Save
// All, the close question, HTML export, Save As Template, auto-save, the
// changed-on-disk check and the list of open documents between runs.

#include "app/documents/DocumentFiles.h"
#include "app/documents/DocumentTab.h"
#include "hexedit/HexView.h"
#include "app/shell/Main.h"
#include "app/documents/NewFile.h"
#include "app/documents/SaveRules.h"
#include "editor/export/QxHtmlExport.h"
#include "editor/core/QxLogicalLines.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AtomicFile.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

namespace qx {

namespace {

const QString sMessages = QStringLiteral("Messages");
const QString sAutoSave = QStringLiteral("AutoSave");

// Works on the part after the last dot and puts the dot back: "Report.TXT" gives ".txt" and
// "x.tar.GZ" gives ".gz". A name without a suffix gives an empty string, not a lone dot, and
// SaveActiveDocumentAs passes that on to ChooseSyntax as it is.
QString LowerExtension(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
}

// Drops one star wherever it stands, so "*Untitled1" becomes "Untitled1" and "a*b*" becomes "ab*".
// A name without a star comes back unchanged.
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
    // A dot in first place is part of the name, not the start of an extension: ".profile" becomes
    // ".profile.html", while "b.txt" becomes "b.html".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    // The folder is cut from the string as given, not rebuilt from QFileInfo, so its separators
    // stay as they were: "C:/a/b.txt" is 10 characters, less 5 for the name, which leaves "C:/a/".
    // A bare file name gives an empty folder.
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + base + extension;
}

// The HTML page of the whole text (its lines, not the rows of a soft wrap),
// coloured or plain; `encoding` decides the charset it names.
QStringList ExportHtmlLines(TQxMemo &memo, bool coloured, int encoding)
{
    TQxHtmlExportOptions options;
    options.Coloured = coloured;
    // A code that has no matching encoding is exported as ANSI rather than refused.
    options.Encoding = platform::EncodingOfCode(encoding).value_or(platform::TTextEncoding::Ansi);
    options.FileName = WithoutFirstStar(QFileInfo(memo.FileState().FileName).fileName());
    options.FontName = memo.Metrics().Font.family();
    // Qt reports a point size of -1 for a font that was set in pixels; the page then uses 10.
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

// ---------------------------------------------------------------- writing

void TMainForm::WriteDocument(TDocumentTab *document, const QString &path)
{
    // The common writer behind Save, Save As, Save All and the copy. It reports failure by
    // throwing, so its callers need a try block or a caller that has one. Recording the new file
    // date and name is left to them. A document that holds neither a memo nor a hex view passes
    // through without a write and without an error.
    if (TQxMemo *memo = document->Memo()) {
        if (FDocuments->EncryptedWithoutPassword(*memo))
            throw std::runtime_error("The document was read from an encrypted file: save it with Save As Encrypted.");
        // Judged before the write and used after it: when the encoding lacks some of the
        // characters, ShowWrittenText reads the file back so that the editor shows what was really
        // stored. It cannot be judged later than that, because the reload replaces the text.
        const bool lossy = !memo->CurrentLines()->EncodingHoldsText();
        if (memo->FileState().Password.isEmpty()) {
            memo->SaveToFile(path);
        } else {
            // An encrypted document is never written as plain text.
            const QString error = FDocuments->SaveEncryptedDocument(*memo, path);
            // SaveEncryptedDocument returns its error as text. It is turned into an exception here
            // so that callers meet one kind of failure whichever branch wrote the file.
            if (!error.isEmpty())
                throw std::runtime_error(error.toStdString());
            memo->MarkLinesSaved();
        }
        if (lossy)
            ShowWrittenText(*memo, path);
        return;
    }
    if (TQxHexView *hex = document->Hex()) {
        const QString error = hex->WriteToFile(path);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    }
}

// Save As works on the active document, not on the memo passed in, so a memo without a real file
// must be the active one. The callers keep to this: SaveActiveDocument passes the active memo, and
// the auto-save checks HasRealFile before it calls. Errors from the write pass through to the
// caller.
void TMainForm::SaveMemoFile(TQxMemo *memo, bool clearModified)
{
    if (!memo)
        return;
    FDocuments->SaveDialog().FileName = memo->FileState().FileName;
    if (!HasRealFile(memo->FileState().FileName)) {
        FileSaveAsClick();
        return;
    }
    // The cast gives null when the memo's parent widget is not a document tab. Such a memo is
    // saved directly, without the encryption and lost-character handling of WriteDocument.
    auto *document = qobject_cast<TDocumentTab *>(memo->parentWidget());
    if (document)
        WriteDocument(document, memo->FileState().FileName);
    else
        memo->SaveToFile(memo->FileState().FileName);
    // The auto-save passes its "Reset" setting as clearModified. When that is off, this step is
    // skipped and the flag is not cleared here, although the file was written.
    if (clearModified)
        memo->SetModified(false);
}

// Catches nothing: a failed write leaves as an exception, past the date and flag updates, and
// FileSaveClick turns it into a message. A refused encoding question or a cancelled dialog ends
// quietly instead, so a normal return does not prove that the document was saved.
void TMainForm::SaveActiveDocument()
{
    TDocumentTab *document = ActiveDocument();
    if (!document)
        return;
    if (TQxMemo *memo = document->Memo()) {
        // Without a password to write it under, it takes a new one.
        if (FDocuments->EncryptedWithoutPassword(*memo)) {
            SaveActiveDocumentEncrypted();
            return;
        }
        // Without a file of its own it goes to Save As, which asks there.
        if (HasRealFile(memo->FileState().FileName) && !AskEncodingLoss(*memo->CurrentLines(), memo->FileState().Encoding))
            return;
        SaveMemoFile(memo, true);
        // The name is read again here because SaveMemoFile may have gone through Save As and
        // changed it. Storing the new date keeps CheckFileChanged and the auto-save from taking
        // our own write for a change made by another program.
        memo->SetFileDate(FileDateOf(memo->FileState().FileName));
    } else if (TQxHexView *hex = document->Hex()) {
        FDocuments->SaveDialog().FileName = hex->FileName;
        if (!HasRealFile(hex->FileName)) {
            FileSaveAsClick();
            return;
        }
        WriteDocument(document, hex->FileName);
        hex->SetModified(false);
        hex->FileDate = FileDateOf(hex->FileName);
    }
    UpdateDocumentPanels();
}

// Returns true when the document has no unsaved changes afterwards. The answer comes from the
// Modified flag, so a cancelled dialog, a refused question and a failed write need no result of
// their own to be told apart from success.
bool TMainForm::FileSaveClick()
{
    TDocumentTab *document = ActiveDocument();
    if (!document)
        return false;
    try {
        TQxMemo *memo = document->Memo();
        if (memo && !memo->FileState().RemoteFolder.isEmpty()) {
            FDocuments->SetUploadFromSave(true);
            // The guard takes the upload mark back on every way out of this block, also when the
            // save or the upload throws.
            auto reset = qScopeGuard([this] { FDocuments->SetUploadFromSave(false); });
            // Without remote sites such a document is saved here.
            IQxRemoteFeature *remote = FOptions.Features.Remote.get();
            // The choices act as 100 for save, 101 for upload and 102 for both, in that order. Any
            // other value does neither and is not remembered. Without the remote feature the
            // choice is fixed at 100, and this is what keeps the null pointer away from the upload
            // branch below.
            const int choice = remote ? remote->AskSaveOrUpload(this, FDocuments->SaveUploadChoice()) : 100;
            if (choice == 100 || choice == 102) {
                FDocuments->SetSaveUploadChoice(choice);
                SaveActiveDocument();
            }
            // For 102 this is reached after the save; a write that throws jumps to the handler, so
            // the upload does not start.
            if (choice == 101 || choice == 102) {
                FDocuments->SetSaveUploadChoice(choice);
                remote->UploadActiveDocument();
            }
        } else {
            SaveActiveDocument();
        }
    } catch (const std::exception &e) {
        MsgBox(QString(), Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                              + QStringLiteral("\n\n") + document->FileName() + QStringLiteral("\n")
                              + QString::fromLocal8Bit(e.what()),
               mbOK);
    }
    UpdateDocumentPanels();
    return !document->Modified();
}

// Returns an empty string on success and the error text otherwise, without a message box, so the
// caller decides how to report it. The document is not given the copy's name or file date.
QString TMainForm::WriteActiveDocumentCopy(const QString &path)
{
    TDocumentTab *document = ActiveDocument();
    if (!document)
        return QStringLiteral("No document is open.");
    try {
        WriteDocument(document, path);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

void TMainForm::SetActiveDocumentModified(bool modified)
{
    if (TDocumentTab *document = ActiveDocument())
        document->SetModified(modified);
    UpdateDocumentPanels();
}

bool TMainForm::FileSaveAsClick()
{
    return SaveActiveDocumentAs();
}

// True means "go on with the write"; it comes back without a question when there is nothing to
// lose. Any answer but Yes counts as a refusal, and callers must then write nothing and put back
// an encoding they have already changed.
bool TMainForm::AskEncodingLoss(const TQxMemoStrings &text, int oldEncoding)
{
    auto unicode = [](int encoding) { return encoding >= 2 && encoding <= 4; };
    // Codes 2 to 4 count as Unicode. Going from 2 to 1 asks even if each character would fit,
    // because the document leaves Unicode. Staying at 1 asks only when the text holds a character
    // the encoding lacks.
    const bool becomesAnsi = unicode(oldEncoding) && !unicode(text.EncodingCode());
    if (!becomesAnsi && text.EncodingHoldsText())
        return true;
    return MsgBox(QString(),
                  Text(sMessages, QStringLiteral("038"),
                       QStringLiteral("The document contains Unicode characters! Some characters might be lost "
                                      "if saved as ANSI! Do you want to save anyway?")),
                  mbYes | mbNo)
           == mrYes;
}

// Runs after a lossy write and replaces the text with what the file now holds. The caret is noted
// first and set again after the reload, as the reloaded text may have fewer lines or shorter ones.
void TMainForm::ShowWrittenText(TQxMemo &memo, const QString &path)
{
    const int line = memo.Selection().CaretLine;
    const int col = memo.Selection().CaretCol;
    QString error;
    if (!ReloadMemo(memo, path, &error)) {
        // The file is written; the editor still shows the characters it lacks.
        memo.SetModified(true);
        MsgBox(QString(), Text(sMessages, QStringLiteral("011"), QStringLiteral("Could not open the file!"))
                              + QStringLiteral("\n\n") + path + QStringLiteral("\n") + error,
               mbOK);
        return;
    }
    const int lines = memo.Lines()->Count();
    if (lines > 0) {
        const int caretLine = qBound(0, line, lines - 1);
        memo.SetCaretPos(qBound(0, col, int(memo.Lines()->View(caretLine).size())), caretLine);
    }
}

// Returns true only when the file was written, or when the encrypted save it hands over to reports
// success. The document takes over the new name, date and cleared flag after the write, never
// before. An empty proposedName stands for the document's current name.
bool TMainForm::SaveActiveDocumentAs(const QString &proposedName)
{
    TDocumentTab *document = ActiveDocument();
    if (!document)
        return false;
    TQxMemo *memo = document->Memo();
    TQxHexView *hex = document->Hex();
    if (memo && FDocuments->EncryptedWithoutPassword(*memo)) {
        // Still an encrypted document: it is saved encrypted, under a new password.
        try {
            // This path shows its own message, because FileSaveAsClick hands the result on without
            // catching anything.
            return SaveActiveDocumentEncrypted();
        } catch (const std::exception &e) {
            MsgBox(QString(), Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                                  + QStringLiteral("\n\n") + QString::fromLocal8Bit(e.what()),
                   mbOK);
            return false;
        }
    }
    // Kept from before the dialog, since AskEncodingLoss has to compare the old encoding with the
    // one chosen there. The 1 for a hex view is a filler; its branch does not read it.
    const int oldEncoding = memo ? memo->FileState().Encoding : 1;
    FDocuments->SaveDialog().FileName = proposedName.isEmpty() ? document->FileName() : proposedName;
    if (memo)
        FDocuments->SaveDialog().EncodingIndex = IndexOfEncoding(memo->FileState().Encoding, memo->FileState().SaveWithBom);
    FDocuments->SaveDialog().DefaultExt = QFileInfo(FDocuments->SaveDialog().FileName).suffix();
    FDocuments->SaveDialog().FileName = WithoutFirstStar(FDocuments->SaveDialog().FileName);
    FDocuments->SaveDialog().Title = QStringLiteral("Save As");
    // The save dialog's settings are shared by the saving commands, so the default extension is
    // cleared on every way out, cancelling included. Otherwise the next use could append an
    // extension that belongs to this document.
    auto finally = qScopeGuard([this] {
        FDocuments->SaveDialog().DefaultExt.clear();
        RefreshExplorerFiles();
    });
    if (!FFileDialogs->ExecuteSave(FDocuments->SaveDialog()) || FDocuments->SaveDialog().FileName.isEmpty())
        return false;
    // Made absolute before it is stored, because the path becomes the document's name and an entry
    // in the recent files, and both must still fit if the working directory changes.
    const QString path = QFileInfo(FDocuments->SaveDialog().FileName).absoluteFilePath();
    const QString saveError = Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"));
    QString label;
    if (memo) {
        const int index = FDocuments->SaveDialog().EncodingIndex;
        const int keepEncoding = memo->FileState().Encoding;
        const bool keepBom = memo->FileState().SaveWithBom;
        {
            // The new encoding is set on the memo before the question, as AskEncodingLoss tests
            // the text under the encoding it carries at that moment. For this reason both ways out
            // without a write put the old encoding and BOM flag back.
            const auto [encoding, bom] = EncodingOfIndex(index, memo->FileState().SaveWithBom);
            memo->SetEncoding(encoding);
            memo->SetSaveWithBom(bom);
        }
        if (!AskEncodingLoss(*memo->CurrentLines(), oldEncoding)) {
            memo->SetEncoding(keepEncoding);
            memo->SetSaveWithBom(keepBom);
            return false;
        }
        try {
            WriteDocument(document, path);
        } catch (const std::exception &e) {
            // A failed write changes nothing: the old name, encoding and
            // Modified flag stay, so the edits are not taken for saved.
            memo->SetEncoding(keepEncoding);
            memo->SetSaveWithBom(keepBom);
            MsgBox(QString(), saveError + QStringLiteral("\n\n") + path + QStringLiteral("\n")
                                  + QString::fromLocal8Bit(e.what()),
                   mbOK);
            return false;
        }
        memo->SetFileDate(FileDateOf(path));
        memo->SetFileName(path);
        memo->SetModified(false);
        // Done after the rename, so the syntax follows the new extension: saving "a.txt" as
        // "a.cpp" chooses by ".cpp". The label is shown in status panel 0 below.
        ChooseSyntax(LowerExtension(path), *memo, label);
    } else if (hex) {
        try {
            WriteDocument(document, path);
        } catch (const std::exception &e) {
            MsgBox(QString(), saveError + QStringLiteral("\n\n") + path + QStringLiteral("\n")
                                  + QString::fromLocal8Bit(e.what()),
                   mbOK);
            return false;
        }
        hex->FileDate = FileDateOf(path);
        hex->FileName = path;
        hex->SetModified(false);
        label = Text(QStringLiteral("Templates"), QStringLiteral("0005"), QString());
    }
    const int tab = PageControl->indexOf(document);
    PageControl->setTabText(tab, QFileInfo(path).fileName());
    PageControl->setTabToolTip(tab, path);
    FDocuments->RecentFiles().Add(path);
    RebuildRecentMenu();
    SetStatusPanel(0, label);
    SetStatusPanel(4, path);
    ShowEncodingStatus();
    UpdateDocumentPanels();
    return true;
}

// The result is read from the Modified flags at the end, not from the loop. A cancelled dialog or
// a refused encoding lets the loop go on with the next document, yet the final check still finds
// that document modified and returns false. QueryCloseAll relies on this to keep the window open.
bool TMainForm::SaveAllDocuments()
{
    const QString saveError = Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"));
    // False when the write failed. A document whose lost characters the user
    // refused is passed over (`written` false) and stays modified.
    auto write = [&](TDocumentTab *document, const QString &path, bool &written) {
        // Two results are needed: the return value says whether Save All may go on, and written
        // says whether the file exists. After a refused encoding they are true and false, and the
        // path must then not enter the recent files.
        written = false;
        if (TQxMemo *memo = document->Memo(); memo && !AskEncodingLoss(*memo->CurrentLines(), memo->FileState().Encoding))
            return true;
        try {
            WriteDocument(document, path);
        } catch (const std::exception &e) {
            MsgBox(QString(), saveError + QStringLiteral("\n\n") + path + QStringLiteral("\n")
                                  + QString::fromLocal8Bit(e.what()),
                   mbOK);
            return false;
        }
        // Flag and date change only after the write has come back without an exception, so a
        // failed document still counts as unsaved.
        document->SetModified(false);
        if (TQxMemo *memo = document->Memo())
            memo->SetFileDate(FileDateOf(path));
        else if (TQxHexView *hex = document->Hex())
            hex->FileDate = FileDateOf(path);
        written = true;
        return true;
    };
    for (TDocumentTab *document : Documents()) {
        if (!document->Modified())
            continue;
        // A named document whose file vanished is written back to its
        // path (or fails there, with the message), not asked about.
        if (!document->Untitled() && !QFileInfo(document->FileName()).fileName().isEmpty()) {
            // A failed write ends Save All at that document.
            bool written = false;
            if (!write(document, document->FileName(), written))
                break;
            // The file keeps its path here, so nothing is added to the recent files; only a path
            // picked in the dialog is.
            continue;
        }
        // Without a file of its own: the document is written where the user
        // says but keeps its name (and its encoding: the list is not applied).
        FDocuments->SaveDialog().FileName = WithoutFirstStar(document->FileName());
        FDocuments->SaveDialog().Title = QStringLiteral("Save As");
        if (!FFileDialogs->ExecuteSave(FDocuments->SaveDialog()) || FDocuments->SaveDialog().FileName.isEmpty())
            continue;
        const QString path = QFileInfo(FDocuments->SaveDialog().FileName).absoluteFilePath();
        bool written = false;
        if (!write(document, path, written))
            break;
        if (!written)
            continue;
        FDocuments->RecentFiles().Add(path);
        RebuildRecentMenu();
    }
    UpdateDocumentPanels();
    for (TDocumentTab *document : Documents())
        if (document->Modified())
            return false;
    return true;
}

// Asks at most one question for the documents and one for the project. Returns false when closing
// must not go on. Answering No leaves the result true, which gives up the unsaved edits.
bool TMainForm::QueryCloseAll()
{
    const QString title = Text(sMessages, QStringLiteral("001"), QStringLiteral("Qx Scrivo Message"));
    bool result = true;
    for (TDocumentTab *document : Documents()) {
        if (!document->Modified())
            continue;
        const int answer = MsgBox(title,
                                  Text(sMessages, QStringLiteral("003"),
                                       QStringLiteral("One or more files have been changed. Save All?")),
                                  mbYes | mbNo | mbCancel);
        if (answer == mrCancel)
            result = false;
        // Closing after a failed or cancelled save would lose the edits.
        else if (answer == mrYes && !SaveAllDocuments())
            result = false;
        // The first modified document is enough: the question covers them all, so three changed
        // files still give one message box.
        break;
    }
    Panel(TQxPanelKind::ProjectForm);
    IQxWorkspaceFeature *workspace = FOptions.Features.Workspace.get();
    // A leading star in the project name marks it as unsaved. Without the workspace feature the
    // name is empty, so the test below fails and the null pointer is never used.
    const QString project = workspace ? workspace->CurrentProjectName() : QString();
    if (project.startsWith(QLatin1Char('*'))) {
        const int answer = MsgBox(title,
                                  Text(sMessages, QStringLiteral("041"),
                                       QStringLiteral("The current project has not been saved. Do you want to save it?")),
                                  mbYes | mbNo | mbCancel);
        if (answer == mrCancel)
            result = false;
        else if (answer == mrYes)
            workspace->SaveProjectAs();
    }
    return result;
}

// ---------------------------------------------------------------- HTML

void TMainForm::SaveAsHtmlFile(bool coloured)
{
    // Builds the page in a line store of its own and writes that, so the memo's text and encoding
    // are only read. The steps depend on each other: the dialog gives the encoding, the export
    // needs it for the charset, and the loss question needs the finished page.
    TQxMemo *memo = ActiveMemo();
    if (!memo)
        return;
    // The proposed .html name goes into the shared save dialog, so the previous name is kept and
    // put back by the guard, also after a cancel or a failed write.
    const QString remembered = FDocuments->SaveDialog().FileName;
    const int oldEncoding = memo->FileState().Encoding;
    FDocuments->SaveDialog().FileName = WithExtension(memo->FileState().FileName, QStringLiteral(".html"));
    FDocuments->SaveDialog().EncodingIndex = IndexOfEncoding(memo->FileState().Encoding, memo->FileState().SaveWithBom);
    FDocuments->SaveDialog().DefaultExt = QStringLiteral("html");
    FDocuments->SaveDialog().FileName = WithoutFirstStar(FDocuments->SaveDialog().FileName);
    FDocuments->SaveDialog().Title = QStringLiteral("Save As Html");
    auto finally = qScopeGuard([this, remembered] {
        FDocuments->SaveDialog().FileName = remembered;
        FDocuments->SaveDialog().DefaultExt.clear();
        RefreshExplorerFiles();
    });
    if (!FFileDialogs->ExecuteSave(FDocuments->SaveDialog()) || FDocuments->SaveDialog().FileName.isEmpty())
        return;
    const int index = FDocuments->SaveDialog().EncodingIndex;
    const QString path = QFileInfo(FDocuments->SaveDialog().FileName).absoluteFilePath();
    // The export is a copy: the document keeps its encoding and its
    // Modified flag.
    const auto [encoding, bom] = EncodingOfIndex(index, memo->FileState().SaveWithBom);
    // The page takes over the document's code page and line breaks, so the loss check and the
    // write treat its characters as they would the document's.
    TQxMemoStrings page;
    page.CodePage = memo->Lines()->CodePage;
    page.LineBreakStyle = memo->Lines()->LineBreakStyle;
    page.SetEncodingCode(encoding);
    page.SetBomFlag(bom);
    // The encoding chosen in the dialog is passed to the export too; with the memo's own one, the
    // charset named in the page could differ from the bytes in the file.
    for (const QString &line : ExportHtmlLines(*memo, coloured, encoding))
        page.Add(line);
    // Checks the page, not the memo, because the page is what gets written. The old encoding still
    // counts: a document with code 2 exported under code 1 raises the question whatever the page
    // holds.
    if (!AskEncodingLoss(page, oldEncoding))
        return;
    try {
        page.SaveToFile(path);
    } catch (const std::exception &e) {
        MsgBox(QString(), Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                              + QStringLiteral("\n\n") + path + QStringLiteral("\n") + QString::fromLocal8Bit(e.what()),
               mbOK);
        return;
    }
    FDocuments->RecentFiles().Add(path);
    RebuildRecentMenu();
}

// Same export as SaveAsHtmlFile, but the result opens as a new document and no file is written.
// Code 1 is used for the export and for the new document alike, so the charset named in the page
// matches the document that holds it.
void TMainForm::ConvertToHtml(bool coloured)
{
    if (!ConfirmStopMacroRecording())
        return;
    TQxMemo *source = ActiveMemo();
    if (!source)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QStringList lines = ExportHtmlLines(*source, coloured, 1);
    const QString name = WithoutFirstStar(WithExtension(QFileInfo(source->FileState().FileName).fileName(), QStringLiteral(".html")));
    TDocumentTab *document = NewDocument(name, 1, false);
    TQxMemo &memo = *document->Memo();
    // The break is also put after the last line: "a" and "b" become "a", CRLF, "b", CRLF.
    memo.Lines()->SetTextStr(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The page exists only in memory, so it is marked as changed; Save All and the close question
    // pass over documents without this flag.
    memo.SetModified(true);
    UpdateDocumentPanels();
}

// ---------------------------------------------------------------- templates

void TMainForm::SaveAsTemplateActionExecute()
{
    // Writes the document to a template path while the document keeps its own name and file date.
    // The path and encoding come from TNewFile in its save mode, not from the usual save dialog.
    TDocumentTab *document = ActiveDocument();
    if (!document)
        return;
    TQxMemo *memo = document->Memo();
    TNewFile dialog(*FSettingsIni, FDataFolder, this);
    dialog.OnError = [this](const QString &error) { MsgBox(QString(), error, mbOK); };
    dialog.SaveMode = true;
    if (memo)
        dialog.EncodingIndex = IndexOfEncoding(memo->FileState().Encoding, memo->FileState().SaveWithBom);
    QString name = QFileInfo(document->FileName()).fileName();
    if (name.startsWith(QLatin1Char('*')))
        name.remove(0, 1);
    dialog.Edit1->setText(name);
    // A ShowNewFile function in the options takes the place of the modal dialog. It has to fill in
    // the dialog object and return QDialog::Accepted, as anything else counts as a cancel.
    const int result = FOptions.ShowNewFile ? FOptions.ShowNewFile(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    FDocuments->SaveDialog().EncodingIndex = dialog.ChosenEncoding();
    const QString path = dialog.TemplatePath;
    try {
        if (memo) {
            const int keepEncoding = memo->FileState().Encoding;
            const bool keepBom = memo->FileState().SaveWithBom;
            {
                const auto [encoding, bom] = EncodingOfIndex(FDocuments->SaveDialog().EncodingIndex, memo->FileState().SaveWithBom);
                memo->SetEncoding(encoding);
                memo->SetSaveWithBom(bom);
            }
            // As in Save As, the encoding is already set when the question is asked, so a refusal
            // has to put both values back.
            if (!AskEncodingLoss(*memo->CurrentLines(), keepEncoding)) {
                memo->SetEncoding(keepEncoding);
                memo->SetSaveWithBom(keepBom);
                return;
            }
            // A template is always plain text, also of an encrypted document.
            memo->SaveToFile(path);
            ShowEncodingStatus();
        } else {
            WriteDocument(document, path);
        }
    } catch (const std::exception &e) {
        MsgBox(QString(), Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                              + QStringLiteral("\n\n") + path + QStringLiteral("\n") + QString::fromLocal8Bit(e.what()),
               mbOK);
    }
}

// ---------------------------------------------------------------- auto-save

void TMainForm::TimerAutoSaveTimer()
{
    // The settings are read again at each tick, so a change takes effect without a restart.
    // Switching "Enable" off stops the timer here, at its next timeout, since
    // ApplyAutoSaveSettings merely declines to start it.
    TSettingsIni &ini = *FSettingsIni;
    const bool reset = ini.ReadBool(sAutoSave, QStringLiteral("Reset"), false);
    if (!ini.ReadBool(sAutoSave, QStringLiteral("Enable"), false)) {
        TimerAutoSave->stop();
        return;
    }
    auto write = [&](TQxMemo *memo) {
        // A file another program changed since it was read or written is
        // left for the changed-on-disk question, not overwritten unseen.
        if (FileDateMoved(memo->FileState().FileDate, FileDateOf(memo->FileState().FileName)))
            return;
        // Nor is a document whose password looked wrong: only an explicit
        // Save may write over its encrypted original.
        if (FDocuments->SuspectPassword(*memo))
            return;
        // Nor one read with an empty password: it has none to be written under.
        if (FDocuments->EncryptedWithoutPassword(*memo))
            return;
        // Nor one whose encoding lacks some of its characters: only a Save,
        // which asks first, may turn them into "?".
        if (!memo->CurrentLines()->EncodingHoldsText())
            return;
        // Each document has its own handler, so when all documents are saved, one failure gives a
        // message and the rest are still written.
        try {
            SaveMemoFile(memo, reset);
        } catch (const std::exception &e) {
            MsgBox(QString(), Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                                  + QStringLiteral("\n\n") + memo->FileState().FileName + QStringLiteral("\n")
                                  + QString::fromLocal8Bit(e.what()),
                   mbOK);
            return;
        }
        // Without the new date, the next tick would see our own write as a change from outside and
        // skip the document from then on.
        memo->SetFileDate(FileDateOf(memo->FileState().FileName));
    };
    // "OnlyActive" is on unless the settings say otherwise. Only this branch can open Save As for
    // a document without a file, because that dialog serves the active document.
    if (ini.ReadBool(sAutoSave, QStringLiteral("OnlyActive"), true)) {
        if (TQxMemo *memo = ActiveMemo()) {
            if (HasRealFile(memo->FileState().FileName))
                write(memo);
            else if (ini.ReadBool(sAutoSave, QStringLiteral("PromptNew"), false))
                FileSaveAsClick();
        }
    } else {
        // All documents: those with a file of their own; untitled and hex
        // documents are left alone.
        for (TDocumentTab *document : Documents())
            if (TQxMemo *memo = document->Memo(); memo && HasRealFile(memo->FileState().FileName))
                write(memo);
    }
    UpdateDocumentPanels();
}

// ---------------------------------------------------------------- changes on disk

bool TMainForm::ReloadMemo(TQxMemo &memo, const QString &path, QString *error)
{
    // Replaces a memo's text with the content of a file, for lossy writes, changed files and
    // tools. On failure it returns false and fills error, which must not be null. On success it
    // clears the Modified flag. The file date and the caret are left to the caller.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("The file does not exist.");
        return false;
    }
    if (!memo.FileState().Password.isEmpty() || FDocuments->EncryptedWithoutPassword(memo)) {
        platform::TTextEncoding bom = platform::TTextEncoding::Ansi;
        // The file may have been replaced since it was read, so its kind is checked before
        // decrypting. The kind found also tells LoadEncryptedDocument which of the two encrypted
        // forms to expect. The bom variable is there for the call and is not read afterwards.
        const TSniffKind kind = SniffFile(path, bom);
        if (kind != skEncrypted && kind != skEncryptedLines) {
            *error = QStringLiteral("The file is not an encrypted document.");
            return false;
        }
        if (!FDocuments->LoadEncryptedDocument(memo, path, WideToAnsi(memo.FileState().Password), kind)) {
            *error = QStringLiteral("The encrypted document could not be read.");
            return false;
        }
        memo.SetModified(false);
        return true;
    }
    // The line store decodes the whole file before it replaces anything, so
    // a failed read keeps the text.
    const bool wrapped = memo.WrapState().WordWrap;
    // A wrapped memo holds rows rather than the file's lines, so wrapping is taken off before the
    // lines are loaded. It goes back on after a failed read as well, which is why the exception is
    // caught here and turned into ok.
    if (wrapped)
        memo.SetWordWrap(false);
    bool ok = true;
    try {
        memo.Lines()->LoadFromFile(path);
    } catch (const std::exception &e) {
        *error = QString::fromLocal8Bit(e.what());
        ok = false;
    }
    if (wrapped)
        memo.SetWordWrap(true);
    if (ok)
        memo.SetModified(false);
    memo.viewport()->update();
    return ok;
}

// Runs when the application becomes active. It stays quiet while the warning is off, while a
// question is already open, when the editor page is not in front, and for documents without a real
// file or with an unmoved date.
void TMainForm::CheckFileChanged()
{
    if (!FDocuments->WarnChange() || FCheckingFileChanged || ElMainPageControl->currentWidget() != ElTabEditor)
        return;
    TDocumentTab *document = ActiveDocument();
    if (!document)
        return;
    TQxMemo *memo = document->Memo();
    TQxHexView *hex = document->Hex();
    const QString name = document->FileName();
    const double stored = memo ? memo->FileState().FileDate : hex->FileDate;
    if (!HasRealFile(name) || !FileDateMoved(stored, FileDateOf(name)))
        return;
    // The question itself can activate the window again.
    QScopedValueRollback<bool> busy(FCheckingFileChanged, true);
    // The file's date is recorded whatever the answer, even if the reload fails. After a No the
    // edits stay, and the auto-save also sees an unmoved date again and may write over the file.
    const int answer = MsgBox(Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
                              Text(sMessages, QStringLiteral("065"), QString()) + QStringLiteral("\n\n") + name,
                              mbYes | mbNo);
    if (answer == mrYes) {
        QString error;
        bool ok = true;
        if (memo) {
            ok = ReloadMemo(*memo, name, &error);
        } else {
            try {
                hex->LoadFromFile(name);
            } catch (const std::exception &e) {
                error = QString::fromLocal8Bit(e.what());
                ok = false;
            }
        }
        if (!ok)
            MsgBox(QString(), Text(sMessages, QStringLiteral("011"), QStringLiteral("Could not open the file!"))
                                  + QStringLiteral("\n\n") + name + QStringLiteral("\n") + error,
                   mbOK);
    }
    // Either answer: the same change is not asked about again.
    if (memo)
        memo->SetFileDate(FileDateOf(name));
    else
        hex->FileDate = FileDateOf(name);
    UpdateDocumentPanels();
}

// Carries out a reload that was requested for a tool's run. It loads the requested file into the
// memo that is active now, and does so only if a request is pending and the file exists.
void TMainForm::ReloadAfterTool()
{
    TQxMemo *memo = ActiveMemo();
    const QString file = FDocuments->ReloadFile();
    if (FDocuments->ReloadPending() && memo && QFileInfo::exists(file)) {
        QString error;
        if (ReloadMemo(*memo, file, &error))
            memo->SetFileDate(FileDateOf(file));
        else
            MsgBox(QString(), Text(sMessages, QStringLiteral("011"), QStringLiteral("Could not open the file!"))
                                  + QStringLiteral("\n\n") + file + QStringLiteral("\n") + error,
                   mbOK);
    }
    // Cleared even when nothing was loaded, so that an old request cannot replace the text after
    // some later tool.
    FDocuments->ClearReload();
    if (FSettingsIni)
        FDocuments->ReadWarnChange(*FSettingsIni);
}

// ---------------------------------------------------------------- open documents between runs

void TMainForm::SaveOpenFilesList()
{
    // Documents whose name begins with a star are left out, as ReopenOpenFiles could not open them
    // by path. The list is written even when it is empty, which replaces the one from the previous
    // run.
    QStringList files;
    for (TDocumentTab *document : Documents())
        if (!document->FileName().startsWith(QLatin1Char('*')))
            files.append(document->FileName());
    FSettingsIni->WriteList(QStringLiteral("Window"), QStringLiteral("OpenFiles"), files);
}

void TMainForm::ReopenOpenFiles()
{
    for (const QString &file : FSettingsIni->ReadList(QStringLiteral("Window"), QStringLiteral("OpenFiles")))
        if (!file.isEmpty())
            OpenFile(file, false, false);
}

// ---------------------------------------------------------------- update handlers

void TMainForm::SavingActionsUpdate()
{
    const bool page1 = ElMainPageControl->currentWidget() == ElTabEditor;
    const int count = PageControl->count();
    TDocumentTab *document = ActiveDocument();
    QAction *save = Action(QStringLiteral("SaveAction"));
    if (count == 0) {
        save->setEnabled(false);
        // The status panel is compared before it is set, so a handler that runs often does not
        // touch an unchanged panel.
        if (!StatusPanel(1).isEmpty())
            SetStatusPanel(1, QString());
    } else if (document) {
        save->setEnabled(document->Modified());
        const QString modified = document->Modified() ? QStringLiteral("Modified") : QString();
        if (StatusPanel(1) != modified)
            SetStatusPanel(1, modified);
    }
    for (const char *name : {"SaveAsAction", "SaveAsTemplateAction"})
        Action(QString::fromLatin1(name))->setEnabled(page1 && count > 0);
    bool anyModified = false;
    for (TDocumentTab *each : Documents())
        anyModified = anyModified || each->Modified();
    Action(QStringLiteral("SaveAllAction"))->setEnabled(page1 && anyModified);
    TQxMemo *memo = document ? document->Memo() : nullptr;
    // A hex view has no memo, and the null test must come before SyncState is read. The export is
    // also held back while a synchronised edit is active.
    const bool html = page1 && count > 0 && memo && !memo->SyncState().SyncEditActive;
    for (const char *name : {"SaveAsHtmlAction", "SaveAsHtmlAction2"})
        Action(QString::fromLatin1(name))->setEnabled(html);
    // These two are looked up with findChild and may be absent, in which case they are passed
    // over. They need only a memo, not the editor page in front.
    for (const char *name : {"ConvertHtmlSyntax", "ConvertHtmlBW"})
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            item->setEnabled(memo != nullptr);
}

void TMainForm::BindSavingHandlers()
{
    connect(TimerAutoSave, &QTimer::timeout, this, &TMainForm::TimerAutoSaveTimer);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The application can become active while there are no settings yet; the check waits until
        // they exist.
        if (state == Qt::ApplicationActive && FSettingsIni)
            CheckFileChanged();
    });
    // The menu starts empty and is handed to BuildNewMenu each time it is about to show. Its
    // object name must be set before the insert, because that name is the key in FPopupMenus.
    ElPopupMenuNew = new QMenu(this);
    ElPopupMenuNew->setObjectName(QStringLiteral("ElPopupMenuNew"));
    FPopupMenus.insert(ElPopupMenuNew->objectName(), ElPopupMenuNew);
    connect(ElPopupMenuNew, &QMenu::aboutToShow, this, &TMainForm::BuildNewMenu);
    if (auto *button = ToolBar->findChild<QToolButton *>(QStringLiteral("TBNew")))
        button->setMenu(ElPopupMenuNew);
}

void TMainForm::ApplyAutoSaveSettings()
{
    TSettingsIni &ini = *FSettingsIni;
    if (!ini.ReadBool(sAutoSave, QStringLiteral("Enable"), false))
        return;
    // At least a minute: an interval of 0 would write without a pause.
    const int minutes = qMax(1, ini.ReadNumberText(sAutoSave, QStringLiteral("Interval"), QStringLiteral("10")));
    // Minutes to milliseconds: the default 10 gives 600000, and a stored 0 is raised to 1, which
    // gives 60000.
    TimerAutoSave->setInterval(minutes * 60000);
    TimerAutoSave->start();
}

} // namespace qx
