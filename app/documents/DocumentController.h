#pragma once

#include "app/api/Feature.h"
#include "app/documents/DocumentFiles.h"
#include "app/documents/DocumentTabs.h"
#include "app/documents/FileDialogs.h"
#include "app/documents/RecentFiles.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace qx {

class IQxMainFormServices;
class TDocumentTab;
class TQxMemo;
class TSettingsIni;

// The state the document commands keep between commands (recent files, the
// save dialog, the file-change watch, the save-or-upload answer, a reload a
// tool asked for) and the reading and writing of encrypted documents; the
// commands that make new documents from an extension or the data folder and
// change a document's encoding, code page and line ends. The open, save and
// file-watch controllers keep their state here.
class TDocumentController
{
public:
    explicit TDocumentController(IQxMainFormServices &services, IQxDocumentTabs *tabs = nullptr);

    // [EditorMisc] WarnChange and DefaultExt, as applying the settings reads them.
    void ReadSettings(const TSettingsIni &ini);
    // [EditorMisc] WarnChange alone (after a tool ran).
    void ReadWarnChange(const TSettingsIni &ini);
    // [EditorMisc] DefaultEncoding: the encoding and mark flag of new documents.
    std::pair<platform::TTextEncoding, bool> DefaultEncoding() const;

    TRecentFiles &RecentFiles() { return FRecent; }
    const TRecentFiles &RecentFiles() const { return FRecent; }
    // What the save dialog showed last, and shows next.
    TSaveDialogState &SaveDialog() { return FSaveDialog; }
    // Whether a document changed on disk is reported.
    bool WarnChange() const { return FWarnChange; }
    void SetWarnChange(bool on) { FWarnChange = on; }
    // The extension of the untitled document a fresh start shows.
    QString DefaultExt() const { return FDefaultExt; }
    // The file the side tool bar's Load opens from an explorer page.
    QString SideOpenFile() const { return FSideOpenFile; }
    void SetSideOpenFile(const QString &fileName) { FSideOpenFile = fileName; }
    // The save-or-upload question's remembered answer, and whether a save is
    // under way from that question.
    TQxSaveTarget SaveUploadChoice() const { return FSaveUploadChoice; }
    void SetSaveUploadChoice(TQxSaveTarget choice) { FSaveUploadChoice = choice; }
    bool UploadFromSave() const { return FUploadFromSave; }
    void SetUploadFromSave(bool on) { FUploadFromSave = on; }
    // The tool runner's hand-over: `file` is reloaded into the active
    // document when the tool ends.
    void SetReloadAfterTool(const QString &file)
    {
        FReloadAfterTool = true;
        FReloadFile = file;
    }
    bool ReloadPending() const { return FReloadAfterTool; }
    QString ReloadFile() const { return FReloadFile; }
    void ClearReload()
    {
        FReloadAfterTool = false;
        FReloadFile.clear();
    }

    // ---- new documents
    // A new untitled "New" + extension in the default encoding.
    void NewFromExtension(const QString &extension);
    // A new language or syntax file from the data folder's empty template,
    // named into the data folder's Language or Syntax folder; null (after a
    // message) when the template is missing.
    TDocumentTab *NewLanguageFile(const QString &name) { return NewDataFile(name, false); }
    TDocumentTab *NewSyntaxFile(const QString &name) { return NewDataFile(name, true); }

    // ---- encodings, code pages and line ends of the active document
    // Sets the encoding and mark flag of its next save and marks it modified.
    void SetDocumentEncoding(platform::TTextEncoding encoding, bool writeBom);
    // "To Character Set": the document reread through `codePage` in a new
    // untitled tab (returned; null when nothing was done).
    TDocumentTab *ReloadWithCodePage(unsigned codePage);
    // Line ends of the next save; marks it modified.
    void ConvertLineEnds(platform::TLineBreak lineBreak);

    // ---- encrypted documents
    // Reads an encrypted file (kind 1 current, 3 line format) into the
    // editor; shows the failure and returns false when it cannot.
    bool LoadEncryptedDocument(TQxMemo &memo, const QString &fileName, const QByteArray &password, int kind);
    // Writes the document encrypted with its password, its text in `format`
    // (by default its own); "" or what failed. Refused while the password
    // waits for its confirmation for that file.
    QString SaveEncryptedDocument(TQxMemo &memo, const QString &fileName);
    QString SaveEncryptedDocument(TQxMemo &memo, const QString &fileName, const platform::TTextFormat &format);
    // Writes the document's text in `format` encrypted under `password`, a
    // new one the user chose; "" or what failed.
    QString WriteEncrypted(TQxMemo &memo, const QString &fileName, const platform::TTextFormat &format,
                           const QString &password);
    // Re-reads a text document from `path` (encrypted under its password when
    // it has one); false, with the text kept and `error` set, on failure.
    bool ReloadText(TQxMemo &memo, const QString &path, QString *error);
    // Read with a password whose result did not look like text.
    bool SuspectPassword(const TQxMemo &memo) const;
    // A document just opened from the encrypted file `path`: its password
    // cannot be told right, so its first write over that file asks.
    void AwaitPasswordConfirmation(TQxMemo &memo, const QString &path) const;
    // The first write over the encrypted file the document was opened from
    // asks, naming the file and showing the start of the text as read; true
    // when the write may go ahead (asked once: a yes holds for the document).
    bool ConfirmWriteOverEncrypted(TQxMemo &memo, const QString &path);
    // Whether writing `path` still waits for that question's yes.
    bool AwaitsPasswordConfirmation(const TQxMemo &memo, const QString &path) const;
    // Read from an encrypted file with an empty password: still encrypted,
    // saved only through Save As Encrypted, never as plain text.
    bool EncryptedWithoutPassword(const TQxMemo &memo) const;
    // What the document remembers of how its password was read; a new
    // password forgets it once the file is written under it.
    struct TPasswordMarks
    {
        QVariant Suspect, NoPassword, Unconfirmed;
    };
    TPasswordMarks PasswordMarks(const TQxMemo &memo) const;
    void SetPasswordMarks(TQxMemo &memo, const TPasswordMarks &marks) const;

    // ---- what each document knows of its file
    // Records `path` as `document` has just read or written it. While another
    // tab shows the same file, the hash of its bytes is kept too.
    void RecordDiskState(TDocumentTab &document, const QString &path);
    // Before `writer` writes `path`: the other tabs of that file that still
    // match it keep a hash of what it holds, so that they tell the write from
    // their own even when its size and time come out the same.
    void BeforeWrite(const TDocumentTab *writer, const QString &path);
    // The document's own file changed on disk since the document read or
    // wrote it. A file that is gone is no change: writing it back loses nothing.
    bool ChangedOnDisk(const TDocumentTab &document) const;

private:
    // The other document tabs of `path`.
    QList<TDocumentTab *> OtherTabsOf(const TDocumentTab *document, const QString &path) const;
    TDocumentTab *NewDataFile(const QString &name, bool syntax);
    TDocumentTab *ActiveDocument() const;

    IQxMainFormServices &FServices;
    IQxDocumentTabs *FTabs;
    TRecentFiles FRecent;
    TSaveDialogState FSaveDialog;
    bool FWarnChange = false;
    QString FDefaultExt = QStringLiteral(".txt");
    QString FSideOpenFile;
    TQxSaveTarget FSaveUploadChoice = TQxSaveTarget::Local;
    bool FUploadFromSave = false;
    bool FReloadAfterTool = false;
    QString FReloadFile;
};

} // namespace qx
