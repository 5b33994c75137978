// Project files: the exact bytes written, the reading rules and saving.

#include "platform/IniFile.h"
#include "workspace/QxProject.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

// Checks how projects are written, read and saved, using real files in a temporary folder that is
// renewed for each test and data row. Some tests write raw bytes and load them; others fill a
// TQxProject, write it and compare the bytes or a second project loaded from them. Saving takes a
// callback that supplies a file name, which the tests use to check the proposal and count the
// questions. Failures arrive as EQxProjectError, and the tests then look at what is left on disk
// and in the project.
class TestQxProject : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void twoFileProjectBytes();
    void reading_data();
    void reading();
    void buildFiles_data();
    void buildFiles();
    void projectWithoutSettingsKeepsPreviousValues();
    void settingsRoundTrip();
    void saveNeverSavedAsksForName();
    void saveAsKeepsTheSettingsFile();
    void saveOfMissingFileAsksAgain();
    void unreadableAndUnwritableFiles();
    void bigProjectReadFromAnsiIsNotSavedPastTheReadersBound();
    void saveWritesUpToTheReadersBoundExactly();

private:
    QString Path(const QString &name) const { return FDir->filePath(name); }
    // The file is closed when f goes out of scope, so the bytes are on disk for the next reader. A
    // failed open ends this helper only, not the calling test.
    void Write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(Path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The encoder adds no byte order mark by default, so the mark is put in front by hand.
    static QByteArray Utf16Le(const QString &text)
    {
        return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
    }

    // Must be set by init before Path is used. Assigning a new folder deletes the previous one
    // with its files.
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestQxProject::init()
{
    FDir = std::make_unique<QTemporaryDir>();
}

void TestQxProject::twoFileProjectBytes()
{
    TQxProject p;
    NewProject(p);
    p.Files = {QStringLiteral("/srv/www/zeta.html"), QStringLiteral("/srv/www/Alpha é.css")};
    // The names are given in reverse, and the expected bytes below rely on this sort.
    SortProjectFiles(p.Files);
    const QString name = Path(QStringLiteral("site.qxproj"));
    QVERIFY(SaveProject(p, [&](const QString &proposed) {
        // QCOMPARE contains a plain return, which a lambda returning QString cannot have, so it
        // sits in a void lambda of its own. A mismatch is recorded and the name is still handed
        // back.
        [&] { QCOMPARE(proposed, QStringLiteral("New project.qxproj")); }();
        return name;
    }));
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Fixes the whole layout: UTF-16 with its mark, CR LF line ends, an empty line before
    // [Settings], and the full path of the settings file.
    const QByteArray expected = Utf16Le(QStringLiteral("[Files]\r\n/srv/www/Alpha é.css\r\n/srv/www/zeta.html\r\n\r\n[Settings]\r\n")
                                        + Path(QStringLiteral("site.qxpcfg")) + QStringLiteral("\r\n"));
    QCOMPARE(f.readAll(), expected);
    QVERIFY(QFile::exists(Path(QStringLiteral("site.qxpcfg"))));
    // And it reads back as it was.
    TQxProject back;
    LoadProject(back, name);
    QCOMPARE(back.Files, p.Files);
    QCOMPARE(back.SettingsFile, Path(QStringLiteral("site.qxpcfg")));
}

void TestQxProject::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("settings"); // "" for the default beside the project
    // Lines ahead of [Files] are dropped, so /x/a.txt is not listed, yet [Settings] is still
    // honoured.
    QTest::newRow("no [Files] line") << QByteArray("/x/a.txt\r\n[Settings]\r\n/s.qxpcfg\r\n") << QStringList{} << "/s.qxpcfg";
    // Headers match in exact case only. "[files]" comes before the section and is dropped, while
    // "[FILES]" comes inside it and counts as a file, sorted after /b because "[" follows "/".
    QTest::newRow("other letter case") << QByteArray("[files]\r\n[Files]\r\n[FILES]\r\n/b\r\n")
                                       << QStringList{"/b", "[FILES]"} << "";
    // Trimming comes before the headers are compared, and empty lines are skipped.
    QTest::newRow("blanks and tabs trimmed") << QByteArray(" \t[Files] \r\n\t /p/a.txt  \r\n\r\n [Settings]\r\n  /p/s.cfg \t\r\n")
                                             << QStringList{"/p/a.txt"} << "/p/s.cfg";
    // After [Settings] no header is recognised any more: /s1 is replaced by the later line
    // "[Files]".
    QTest::newRow("settings lines: the last wins, headers too") << QByteArray("[Files]\n/a\n[Settings]\n/s1\n[Files]\n")
                                                                << QStringList{"/a"} << "[Files]";
    // Also shows that a lone CR ends a line.
    QTest::newRow("second [Files] is a file, duplicates stay") << QByteArray("[Files]\r/b\r[Files]\r/b\r")
                                                               << QStringList{"/b", "/b", "[Files]"} << "";
    // The length has to be given, as the zero bytes would otherwise end the text: 2 for the mark
    // and 20 for ten characters.
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0[\0F\0i\0l\0e\0s\0]\0\n\0/\0\xE9", 22) << QStringList{"/é"} << "";
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF[Files]\n/\xE6\x97\xA5\n") << QStringList{"/日"} << "";
    // The byte E9 followed by a line end is not valid UTF-8, and with no mark the file is read as
    // ANSI.
    QTest::newRow("ANSI") << QByteArray("[Files]\n/caf\xE9\n") << QStringList{"/café"} << "";
    // /A and /a are equal to this order, and /A comes first as it does in the file.
    QTest::newRow("sorted without case") << QByteArray("[Files]\n/b\n/A\n/a\n/C\n") << QStringList{"/A", "/a", "/b", "/C"} << "";
}

