#pragma once

#include "app/documents/DocumentTabs.h"
#include "platform/TextCodec.h"

#include <QString>

#include <optional>

namespace qx {

class IQxMainFormServices;
class TDocumentController;
class TDocumentTab;
class TQxMemo;
class TQxMemoStrings;

// Writing documents: Save, Save As with the encoding choice, Save As
// Encrypted, Save All, and the writes others ask for (a copy for an upload,
// a document's own file). Every write goes through the atomic writers of the
// line store and the hex view; a write that fails leaves the document as it
// was (name, encoding, password, Modified flag) and says so.
class TSaveController
{
public:
    TSaveController(IQxMainFormServices &services, TDocumentController &documents, IQxDocumentTabs &tabs);

    // The Save command; true when the document is no longer modified.
    bool FileSaveClick();
    // Save As; false when cancelled or failed.
    bool FileSaveAsClick() { return SaveActiveDocumentAs(); }
    // Save As with the encoding choice, the dialog proposing `proposedName`.
    bool SaveActiveDocumentAs(const QString &proposedName = QString());
    // Saves the active document; throws on a failed write, which leaves the
    // document as it was.
    void SaveActiveDocument();
    // Save As Encrypted; throws when the write fails.
    bool SaveActiveDocumentEncrypted();
    // The Save As Encrypted command: a failure is reported.
    void FileSaveAsCryptClick();
    // True when no document is left modified.
    bool SaveAllDocuments();
    // The active document written into `path` as Save writes it, its name and
    // Modified flag unchanged: empty, or what went wrong (for uploads).
    QString WriteActiveDocumentCopy(const QString &path);
    void SetActiveDocumentModified(bool modified);

    // A text document saved to its own file (Save As when it has none);
    // `clearModified` leaves it unmodified. Throws on a failed write.
    void SaveMemoFile(TQxMemo *memo, bool clearModified);
    // Writes the document (text or hex) to `path` as it stands; throws. A
    // text its encoding could not hold whole is read back from the file, so
    // that the editor shows what was written.
    void WriteDocument(TDocumentTab *document, const QString &path);
    // Asks before a save of `text` in its encoding as it stands when that
    // encoding cannot hold every character (whatever the encoding was), and
    // when a document in a Unicode encoding (`oldEncoding`) becomes ANSI.
    // True when the save may go ahead.
    bool AskEncodingLoss(const TQxMemoStrings &text, const platform::TTextFormat &format,
                         platform::TTextEncoding oldEncoding);
    // "Could not save the file!" with the file and what went wrong.
    void ShowSaveError(const QString &fileName, const QString &error);
    // Before a write over the document's own file: when the file changed on
    // disk since the document read or wrote it, asks whether to overwrite it
    // (true), reload it or cancel (false). True when it did not change.
    bool ConfirmOverwrite(TDocumentTab *document);
    // The document read again from its file; a failure is shown.
    void ReloadDocument(TDocumentTab *document);

private:
    // ConfirmOverwrite when `path`, a Save As target, is the document's own file.
    bool ConfirmOverwriteOwnFile(TDocumentTab *document, const QString &path);
    // WriteDocument with a text written in `saveAs` when given (Save As's
    // choice), which the document takes once the file holds it.
    void WriteDocumentAs(TDocumentTab *document, const QString &path,
                         const std::optional<platform::TTextFormat> &saveAs);
    void WriteDocumentBytes(TDocumentTab *document, const QString &path, const platform::TTextFormat &format);
    // The document's format with the encoding of the save dialog's `index`.
    static platform::TTextFormat FormatOfIndex(const TQxMemo &memo, int index);
    // After a save that wrote "?" for characters: the document as `path` holds it.
    void ShowWrittenText(TQxMemo &memo, const QString &path);
    void RefreshExplorerFiles();
    TDocumentTab *ActiveDocument() const { return FTabs.ActiveDocument(); }

    IQxMainFormServices &FServices;
    TDocumentController &FDocuments;
    IQxDocumentTabs &FTabs;
};

} // namespace qx
