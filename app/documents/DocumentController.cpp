// The document commands' state and the encrypted documents.

#include "app/documents/DocumentController.h"

#include "app/api/MainFormServices.h"
#include "app/documents/DocumentFiles.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/EncryptedFile.h"
#include "app/documents/SaveRules.h"
#include "app/settings/FileWatchSettings.h"
#include "app/settings/NewFileSettings.h"
#include "app/settings/Settings.h"
#include "app/settings/SettingsSections.h"
#include "editor/widget/QxMemo.h"
#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/FileNames.h"
#include "platform/FileStamp.h"
#include "text/QxMemoStrings.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace qx {

namespace {

// The encrypted file a document was read from when its password looked
// wrong; Save asks before it writes over that file, auto-save leaves it.
constexpr const char *kSuspectFile = "qxSuspectPasswordFile";
// Set on a document read from an encrypted file with an empty password: its
// empty Password must not make it count as plain text.
constexpr const char *kEncryptedNoPassword = "qxEncryptedWithoutPassword";
// The encrypted file a document was opened from while no save has confirmed
// its password, and the start of its text as read, which the question shows.
constexpr const char *kUnconfirmedFile = "qxUnconfirmedPasswordFile";
// These names are dynamic properties on the memo, so the marks last as long as the editor widget.
// PasswordMarks and SetPasswordMarks carry the other three but not this one.
constexpr const char *kReadStart = "qxEncryptedTextAsRead";

// The first lines of the text as a message can show them: control
// characters drawn as their pictures, so that noise looks like noise.
QString StartOfText(const TQxMemoStrings &lines)
{
    constexpr int kLines = 5;
    constexpr qsizetype kChars = 240;
    QString start;
    // The size is tested before a line is added, so the last line can overshoot and is trimmed
    // below. Three lines of 100 characters make 302 with their two breaks, which is cut to 240 and
    // gets the dots.
    for (int i = 0; i < lines.Count() && i < kLines && start.size() < kChars; ++i) {
        if (i > 0)
            start += QLatin1Char('\n');
        start += lines.Get(i);
    }
    // Has to be worked out before truncate, after which the size can no longer exceed the limit.
    const bool cut = start.size() > kChars || lines.Count() > kLines;
    start.truncate(kChars);
    for (QChar &c : start) {
        const char16_t u = c.unicode();
        // Unicode's control pictures start at U+2400 in the order of the control codes, so a tab
        // (0x09) becomes U+2409. DEL lies outside that run and has its own picture, U+2421. Line
        // feeds stay, as they separate the lines shown.
        if (u < 0x20 && u != u'\n')
            c = QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421));
    }
    return cut ? start + QStringLiteral("\n...") : start;
}

// The bytes a plain save of the document writes: its encoding, mark and
// line ends. The store's own writer leaves the soft breaks of a wrap out, so
// the rows are read as they stand.
QByteArray PlainBytes(TQxMemo &memo, const platform::TTextFormat &format)
{
    return memo.Core().CurrentLines()->Encoded(format);
}

} // namespace

// The tabs may be null; the methods that use them test for that first.
TDocumentController::TDocumentController(IQxMainFormServices &services, IQxDocumentTabs *tabs)
    : FServices(services)
    , FTabs(tabs)
{
}

void TDocumentController::ReadSettings(const TSettingsIni &ini)
{
    ReadWarnChange(ini);
    TNewFileSettings newFile;
    newFile.Load(ini);
    FDefaultExt = newFile.DefaultExt;
}

void TDocumentController::ReadWarnChange(const TSettingsIni &ini)
{
    TFileWatchSettings watch;
    watch.Load(ini);
    FWarnChange = watch.WarnChange;
}

std::pair<platform::TTextEncoding, bool> TDocumentController::DefaultEncoding() const
{
    // Loaded again at each call instead of being kept like FDefaultExt, so a changed setting
    // counts for the next new document. The services must have settings by then, as the pointer is
    // dereferenced untested.
    TNewFileSettings newFile;
    newFile.Load(*FServices.Settings());
    return DefaultEncodingOf(newFile.DefaultEncoding);
}

