// A document whose file changed on disk since it was read or saved — by a
// second tab of the same file, by another program, by Replace in files —
// is never written over unasked: Save, Save All and a Save As onto its own
// file ask (overwrite, reload or cancel), auto-save passes it over and says so. In a real window drawn
// offscreen.

#include "tests/common/FormControls.h"
#include "MainWindowFixture.h"

#include "app/documents/DocumentTab.h"
#include "app/shell/Main.h"
#include "editor/widget/QxMemo.h"
#include "platform/EncryptedSignature.h"
#include "platform/FileNames.h"
#include "platform/FileStamp.h"
#include "text/QxMemoStrings.h"
#include "workspace/AdvancedSearchDialog.h"
#include "workspace/SearchCommands.h"

#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace qx;

namespace {

const QString sQuestion = QStringLiteral("The file has been changed on disk");

// Gives a file the exact modification time of `stamp`, to the nanosecond.
bool SetModifiedNs(const QString &path, qint64 ns)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
    return ::utimensat(AT_FDCWD, platform::EncodeFileName(path).constData(), times, 0) == 0;
}

} // namespace

class tst_ChangedOnDisk : public QObject, protected TMainWindowFixture<>
{
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporaryConfig(); }
    void init() { InitFolders(); }
    void cleanup() { CleanupFolders(); }

    void saveAsksBeforeOverwritingAChange_data();
    void saveAsksBeforeOverwritingAChange();
    void autoSavePassesOverAChange_data();
    void autoSavePassesOverAChange();
    void saveAsOntoItsOwnFileAsks_data();
    void saveAsOntoItsOwnFileAsks();
    void ownSavesAskNothing();
    void replaceInFilesReloadsUnmodifiedTabs();

private:
    void SetSetting(const QString &section, const QString &key, const QString &value);
    // Opens page.html in tab A, types "A " there, then changes the file as
    // `writer` says and makes tab A active again. The file's content
    // afterwards goes to `onDisk`.
    void ChangeBehindTabA(TMainForm &form, const QString &writer, QByteArray &onDisk);
    QString Page() const { return Path(QStringLiteral("page.html")); }
};

void tst_ChangedOnDisk::SetSetting(const QString &section, const QString &key, const QString &value)
{
    TSettingsIni ini(FData + QStringLiteral("/Scrivo.ini"));
    ini.WriteString(section, key, value);
    QVERIFY(ini.UpdateFile().isEmpty());
}

void tst_ChangedOnDisk::ChangeBehindTabA(TMainForm &form, const QString &writer, QByteArray &onDisk)
{
    QVERIFY(WriteBytes(Page(), "one\n"));
    QVERIFY(form.OpenFile(Page()));
    TDocumentTab *a = form.ActiveDocument();
    a->Memo()->Core().EditView().SetCaretPos({0, 0});
    TQxEditOps::SetSelText(a->Memo()->Core(), QStringLiteral("A "));
    const platform::TFileStamp read = platform::FileStampOf(Page());
    if (writer.startsWith(QLatin1String("second tab"))) {
        // The same path again: a second tab, which types and saves.
        QVERIFY(form.OpenFile(Page()));
        QCOMPARE(form.Documents().size(), 2);
        QVERIFY(form.ActiveDocument() != a);
        // Where the clock is coarse a write of the same size keeps the
        // size and the time: only the content tells it.
        const bool sameSize = writer.endsWith(QLatin1String("same size and time"));
        if (sameSize) {
            form.ActiveMemo()->Core().EditView().SelectAll();
            TQxEditOps::SetSelText(form.ActiveMemo()->Core(), QStringLiteral("two"));
            onDisk = "two\n";
        } else {
            form.ActiveMemo()->Core().EditView().SetCaretPos({0, 0});
            TQxEditOps::SetSelText(form.ActiveMemo()->Core(), QStringLiteral("B "));
            onDisk = "B one\n";
        }
        QVERIFY(form.Saving().FileSaveClick());
        QCOMPARE(ReadBytes(Page()), onDisk);
        if (sameSize) {
            QVERIFY(SetModifiedNs(Page(), read.ModifiedNs));
            QVERIFY(platform::FileStampOf(Page()).SameAs(read));
        }
        QVERIFY(FPrompts.Asked.isEmpty());
        form.DocumentTabs().SelectDocumentTab(0);
    } else if (writer == QLatin1String("other program")) {
        onDisk = "one\nappended outside\n";
        QVERIFY(WriteBytes(Page(), onDisk));
    } else if (writer == QLatin1String("replace in files")) {
        TAdvSearchOptions options;
        options.Current = false;
        options.Folder = true;
        options.Replace = true;
        options.szFolder = FRoot->path();
        options.Ext = QStringLiteral("*.html");
        options.FindText = QStringLiteral("one");
        options.ReplaceText = QStringLiteral("ONE");
        FPrompts.Answers = {mrNo}; // not saved before the search
        FSearch->Commands()->StartAdvancedSearch(options);
        onDisk = "ONE\n";
        QCOMPARE(ReadBytes(Page()), onDisk);
        QCOMPARE(FPrompts.Asked.size(), 1);
        FPrompts.Asked.clear();
    }
    QCOMPARE(form.ActiveDocument(), a);
    QCOMPARE(a->Memo()->Core().Lines()->Encoded(), QByteArray("A one\n"));
}

