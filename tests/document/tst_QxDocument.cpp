/*
 * Checks that a document reports each edit and load to its watchers, keeps the text format of the
 * file it read, and lets its scanner read its lines and syntax settings. A watcher turns every
 * notice into one line of text, and the tests compare the whole log, so a missing, extra or
 * misplaced notice fails as well as a wrong one. Line counts and formats are read from the
 * document at the moment of the notice, which shows how far the change had got. The save and scan
 * tests need no watcher and look at the document's state instead.
 */
#include "editor/document/QxDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

// Writes each change it hears of into a log shared with other watchers,
// with what the document held when it was told.
class TLogWatcher : public IQxStoreWatcher
{
public:
    // The document and the log are held by reference, so both must outlive the watcher; the tests
    // declare them first. Several watchers may write into one log, which then shows the order
    // between them.
    TLogWatcher(const TQxDocument &document, QString name, QStringList &log)
        : FDocument(document), FName(std::move(name)), FLog(log)
    {
    }

    // The three notices differ only in the word they put in the log, so an entry tells which one
    // was called.
    void StoreChanging(const TQxStoreChange &change) override { Note(QStringLiteral("changing"), change); }
    void StoreChanged(const TQxStoreChange &change) override { Note(QStringLiteral("changed"), change); }
    void StoreReloaded(const TQxStoreChange &change) override { Note(QStringLiteral("reloaded"), change); }

private:
    // The line count comes from the document, not from the change: deleting two of three lines
    // logs "-2 +0 lines=3" before and "-2 +0 lines=1" after.
    void Note(const QString &when, const TQxStoreChange &change)
    {
        // The order of the arg calls matters. The first fills %1 to %3 in one pass, so a percent
        // sign in a name is not taken for a marker; each later call fills the lowest marker left,
        // from %4 up to %7.
        QString entry = QStringLiteral("%1 %2 %3 %4 -%5 +%6 lines=%7")
                            .arg(FName, when, KindName(change.Kind))
                            .arg(change.First)
                            .arg(change.Removed)
                            .arg(change.Inserted)
                            .arg(FDocument.Lines().Count());
        // The break carried by the change stands next to the one the document holds. Equal numbers
        // show that the document took the new format before it told anyone.
        if (change.Kind == TQxStoreChange::TKind::Format)
            entry += QStringLiteral(" break=%1 kept=%2")
                         .arg(int(change.Format.LineBreak))
                         .arg(int(FDocument.File().Format.LineBreak));
        // The suffix tells a load from a file apart from a text set in memory, which is otherwise
        // logged in the same words.
        if (change.FromFile)
            entry += QStringLiteral(" file");
        FLog << entry;
    }
    static QString KindName(TQxStoreChange::TKind kind)
    {
        switch (kind) {
        case TQxStoreChange::TKind::Text: return QStringLiteral("text");
        case TQxStoreChange::TKind::Line: return QStringLiteral("line");
        case TQxStoreChange::TKind::Reload: return QStringLiteral("reload");
        case TQxStoreChange::TKind::Format: return QStringLiteral("format");
        }
        // A kind outside the four cases gives an empty word, so the entry no longer matches any
        // expected text.
        return QString();
    }

    const TQxDocument &FDocument;
    QString FName;
    QStringList &FLog;
};

// Hands over all lines in one Assign from a separate store. The logging tests call this before
// they add a watcher, so the log holds only the edits under test.
void SetLines(TQxDocument &document, const QStringList &lines)
{
    TQxMemoStrings source;
    for (const QString &line : lines)
        source.AddRaw(line);
    document.Lines().Assign(source);
}

} // namespace

