// Opening and closing documents, and the documents kept between runs.

#include "app/documents/OpenController.h"

#include "app/api/Feature.h"
#include "app/api/MainFormServices.h"
#include "app/documents/DocumentController.h"
#include "app/documents/DocumentFiles.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/NewFile.h"
#include "app/documents/SaveController.h"
#include "app/documents/SaveRules.h"
#include "app/documents/TabCharsForm.h"
#include "app/documents/Templates.h"
#include "app/configure/EditorConfig.h"
#include "app/configure/HexSettings.h"
#include "app/settings/EditorOptions.h"
#include "app/settings/PromptSettings.h"
#include "app/settings/SessionSettings.h"
#include "app/settings/Settings.h"
#include "app/settings/SettingsSections.h"
#include "editor/core/QxRowMap.h"
#include "editor/widget/QxMemo.h"
#include "hexedit/HexView.h"
#include "platform/CodePages.h"
#include "platform/FileNames.h"
#include "platform/PlatformLineBreak.h"
#include "text/QxMemoStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace qx {

namespace {

// True when the file ends with a line break (CR or LF, as a byte or as a
// UTF-16 unit of either order).
bool EndsWithBreak(const QString &path)
{
    // Only the last two bytes are read, so the cost does not depend on the file's size. A file
    // that is empty or cannot be opened counts as having no break.
    QFile file;
    if (!platform::OpenFileForReading(file, path) || file.size() < 1)
        return false;
    // A one-byte file would give an offset of -1; the limit makes it 0, and the read then returns
    // a single byte.
    file.seek(std::max<qint64>(0, file.size() - 2));
    const QByteArray tail = file.read(2);
    auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    // Bytes "a", LF match on the last byte, and so does big-endian UTF-16 with 00 0A.
    // Little-endian ends in 0A 00, so there the zero is skipped and the byte before it is tested.
    return isBreak(tail.back()) || (tail.size() == 2 && tail.back() == '\0' && isBreak(tail.front()));
}

// A template without a line break of its own (empty, or one line without an
// end) gives its untitled copy this system's break, as any new document.
void TakePlatformBreakUnlessOwn(TQxMemo &memo, const QString &path)
{
    // Uses the line count of the loaded text, so it must run after LoadFromFile.
    const int count = memo.Core().EditView().Rows().LineCount();
    // Lines have breaks between them; a single line's break is its end.
    if (count > 1 || (count == 1 && EndsWithBreak(path)))
        return;
    memo.Core().Document().File().Format.LineBreak = platform::PlatformLineBreak();
}

} // namespace

// Keeps references only, so all four objects must outlive the controller.
TOpenController::TOpenController(IQxMainFormServices &services, TDocumentController &documents, TSaveController &saving,
                                 IQxDocumentTabs &tabs)
    : FServices(services)
    , FDocuments(documents)
    , FSaving(saving)
    , FTabs(tabs)
{
}

// The list changes first and the tabs are told afterwards, so whatever they redraw already sees
// the new entry.
void TOpenController::AddRecentFile(const QString &path)
{
    FDocuments.RecentFiles().Add(path);
    FTabs.RecentFilesChanged();
}

// ---------------------------------------------------------------- opening

