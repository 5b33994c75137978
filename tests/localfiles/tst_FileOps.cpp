// The panels' file-operation layer on temporary folders: copy, move, delete,
// rename and new folder, the refusals, and the questions it asks.

#include "localfiles/FileOperations.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

using namespace qx;
using namespace qx::platform;

namespace {

using qx::test::WriteBytes;

// Every entry under `root` as "path=content", folders as "path/", links as
// "path->target", sorted: one compare checks a whole tree.
QString Tree(const QString &root)
{
    // Names are taken relative to the root, so trees under different temporary folders can be
    // compared with each other.
    QStringList entries;
    // Without FollowSymlinks the iterator lists a link to a folder but does not enter it, so the
    // target's files are not reported a second time under the link. The System flag also brings in
    // links whose target is gone.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = base.relativeFilePath(path);
        // Links are tested first because isDir() follows them: a link to a folder would otherwise
        // be listed as a folder.
        if (info.isSymLink()) {
            // Just the last part of the target is kept, since the temporary folder's path differs
            // from run to run: a link to <root>/target ends in "->target".
            entries << name + QStringLiteral("->") + QFileInfo(path).symLinkTarget().section(QLatin1Char('/'), -1);
        } else if (info.isDir()) {
            entries << name + QLatin1Char('/');
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            entries << name + QLatin1Char('=') + QString::fromUtf8(file.readAll());
        }
    }
    // The iterator gives no fixed order, so the expected strings rely on this sort. It compares
    // whole entries, which is why "a/sub/y.txt=y" comes before "a/x.txt=x".
    entries.sort();
    return entries.join(QLatin1Char(' '));
}

// Answers questions from a script and records them.
class TScriptedUi : public IShellFileOperationUi
{
public:
    // The paths are ignored, so a script matches questions by their order alone.
    TAnswer ConfirmFolderMerge(const QString &, const QString &) override { return Next(QStringLiteral("merge")); }
    TAnswer ConfirmFileReplace(const QString &, const QString &) override { return Next(QStringLiteral("replace")); }
    // The number of items goes into the record, so a test can tell one question about two items
    // ("delete 2") from two questions about one item each.
    TAnswer ConfirmDelete(const QStringList &items) override
    {
        return Next(QStringLiteral("delete %1").arg(items.size()));
    }
    // Errors go into the same list as the questions, which keeps their order, but they use up no
    // answer.
    void ShowError(const QString &title, const QString &) override { Asked << QStringLiteral("error: ") + title; }
    void Progress(const QString &title, const QString &) override { Titles << title; }

    // Records the question, then takes the first answer left in the script. An empty script means
    // Yes, so a test that sets no answers lets merges, replacements and deletions go ahead.
    TAnswer Next(const QString &question)
    {
        Asked << question;
        return Answers.isEmpty() ? Yes : Answers.takeFirst();
    }
    // Used up from the front, so it must be filled before the operation starts.
    QList<TAnswer> Answers;
    QStringList Asked, Titles;
};

} // namespace

// Runs the operations on real files. The slots that touch the disk build their own QTemporaryDir,
// which deletes itself at the end of the slot, or of the loop round that owns it, so no slot
// depends on what another left behind. Results are mostly judged by comparing Tree() strings,
// which also reveals entries that should not have appeared.
class TestFileOps : public QObject
{
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void deletingALinkRemovesTheLinkOnly();
    void deleteAsksOnceAndNoKeepsEverything();
    void replaceQuestionsDecideFileByFile();
    void newFolderNamesStayInTheirFolder_data();
    void newFolderNamesStayInTheirFolder();
    void randomCopiesEqualTheirSource();
    void questionsAreNotHiddenByTheProgressWindow();
};