// Deciphers a file into the memo. The line-by-line kind is decoded with the system's ANSI code
// page; the other kind goes through the normal stream loader. A failure is shown to the user here
// and returns false. True means the text was loaded, not that the password was right: text that
// looks like noise stays in the memo and is marked as suspect.
bool TDocumentController::LoadEncryptedDocument(TQxMemo &memo, const QString &fileName, const QByteArray &password, int kind)
{
    auto &core = memo.Core();
    QByteArray plain;
    QString error;
    bool ok = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        try {
            if (kind == skEncryptedLines) {
                QList<QByteArray> lines;
                ok = DecryptDocumentLines(bytes, password, lines, &error);
                if (ok) {
                    TQxMemoStrings &store = *core.Lines();
                    store.BeginUpdate();
                    store.Clear();
                    const unsigned page = platform::SystemAnsiCodePage();
                    for (const QByteArray &line : lines) {
                        QString text;
                        // Latin-1 maps each byte to a character, so a line the code page cannot
                        // decode still arrives instead of being lost.
                        if (!platform::DecodeCodePage(page, line, text))
                            text = QString::fromLatin1(line);
                        store.InsertLine(store.Count(), text);
                        // The lines are also gathered as one byte block, which the plain text
                        // check at the end needs for both kinds of file.
                        plain += line;
                        plain += "\r\n";
                    }
                    store.EndUpdate();
                    core.Document().SetEncoding(platform::TTextEncoding::Ansi);
                }
            } else {
                ok = DecryptDocument(bytes, password, plain, &error);
                if (ok) {
                    // A leading mark decides; without one the usual detection runs.
                    const auto marked = platform::EncodingOfMark(plain);
                    QBuffer buffer(&plain);
                    buffer.open(QIODevice::ReadOnly);
                    core.Lines()->LoadFromStream(buffer, marked);
                    if (marked)
                        core.Document().SetEncoding(*marked);
                }
            }
        } catch (const std::exception &e) {
            // Deciphering may already have set ok to true when loading the text throws, so it is
            // taken back here.
            ok = false;
            error = QString::fromLocal8Bit(e.what());
        }
    }
    memo.viewport()->update();
    if (ok) {
        // Without this, undo could step back from the loaded text into what the memo held before.
        core.UndoList().Clear();
        core.EditView().SetCaretPos({0, 0});
        core.SetModified(false);
    } else {
        FServices.MsgBox(QString(), FServices.Text(sMessages, QStringLiteral("011"), QStringLiteral("Could not open the file!"))
                              + QStringLiteral("\n\n") + fileName + QStringLiteral("\n") + error,
               mbOK);
        return false;
    }
    memo.setProperty(kEncryptedNoPassword, password.isEmpty());
    // The old suspicion is dropped before the new text is judged, so reading the file again with
    // text that passes the check clears the mark.
    memo.setProperty(kSuspectFile, QVariant());
    memo.setProperty(kReadStart, StartOfText(*core.Lines()));
    if (!LooksLikePlainText(plain)) {
        // No check value exists: noise is the only sign of a wrong password.
        memo.setProperty(kSuspectFile, QFileInfo(fileName).absoluteFilePath());
        FServices.MsgBox(QString(),
               QStringLiteral("The password seems to be wrong: the deciphered document does not look like text.\n\n")
                   + fileName
                   + QStringLiteral("\n\nIt is not saved over the encrypted file unless you confirm it."),
               mbOK);
    }
    // A suspect password still counts as loaded; the mark set above is what holds back a later
    // save over this file.
    return true;
}

// Reads the document's file again, deciphering it with the password kept in the file state if it
// came from an encrypted one. The error pointer must not be null, since the failing paths write to
// it.
bool TDocumentController::ReloadText(TQxMemo &memo, const QString &path, QString *error)
{
    auto &core = memo.Core();
    if (platform::FileKindOf(path) != platform::TFileKind::Regular) {
        *error = QStringLiteral("The file does not exist.");
        return false;
    }
    if (!core.FileState().Password.isEmpty() || EncryptedWithoutPassword(memo)) {
        platform::TTextEncoding bom = platform::TTextEncoding::Ansi;
        // The file may have been replaced since it was opened. Deciphering plain content would
        // produce noise, so the kind is checked before the memo is touched.
        const TSniffKind kind = SniffFile(path, bom);
        if (kind != skEncrypted && kind != skEncryptedLines) {
            *error = QStringLiteral("The file is not an encrypted document.");
            return false;
        }
        if (!LoadEncryptedDocument(memo, path, platform::WideToAnsi(core.FileState().Password),
                                   kind)) {
            *error = QStringLiteral("The encrypted document could not be read.");
            return false;
        }
        core.SetModified(false);
        // The new stamp must be recorded after a reload, or ChangedOnDisk would go on comparing
        // with the old one. A memo whose parent is not a document tab has no such state.
        if (auto *document = qobject_cast<TDocumentTab *>(memo.parentWidget()))
            RecordDiskState(*document, path);
        return true;
    }
    // The line store decodes the whole file before it replaces anything, so
    // a failed read keeps the text.
    const bool wrapped = core.EditView().WrapState().WordWrap;
    // Word wrap is off while the lines are replaced. The catch below keeps an exception from
    // skipping the step that turns it on again.
    if (wrapped)
        core.EditView().WrapRows().SetWordWrap(false);
    bool ok = true;
    try {
        core.Lines()->LoadFromFile(path);
    } catch (const std::exception &e) {
        *error = QString::fromLocal8Bit(e.what());
        ok = false;
    }
    if (wrapped)
        core.EditView().WrapRows().SetWordWrap(true);
    if (ok) {
        core.SetModified(false);
        if (auto *document = qobject_cast<TDocumentTab *>(memo.parentWidget()))
            RecordDiskState(*document, path);
    }
    memo.viewport()->update();
    return ok;
}