void TestQxProject::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, files);
    QFETCH(QString, settings);
    Write(QStringLiteral("p.qxproj"), bytes);
    TQxProject p;
    LoadProject(p, Path(QStringLiteral("p.qxproj")));
    QCOMPARE(p.FileName, Path(QStringLiteral("p.qxproj")));
    QCOMPARE(p.Files, files);
    // Without a settings line the path is the project's own, with the extension changed to
    // .qxpcfg.
    QCOMPARE(p.SettingsFile, settings.isEmpty() ? Path(QStringLiteral("p.qxpcfg")) : settings);
}

void TestQxProject::buildFiles_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("files");
    // Each bar ends an entry, so the last one adds nothing, while the empty entry between two bars
    // is kept: three entries from three bars.
    QTest::newRow("two bars between") << "/a||/b|" << QStringList{"/a", "", "/b"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("no trailing bar") << "/a" << QStringList{"/a"};
    QTest::newRow("two") << "/a|/b|" << QStringList{"/a", "/b"};
}

void TestQxProject::buildFiles()
{
    QFETCH(QString, value);
    QFETCH(QStringList, files);
    // There is no [Settings] line, so the loader looks for p.qxpcfg beside the project, which is
    // where the next lines write it.
    Write(QStringLiteral("p.qxproj"), "[Files]\r\n");
    platform::TMemIniFile ini(Path(QStringLiteral("p.qxpcfg")));
    ini.WriteString(QStringLiteral("Build"), QStringLiteral("Files"), value);
    ini.WriteString(QStringLiteral("Viewer"), QStringLiteral("ViewerAsDos"), QStringLiteral("x"));
    QVERIFY(ini.UpdateFile().isEmpty());
    TQxProject p;
    // Starts as true so that the false below can only come from the loader: a value that is
    // present but not a number counts as off.
    p.ViewerAsDos = true;
    LoadProject(p, Path(QStringLiteral("p.qxproj")));
    QCOMPARE(p.BuildFiles, files);
    QVERIFY(!p.ViewerAsDos); // not a number
}

void TestQxProject::projectWithoutSettingsKeepsPreviousValues()
{
    TQxProject p;
    p.FileName = Path(QStringLiteral("one.qxproj"));
    p.SettingsFile = Path(QStringLiteral("one.qxpcfg"));
    p.Compiler = QStringLiteral("make");
    p.Viewer = QStringLiteral("firefox");
    p.ViewerAsDos = true;
    p.BuildFiles = {QStringLiteral("/a")};
    WriteProjectFiles(p);
    Write(QStringLiteral("two.qxproj"), "[Files]\r\n/x\r\n");
    TQxProject q;
    LoadProject(q, Path(QStringLiteral("one.qxproj")));
    // two.qxpcfg does not exist, so compiler and viewer stay as the first load left them. The
    // build list alone is emptied.
    LoadProject(q, Path(QStringLiteral("two.qxproj")));
    QCOMPARE(q.Compiler, QStringLiteral("make"));
    QCOMPARE(q.Viewer, QStringLiteral("firefox"));
    QVERIFY(q.ViewerAsDos);
    QVERIFY(q.BuildFiles.isEmpty());
}