// A question of the widget layer shows with no progress window over it: the
// progress window of a long copy used to cover the question's buttons.
void TestFileOps::questionsAreNotHiddenByTheProgressWindow()
{
    QWidget owner;
    owner.show();
    TWidgetFileOperationUi ui(&owner);
    ui.Progress(QStringLiteral("Copying..."), QStringLiteral("first"));
    // The progress window is looked up among the application's top-level widgets, because the test
    // holds no pointer to it.
    auto progressShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                return true;
        return false;
    };
    // Past the progress window's delay it shows.
    QTest::qWait(800);
    ui.Progress(QStringLiteral("Copying..."), QStringLiteral("second"));
    QTRY_VERIFY(progressShown());
    // Starts as true, so the final check fails if the timer never finds a visible question.
    bool progressWithQuestion = true;
    // Must be armed before the question is asked, since that call returns only after an answer.
    // The timer fires once, from the event loop that runs while the question waits, so the box has
    // to be up within 300 ms.
    QTimer::singleShot(300, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                // Read before the click, because the click closes the question and the state with
                // both on screen could no longer be seen.
                progressWithQuestion = progressShown();
                box->button(QMessageBox::No)->click();
            }
    });
    QCOMPARE(ui.ConfirmFileReplace(QStringLiteral("a"), QStringLiteral("b")), IShellFileOperationUi::No);
    QVERIFY(!progressWithQuestion);
}

// Fixture in every row: a/x.txt=x, a/sub/y.txt=y, b/x.txt=old, f.txt=f.
void TestFileOps::operations_data()
{
    // Operations and result codes travel as int, so the enums need no metatype registration.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("from"); // relative to the fixture
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("tree"); // the fixture afterwards

    const QString fixture = "a/ a/sub/ a/sub/y.txt=y a/x.txt=x b/ b/x.txt=old f.txt=f";
    QTest::newRow("copy file into folder") << int(soCopy) << QStringList{"f.txt"} << "b" << int(ShellOk)
        << "a/ a/sub/ a/sub/y.txt=y a/x.txt=x b/ b/f.txt=f b/x.txt=old f.txt=f";
    QTest::newRow("copy folder into folder") << int(soCopy) << QStringList{"a"} << "b" << int(ShellOk)
        << "a/ a/sub/ a/sub/y.txt=y a/x.txt=x b/ b/a/ b/a/sub/ b/a/sub/y.txt=y b/a/x.txt=x b/x.txt=old f.txt=f";
    // A missing target folder is created and the source goes inside it under its own name: a/sub
    // copied to new gives new/sub/, not new/y.txt.
    QTest::newRow("copy folder into missing folder") << int(soCopy) << QStringList{"a/sub"} << "new" << int(ShellOk)
        << "a/ a/sub/ a/sub/y.txt=y a/x.txt=x b/ b/x.txt=old f.txt=f new/ new/sub/ new/sub/y.txt=y";
    // The scripted UI has no answers here and so says Yes to replacing: b/x.txt changes from "old"
    // to "x", and a/x.txt stays.
    QTest::newRow("copy replaces a same-named file") << int(soCopy) << QStringList{"a/x.txt"} << "b" << int(ShellOk)
        << "a/ a/sub/ a/sub/y.txt=y a/x.txt=x b/ b/x.txt=x f.txt=f";
    // Both sources land in b. The moved x.txt replaces the old one, and a/ itself remains because
    // only a file was taken out of it.
    QTest::newRow("move two files") << int(soMove) << QStringList{"a/x.txt", "f.txt"} << "b" << int(ShellOk)
        << "a/ a/sub/ a/sub/y.txt=y b/ b/f.txt=f b/x.txt=x";
    QTest::newRow("move folder") << int(soMove) << QStringList{"a/sub"} << "b" << int(ShellOk)
        << "a/ a/x.txt=x b/ b/sub/ b/sub/y.txt=y b/x.txt=old f.txt=f";
    QTest::newRow("delete file and folder") << int(soDelete) << QStringList{"f.txt", "a"} << "" << int(ShellOk)
        << "b/ b/x.txt=old";
    QTest::newRow("rename file") << int(soRename) << QStringList{"f.txt"} << "g h.txt" << int(ShellOk)
        << "a/ a/sub/ a/sub/y.txt=y a/x.txt=x b/ b/x.txt=old g h.txt=f";
    QTest::newRow("rename folder") << int(soRename) << QStringList{"a"} << "c" << int(ShellOk)
        << "b/ b/x.txt=old c/ c/sub/ c/sub/y.txt=y c/x.txt=x f.txt=f";
    // Refusals change nothing.
    QTest::newRow("refused: copy folder into itself") << int(soCopy) << QStringList{"a"} << "a" << int(ShellDestinationInSource) << fixture;
    // The target lies inside the source, so a copy could meet its own output while walking the
    // folder. The test expects the refusal before anything is written.
    QTest::newRow("refused: copy folder below itself") << int(soCopy) << QStringList{"a"} << "a/sub" << int(ShellDestinationInSource) << fixture;
    QTest::newRow("refused: move folder below itself") << int(soMove) << QStringList{"a"} << "a/sub" << int(ShellDestinationInSource) << fixture;
    // The "." is cleaned away to the fixture's root, where f.txt already lies, so source and
    // destination would be the same file.
    QTest::newRow("refused: copy file onto itself") << int(soCopy) << QStringList{"f.txt"} << "." << int(ShellSameFile) << fixture;
    QTest::newRow("refused: copy missing file") << int(soCopy) << QStringList{"gone.txt"} << "b" << int(ShellFileNotFound) << fixture;
    // Two folders are not merged by a rename: an existing name is refused, whereas a copy may ask
    // to merge.
    QTest::newRow("refused: rename onto existing") << int(soRename) << QStringList{"a"} << "b" << int(ShellAlreadyExists) << fixture;
    QTest::newRow("refused: rename to ../x") << int(soRename) << QStringList{"a/x.txt"} << "../x.txt" << int(ShellInvalidName) << fixture;
    QTest::newRow("refused: rename to sub/x") << int(soRename) << QStringList{"f.txt"} << "b/f.txt" << int(ShellInvalidName) << fixture;
    QTest::newRow("refused: rename to ..") << int(soRename) << QStringList{"f.txt"} << ".." << int(ShellInvalidName) << fixture;
    QTest::newRow("refused: delete missing") << int(soDelete) << QStringList{"gone"} << "" << int(ShellFileNotFound) << fixture;
}