bool TDocumentController::SuspectPassword(const TQxMemo &memo) const
{
    // A property that was never set reads as an empty string, so an unmarked memo is not suspect.
    return !memo.property(kSuspectFile).toString().isEmpty();
}

bool TDocumentController::EncryptedWithoutPassword(const TQxMemo &memo) const
{
    // The mark counts only while the password is still empty; once the document has one, the
    // password itself tells that it is encrypted.
    return memo.Core().FileState().Password.isEmpty() &&
           memo.property(kEncryptedNoPassword).toBool();
}

void TDocumentController::AwaitPasswordConfirmation(TQxMemo &memo, const QString &path) const
{
    memo.setProperty(kUnconfirmedFile, QFileInfo(path).absoluteFilePath());
}

// The answer depends on the target: a marked document can be saved under another path without a
// question. Both sides are absolute paths, so a relative spelling of the same file matches too.
bool TDocumentController::AwaitsPasswordConfirmation(const TQxMemo &memo, const QString &path) const
{
    const QString target = QFileInfo(path).absoluteFilePath();
    return memo.property(kUnconfirmedFile).toString() == target || memo.property(kSuspectFile).toString() == target;
}

// Returns true when writing may go ahead, which includes the case where nothing awaits
// confirmation. Must be called before SaveEncryptedDocument, which refuses the path while a mark
// is left on it.
bool TDocumentController::ConfirmWriteOverEncrypted(TQxMemo &memo, const QString &path)
{
    if (!AwaitsPasswordConfirmation(memo, path))
        return true;
    // No check value exists: only the user can tell the text from noise.
    const QString doubt = SuspectPassword(memo)
                              ? QStringLiteral("The password seemed to be wrong when the document was opened: "
                                               "its text did not look like text.\n\n")
                              : QString();
    const int answer = FServices.MsgBox(
        QString(),
        QStringLiteral("This document was opened from the encrypted file\n\n") + QFileInfo(path).absoluteFilePath()
            + QStringLiteral("\n\nwith the password typed then, which cannot be checked. If it was wrong, the text "
                             "is noise and saving writes that noise over the file.\n\n")
            + doubt + QStringLiteral("The start of the text as read:\n\n")
            + memo.property(kReadStart).toString()
            + QStringLiteral("\n\nSave it over the encrypted file?"),
        mbYes | mbNo);
    // Any answer but Yes leaves both marks in place, so the next save asks again. Yes clears both,
    // whichever of them matched the path.
    if (answer != mrYes)
        return false;
    memo.setProperty(kUnconfirmedFile, QVariant());
    memo.setProperty(kSuspectFile, QVariant());
    return true;
}

QString TDocumentController::SaveEncryptedDocument(TQxMemo &memo, const QString &fileName)
{
    return SaveEncryptedDocument(memo, fileName, memo.Core().FileState().Format);
}

// Returns the reason for a refusal or failure as text and shows nothing itself.
QString TDocumentController::SaveEncryptedDocument(TQxMemo &memo, const QString &fileName,
                                                   const platform::TTextFormat &format)
{
    // The save commands ask first; what did not ask writes nothing there.
    if (AwaitsPasswordConfirmation(memo, fileName))
        return QStringLiteral("Not saved: the password of the document is not confirmed.");
    return WriteEncrypted(memo, fileName, format, memo.Core().FileState().Password);
}

