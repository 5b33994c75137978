// The main window's encrypted documents, encodings, code pages and line ends.

#include "app/documents/DocumentController.h"
#include "app/documents/DocumentFiles.h"
#include "app/documents/DocumentTab.h"
#include "app/documents/EncryptedFile.h"
#include "app/shell/Main.h"
#include "app/documents/SaveRules.h"
#include "text/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AtomicFile.h"
#include "platform/CodePages.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTabWidget>

#include <stdexcept>

namespace qx {

namespace {

const QString sMessages = QStringLiteral("Messages");
// Removes the first star wherever it stands and leaves later ones: "*a*b" becomes "a*b". The
// parameter is a copy, so the caller's string is unchanged.
QString WithoutFirstStar(QString name)
{
    const int star = name.indexOf(QLatin1Char('*'));
    if (star >= 0)
        name.remove(star, 1);
    return name;
}

} // namespace

// ---------------------------------------------------------------- encrypted documents

bool TMainForm::SaveActiveDocumentEncrypted()
{
    // Asks for file name, encoding and password, then changes the memo, writes, and only after
    // success takes over the new name. Returns false when there is no text document, on a cancel
    // and on a refused encoding question; a failed write throws after the memo's old settings are
    // back, so callers must catch.
    TDocumentTab *document = ActiveDocument();
    TQxMemo *memo = document ? document->Memo() : nullptr;
    if (!memo)
        return false;
    const int oldEncoding = memo->FileState().Encoding;
    FDocuments->SaveDialog().FileName = document->FileName();
    FDocuments->SaveDialog().EncodingIndex = IndexOfEncoding(memo->FileState().Encoding, memo->FileState().SaveWithBom);
    // Taken from the document's own name, so that a name typed without an extension gets the one
    // the document had.
    FDocuments->SaveDialog().DefaultExt = QFileInfo(FDocuments->SaveDialog().FileName).suffix();
    FDocuments->SaveDialog().FileName = WithoutFirstStar(FDocuments->SaveDialog().FileName);
    FDocuments->SaveDialog().Title = QStringLiteral("Save As");
    // The guard holds this by reference and reads it on leaving: after a refused encoding question
    // it skips its work, while a cancel, an exception and success all clear the extension and
    // refresh the explorer.
    bool answeredNo = false;
    auto finally = qScopeGuard([this, &answeredNo] {
        if (answeredNo)
            return;
        FDocuments->SaveDialog().DefaultExt.clear();
        RefreshExplorerFiles();
    });
    if (!FFileDialogs->ExecuteSave(FDocuments->SaveDialog()) || FDocuments->SaveDialog().FileName.isEmpty())
        return false;
    QString password;
    for (;;) {
        // A cancel here leaves before the memo has been changed, so nothing needs undoing.
        if (!FPrompts->WideInputQuery(QStringLiteral("Password"), QStringLiteral("Enter password"), password, true))
            return false;
        if (!password.isEmpty())
            break;
        // An empty password would leave the document counted as plain.
        MsgBox(QString(), QStringLiteral("The password must not be empty."), mbOK);
    }
    const int index = FDocuments->SaveDialog().EncodingIndex;
    const QString path = QFileInfo(FDocuments->SaveDialog().FileName).absoluteFilePath();
    // The state to return to if the write fails. It has to be read before the first setter below.
    const int keepEncoding = memo->FileState().Encoding;
    const bool keepBom = memo->FileState().SaveWithBom;
    const QString keepPassword = memo->FileState().Password;
    const TDocumentController::TPasswordMarks keepMarks = FDocuments->PasswordMarks(*memo);
    {
        const auto [encoding, bom] = EncodingOfIndex(index, memo->FileState().SaveWithBom);
        memo->SetEncoding(encoding);
        memo->SetSaveWithBom(bom);
    }
    // Only encoding and mark are put back here, because password and marks have not been touched
    // yet.
    if (!AskEncodingLoss(*memo->CurrentLines(), oldEncoding)) {
        memo->SetEncoding(keepEncoding);
        memo->SetSaveWithBom(keepBom);
        answeredNo = true;
        return false;
    }
    // When the chosen encoding cannot hold the text, the file will differ from what the editor
    // shows; the flag makes the editor show the written text after the save.
    const bool lossy = !memo->CurrentLines()->EncodingHoldsText();
    // The writer below is given only the memo and the path, so the new password must be on the
    // memo before the call.
    memo->SetPassword(password);
    FDocuments->SetPasswordMarks(*memo, {}); // a new password, chosen knowingly
    const QString error = FDocuments->SaveEncryptedDocument(*memo, path);
    // An empty string means success. Otherwise all four kept values return before the throw; name,
    // file date and Modified flag have not changed at this point.
    if (!error.isEmpty()) {
        memo->SetEncoding(keepEncoding);
        memo->SetSaveWithBom(keepBom);
        memo->SetPassword(keepPassword);
        FDocuments->SetPasswordMarks(*memo, keepMarks);
        throw std::runtime_error(error.toStdString());
    }
    // Read after the write, so that the check for changes on disk does not take this save for one
    // made by another program.
    memo->SetFileDate(FileDateOf(path));
    memo->SetFileName(path);
    memo->SetModified(false);
    memo->MarkLinesSaved();
    if (lossy)
        ShowWrittenText(*memo, path);
    // The tab shows the bare file name and its tooltip the full path, which tells apart files of
    // the same name in different folders.
    const int tab = PageControl->indexOf(document);
    PageControl->setTabText(tab, QFileInfo(path).fileName());
    PageControl->setTabToolTip(tab, path);
    FDocuments->RecentFiles().Add(path);
    RebuildRecentMenu();
    SetStatusPanel(4, path);
    ShowEncodingStatus();
    UpdateDocumentPanels();
    return true;
}

// Runs as the slot of the menu action. Exceptions must not pass through Qt's event loop, so a
// failed save ends here as a message.
void TMainForm::FileSaveAsCryptClick()
{
    try {
        SaveActiveDocumentEncrypted();
    } catch (const std::exception &e) {
        MsgBox(QString(), Text(sMessages, QStringLiteral("012"), QStringLiteral("Could not save the file!"))
                              + QStringLiteral("\n\n") + QString::fromLocal8Bit(e.what()),
               mbOK);
    }
}

// The action needs both the editor page in front and an active document with text; a missing
// action is ignored.
void TMainForm::SaveEncryptedActionUpdate()
{
    TDocumentTab *document = ActiveDocument();
    if (QAction *action = Action(QStringLiteral("SaveEncryptedAction")))
        action->setEnabled(ElMainPageControl->currentWidget() == ElTabEditor && document && document->Memo());
}

// ---------------------------------------------------------------- encodings

namespace {

// Ties a menu action, found by its object name, to the encoding and byte-order mark it sets.
struct TEncodingItem
{
    const char *Name;
    int Encoding;
    bool Bom;
};
// The number alone does not identify an item: 2, 3 and 4 each stand twice, once with a mark and
// once without.
const TEncodingItem kEncodingItems[] = {
    {"mEncodingAnsi", 1, false},         {"mEncodingUTF8", 2, true},     {"mEncodingUTF8NoBOM", 2, false},
    {"mEncodingUTF16", 3, true},         {"mEncodingUTF16NoBOM", 3, false}, {"mEncodingUTF16Big", 4, true},
    {"mEncodingUTF16BigNoBOM", 4, false}};

// Ties a menu action, found by its object name, to the code page its click reloads the document
// with.
struct TCodePageItem
{
    const char *Name;
    unsigned CodePage;
};
const TCodePageItem kCodePageItems[] = {
    {"ViewCPArabic", 1256}, {"ViewCPBaltic", 1257}, {"ViewCPCentral", 1250}, {"ViewCPChinese", 936},
    {"ViewCPChineseTrad", 950}, {"ViewCPCyrillic", 1251}, {"ViewCPGreek", 1253}, {"ViewCPHebrew", 1255},
    {"ViewCPJapaneseShift", 932}, {"ViewCPThai", 874}, {"ViewCPTurkish", 1254}, {"ViewCPVietnamese", 1258},
    {"ViewCPWestern", 1252},
    {"DosArabic", 864}, {"DosBaltic", 775}, {"DosCanadian", 863}, {"DosCyrillic", 855}, {"DosGreek", 737},
    {"DosHebrew", 862}, {"DosIcelandic", 861}, {"DosLatin2", 852}, {"DosModernGreek", 869}, {"DosLatin1", 850},
    {"DosNordic", 865}, {"DosPorto", 860}, {"DosRussian", 866}, {"DosTurkish", 857}, {"DosUS", 437},
    {"MacArabic", 10004}, {"MacCroatia", 10082}, {"MacCyrillic", 10007}, {"MacGreek1", 10006},
    {"MacHebrew", 10005}, {"MacIcelandic", 10079}, {"MacJapanese", 10001}, {"MacKorean", 10003},
    {"MacLatin2", 10029}, {"MacRoman", 10000}, {"MacRomania", 10010}, {"MacSimpleChinese", 10008},
    {"MacThai", 10021}, {"MacTraditionalChinese", 10002}, {"MacTurkish", 10091}, {"MacUkraine", 10017},
    {"ViewCPBalticISO", 28594}, {"ViewCPCentralISO", 28592}, {"ViewCPCyrillicISO", 28595},
    {"ViewCPCyrillicR", 20866}, {"ViewCPCyrillicU", 21866}, {"ViewCPChineseGB", 20936},
    {"ViewCPChineseHZ", 52936}, {"ViewCPGreekISO", 28597}, {"ViewCPJapaneseEUC", 51932},
    {"ViewCPLatin9", 28605}, {"ViewCPWesternISO", 28591}};

} // namespace

// Call this once, after the actions exist as children of the window: names not found are passed
// over silently, and a second call would connect each item again, so one click would act twice.
void TMainForm::BindEncodingItems()
{
    for (const TEncodingItem &entry : kEncodingItems)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(entry.Name))) {
            item->setEnabled(true);
            // The entry is captured by value, so the click does not depend on the loop variable.
            // The status is shown after the change, to reflect the new encoding.
            connect(item, &QAction::triggered, this, [this, entry] {
                FDocuments->SetDocumentEncoding(entry.Encoding, entry.Bom);
                ShowEncodingStatus();
            });
        }
    // A code page without a converter here stays disabled: it is never guessed.
    for (const TCodePageItem &entry : kCodePageItems)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(entry.Name))) {
            // An item disabled here is still connected below, but a disabled action is not
            // triggered by the user.
            item->setEnabled(platform::TCodePage::IsAvailable(entry.CodePage));
            connect(item, &QAction::triggered, this, [this, page = entry.CodePage] { FDocuments->ReloadWithCodePage(page); });
        }
    // This array ends with the function, so the connections below copy the line break into the
    // lambda instead of referring to it.
    const std::pair<const char *, platform::TLineBreak> lineEnds[] = {
        {"ConvertToWindows", platform::TLineBreak::CrLf},
        {"ConvertToUnix", platform::TLineBreak::Lf},
        {"ConvertToMac", platform::TLineBreak::Cr}};
    for (const auto &[name, lineBreak] : lineEnds)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, [this, to = lineBreak] { FDocuments->ConvertLineEnds(to); });
}

void TMainForm::BindEncodingHandlers()
{
    BindEncodingItems();
    if (QAction *action = Action(QStringLiteral("SaveEncryptedAction")))
        connect(action, &QAction::triggered, this, &TMainForm::FileSaveAsCryptClick);
}

} // namespace qx