void TestQxProject::settingsRoundTrip()
{
    TQxProject p;
    p.FileName = Path(QStringLiteral("r.qxproj"));
    p.SettingsFile = Path(QStringLiteral("r.qxpcfg"));
    p.Compiler = QStringLiteral("/usr/bin/make");
    p.CompilerArg = QStringLiteral("-j4 all");
    p.CompilerInitDir = QStringLiteral("/src");
    p.Viewer = QStringLiteral("xdg-open");
    p.ViewerArgs = QStringLiteral("%f");
    p.ViewerInitDir = QStringLiteral("/tmp/日本");
    p.ViewerAsDos = true;
    // The same file twice is legal and must survive writing and reading.
    p.BuildFiles = {QStringLiteral("/a.c"), QStringLiteral("/a.c")};
    WriteProjectFiles(p);
    QFile cfg(p.SettingsFile);
    QVERIFY(cfg.open(QIODevice::ReadOnly));
    const QByteArray text = cfg.readAll();
    // Keys in the order of the table, [Build] Files last.
    QVERIFY(text.indexOf("Compiler=") < text.indexOf("CompilerArg="));
    QVERIFY(text.indexOf("ViewerAsDos=1") > text.indexOf("ViewerInitDir="));
    // Every entry is followed by a bar, the last one too.
    QVERIFY(text.contains("Files=/a.c|/a.c|"));
    TQxProject q;
    LoadProject(q, p.FileName);
    QCOMPARE(q.CompilerArg, p.CompilerArg);
    QCOMPARE(q.ViewerInitDir, p.ViewerInitDir);
    QCOMPARE(q.BuildFiles, p.BuildFiles);
    QVERIFY(q.ViewerAsDos);
}

void TestQxProject::saveNeverSavedAsksForName()
{
    TQxProject p;
    NewProject(p);
    int asked = 0;
    // An empty name stands for a cancelled question: the save returns false and the project keeps
    // its placeholder name.
    QVERIFY(!SaveProject(p, [&](const QString &) { ++asked; return QString(); }));
    QCOMPARE(asked, 1);
    QCOMPARE(p.FileName, NewProjectName);
    QVERIFY(SaveProject(p, [&](const QString &) { ++asked; return Path(QStringLiteral("n.qxproj")); }));
    QCOMPARE(asked, 2);
    QCOMPARE(p.FileName, Path(QStringLiteral("n.qxproj")));
    QCOMPARE(p.SettingsFile, Path(QStringLiteral("n.qxpcfg")));
    // The callback would cancel if it were asked, so success here already shows that the file was
    // written without a question.
    QVERIFY(SaveProject(p, [&](const QString &) { ++asked; return QString(); }));
    QCOMPARE(asked, 2); // saved projects are written without asking
    TQxProject none;
    // A project with no name at all is not a new project: nothing is asked and nothing is saved.
    QVERIFY(!SaveProject(none, [&](const QString &) { ++asked; return QString(); }));
    QCOMPARE(asked, 2);
}

void TestQxProject::saveAsKeepsTheSettingsFile()
{
    Write(QStringLiteral("old.qxproj"), "[Files]\r\n/a\r\n");
    TQxProject p;
    LoadProject(p, Path(QStringLiteral("old.qxproj")));
    QVERIFY(SaveProjectAs(p, [&](const QString &proposed) {
        [&] { QCOMPARE(proposed, Path(QStringLiteral("old.qxproj"))); }();
        return Path(QStringLiteral("new.qxproj"));
    }));
    TQxProject q;
    LoadProject(q, Path(QStringLiteral("new.qxproj")));
    // Save As writes the old settings path into the new project file, so both projects share one
    // settings file afterwards.
    QCOMPARE(q.SettingsFile, Path(QStringLiteral("old.qxpcfg")));
}

void TestQxProject::saveOfMissingFileAsksAgain()
{
    TQxProject p;
    // The name is a real path, but no such file is on disk, and that alone makes SaveProject ask
    // for a name.
    p.FileName = Path(QStringLiteral("gone.qxproj"));
    p.SettingsFile = Path(QStringLiteral("gone.qxpcfg"));
    bool asked = false;
    QVERIFY(SaveProject(p, [&](const QString &) { asked = true; return Path(QStringLiteral("here.qxproj")); }));
    QVERIFY(asked);
    QVERIFY(QFile::exists(Path(QStringLiteral("here.qxproj"))));
}