// Each slot builds its own documents, so the tests share no state. Qt Test runs a slot once per
// row of the table that the slot of the same name ending in _data fills.
class TestQxDocument : public QObject
{
    Q_OBJECT

private slots:
    // Each kind of edit reaches a watcher as one record of what changed,
    // told before the lines go and after they came.
    void changeRecordPerEdit_data()
    {
        // The edit itself is a column: each row brings its own call, applied to a document that
        // starts as the three lines a, b, c.
        QTest::addColumn<std::function<void(TQxMemoStrings &)>>("edit");
        QTest::addColumn<QStringList>("expected");

        using TEdit = std::function<void(TQxMemoStrings &)>;
        // An insert takes nothing away, so no "changing" notice comes first. Index 1 with one line
        // added takes the count from 3 to 4.
        QTest::newRow("insert") << TEdit([](TQxMemoStrings &s) { s.InsertRaw(1, QStringLiteral("x")); })
                                << QStringList{QStringLiteral("w changed text 1 -0 +1 lines=4")};
        // Two lines inserted together are one change with +2, not two changes with +1.
        QTest::newRow("insert block")
            << TEdit([](TQxMemoStrings &s) { s.InsertRawLines(0, {QStringLiteral("x"), QStringLiteral("y")}); })
            << QStringList{QStringLiteral("w changed text 0 -0 +2 lines=5")};
        // An append reports the old count as its position: with three lines the new one stands at
        // index 3.
        QTest::newRow("append") << TEdit([](TQxMemoStrings &s) { s.AddRaw(QStringLiteral("x")); })
                                << QStringList{QStringLiteral("w changed text 3 -0 +1 lines=4")};
        // Lines about to go are announced while they can still be read: the first notice sees 3
        // lines, the second 1.
        QTest::newRow("delete") << TEdit([](TQxMemoStrings &s) { s.DeleteRawLines(0, 2); })
                                << QStringList{QStringLiteral("w changing text 0 -2 +0 lines=3"),
                                               QStringLiteral("w changed text 0 -2 +0 lines=1")};
        // A line replaced in place is told like the other edits, its line
        // count unchanged.
        QTest::newRow("put") << TEdit([](TQxMemoStrings &s) { s.Put(2, QStringLiteral("x")); })
                             << QStringList{QStringLiteral("w changing line 2 -1 +1 lines=3"),
                                            QStringLiteral("w changed line 2 -1 +1 lines=3")};
        // Index 3 is one beyond the last of three lines. The call is expected to change nothing
        // and tell nobody, unlike the append above at the same position.
        QTest::newRow("put past the end") << TEdit([](TQxMemoStrings &s) { s.Put(3, QStringLiteral("x")); })
                                          << QStringList{};
        // Clearing counts as a reload that removes all three lines, told once, with neither a
        // "changing" before it nor a "reloaded" after it.
        QTest::newRow("clear") << TEdit([](TQxMemoStrings &s) { s.Clear(); })
                               << QStringList{QStringLiteral("w changed reload 0 -3 +0 lines=0")};
        // A text set finds the line break most lines end with; the
        // document holds it before any watcher hears of it.
        QTest::newRow("text set")
            << TEdit([](TQxMemoStrings &s) { s.SetTextStr(QStringLiteral("a\nb\nc\r\n")); })
            << QStringList{QStringLiteral("w changed format 0 -0 +0 lines=3 break=%1 kept=%1")
                               .arg(int(platform::TLineBreak::Lf)),
                           QStringLiteral("w changed reload 0 -3 +3 lines=3"),
                           QStringLiteral("w reloaded reload 0 -0 +3 lines=3")};
    }
    // In the "text set" row two lines end in LF and one in CR LF, so LF wins. The single arg call
    // there fills both places marked %1, as the change and the document must name the same break.
    void changeRecordPerEdit()
    {
        QFETCH(std::function<void(TQxMemoStrings &)>, edit);
        QFETCH(QStringList, expected);

        TQxDocument document;
        SetLines(document, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        QStringList log;
        TLogWatcher watcher(document, QStringLiteral("w"), log);
        document.AddWatcher(&watcher);
        edit(document.Lines());
        QCOMPARE(log, expected);
        // The watcher lives on the stack and the document only has its address, so it is taken out
        // before it goes out of scope.
        document.RemoveWatcher(&watcher);
    }

    // Watchers hear of a change in the order they were added, each change
    // told whole before the next; one removed hears nothing more.
    void watchersToldInOrder()
    {
        TQxDocument document;
        QStringList log;
        // Both watchers write to the same log, so a document that told one watcher both halves of
        // a change before turning to the next would produce another order.
        TLogWatcher first(document, QStringLiteral("1"), log);
        TLogWatcher second(document, QStringLiteral("2"), log);
        SetLines(document, {QStringLiteral("a")});
        document.AddWatcher(&first);
        document.AddWatcher(&second);
        // This empties the document, so the append that follows lands at index 0 and takes the
        // count from 0 to 1.
        document.Lines().DeleteRawLines(0, 1);
        document.Lines().AddRaw(QStringLiteral("x"));
        // From here on only the second watcher may log, which is why the replaced line appears
        // with a 2 alone.
        document.RemoveWatcher(&first);
        document.Lines().Put(0, QStringLiteral("y"));
        QCOMPARE(log, (QStringList{QStringLiteral("1 changing text 0 -1 +0 lines=1"),
                                   QStringLiteral("2 changing text 0 -1 +0 lines=1"),
                                   QStringLiteral("1 changed text 0 -1 +0 lines=0"),
                                   QStringLiteral("2 changed text 0 -1 +0 lines=0"),
                                   QStringLiteral("1 changed text 0 -0 +1 lines=1"),
                                   QStringLiteral("2 changed text 0 -0 +1 lines=1"),
                                   QStringLiteral("2 changing line 0 -1 +1 lines=1"),
                                   QStringLiteral("2 changed line 0 -1 +1 lines=1")}));
        document.RemoveWatcher(&second);
    }

    // A load tells of the file's text coming, the format it read and its
    // tabs; the document keeps the format and the tab count.
    void loadTellsWatchersAndKeepsWhatItRead()
    {
        TQxDocument document;
        // Set beforehand so that finding it false at the end proves the load cleared it.
        document.File().EncodingUnknown = true;
        QStringList log;
        TLogWatcher watcher(document, QStringLiteral("w"), log);
        document.AddWatcher(&watcher);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("tabs.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes are the UTF-8 mark, then two lines ended by LF, the second starting with a
        // tab. The last hex escape stops at the "o", which is no hex digit. The closing LF adds no
        // third line.
        file.write("\xEF\xBB\xBFone\n\ttwo\n");
        // Closing flushes what is still buffered, so the load finds the whole file on disk.
        file.close();
        document.Lines().LoadFromFile(path, std::nullopt);

        // Here the format is told after the new lines are in, while a text set tells it before
        // them. The format notice carries no "file" suffix though it belongs to the load. Nothing
        // is removed, as the document was empty.
        QCOMPARE(log, (QStringList{QStringLiteral("w changing reload 0 -0 +0 lines=0 file"),
                                   QStringLiteral("w changed reload 0 -0 +2 lines=2 file"),
                                   QStringLiteral("w changed format 0 -0 +0 lines=2 break=%1 kept=%1")
                                       .arg(int(platform::TLineBreak::Lf)),
                                   QStringLiteral("w reloaded reload 0 -0 +2 lines=2 file")}));
        QCOMPARE(document.File().Format.Encoding, platform::TTextEncoding::Utf8);
        QVERIFY(document.File().Format.Bom);
        QVERIFY(!document.File().EncodingUnknown);
        QCOMPARE(document.File().TabCount, 1);
        // Lines are counted from 1 here: the tab is in the line with index 1.
        QCOMPARE(document.File().FirstTabLine, 2);
        document.RemoveWatcher(&watcher);
    }

    // What a save writes a load reads back: the same lines in the same
    // format, the document's own held once.
    void formatKeptThroughSaveAndLoad_data()
    {
        QTest::addColumn<platform::TTextEncoding>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<platform::TLineBreak>("lineBreak");

        // Without a mark the load has to recognise UTF-8 from the bytes of the text itself.
        QTest::newRow("utf-8 lf") << platform::TTextEncoding::Utf8 << false << platform::TLineBreak::Lf;
        QTest::newRow("utf-8 mark cr lf") << platform::TTextEncoding::Utf8 << true << platform::TLineBreak::CrLf;
        QTest::newRow("utf-16 le cr") << platform::TTextEncoding::Utf16LE << true << platform::TLineBreak::Cr;
        QTest::newRow("utf-16 be lf") << platform::TTextEncoding::Utf16BE << true << platform::TLineBreak::Lf;
    }
    void formatKeptThroughSaveAndLoad()
    {
        QFETCH(platform::TTextEncoding, encoding);
        QFETCH(bool, bom);
        QFETCH(platform::TLineBreak, lineBreak);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("saved.txt"));
        // The empty line puts two breaks in a row, which must not merge into one. The accented
        // letter takes two bytes in UTF-8 and the Chinese characters three each, so a wrong
        // encoding would show in the text.
        const QStringList lines{QStringLiteral("caf\u00E9"), QString(), QStringLiteral("\u4E2D\u6587 end")};

        TQxDocument saved;
        // Starting from the document's own format keeps the fields this test does not set.
        platform::TTextFormat format = saved.File().Format;
        format.Encoding = encoding;
        format.Bom = bom;
        format.LineBreak = lineBreak;
        // Must come before the save, which is given only a path and so takes the format from the
        // document.
        saved.SetTextFormat(format);
        SetLines(saved, lines);
        saved.Lines().SaveToFile(path);

        // A second document, so that lines and format can only have come from the file.
        TQxDocument loaded;
        loaded.File().EncodingUnknown = true;
        loaded.Lines().LoadFromFile(path, std::nullopt);
        QCOMPARE(loaded.Lines().Lines(), lines);
        QCOMPARE(loaded.File().Format.Encoding, encoding);
        QCOMPARE(loaded.File().Format.Bom, bom);
        QCOMPARE(loaded.File().Format.LineBreak, lineBreak);
        QVERIFY(!loaded.File().EncodingUnknown);
    }

    // The document's scanner reads its own lines, whole: a line comment runs
    // on to the end of its line (where a view wraps it, the soft break is
    // inside the line) and ends at the line break; its syntax and switches
    // are followed.
    void scanReadsWholeLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("line"); // where "wraps" stands
        QTest::addColumn<bool>("inComment");
        QTest::newRow("hard break")
            << QStringList{QStringLiteral("int a; // a note that"), QStringLiteral("wraps here"),
                           QStringLiteral("int b;")}
            << 1 << false;
        QTest::newRow("one long line")
            << QStringList{QStringLiteral("int a; // a note that wraps here"),
                           QStringLiteral("int b;")}
            << 0 << true;
    }
    void scanReadsWholeLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, line);
        QFETCH(bool, inComment);
        TQxDocument document;
        SetLines(document, lines);
        auto styles = std::make_shared<TQxCustomMemoStyles>();
        styles->SyntaxName = QStringLiteral("C");
        styles->LineCommentA = QStringLiteral("//");
        styles->Symbols = QStringLiteral(";=");
        // The lines are already in place when the syntax is set. The scanner is not handed the
        // styles or the folding switch here; the last two checks show that it picked them up from
        // the document.
        document.Syntax().Styles = styles;
        document.Syntax().Folding = true;
        document.Records().Ensure(int(document.Lines().Count()));

        TQxLineScanner &scanner = document.Scan().Scanner();
        TStyle state;
        scanner.GetLineStyle(line - 1, state);
        const int col = int(lines.at(line).indexOf(QStringLiteral("wraps")));
        // In the long line the word starts at index 22, so the text ahead of it, with the comment
        // start at index 7, is scanned first. In the other row it starts at index 0, nothing
        // stands ahead of it, and the carried state is already the answer.
        if (col > 0)
            scanner.ScanLineState(line, 1, state, col);
        QCOMPARE(state.InLineComment, inComment);
        // After the whole line the comment must be over in both rows, even where the word itself
        // was inside it.
        scanner.GetLineStyle(line, state);
        QVERIFY(!state.InLineComment);
        QVERIFY(scanner.Index().Settings().Folding);
        // Compares addresses: the scanner must use the very object set on the document, not a
        // copy.
        QCOMPARE(scanner.Index().Styles(), styles.get());
    }
};

// Runs with a core application only, so no display is needed. The moc output is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestQxDocument)
#include "tst_QxDocument.moc"