void tst_ChangedOnDisk::saveAsksBeforeOverwritingAChange_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("saveAll");
    QTest::addColumn<int>("answer");
    for (const char *writer : {"second tab", "second tab, same size and time", "other program", "replace in files"})
        for (const bool saveAll : {false, true})
            for (const auto &[name, answer] : {std::pair{"cancel", mrCancel}, std::pair{"overwrite", mrYes},
                                                std::pair{"reload", mrNo}})
                QTest::addRow("%s, %s, %s", writer, saveAll ? "Save All" : "Save", name)
                    << QString::fromLatin1(writer) << saveAll << answer;
}

void tst_ChangedOnDisk::saveAsksBeforeOverwritingAChange()
{
    QFETCH(QString, writer);
    QFETCH(bool, saveAll);
    QFETCH(int, answer);
    auto form = ShowForm(FormOptions());
    QByteArray onDisk;
    ChangeBehindTabA(*form, writer, onDisk);
    if (QTest::currentTestFailed())
        return;
    TQxMemo *a = form->ActiveMemo();
    FPrompts.Answers = {answer};
    if (saveAll)
        form->Saving().SaveAllDocuments();
    else
        form->Saving().FileSaveClick();
    QCOMPARE(FPrompts.Asked.size(), 1);
    QVERIFY2(FPrompts.Asked.first().contains(sQuestion), qPrintable(FPrompts.Asked.first()));
    QVERIFY(FPrompts.Asked.first().contains(Page()));
    const QByteArray edited("A one\n");
    if (answer == mrYes) {
        QCOMPARE(ReadBytes(Page()), edited);
        QVERIFY(!a->Core().FileState().Modified);
    } else if (answer == mrNo) {
        QCOMPARE(ReadBytes(Page()), onDisk);
        QCOMPARE(a->Core().Lines()->Encoded(), onDisk);
        QVERIFY(!a->Core().FileState().Modified);
    } else {
        QCOMPARE(ReadBytes(Page()), onDisk);
        QCOMPARE(a->Core().Lines()->Encoded(), edited);
        QVERIFY(a->Core().FileState().Modified);
    }
    // Overwritten or reloaded, the document is in step with its file: the
    // next save asks nothing.
    if (answer != mrCancel) {
        TQxEditOps::SetSelText(a->Core(), QStringLiteral("z"));
        QVERIFY(form->Saving().FileSaveClick());
        QCOMPARE(FPrompts.Asked.size(), 1);
    }
}

void tst_ChangedOnDisk::autoSavePassesOverAChange_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("onlyActive");
    for (const char *writer : {"second tab", "second tab, same size and time", "other program", "replace in files"})
        for (const bool onlyActive : {true, false})
            QTest::addRow("%s, %s", writer, onlyActive ? "active only" : "all") << QString::fromLatin1(writer)
                                                                               << onlyActive;
}