void TestFileOps::operations()
{
    QFETCH(int, operation);
    QFETCH(QStringList, from);
    QFETCH(QString, to);
    QFETCH(int, code);
    QFETCH(QString, tree);

    QTemporaryDir dir;
    const QString root = dir.path();
    // WriteBytes has to create the missing parent folders as well, since nothing else here makes
    // a/, a/sub/ or b/.
    QVERIFY(WriteBytes(root + "/a/x.txt", "x"));
    QVERIFY(WriteBytes(root + "/a/sub/y.txt", "y"));
    QVERIFY(WriteBytes(root + "/b/x.txt", "old"));
    QVERIFY(WriteBytes(root + "/f.txt", "f"));
    QStringList sources;
    for (const QString &item : from)
        sources << root + QLatin1Char('/') + item;
    // A rename names the new full path in the source's folder.
    QString target = to;
    // Left uncleaned on purpose of the rows: "../x.txt" for a/x.txt must arrive as
    // <root>/a/../x.txt. Cleaned, it would be <root>/x.txt, with no ".." left to refuse. The other
    // operations do get a cleaned path, and a delete keeps its empty target.
    if (operation == soRename)
        target = QFileInfo(sources.first()).absolutePath() + QLatin1Char('/') + to;
    else if (!to.isEmpty())
        target = QDir::cleanPath(root + QLatin1Char('/') + to);

    TScriptedUi ui;
    platform::TShellOperationReport report;
    const bool ok = ShellFileOperation(nullptr, sources, target, 0, operation, &ui, &report);
    QCOMPARE(report.Code, code);
    QCOMPARE(ok, code == ShellOk);
    // Compared after failures too: the refused rows expect the untouched fixture here.
    QCOMPARE(Tree(root), tree);
    // Renames are exempt from the title check; a successful copy, move or delete must have
    // reported its title as progress.
    if (code == ShellOk && operation != soRename)
        QVERIFY(ui.Titles.contains(OperationTitle(operation)));
    // The error has to be the last thing shown, after any questions that came before it.
    if (code != ShellOk)
        QVERIFY2(ui.Asked.last().startsWith(QLatin1String("error: ")), qPrintable(ui.Asked.join(", ")));
}