bool TOpenController::OpenFile(const QString &fileName, const TOpenOrigin &origin, const TOpenReading &reading)
{
    // Opens in stages: refuse what cannot be read, pass projects on, find the kind, build a hex or
    // text document, then insert the tab and update the status. False means that no tab was added.
    // A text file that fails to load still gets a tab and returns true, but under a starred name.
    const bool asUntitledCopy = origin.AsUntitledCopy;
    // An empty name stays empty and is not resolved against the current folder.
    const QString path = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    const QString openError = FServices.Text(sMessages, QStringLiteral("011"), QStringLiteral("Could not open the file!"));
    // Folders, FIFOs and devices are refused before anything reads them.
    const QString problem = FileOpenProblem(path);
    if (!problem.isEmpty()) {
        FServices.MsgBox(QString(), openError + QStringLiteral("\n\n") + fileName + QStringLiteral("\n") + problem, mbOK);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack up in Qt, so each set needs one restore; the guard gives it on every
    // return below.
    auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    IQxWorkspaceFeature *workspace = FTabs.Services() ? FTabs.Services()->Find<IQxWorkspaceFeature>() : nullptr;
    // Projects go to the workspace feature before any sniffing and create no document here. The
    // comparison is case-sensitive.
    if (QFileInfo(path).fileName().endsWith(QLatin1String(".qxproj"))) {
        if (workspace)
            workspace->LoadProject(path);
        AddRecentFile(path);
        return true;
    }

    TSettingsIni &ini = *FServices.Settings();
    const QString bareName = QFileInfo(path).fileName();
    // A leading "*" marks a document without a file of its own: the template "/t/a.txt" becomes
    // "*a.txt". SaveOpenFilesList relies on the mark to leave such documents out.
    const QString documentName = asUntitledCopy ? QLatin1Char('*') + bareName : path;
    const QString extension = LowerExtension(path);
    platform::TTextEncoding bomGuess = platform::TTextEncoding::Ansi;
    // The content is examined only when the caller asked for nothing special. Any explicit reading
    // counts as text, or as binary if Hex is set, so the encrypted kinds can only come from
    // sniffing.
    TSniffKind kind = reading == TOpenReading{} ? SniffFile(path, bomGuess) : skText;
    if (reading.Hex)
        kind = skBinary;
    const bool encrypted = kind == skEncrypted || kind == skEncryptedLines;

    TDocumentTab *document = nullptr;
    QString label;
    if (kind == skBinary) {
        document = new TDocumentTab(TDocumentTab::THex{}, FTabs.DocumentParent());
        TQxHexView &hex = *document->Hex();
        hex.FileName = documentName;
        hex.RemoteFolder = origin.RemoteFolder.value_or(QString());
        ApplyHexSettings(hex, ini);
        try {
            hex.LoadFromFile(path);
        } catch (const std::exception &e) {
            // The document is not in the tab control yet, so it has to be deleted here. Unlike a
            // text file that fails to load, a binary one leaves no tab.
            delete document;
            FServices.MsgBox(QString(),
                             openError + QStringLiteral("\n\n") + fileName + QStringLiteral("\n")
                                 + QString::fromLocal8Bit(e.what()),
                             mbOK);
            return false;
        }
        hex.FileDate = FileDateOf(path);
        // Connected after the load, so signals sent while loading do not count as changes. The
        // lambda uses this controller, which must therefore live until the view or the dialog
        // parent is gone.
        QObject::connect(&hex, &TQxHexView::StateChanged, FTabs.DialogParent(), [this] { FTabs.DocumentChanged(); });
        label = FServices.Text(sTemplates, QStringLiteral("0005"), QString());
        FTabs.SetSyntaxButton(label, false);
    } else {
        document = new TDocumentTab(FTabs.DocumentParent());
        TQxMemo &memo = *document->Memo();
        FTabs.SetUpEditor(memo);
        // A forced encoding stays when the file turns out empty; a detected
        // one stays unknown then, for a later load to detect.
        if (reading.Encoding)
            memo.Core().Document().SetEncoding(*reading.Encoding);
        else
            memo.Core().Document().File().EncodingUnknown = true;
        // The flag depends on whether a remote folder was given at all, so an empty folder name
        // still marks the file as remote.
        memo.Core().Document().File().Remote = origin.RemoteFolder.has_value();
        if (origin.RemoteFolder)
            memo.Core().Document().File().RemoteFolder = *origin.RemoteFolder;
        ApplyEditorOptions(memo, ini);
        memo.Core().Document().File().FileName = documentName;
        memo.Core().EditView().Selection().ColumnMode = FTabs.ColumnMode();
        // The star stands at the front of the name and does not disturb the extension. The line
        // break's name is appended to the label further down.
        FTabs.ChooseSyntax(LowerExtension(documentName), memo, label, reading.Oem);
        memo.Core().Document().File().FileDate = FileDateOf(path);
        if (encrypted) {
            QString password;
            if (!FServices.Prompts().WideInputQuery(QStringLiteral("Password"),
                                                    QStringLiteral("Enter password for\n") + path, password, true)) {
                // Cancelling the password drops the document, which has no tab yet. The path still
                // joins the recent files unless it was opened as a copy, so the user can try again
                // from there.
                delete document;
                if (!asUntitledCopy)
                    AddRecentFile(path);
                return false;
            }
            memo.Core().Document().File().Password = password;
            // What stands in the editor after a failed read is not the
            // file: it must not be saved over it.
            if (!FDocuments.LoadEncryptedDocument(memo, path, platform::WideToAnsi(password), kind))
                memo.Core().Document().File().FileName = QLatin1Char('*') + bareName;
            else
                FDocuments.AwaitPasswordConfirmation(memo, path);
        } else {
            // Either the caller's choice or the extension selects OEM text. Code page 437 has to
            // be set before LoadFromFile, which decodes the bytes.
            if (reading.Oem || IsOemExtension(extension)) {
                memo.Core().Document().File().Format.CodePage = 437;
                memo.Core().EditOptions().Oem = true;
            }
            try {
                memo.Core().Lines()->LoadFromFile(path, reading.Encoding);
                // Only copies of templates take the system's break; a file opened for editing
                // keeps the one found in it.
                if (asUntitledCopy)
                    TakePlatformBreakUnlessOwn(memo, path);
            } catch (const std::exception &e) {
                // What stands in the editor is not the file: it must not be
                // saved over it, so the document has no file of its own.
                memo.Core().Document().File().FileName = QLatin1Char('*') + bareName;
                // There is no return here: after the message the tab is still inserted, under the
                // starred name set above.
                FServices.MsgBox(FServices.Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
                                 openError + QStringLiteral("\n\n") + fileName + QStringLiteral("\n")
                                     + QString::fromLocal8Bit(e.what()),
                                 mbOK);
            }
        }
        TEditorOptions options;
        options.Load(ini);
        if (options.WordWrap)
            memo.Core().EditView().WrapRows().SetWordWrap(true);
        // Read after loading and after the platform break may have been applied, so the status
        // shows the break the document really has.
        label += QLatin1Char(' ') + FTabs.LineEndName(memo.Core().FileState().Format.LineBreak);
        FTabs.ShowConversionItems(memo.Core().FileState().Format.LineBreak);
    }

    // Asked only now, because a failed load above may have taken the document's file name away.
    const bool untitled = document->Untitled();
    // The disk state is recorded only for documents that have a file behind them.
    if (!untitled)
        FDocuments.RecordDiskState(*document, path);
    FTabs.InsertDocumentTab(document, untitled ? QLatin1Char('*') + bareName : bareName);
    // Hex documents have no memo and skip the tab warning, folding and focus.
    if (TQxMemo *memo = document->Memo()) {
        // Text read under a password nothing can check may be noise, whose
        // "tab characters" would only mislead.
        if (!encrypted)
            WarnTabCharacters(*memo);
        ApplyFoldOptions(*memo, ini);
        memo->setFocus();
    }
    // For an untitled copy the path is the template's, which does not belong among the user's
    // recent files.
    if (!asUntitledCopy)
        AddRecentFile(path);
    FTabs.SetStatusPanel(4, document->FileName());
    FTabs.SetStatusPanel(0, label);
    FTabs.ShowEncodingStatus();
    return true;
}

void TOpenController::OpenFileIfExists(const QString &fileName)
{
    // A missing file is passed over without a message. Anything else that exists, even a folder,
    // goes to OpenFile, which reports why it cannot be opened.
    if (platform::FileKindOf(fileName) != platform::TFileKind::Missing)
        OpenFile(fileName);
}

void TOpenController::OpenRecentFile(const QString &fileName)
{
    // The entry is removed first and comes back through AddRecentFile when OpenFile gets that far.
    // A file that no longer exists thus drops off the list without a message.
    FDocuments.RecentFiles().Remove(fileName);
    FTabs.RecentFilesChanged();
    if (platform::FileKindOf(fileName) != platform::TFileKind::Missing)
        OpenFile(fileName);
}

void TOpenController::WarnTabCharacters(TQxMemo &memo)
{
    TSettingsIni &ini = *FServices.Settings();
    TPromptSettings prompts;
    prompts.Load(ini);
    // Needs the tab count from loading, so it has to be called after the text is read.
    if (memo.Core().FileState().TabCount <= 0 || prompts.NoTabsWarning)
        return;
    TTabCharsForm form(FTabs.DialogParent());
    form.SetCounts(memo.Core().FileState().TabCount, memo.Core().FileState().FirstTabLine);
    // The box counts only if the dialog is accepted; ticking it and then cancelling keeps the
    // warning on.
    if (FServices.Prompts().ExecDialog(form) == QDialog::Accepted && form.cbDontShow->isChecked()) {
        prompts.NoTabsWarning = true;
        prompts.Save(ini);
    }
}

void TOpenController::FileOpenClick()
{
    if (!ConfirmStopMacroRecording(FTabs.Services()))
        return;
    QString fileName;
    int encodingIndex = 0;
    // The dialog fills in both the name and the encoding index. A name that does not exist is
    // ignored without a message.
    if (FTabs.FileDialogs().OpenFileName(fileName, encodingIndex)
        && platform::FileKindOf(fileName) != platform::TFileKind::Missing) {
        try {
            // OpenFile reports failed reads itself, so the handler below is for exceptions that
            // escape it from other steps.
            OpenFile(fileName, {}, OpenReadingOfChoice(encodingIndex));
        } catch (const std::exception &) {
            FServices.MsgBox(QString(),
                             FServices.Text(sMessages, QStringLiteral("011"), QStringLiteral("Could not open the file!")),
                             mbOK);
        }
    }
}

void TOpenController::FileNewClick()
{
    if (!ConfirmStopMacroRecording(FTabs.Services()))
        return;
    TNewFile dialog(*FServices.Settings(), FServices.DataFolderPath(), FTabs.DialogParent());
    dialog.OnError = [this](const QString &error) { FServices.Prompts().ErrorBox(QString(), error); };
    dialog.SaveMode = false;
    if (FTabs.ShowNewFile(dialog) != QDialog::Accepted || dialog.TemplatePath.isEmpty())
        return;
    // Opening as an untitled copy keeps the template's path out of the document, so a plain save
    // does not write over the template. The dialog's flags and encoding become the reading, which
    // also turns off sniffing if it differs from the default.
    OpenFile(dialog.TemplatePath, {.AsUntitledCopy = true},
             TemplateReading(dialog.BinaryTemplate, dialog.SyntaxTemplate || dialog.LanguageTemplate,
                             dialog.ChosenEncoding()));
}

void TOpenController::LTBOpenClick()
{
    // An empty reading leaves the kind of file to be found by sniffing.
    OpenSideFile({});
}

void TOpenController::OpenSideFile(const TOpenReading &reading)
{
    const int page = FTabs.SidePage();
    // Pages 0 and 1 use the file remembered in FDocuments and page 3 the remote selection. On
    // other pages, or with no file remembered, nothing happens.
    if ((page == 0 || page == 1) && !FDocuments.SideOpenFile().isEmpty()) {
        if (!ConfirmStopMacroRecording(FTabs.Services()))
            return;
        OpenFile(FDocuments.SideOpenFile(), {}, reading);
    } else if (page == 3) {
        OpenSelectedRemoteFile(reading);
    }
}

void TOpenController::OpenProjectFile()
{
    // The macro question comes last in the condition, so the user is asked only when there is a
    // file to open.
    if (FTabs.SidePage() != 4 || FDocuments.SideOpenFile().isEmpty() || !ConfirmStopMacroRecording(FTabs.Services()))
        return;
    OpenFile(FDocuments.SideOpenFile());
}

void TOpenController::OpenSelectedRemoteFile(const TOpenReading &reading)
{
    IQxRemoteFeature *remote = FTabs.Services() ? FTabs.Services()->Find<IQxRemoteFeature>() : nullptr;
    // The feature may be absent, and the connection must stand before the selection and size are
    // asked for.
    if (!remote || !remote->EnsureFtpConnection())
        return;
    const QString name = remote->SelectedRemoteFile();
    // A negative size means the selection is not opened. The reading is captured by copy, so the
    // callback does not depend on the caller's object; the origin it receives comes from the
    // remote feature.
    if (!name.isEmpty() && remote->RemoteFileSize(name) >= 0)
        remote->OpenRemoteFile(name, [this, reading](const QString &copy, const TOpenOrigin &origin) {
            return OpenFile(copy, origin, reading);
        });
}

void TOpenController::OpenAsClick(int openMode)
{
    // Uses the same choice numbers as the open dialog, for the file selected in the side panel.
    OpenSideFile(OpenReadingOfChoice(openMode));
}

// ---------------------------------------------------------------- closing

bool TOpenController::QueryCloseTab()
{
    // True means the tab may be closed. No tab, or one without changes, passes without a question.
    TDocumentTab *document = FTabs.ActiveDocument();
    if (!document || !document->Modified())
        return true;
    const int answer =
        FServices.MsgBox(FServices.Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
                         FServices.Text(sMessages, QStringLiteral("002"),
                                        QStringLiteral("The current file has changed. Save changes?")),
                         mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        // A failed save or a cancelled Save As keeps the tab and its edits.
        FSaving.FileSaveClick();
        // Whether the save worked is judged by the document itself: if it is still modified, the
        // tab stays.
        return !document->Modified();
    }
    // No gives up the changes and allows closing; Cancel refuses it.
    return answer == mrNo;
}

void TOpenController::LTBCloseClick()
{
    if (!ConfirmStopMacroRecording(FTabs.Services()))
        return;
    // The test for a document comes first because QueryCloseTab also returns true when there is no
    // tab, and then there is nothing to close.
    if (TDocumentTab *document = FTabs.ActiveDocument(); document && QueryCloseTab())
        FTabs.CloseDocumentTab(document);
}

bool TOpenController::QueryCloseAll()
{
    const QString title = FServices.Text(sMessages, QStringLiteral("001"), QStringLiteral("Qx Scrivo Message"));
    bool result = true;
    // The question covers all documents at once. The loop only looks for the first modified one,
    // asks and stops, so three changed files bring up one message. No leaves the result true.
    for (TDocumentTab *document : FTabs.Documents()) {
        if (!document->Modified())
            continue;
        const int answer = FServices.MsgBox(title,
                                            FServices.Text(sMessages, QStringLiteral("003"),
                                                           QStringLiteral("One or more files have been changed. Save All?")),
                                            mbYes | mbNo | mbCancel);
        if (answer == mrCancel)
            result = false;
        // Closing after a failed or cancelled save would lose the edits.
        else if (answer == mrYes && !FSaving.SaveAllDocuments())
            result = false;
        break;
    }
    IQxWorkspaceFeature *workspace = FTabs.Services() ? FTabs.Services()->Find<IQxWorkspaceFeature>() : nullptr;
    const QString project = workspace ? workspace->CurrentProjectName() : QString();
    // Without a workspace the name is empty and this test fails, so the pointer is valid inside
    // the block. The project question is asked even if the documents have already ruled out
    // closing.
    if (project.startsWith(QLatin1Char('*'))) {
        const int answer = FServices.MsgBox(title,
                                            FServices.Text(sMessages, QStringLiteral("041"),
                                                           QStringLiteral("The current project has not been saved. "
                                                                          "Do you want to save it?")),
                                            mbYes | mbNo | mbCancel);
        if (answer == mrCancel)
            result = false;
        else if (answer == mrYes)
            workspace->SaveProjectAs();
    }
    return result;
}

// ---------------------------------------------------------------- open documents between runs

void TOpenController::SaveOpenFilesList()
{
    // Starts from an empty session, so the stored list is replaced by the tabs open now, in their
    // order. Starred documents have no file to reopen and are left out.
    TSessionSettings session;
    for (TDocumentTab *document : FTabs.Documents())
        if (!document->FileName().startsWith(QLatin1Char('*')))
            session.OpenFiles.append(platform::NameForSettings(document->FileName()));
    session.SaveOpenFiles(*FServices.Settings());
}

void TOpenController::ReopenOpenFiles()
{
    TSessionSettings session;
    session.Load(*FServices.Settings());
    // NameFromSettings undoes the conversion made when the list was saved, so the two must change
    // together. No encoding is stored or passed, so one that was forced in the last run is not
    // repeated.
    for (const QString &file : session.OpenFiles)
        if (!file.isEmpty())
            OpenFile(platform::NameFromSettings(file));
}

} // namespace qx