// Does the writing without looking at the password marks; SaveEncryptedDocument checks them before
// it calls this. The password is passed in separately, so it need not be the one in the memo's
// file state.
QString TDocumentController::WriteEncrypted(TQxMemo &memo, const QString &fileName, const platform::TTextFormat &format,
                                            const QString &passwordText)
{
    QByteArray password = platform::WideToAnsi(passwordText);
    QByteArray plain = PlainBytes(memo, format);
    QByteArray file;
    try {
        // Encryption finishes in memory before the target is opened, so an exception here leaves
        // the file on disk as it was.
        file = EncryptDocument(plain, password);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    // An ordinary memset on buffers that are not read again may be optimised away; explicit_bzero
    // is not. It stands before the write, so a failed write does not skip it.
    explicit_bzero(plain.data(), size_t(plain.size()));
    explicit_bzero(password.data(), size_t(password.size()));
    return platform::WriteFileAtomically(fileName, file);
}

// ---------------------------------------------------------------- files on disk

QList<TDocumentTab *> TDocumentController::OtherTabsOf(const TDocumentTab *document, const QString &path) const
{
    QList<TDocumentTab *> others;
    if (!FTabs || path.isEmpty())
        return others;
    // Paths are compared as absolute names, without resolving symbolic links. Untitled tabs are
    // passed over, as their name does not stand for a file on disk.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (TDocumentTab *tab : FTabs->Documents())
        if (tab != document && !tab->Untitled() && QFileInfo(tab->FileName()).absoluteFilePath() == wanted)
            others.append(tab);
    return others;
}

// Stores what the file looked like when this tab last matched it. Hashing reads the whole file, so
// it is done only if another tab has the same file open; otherwise the stamp has to do.
void TDocumentController::RecordDiskState(TDocumentTab &document, const QString &path)
{
    TDocumentTab::TDiskState state;
    state.Known = true;
    state.Stamp = platform::FileStampOf(path);
    const QList<TDocumentTab *> others = OtherTabsOf(&document, path);
    if (!others.isEmpty() && state.Stamp.Exists) {
        state.Hash = platform::HashOfFile(path);
        // A tab that matched the file until now held the same bytes.
        for (TDocumentTab *other : others) {
            TDocumentTab::TDiskState theirs = other->DiskState();
            // A tab with a different stamp is left alone: giving it this hash would claim it held
            // bytes it never read.
            if (theirs.Known && !theirs.Hash && theirs.Stamp.SameAs(state.Stamp)) {
                theirs.Hash = state.Hash;
                other->SetDiskState(theirs);
            }
        }
    }
    document.SetDiskState(state);
}

// Has to run before the file is replaced, while the old bytes can still be hashed. Other tabs on
// the same path keep that hash, so ChangedOnDisk notices the writer's new content even if the new
// stamp compares the same.
void TDocumentController::BeforeWrite(const TDocumentTab *writer, const QString &path)
{
    const platform::TFileStamp now = platform::FileStampOf(path);
    if (!now.Exists)
        return;
    std::optional<QByteArray> hash;
    for (TDocumentTab *other : OtherTabsOf(writer, path)) {
        TDocumentTab::TDiskState theirs = other->DiskState();
        // Skips tabs that already have a hash and those whose stamp differs, since the bytes on
        // disk are not the ones they read.
        if (!theirs.Known || theirs.Hash || !theirs.Stamp.SameAs(now))
            continue;
        // Computed for the first tab that needs it and then shared, so the file is read at most
        // once here, and not at all if no tab needs it.
        if (!hash)
            hash = platform::HashOfFile(path);
        theirs.Hash = hash;
        other->SetDiskState(theirs);
    }
}

// A file that has disappeared does not count as changed, nor does an untitled document or one
// without a recorded state.
bool TDocumentController::ChangedOnDisk(const TDocumentTab &document) const
{
    const TDocumentTab::TDiskState &known = document.DiskState();
    if (!known.Known || document.Untitled())
        return false;
    const platform::TFileStamp now = platform::FileStampOf(document.FileName());
    if (!now.Exists)
        return false;
    if (!known.Stamp.SameAs(now))
        return true;
    // Reached with equal stamps. The file is hashed only if a hash was recorded; without one, an
    // equal stamp is taken as unchanged.
    return known.Hash && platform::HashOfFile(document.FileName()) != known.Hash;
}

// The values are filled in by position, so their order must match the fields of TPasswordMarks.
TDocumentController::TPasswordMarks TDocumentController::PasswordMarks(const TQxMemo &memo) const
{
    return {memo.property(kSuspectFile), memo.property(kEncryptedNoPassword), memo.property(kUnconfirmedFile)};
}

void TDocumentController::SetPasswordMarks(TQxMemo &memo, const TPasswordMarks &marks) const
{
    // A mark that was absent comes as an invalid QVariant, and setting that removes the property,
    // so the memo ends up without the mark too.
    memo.setProperty(kSuspectFile, marks.Suspect);
    memo.setProperty(kEncryptedNoPassword, marks.NoPassword);
    memo.setProperty(kUnconfirmedFile, marks.Unconfirmed);
}

} // namespace qx