void TestFileOps::deletingALinkRemovesTheLinkOnly()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(WriteBytes(root + "/target/kept.txt", "k"));
    QVERIFY(WriteBytes(root + "/file.txt", "f"));
    QDir().mkpath(root + "/links");
    // If the delete followed this link, it would empty target/ and kept.txt would be gone.
    QVERIFY(QFile::link(root + "/target", root + "/links/to-folder"));
    QVERIFY(QFile::link(root + "/file.txt", root + "/links/to-file"));
    TScriptedUi ui;
    QVERIFY(ShellFileOperation(nullptr, {root + "/links/to-folder", root + "/links/to-file"}, QString(), 0, soDelete, &ui));
    // The links/ folder stays, now empty, and both targets keep their content.
    QCOMPARE(Tree(root), QStringLiteral("file.txt=f links/ target/ target/kept.txt=k"));
    // A folder holding a link goes with the link; the link's target stays.
    QVERIFY(QFile::link(root + "/target", root + "/links/again"));
    QVERIFY(ShellFileOperation(nullptr, {root + "/links"}, QString(), 0, soDelete, &ui));
    QCOMPARE(Tree(root), QStringLiteral("file.txt=f target/ target/kept.txt=k"));
}

void TestFileOps::deleteAsksOnceAndNoKeepsEverything()
{
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.path() + "/a.txt", "a"));
    QVERIFY(WriteBytes(dir.path() + "/b.txt", "b"));
    const QString before = Tree(dir.path());
    // No and Cancel must end alike: nothing deleted, and ShellCancelled as the code.
    for (auto answer : {IShellFileOperationUi::No, IShellFileOperationUi::Cancel}) {
        TScriptedUi ui;
        ui.Answers = {answer};
        platform::TShellOperationReport report;
        QVERIFY(!ShellFileOperation(nullptr, {dir.path() + "/a.txt", dir.path() + "/b.txt"}, QString(), 0, soDelete, &ui, &report));
        QCOMPARE(report.Code, int(ShellCancelled));
        // An exact match, so it rules out a second question and also an error message: a user who
        // declined is not told of a failure.
        QCOMPARE(ui.Asked, QStringList{"delete 2"});
        QCOMPARE(Tree(dir.path()), before);
    }
    TScriptedUi ui;
    // With ShellNoConfirmation the delete must go through without a question, although a UI is
    // passed that could answer one.
    QVERIFY(ShellFileOperation(nullptr, {dir.path() + "/a.txt"}, QString(), ShellNoConfirmation, soDelete, &ui));
    QVERIFY(ui.Asked.isEmpty());
}

void TestFileOps::replaceQuestionsDecideFileByFile()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The folder d exists on both sides with the same two file names, so the copy has to ask once
    // about the folder and once about each file.
    QVERIFY(WriteBytes(root + "/src/d/1.txt", "new1"));
    QVERIFY(WriteBytes(root + "/src/d/2.txt", "new2"));
    QVERIFY(WriteBytes(root + "/dst/d/1.txt", "old1"));
    QVERIFY(WriteBytes(root + "/dst/d/2.txt", "old2"));
    TScriptedUi ui;
    // In order: Yes merges d, No keeps the old 1.txt, Yes replaces 2.txt. The expected tree
    // therefore also fixes that 1.txt is asked about before 2.txt.
    ui.Answers = {IShellFileOperationUi::Yes, IShellFileOperationUi::No, IShellFileOperationUi::Yes};
    QVERIFY(ShellFileOperation(nullptr, {root + "/src/d"}, root + "/dst", 0, soCopy, &ui));
    // The extra parentheses are needed because the preprocessor would take the commas inside the
    // braces as separators of macro arguments.
    QCOMPARE(ui.Asked, (QStringList{"merge", "replace", "replace"}));
    QCOMPARE(Tree(root + "/dst"), QStringLiteral("d/ d/1.txt=old1 d/2.txt=new2"));
    QCOMPARE(Tree(root + "/src"), QStringLiteral("d/ d/1.txt=new1 d/2.txt=new2"));
}