void tst_ChangedOnDisk::autoSavePassesOverAChange()
{
    QFETCH(QString, writer);
    QFETCH(bool, onlyActive);
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("Enable"), QStringLiteral("1"));
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("OnlyActive"), onlyActive ? QStringLiteral("1") : QStringLiteral("0"));
    auto form = ShowForm(FormOptions());
    QByteArray onDisk;
    ChangeBehindTabA(*form, writer, onDisk);
    if (QTest::currentTestFailed())
        return;
    form->FileWatch().TimerAutoSaveTimer();
    QCOMPARE(ReadBytes(Page()), onDisk);
    QVERIFY(form->ActiveMemo()->Core().FileState().Modified);
    QVERIFY(FPrompts.Asked.isEmpty());
    const QString status = qx::test::Controls(form).StatusPanel(4);
    QVERIFY2(status.contains(QStringLiteral("Not auto-saved")) && status.contains(Page()), qPrintable(status));
}

void tst_ChangedOnDisk::saveAsOntoItsOwnFileAsks_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("answer");
    for (const char *writer : {"second tab", "other program"})
        for (const bool encrypted : {false, true})
            for (const auto &[name, answer] : {std::pair{"cancel", mrCancel}, std::pair{"overwrite", mrYes},
                                                std::pair{"reload", mrNo}})
                QTest::addRow("%s, %s, %s", writer, encrypted ? "Save As Encrypted" : "Save As", name)
                    << QString::fromLatin1(writer) << encrypted << answer;
}

void tst_ChangedOnDisk::saveAsOntoItsOwnFileAsks()
{
    // The file dialog is pointed at the document's own file and confirms
    // replacing it: that says nothing of the change made behind the tab.
    QFETCH(QString, writer);
    QFETCH(bool, encrypted);
    QFETCH(int, answer);
    auto form = ShowForm(FormOptions());
    QByteArray onDisk;
    ChangeBehindTabA(*form, writer, onDisk);
    if (QTest::currentTestFailed())
        return;
    TQxMemo *a = form->ActiveMemo();
    FDialogs.SaveName = Page();
    FPrompts.Answers = {answer};
    // The new password, typed twice.
    FPrompts.Inputs = {QStringLiteral("secret"), QStringLiteral("secret")};
    auto saveAs = [&] {
        if (encrypted)
            form->Saving().FileSaveAsCryptClick();
        else
            form->Saving().FileSaveAsClick();
    };
    saveAs();
    QCOMPARE(FPrompts.Asked.size(), 1);
    QVERIFY2(FPrompts.Asked.first().contains(sQuestion), qPrintable(FPrompts.Asked.first()));
    const QByteArray edited("A one\n");
    if (answer == mrYes) {
        const QByteArray written = ReadBytes(Page());
        QVERIFY(written != onDisk);
        QCOMPARE(platform::HasEncryptedSignature(written), encrypted);
        if (!encrypted)
            QCOMPARE(written, edited);
        QVERIFY(!a->Core().FileState().Modified);
        QCOMPARE(FPrompts.Inputs.isEmpty(), encrypted); // the password taken
    } else {
        QCOMPARE(ReadBytes(Page()), onDisk);
        QCOMPARE(a->Core().Lines()->Encoded(), answer == mrNo ? onDisk : edited);
        QCOMPARE(a->Core().FileState().Modified, answer == mrCancel);
        // Not saved: no password asked for.
        QCOMPARE(FPrompts.Inputs.size(), 2);
    }
    // Overwritten or reloaded, the document is in step with its file: the
    // next Save As onto it asks nothing.
    if (answer != mrCancel) {
        TQxEditOps::SetSelText(a->Core(), QStringLiteral("z"));
        FPrompts.Inputs = {QStringLiteral("secret"), QStringLiteral("secret")};
        saveAs();
        QCOMPARE(FPrompts.Asked.size(), 1);
        QVERIFY(!a->Core().FileState().Modified);
    }
}