void TestQxProject::unreadableAndUnwritableFiles()
{
    TQxProject p;
    p.Compiler = QStringLiteral("make");
    QVERIFY_THROWS_EXCEPTION(EQxProjectError, LoadProject(p, Path(QStringLiteral("missing.qxproj"))));
    QVERIFY(p.FileName.isEmpty());
    QVERIFY(p.Files.isEmpty());
    // The path exists but is a folder, which has to fail just like a file that is not there.
    QVERIFY_THROWS_EXCEPTION(EQxProjectError, LoadProject(p, FDir->path())); // a folder
    QVERIFY(p.FileName.isEmpty());
    // The parent of the project file is a file: the write fails loudly.
    Write(QStringLiteral("plain"), "x");
    p.FileName = Path(QStringLiteral("plain/p.qxproj"));
    // This path could be written, so its absence below shows that settings are not stored when the
    // project file fails.
    p.SettingsFile = Path(QStringLiteral("p.qxpcfg"));
    QVERIFY_THROWS_EXCEPTION(EQxProjectError, WriteProjectFiles(p));
    QVERIFY(!QFile::exists(p.SettingsFile));
}

void TestQxProject::bigProjectReadFromAnsiIsNotSavedPastTheReadersBound()
{
    // Over 32 MB of ANSI text loads; as UTF-16 it would pass the bound, so
    // neither Save nor Save As writes it, and the project keeps its names.
    const QByteArray line = QByteArray("/srv/www/") + QByteArray(89, 'a') + "\r\n";
    // Enough lines to fill half the bound, plus 1000 more, or 100,000 bytes. One byte per
    // character becomes two in UTF-16, so a file just over half the bound would be written just
    // over all of it.
    const qsizetype lines = MaxProjectFileSize / 2 / line.size() + 1000;
    QByteArray bytes = "[Files]\r\n";
    bytes.reserve(bytes.size() + line.size() * lines + 32);
    for (qsizetype i = 0; i < lines; ++i)
        bytes += line;
    QVERIFY(bytes.size() > MaxProjectFileSize / 2 && bytes.size() < MaxProjectFileSize);
    Write(QStringLiteral("big.qxproj"), bytes);
    TQxProject p;
    LoadProject(p, Path(QStringLiteral("big.qxproj")));
    // All the lines are alike, so the count also shows that duplicates are kept.
    QCOMPARE(p.Files.size(), lines);
    QVERIFY(ProjectFileBytes(p).size() > MaxProjectFileSize);

    // The file exists, so no name is asked for; the size check has to stop the save before the old
    // contents are touched.
    QVERIFY_THROWS_EXCEPTION(EQxProjectError, SaveProject(p, [](const QString &) { return QString(); }));
    QFile saved(Path(QStringLiteral("big.qxproj")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.size(), bytes.size());
    QVERIFY(saved.readAll() == bytes);
    QVERIFY(!QFile::exists(p.SettingsFile)); // nothing of the project written

    const QString other = Path(QStringLiteral("other.qxproj"));
    QVERIFY_THROWS_EXCEPTION(EQxProjectError, SaveProjectAs(p, [&](const QString &) { return other; }));
    QVERIFY(!QFile::exists(other));
    // A refused Save As must not leave the project pointing at a file that was never written.
    QCOMPARE(p.FileName, Path(QStringLiteral("big.qxproj")));
    QCOMPARE(p.SettingsFile, Path(QStringLiteral("big.qxpcfg")));
}

void TestQxProject::saveWritesUpToTheReadersBoundExactly()
{
    // A project file of exactly the bound is written and read back; one
    // character more is refused before anything is written.
    TQxProject p;
    p.FileName = Path(QStringLiteral("edge.qxproj"));
    p.SettingsFile = Path(QStringLiteral("edge.qxpcfg"));
    // One empty name makes the measured size include that entry's line end, so only the letters
    // are left to add.
    p.Files = {QString()};
    const qsizetype fixed = ProjectFileBytes(p).size();
    // Each letter takes two bytes. If the fixed part were 200 bytes, the name would get (bound -
    // 200) / 2 letters and the file would hit the bound exactly.
    p.Files[0] = QString((MaxProjectFileSize - fixed) / 2, QLatin1Char('f'));
    QCOMPARE(ProjectFileBytes(p).size(), MaxProjectFileSize);
    WriteProjectFiles(p);
    TQxProject back;
    LoadProject(back, p.FileName);
    QCOMPARE(back.Files, p.Files);

    p.Files[0] += QLatin1Char('f');
    // Both files from the first write are removed, so finding either one after the exception would
    // mean something was written.
    QFile::remove(p.FileName);
    QFile::remove(p.SettingsFile);
    QVERIFY_THROWS_EXCEPTION(EQxProjectError, WriteProjectFiles(p));
    QVERIFY(!QFile::exists(p.FileName));
    QVERIFY(!QFile::exists(p.SettingsFile));
}

// Generates main, which runs every slot and, for those with a _data partner, each of its rows.
QTEST_MAIN(TestQxProject)
#include "tst_QxProject.moc"