void TestFileOps::newFolderNamesStayInTheirFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("plain") << "new folder" << int(ShellOk);
    // A leading dot is fine in a name; what gets refused is a separator, the name ".." or an empty
    // name.
    QTest::newRow("dot name") << ".hidden" << int(ShellOk);
    QTest::newRow("../escape") << "../escape" << int(ShellInvalidName);
    QTest::newRow("a/b") << "a/b" << int(ShellInvalidName);
    QTest::newRow("..") << ".." << int(ShellInvalidName);
    QTest::newRow("empty") << "" << int(ShellInvalidName);
    QTest::newRow("existing") << "there" << int(ShellAlreadyExists);
}

void TestFileOps::newFolderNamesStayInTheirFolder()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QTemporaryDir dir;
    // The parent folder sits one level below the temporary root, so a folder made by "../escape"
    // would still land inside the tree that is compared.
    QDir().mkpath(dir.path() + "/inside/there");
    const QString before = Tree(dir.path());
    QCOMPARE(ShellCreateFolder(dir.path() + "/inside", name, ShellNoErrorUi).Code, code);
    if (code == ShellOk)
        QVERIFY(QFileInfo(dir.path() + "/inside/" + name).isDir());
    else
        QCOMPARE(Tree(dir.path()), before);
}

void TestFileOps::randomCopiesEqualTheirSource()
{
    // The fixed seed gives the same trees in each run, so a failing round can be repeated.
    QRandomGenerator random(33);
    for (int round = 0; round < 10; ++round) {
        QTemporaryDir dir;
        const QString source = dir.path() + "/src";
        QDir().mkpath(source);
        // The upper bound is exclusive: 1 to 11 files, so the source is never empty.
        const int files = random.bounded(1, 12);
        for (int i = 0; i < files; ++i) {
            QString path = source;
            // Files lie zero to two folders deep, with folder names d0 to d2, so several files
            // often share a folder. The index in the file name keeps them from overwriting each
            // other.
            for (int depth = random.bounded(3); depth > 0; --depth)
                path += QStringLiteral("/d%1").arg(random.bounded(3));
            QByteArray data(random.bounded(5000), '\0');
            for (char &c : data)
                c = char(random.bounded(256));
            QVERIFY(WriteBytes(path + QStringLiteral("/f%1.bin").arg(i), data));
        }
        // The target folder does not exist yet, so the source arrives as copy/src. No UI object is
        // passed, and ShellSilent has to be enough to run without one.
        QVERIFY(ShellFileOperation(nullptr, {source}, dir.path() + "/copy", ShellSilent, soCopy, nullptr));
        QCOMPARE(Tree(dir.path() + "/copy/src"), Tree(source));
        // The move comes last because it uses up the source. Its result is then compared with the
        // copy, which was just shown to equal the source.
        QVERIFY(ShellFileOperation(nullptr, {source}, dir.path() + "/moved", ShellSilent, soMove, nullptr));
        QVERIFY(!QFileInfo::exists(source));
        QCOMPARE(Tree(dir.path() + "/moved/src"), Tree(dir.path() + "/copy/src"));
    }
}

// The widget test needs a QApplication, which this macro creates; QTEST_GUILESS_MAIN would not
// provide one.
QTEST_MAIN(TestFileOps)
#include "tst_FileOps.moc"