void tst_ChangedOnDisk::ownSavesAskNothing()
{
    // Saves, Save All and auto-saves of a document that alone writes its
    // file, a reload after a change, and a second tab that saves after the
    // first reloaded: no question.
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("Enable"), QStringLiteral("1"));
    QVERIFY(WriteBytes(Page(), "one\n"));
    auto form = ShowForm(FormOptions({Page()}));
    TQxMemo *a = form->ActiveMemo();
    for (int i = 0; i < 3; ++i) {
        TQxEditOps::SetSelText(a->Core(), QStringLiteral("a"));
        QVERIFY(form->Saving().FileSaveClick());
        TQxEditOps::SetSelText(a->Core(), QStringLiteral("b"));
        QVERIFY(form->Saving().SaveAllDocuments());
        TQxEditOps::SetSelText(a->Core(), QStringLiteral("c"));
        form->FileWatch().TimerAutoSaveTimer();
        QCOMPARE(ReadBytes(Page()), a->Core().Lines()->Encoded());
    }
    // The file's time alone moves (a touch, a copy back): that is a change
    // too, and reloading settles it.
    QVERIFY(SetModifiedNs(Page(), platform::FileStampOf(Page()).ModifiedNs - 5000000000));
    TQxEditOps::SetSelText(a->Core(), QStringLiteral("d"));
    FPrompts.Answers = {mrNo};
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(FPrompts.Asked.size(), 1);
    TQxEditOps::SetSelText(a->Core(), QStringLiteral("e"));
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(FPrompts.Asked.size(), 1);
    // Two tabs, each saving after the other read the file: no question.
    QVERIFY(form->OpenFile(Page()));
    TQxMemo *b = form->ActiveMemo();
    TQxEditOps::SetSelText(b->Core(), QStringLiteral("B"));
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(FPrompts.Asked.size(), 1);
    QCOMPARE(ReadBytes(Page()), b->Core().Lines()->Encoded());
}

void tst_ChangedOnDisk::replaceInFilesReloadsUnmodifiedTabs()
{
    // Replace in files over files open in tabs: an unmodified tab shows the
    // new text at once (and a save keeps it); a modified one keeps its edits
    // for the question before its save.
    const QString clean = Path(QStringLiteral("clean.html")), edited = Path(QStringLiteral("edited.html"));
    QVERIFY(WriteBytes(clean, "one two\n"));
    QVERIFY(WriteBytes(edited, "one three\n"));
    auto form = ShowForm(FormOptions({clean, edited}));
    TQxMemo *c = form->Documents().at(0)->Memo();
    TQxMemo *e = form->Documents().at(1)->Memo();
    e->Core().EditView().SetCaretPos({0, 0});
    TQxEditOps::SetSelText(e->Core(), QStringLiteral("mine "));
    TAdvSearchOptions options;
    options.Current = false;
    options.Folder = true;
    options.Replace = true;
    options.szFolder = FRoot->path();
    options.Ext = QStringLiteral("*.html");
    options.FindText = QStringLiteral("one");
    options.ReplaceText = QStringLiteral("ONE");
    FPrompts.Answers = {mrNo}; // not saved before the search
    FSearch->Commands()->StartAdvancedSearch(options);
    QCOMPARE(ReadBytes(clean), QByteArray("ONE two\n"));
    QCOMPARE(ReadBytes(edited), QByteArray("ONE three\n"));
    QCOMPARE(c->Core().Lines()->Encoded(), QByteArray("ONE two\n"));
    QVERIFY(!c->Core().FileState().Modified);
    QCOMPARE(e->Core().Lines()->Encoded(), QByteArray("mine one three\n"));
    // Saving the reloaded tab writes what it shows: the replacement stays.
    form->DocumentTabs().SelectDocumentTab(0);
    c->Core().SetModified(true);
    QVERIFY(form->Saving().FileSaveClick());
    QCOMPARE(ReadBytes(clean), QByteArray("ONE two\n"));
    QCOMPARE(FPrompts.Asked.size(), 1); // the save-before question only
}

QTEST_MAIN(tst_ChangedOnDisk)
#include "tst_ChangedOnDisk.moc"
