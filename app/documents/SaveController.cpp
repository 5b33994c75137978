// Writing documents: Save, Save As, Save As Encrypted and Save All.

#include "app/documents/SaveController.h"

#include "app/api/Feature.h"
#include "app/api/MainFormServices.h"
#include "app/api/Prompts.h"
#include "app/documents/DocumentController.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/FileDialogs.h"
#include "app/documents/SaveRules.h"
#include "app/configure/EditorConfig.h"
#include "app/settings/SettingsSections.h"
#include "editor/core/QxRowMap.h"
#include "editor/widget/QxMemo.h"
#include "hexedit/HexView.h"
#include "text/QxMemoStrings.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <stdexcept>

namespace qx {

TSaveController::TSaveController(IQxMainFormServices &services, TDocumentController &documents, IQxDocumentTabs &tabs)
    : FServices(services)
    , FDocuments(documents)
    , FTabs(tabs)
{
}

void TSaveController::RefreshExplorerFiles()
{
    // Both the services and the workspace feature may be absent; then there is no explorer to
    // refresh and the call does nothing.
    if (IQxWorkspaceFeature *workspace = FTabs.Services() ? FTabs.Services()->Find<IQxWorkspaceFeature>() : nullptr)
        workspace->RefreshExplorerFiles();
}

// Only reports: what follows is the caller's decision. FileSaveClick still answers by the modified
// flag, Save As returns false, and Save All stops at that document.
void TSaveController::ShowSaveError(const QString &fileName, const QString &error)
{
    FServices.MsgBox(QString(),
                     FServices.Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                         + QStringLiteral("\n\n") + fileName + QStringLiteral("\n") + error,
                     mbOK);
}

// ---------------------------------------------------------------- writing

void TSaveController::WriteDocument(TDocumentTab *document, const QString &path)
{
    // With no format given, WriteDocumentAs writes in the one the document already has and does
    // not set it again.
    WriteDocumentAs(document, path, std::nullopt);
}

// Writes to `path` in `saveAs` when given, else in the memo's own format. Failures leave as
// exceptions, so what follows WriteDocumentBytes runs only for a written file: a failed write sets
// no new format and records no disk state. For a hex document the format is a default value that
// WriteDocumentBytes does not look at.
void TSaveController::WriteDocumentAs(TDocumentTab *document, const QString &path,
                                      const std::optional<platform::TTextFormat> &saveAs)
{
    TQxMemo *memo = document->Memo();
    const platform::TTextFormat format = saveAs.value_or(memo ? memo->Core().FileState().Format : platform::TTextFormat{});
    // Lossy means that the format has no place for some character of the text. The file then
    // differs from what the editor shows, which is why the text is read back at the end.
    const bool lossy = memo && !memo->Core().CurrentLines()->EncodingHoldsText(format);
    FDocuments.BeforeWrite(document, path);
    WriteDocumentBytes(document, path, format);
    // Written, the file holds the text in that format: so does the document
    // from now on (and it is what a reload of the written text reads with).
    if (memo && saveAs)
        memo->Core().Document().SetTextFormat(*saveAs);
    // Its own file; Save As records the new one once the document is named after it.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(document->FileName()).absoluteFilePath())
        FDocuments.RecordDiskState(*document, path);
    if (lossy)
        ShowWrittenText(*memo, path);
}

// Writes the content and reports failure by exception. A memo without a password goes through
// SaveToFile, one with a password through SaveEncryptedDocument, a hex view through WriteToFile.
// The last two return an error text, turned into an exception here so that callers have one kind
// of failure to handle.
void TSaveController::WriteDocumentBytes(TDocumentTab *document, const QString &path,
                                         const platform::TTextFormat &format)
{
    if (TQxMemo *memo = document->Memo()) {
        // Has to come before the password test below, which takes an empty password to mean a
        // plain document: text from an encrypted file whose password is not at hand would
        // otherwise be written out readable.
        if (FDocuments.EncryptedWithoutPassword(*memo))
            throw std::runtime_error("The document was read from an encrypted file: save it with Save As Encrypted.");
        if (memo->Core().FileState().Password.isEmpty()) {
            memo->Core().SaveToFile(path, format);
        } else {
            // An encrypted document is never written as plain text.
            const QString error = FDocuments.SaveEncryptedDocument(*memo, path, format);
            if (!error.isEmpty())
                throw std::runtime_error(error.toStdString());
            memo->Core().MarkLinesSaved();
        }
        return;
    }
    if (TQxHexView *hex = document->Hex()) {
        const QString error = hex->WriteToFile(path);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    }
}

// Saves a memo under its own name, or hands over to Save As when it has no real file, and then
// returns without touching the modified flag itself. A write that throws skips SetModified, so the
// edits still count as unsaved.
void TSaveController::SaveMemoFile(TQxMemo *memo, bool clearModified)
{
    if (!memo)
        return;
    FDocuments.SaveDialog().FileName = memo->Core().FileState().FileName;
    if (!HasRealFile(memo->Core().FileState().FileName)) {
        FileSaveAsClick();
        return;
    }
    // WriteDocument needs the tab, which is the memo's parent widget. For a memo with another
    // parent the cast gives null, and it goes straight to SaveToFile, with no disk state recorded
    // here.
    auto *document = qobject_cast<TDocumentTab *>(memo->parentWidget());
    if (document)
        WriteDocument(document, memo->Core().FileState().FileName);
    else
        memo->Core().SaveToFile(memo->Core().FileState().FileName);
    if (clearModified)
        memo->Core().SetModified(false);
}

void TSaveController::SaveActiveDocument()
{
    // Saves to the document's own file once the questions that apply are answered. A refusal
    // returns before the write; a failed write is thrown on to FileSaveClick, which shows the
    // message.
    TDocumentTab *document = ActiveDocument();
    if (!document)
        return;
    if (TQxMemo *memo = document->Memo()) {
        // Without a password to write it under, it takes a new one.
        if (FDocuments.EncryptedWithoutPassword(*memo)) {
            SaveActiveDocumentEncrypted();
            return;
        }
        // Without a file of its own it goes to Save As, which asks there.
        // A "No" to any question ends the save quietly: the user's choice.
        if (HasRealFile(memo->Core().FileState().FileName) &&
            (!ConfirmOverwrite(document) ||
             !FDocuments.ConfirmWriteOverEncrypted(*memo, memo->Core().FileState().FileName) ||
             !AskEncodingLoss(*memo->Core().CurrentLines(), memo->Core().FileState().Format,
                              memo->Core().FileState().Format.Encoding)))
            return;
        SaveMemoFile(memo, true);
        // The date is taken after the write, which changes it, and the name is read again because
        // Save As may just have given the document another one. A stale date here would describe
        // the file as it was before this save.
        memo->Core().Document().File().FileDate = FileDateOf(memo->Core().FileState().FileName);
    } else if (TQxHexView *hex = document->Hex()) {
        FDocuments.SaveDialog().FileName = hex->FileName;
        if (!HasRealFile(hex->FileName)) {
            FileSaveAsClick();
            return;
        }
        // The change on disk is the one question for a hex view: its bytes are written as they
        // are, with no encoding that could lose characters and no password to confirm.
        if (!ConfirmOverwrite(document))
            return;
        WriteDocument(document, hex->FileName);
        // Reached only when WriteDocument did not throw, so bytes that failed to reach the file
        // keep their modified flag.
        hex->SetModified(false);
        hex->FileDate = FileDateOf(hex->FileName);
    }
    FTabs.DocumentChanged();
}

// Returns whether the document ends up unmodified, not whether anything was written. An edited
// document whose save is cancelled gives false, while an untouched one gives true even if the user
// backs out of the question. Without a document it is false.
bool TSaveController::FileSaveClick()
{
    TDocumentTab *document = ActiveDocument();
    if (!document)
        return false;
    try {
        // A text or a hex document opened from a remote site.
        const QString remoteFolder = document->Memo() ? document->Memo()->Core().FileState().RemoteFolder
                                     : document->Hex() ? document->Hex()->RemoteFolder
                                                       : QString();
        if (!remoteFolder.isEmpty()) {
            // Stays set during both the local save and the upload. The guard clears it on every
            // way out, exceptions included, so a failed save does not leave it on for the next
            // one.
            FDocuments.SetUploadFromSave(true);
            auto reset = qScopeGuard([this] { FDocuments.SetUploadFromSave(false); });
            // Without remote sites such a document is saved here.
            IQxRemoteFeature *remote = FTabs.Services() ? FTabs.Services()->Find<IQxRemoteFeature>() : nullptr;
            const TQxSaveTarget choice =
                remote ? remote->AskSaveOrUpload(FTabs.DialogParent(), FDocuments.SaveUploadChoice()) : TQxSaveTarget::Local;
            if (choice == TQxSaveTarget::Local || choice == TQxSaveTarget::Both) {
                // Stored before the write, so the answer is offered again next time even if this
                // save fails.
                FDocuments.SetSaveUploadChoice(choice);
                // Its local copy's place starts in the profile's local folder.
                const QString local = remote ? remote->ProfileLocalFolder() : QString();
                TSaveDialogState &dialog = FDocuments.SaveDialog();
                // The folder is changed for this one save. The guard holds the former value as its
                // own copy and puts it back even when the write throws; without it, later dialogs
                // for other documents would start in the remote profile's folder.
                const QString before = dialog.InitialDir;
                if (!local.isEmpty() && QFileInfo(local).isDir())
                    dialog.InitialDir = local;
                auto restore = qScopeGuard([&dialog, before] { dialog.InitialDir = before; });
                SaveActiveDocument();
            }
            // Upload and Both can come only from AskSaveOrUpload, so `remote` is not null here.
            // With Both the local save has run first, and a write that threw there has already
            // skipped the upload.
            if (choice == TQxSaveTarget::Upload || choice == TQxSaveTarget::Both) {
                FDocuments.SetSaveUploadChoice(choice);
                remote->UploadActiveDocument();
            }
        } else {
            SaveActiveDocument();
        }
    } catch (const std::exception &e) {
        ShowSaveError(document->FileName(), QString::fromLocal8Bit(e.what()));
    }
    FTabs.DocumentChanged();
    return !document->Modified();
}

// Writes without asking about overwriting or lost characters, so a caller that wants those
// questions must put them first. The result is empty on success, else the reason; a write failure
// is caught here and not thrown on.
QString TSaveController::WriteActiveDocumentCopy(const QString &path)
{
    TDocumentTab *document = ActiveDocument();
    if (!document)
        return QStringLiteral("No document is open.");
    // A copy elsewhere: the document still knows its own file as before.
    const TDocumentTab::TDiskState known = document->DiskState();
    auto keep = qScopeGuard([&] { document->SetDiskState(known); });
    try {
        WriteDocument(document, path);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

void TSaveController::SetActiveDocumentModified(bool modified)
{
    if (TDocumentTab *document = ActiveDocument())
        document->SetModified(modified);
    FTabs.DocumentChanged();
}

// True when the write may go on. It asks in two cases: the text has characters the format cannot
// hold, or the document leaves a Unicode encoding for one that is not. The second asks even if
// nothing would be lost: a Unicode document holding only "abc" gets the question when saved as
// ANSI, an ANSI one does not. Callers that keep the present format pass the same encoding twice,
// which rules the second case out.
bool TSaveController::AskEncodingLoss(const TQxMemoStrings &text, const platform::TTextFormat &format,
                                      platform::TTextEncoding oldEncoding)
{
    const bool becomesAnsi = platform::IsUnicode(oldEncoding) && !platform::IsUnicode(format.Encoding);
    if (!becomesAnsi && text.EncodingHoldsText(format))
        return true;
    return FServices.MsgBox(QString(),
                            FServices.Text(sMessages, QStringLiteral("038"),
                                           QStringLiteral("The document contains Unicode characters! Some characters "
                                                          "might be lost if saved as ANSI! Do you want to save anyway?")),
                            mbYes | mbNo)
           == mrYes;
}

void TSaveController::ShowWrittenText(TQxMemo &memo, const QString &path)
{
    // Reads the file just written back into the editor, so that the user sees the characters as
    // they were stored. The caret is remembered as a line and column of the text, since a row
    // number means nothing once the rows are wrapped again: a caret 5 columns into a row that
    // starts at column 80 of its line is kept as column 85.
    auto &core = memo.Core();
    // The caret's place in the document's lines: the reload wraps its rows
    // afresh.
    const TQxPos caret = core.EditView().Rows().FilePos(
        {core.EditView().Selection().CaretLine, core.EditView().Selection().CaretCol});
    QString error;
    if (!FDocuments.ReloadText(memo, path, &error)) {
        // The file is written; the editor still shows the characters it lacks.
        core.SetModified(true);
        FServices.MsgBox(QString(),
                         FServices.Text(sMessages, QStringLiteral("011"), QStringLiteral("Could not open the file!"))
                             + QStringLiteral("\n\n") + path + QStringLiteral("\n") + error,
                         mbOK);
        return;
    }
    const TQxRowMap &rows = core.EditView().Rows();
    // With no rows the upper bound below would be -1, less than the lower bound of 0, which qBound
    // does not allow.
    if (rows.Count() > 0) {
        const TQxPos row = rows.RowPos(caret);
        // The text may come back with fewer or shorter rows. With 10 rows left, row 12 becomes row
        // 9, and the column is then limited to the length of that row.
        const int caretRow = qBound(0, row.Line, rows.Count() - 1);
        core.EditView().SetCaretPos({caretRow, qBound(0, row.Col, rows.Length(caretRow))});
    }
}

// ---------------------------------------------------------------- changed on disk

bool TSaveController::ConfirmOverwrite(TDocumentTab *document)
{
    // True when the caller may write. An unchanged file passes without a question.
    if (!FDocuments.ChangedOnDisk(*document))
        return true;
    const QString name = document->FileName();
    const int answer = FServices.MsgBox(
        FServices.Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
        QStringLiteral("The file has been changed on disk since this document was read or saved:\n\n") + name
            + QStringLiteral("\n\nYes: overwrite the file with this document.\n"
                             "No: reload the file (the changes in this tab are lost).\n"
                             "Cancel: do not save."),
        mbYes | mbNo | mbCancel);
    if (answer == mrYes)
        return true;
    // The result stays false after the reload: the tab's own changes have been given up, so the
    // caller must not go on to write them.
    if (answer == mrNo)
        ReloadDocument(document);
    return false;
}

// An untitled document or a different path passes at once. For a document at /a/b.txt, choosing
// /a/b.txt can bring up the question, choosing /a/c.txt cannot. Both sides are made absolute
// first, so a relative spelling of the same path still matches.
bool TSaveController::ConfirmOverwriteOwnFile(TDocumentTab *document, const QString &path)
{
    // The file dialog's "replace it?" only says the file exists: the change
    // another program or tab made to it since is still this question's.
    const bool ownFile = !document->Untitled()
                         && QFileInfo(path).absoluteFilePath() == QFileInfo(document->FileName()).absoluteFilePath();
    return !ownFile || ConfirmOverwrite(document);
}

void TSaveController::ReloadDocument(TDocumentTab *document)
{
    // The two kinds of view fail differently: ReloadText returns false and fills `error`, the hex
    // view throws. Both are brought to `ok` and `error` so that one message serves them, and the
    // file date is renewed only after success.
    const QString name = document->FileName();
    QString error;
    bool ok = true;
    if (TQxMemo *memo = document->Memo()) {
        ok = FDocuments.ReloadText(*memo, name, &error);
        if (ok)
            memo->Core().Document().File().FileDate = FileDateOf(name);
    } else if (TQxHexView *hex = document->Hex()) {
        try {
            hex->LoadFromFile(name);
            hex->FileDate = FileDateOf(name);
            FDocuments.RecordDiskState(*document, name);
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
            ok = false;
        }
    }
    if (!ok)
        FServices.MsgBox(QString(),
                         FServices.Text(sMessages, QStringLiteral("011"), QStringLiteral("Could not open the file!"))
                             + QStringLiteral("\n\n") + name + QStringLiteral("\n") + error,
                         mbOK);
    FTabs.DocumentChanged();
}

// ---------------------------------------------------------------- Save As

platform::TTextFormat TSaveController::FormatOfIndex(const TQxMemo &memo, int index)
{
    // Works on a copy, so the document keeps its format until a write succeeds. Only the encoding
    // and the byte order mark come from the dialog's list; whatever else the format holds carries
    // over from the memo.
    platform::TTextFormat format = memo.Core().FileState().Format;
    const auto [encoding, bom] = EncodingOfIndex(index, format.Bom);
    format.Encoding = encoding;
    format.Bom = bom;
    return format;
}

bool TSaveController::SaveActiveDocumentAs(const QString &proposedName)
{
    // All questions come before the write, and each refusal returns false without writing. The
    // document's name, date and modified flag change only after the write has succeeded.
    // `proposedName` merely replaces the name the dialog starts with; it is not used when the call
    // turns into an encrypted save.
    TDocumentTab *document = ActiveDocument();
    if (!document)
        return false;
    TQxMemo *memo = document->Memo();
    TQxHexView *hex = document->Hex();
    if (memo && FDocuments.EncryptedWithoutPassword(*memo)) {
        // Still an encrypted document: it is saved encrypted, under a new password.
        try {
            return SaveActiveDocumentEncrypted();
        } catch (const std::exception &e) {
            FServices.MsgBox(QString(),
                             FServices.Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                                 + QStringLiteral("\n\n") + QString::fromLocal8Bit(e.what()),
                             mbOK);
            return false;
        }
    }
    TSaveDialogState &dialog = FDocuments.SaveDialog();
    // Kept to recognise a change from Unicode to ANSI once the user has chosen. The value for a
    // hex view is just a filler, as only the memo branch reads it.
    const platform::TTextEncoding oldEncoding =
        memo ? memo->Core().FileState().Format.Encoding : platform::TTextEncoding::Ansi;
    dialog.FileName = proposedName.isEmpty() ? document->FileName() : proposedName;
    if (memo)
        dialog.EncodingIndex = IndexOfEncoding(memo->Core().FileState().Format.Encoding,
                                               memo->Core().FileState().Format.Bom);
    dialog.DefaultExt = QFileInfo(dialog.FileName).suffix();
    dialog.FileName = WithoutFirstStar(dialog.FileName);
    dialog.Title = QStringLiteral("Save As");
    // Runs on every exit from here on, a cancelled dialog included. The dialog state is shared:
    // Save All uses it without setting an extension, so one left behind would reach its dialogs.
    auto finally = qScopeGuard([this, &dialog] {
        dialog.DefaultExt.clear();
        RefreshExplorerFiles();
    });
    if (!FTabs.FileDialogs().ExecuteSave(dialog) || dialog.FileName.isEmpty())
        return false;
    const QString path = QFileInfo(dialog.FileName).absoluteFilePath();
    if (!ConfirmOverwriteOwnFile(document, path))
        return false;
    if (memo && !FDocuments.ConfirmWriteOverEncrypted(*memo, path))
        return false;
    QString label;
    if (memo) {
        // The chosen format is the document's only once the file holds it.
        const platform::TTextFormat format = FormatOfIndex(*memo, dialog.EncodingIndex);
        if (!AskEncodingLoss(*memo->Core().CurrentLines(), format, oldEncoding))
            return false;
        try {
            WriteDocumentAs(document, path, format);
        } catch (const std::exception &e) {
            // A failed write changes nothing: the old name, encoding and
            // Modified flag stay, so the edits are not taken for saved.
            ShowSaveError(path, QString::fromLocal8Bit(e.what()));
            return false;
        }
        memo->Core().Document().File().FileDate = FileDateOf(path);
        memo->Core().Document().File().FileName = path;
        memo->Core().SetModified(false);
        FDocuments.RecordDiskState(*document, path);
        // The syntax goes by the new name, whose extension may differ, as when notes.txt is saved
        // as notes.cpp.
        FTabs.ChooseSyntax(LowerExtension(path), *memo, label, false);
    } else if (hex) {
        try {
            // No format is passed: the encoding picked in the dialog has no meaning for raw bytes.
            WriteDocument(document, path);
        } catch (const std::exception &e) {
            ShowSaveError(path, QString::fromLocal8Bit(e.what()));
            return false;
        }
        hex->FileDate = FileDateOf(path);
        hex->FileName = path;
        hex->SetModified(false);
        FDocuments.RecordDiskState(*document, path);
        label = FServices.Text(QStringLiteral("Templates"), QStringLiteral("0005"), QString());
    }
    // A failed write has already returned from either branch, so the tab, the recent files and the
    // status bar take on the new path only when the file has been written.
    FTabs.ShowTabName(document, path);
    FDocuments.RecentFiles().Add(path);
    FTabs.RecentFilesChanged();
    FTabs.SetStatusPanel(0, label);
    FTabs.SetStatusPanel(4, path);
    FTabs.ShowEncodingStatus();
    FTabs.DocumentChanged();
    return true;
}

// ---------------------------------------------------------------- Save As Encrypted

bool TSaveController::SaveActiveDocumentEncrypted()
{
    // For text documents only: a hex view or no document gives false, as does giving up at any
    // question. A failed write is thrown instead, so every caller needs a handler; FileSaveClick,
    // SaveActiveDocumentAs and FileSaveAsCryptClick each have one.
    TDocumentTab *document = ActiveDocument();
    TQxMemo *memo = document ? document->Memo() : nullptr;
    if (!memo)
        return false;
    TSaveDialogState &dialog = FDocuments.SaveDialog();
    const platform::TTextEncoding oldEncoding = memo->Core().FileState().Format.Encoding;
    dialog.FileName = document->FileName();
    dialog.EncodingIndex = IndexOfEncoding(memo->Core().FileState().Format.Encoding,
                                           memo->Core().FileState().Format.Bom);
    dialog.DefaultExt = QFileInfo(dialog.FileName).suffix();
    dialog.FileName = WithoutFirstStar(dialog.FileName);
    dialog.Title = QStringLiteral("Save As");
    bool answeredNo = false;
    // `answeredNo` is captured by reference because it is set long after the guard is made. A No
    // to the encoding question leaves the extension and the explorer as they are; the other exits,
    // a throw included, do the clean-up.
    auto finally = qScopeGuard([this, &dialog, &answeredNo] {
        if (answeredNo)
            return;
        dialog.DefaultExt.clear();
        RefreshExplorerFiles();
    });
    if (!FTabs.FileDialogs().ExecuteSave(dialog) || dialog.FileName.isEmpty())
        return false;
    const QString path = QFileInfo(dialog.FileName).absoluteFilePath();
    if (!ConfirmOverwriteOwnFile(document, path))
        return false;
    QString password;
    // Ends with a non-empty password typed the same way twice, or with a cancel at either prompt,
    // which returns before anything is written.
    for (;;) {
        if (!FServices.Prompts().WideInputQuery(QStringLiteral("Password"), QStringLiteral("Enter password"), password, true))
            return false;
        if (password.isEmpty()) {
            // An empty password would leave the document counted as plain.
            FServices.Prompts().ErrorBox(QString(), QStringLiteral("The password must not be empty."));
            continue;
        }
        // Typed twice: a typing slip would lock the user out of the document.
        QString again;
        if (!FServices.Prompts().WideInputQuery(QStringLiteral("Password"), QStringLiteral("Confirm password"), again, true))
            return false;
        if (again == password)
            break;
        // The next round hands `password` to the prompt again, so the rejected entry is dropped
        // first. `again` needs no such step, as each round creates it anew.
        password.clear();
        FServices.Prompts().ErrorBox(QString(), QStringLiteral("The passwords do not match. Enter the new password again."));
    }
    // The chosen format and password are the document's only once the file
    // holds them.
    const platform::TTextFormat format = FormatOfIndex(*memo, dialog.EncodingIndex);
    if (!AskEncodingLoss(*memo->Core().CurrentLines(), format, oldEncoding)) {
        answeredNo = true;
        return false;
    }
    const bool lossy = !memo->Core().CurrentLines()->EncodingHoldsText(format);
    // WriteDocument cannot be used here: it takes the password from the document, which does not
    // have the new one yet. Its other steps are therefore done by hand, and a step added there
    // probably belongs here too: BeforeWrite first, then the write, the format, the disk state and
    // the reload of a lossy text.
    FDocuments.BeforeWrite(document, path);
    const QString error = FDocuments.WriteEncrypted(*memo, path, format, password);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    memo->Core().Document().SetTextFormat(format);
    memo->Core().Document().File().Password = password;
    FDocuments.SetPasswordMarks(*memo, {}); // a new password, chosen knowingly
    FDocuments.RecordDiskState(*document, path);
    memo->Core().Document().File().FileDate = FileDateOf(path);
    memo->Core().Document().File().FileName = path;
    memo->Core().SetModified(false);
    memo->Core().MarkLinesSaved();
    // Comes after the new format and password are set, because ReloadText is given neither and has
    // only the memo to go by. It also follows SetModified(false), since a failed reload sets the
    // flag again and that must last.
    if (lossy)
        ShowWrittenText(*memo, path);
    FTabs.ShowTabName(document, path);
    FDocuments.RecentFiles().Add(path);
    FTabs.RecentFilesChanged();
    FTabs.SetStatusPanel(4, path);
    FTabs.ShowEncodingStatus();
    FTabs.DocumentChanged();
    return true;
}

void TSaveController::FileSaveAsCryptClick()
{
    // The result is dropped on purpose: a cancelled save needs no message, only a thrown failure
    // does. The message has no path, as the chosen one is known only inside the call.
    try {
        SaveActiveDocumentEncrypted();
    } catch (const std::exception &e) {
        FServices.MsgBox(QString(),
                         FServices.Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                             + QStringLiteral("\n\n") + QString::fromLocal8Bit(e.what()),
                         mbOK);
    }
}

// ---------------------------------------------------------------- Save All

bool TSaveController::SaveAllDocuments()
{
    // False when the write failed. A document whose lost characters (or
    // whose unconfirmed password) the user refused is passed over (`written` false) and stays modified.
    auto write = [&](TDocumentTab *document, const QString &path, bool &written) {
        // Two answers are needed: the return value says whether Save All may go on, `written`
        // whether the file was written. A refused question gives true and false, a failed write
        // false and false, a finished one true and true.
        written = false;
        if (TQxMemo *memo = document->Memo();
            memo && (!FDocuments.ConfirmWriteOverEncrypted(*memo, path)
                     || !AskEncodingLoss(*memo->Core().CurrentLines(), memo->Core().FileState().Format,
                                         memo->Core().FileState().Format.Encoding)))
            return true;
        try {
            WriteDocument(document, path);
        } catch (const std::exception &e) {
            ShowSaveError(path, QString::fromLocal8Bit(e.what()));
            return false;
        }
        document->SetModified(false);
        if (TQxMemo *memo = document->Memo())
            memo->Core().Document().File().FileDate = FileDateOf(path);
        else if (TQxHexView *hex = document->Hex())
            hex->FileDate = FileDateOf(path);
        written = true;
        return true;
    };
    TSaveDialogState &dialog = FDocuments.SaveDialog();
    for (TDocumentTab *document : FTabs.Documents()) {
        if (!document->Modified())
            continue;
        // A named document whose file vanished is written back to its
        // path (or fails there, with the message), not asked about.
        if (!document->Untitled() && !QFileInfo(document->FileName()).fileName().isEmpty()) {
            // Changed on disk: overwritten, reloaded or left as it is, as the user says.
            if (!ConfirmOverwrite(document))
                continue;
            // A failed write ends Save All at that document.
            bool written = false;
            if (!write(document, document->FileName(), written))
                break;
            continue;
        }
        // Without a file of its own: the document is written where the user
        // says but keeps its name (and its encoding: the list is not applied).
        dialog.FileName = WithoutFirstStar(document->FileName());
        dialog.Title = QStringLiteral("Save As");
        // A cancelled dialog skips just this document. It stays modified, so the final check
        // returns false.
        if (!FTabs.FileDialogs().ExecuteSave(dialog) || dialog.FileName.isEmpty())
            continue;
        const QString path = QFileInfo(dialog.FileName).absoluteFilePath();
        bool written = false;
        if (!write(document, path, written))
            break;
        // After a refused question there is no new file at `path`, so it must not enter the recent
        // files.
        if (!written)
            continue;
        FDocuments.RecentFiles().Add(path);
        FTabs.RecentFilesChanged();
    }
    FTabs.DocumentChanged();
    // The flags decide the result, not the way the loop ended: cancelled, refused and failed
    // documents are all still modified. With nothing to save the answer is true.
    for (TDocumentTab *document : FTabs.Documents())
        if (document->Modified())
            return false;
    return true;
}

} // namespace qx
