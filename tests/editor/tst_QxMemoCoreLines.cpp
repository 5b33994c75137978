// The control core bound to its line store: the store's insertions,
// deletions, replacements and loads keep the per-line records, bookmarks,
// caret and offsets in step.

#include "editor/core/QxEditView.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "editor/core/QxWrapRows.h"
#include "text/QxMemoStrings.h"
#include "text/QxUniUtils.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qx;

namespace {

// Offsets as the rule defines them, walked row by row: a row's units, and
// a line break after each row that no row continues.
qint64 NaiveOffset(const TQxMemoCore &memo, int col, int row)
{
    const TQxRowMap &rows = memo.EditView().Rows();
    qint64 sum = 0;
    for (int i = 0; i < std::min(row, rows.Count()); ++i) {
        sum += rows.Text(i).size();
        if (!(i + 1 < rows.Count() && rows.Continues(i + 1)))
            sum += 2;
    }
    if (row < rows.Count())
        sum += std::clamp<qint64>(col, 0, rows.Text(row).size());
    return sum;
}

// The horizontal extent as the rule defines it: 400, and whenever a line's
// display length exceeds it, that length + 100.
int NaiveExtent(const TQxMemoCore &memo)
{
    const TQxMemoStrings *s = memo.CurrentLines();
    int extent = 400;
    for (int i = 0; i < s->Count(); ++i) {
        // The document line's columns, whatever rows show it.
        int len = 0;
        const int tab = std::max(1, memo.EditOptions().TabSize);
        for (const QChar c : s->At(i))
            len = c == QLatin1Char('\t') ? (len / tab + 1) * tab : len + CellsOf(c);
        if (len > extent)
            extent = len + 100;
    }
    return extent;
}

// Mostly short lines, now and then one past the extent, some with tabs.
QString RandomLine(QRandomGenerator &rng, QChar fill)
{
    const int kind = int(rng.bounded(10));
    QString line(kind == 0 ? 350 + int(rng.bounded(500)) : int(rng.bounded(12)), fill);
    if (kind == 1 && !line.isEmpty())
        line[int(rng.bounded(line.size()))] = QLatin1Char('\t');
    if (kind == 2) {
        // Few units, many cells: tabs and a wide character, so a line far
        // shorter than the extent in units can still widen it.
        line = QString(30 + int(rng.bounded(100)), QLatin1Char('\t'));
        line[int(rng.bounded(line.size()))] = QChar(0x4E00);
    }
    return line;
}

} // namespace

class tst_QxMemoCoreLines : public QObject
{
    Q_OBJECT

private slots:
    void offsetsAndWidthFollowEveryKindOfChange();
    void insertedLineMovesRecordsAndBookmarks();
    void rawDeletionDropsRecordsAndBookmarks();
    void storeDeleteKeepsCaretOnItsLine_data();
    void storeDeleteKeepsCaretOnItsLine();
    void replacedTextStartsWithFreshRecords();
    void assignedLinesRebuildTheControl();
    void loadingSetsEncodingAndResetsCaret();
    void otherStoresLeaveTheDocumentAlone();
};

void tst_QxMemoCoreLines::offsetsAndWidthFollowEveryKindOfChange()
{
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    QStringList start;
    for (int i = 0; i < 60; ++i)
        start << QString(i % 7, QLatin1Char('a' + i % 26));
    memo.SetLines(start);

    QRandomGenerator rng(4711);
    int wrappedSteps = 0; // steps that probed rows continuing a line
    for (int step = 0; step < 3000; ++step) {
        TQxMemoStrings *lines = memo.Lines();
        const int count = lines->Count();
        const int line = int(rng.bounded(count));
        switch (rng.bounded(6)) {
        case 0:
        case 1:
            lines->Put(line, RandomLine(rng, QLatin1Char('p')));
            break;
        case 2:
            lines->InsertRaw(line, RandomLine(rng, QLatin1Char('i')));
            break;
        case 3:
            if (count > 1)
                lines->DeleteRaw(line);
            break;
        case 4:
            // Soft wrap lays the long lines out in rows, or takes them back.
            memo.EditView().WrapRows().SetWordWrap(!memo.EditView().WrapState().WordWrap);
            break;
        case 5:
            memo.EditView().SetCaretPos({int(rng.bounded(memo.EditView().Rows().Count())),
                                         int(rng.bounded(8))}); // may trim a line
            break;
        }
        memo.EditView().UpdateMaxLineWidth(false);
        QCOMPARE(memo.EditView().Metrics().MaxLineWidth, NaiveExtent(memo));
        const int rows = memo.EditView().Rows().Count();
        wrappedSteps += rows > memo.Lines()->Count() ? 1 : 0;
        const int probe = int(rng.bounded(rows + 1));
        const int col = int(rng.bounded(15));
        QCOMPARE(memo.EditView().PosToOffset({probe, col}), NaiveOffset(memo, col, probe));
        const qint64 offset = memo.EditView().PosToOffset({probe, col});
        if (probe < rows)
            QCOMPARE(memo.EditView().PosToOffset(memo.EditView().OffsetToPos(offset)), offset);
    }
    QVERIFY(wrappedSteps > 100);
}

void tst_QxMemoCoreLines::insertedLineMovesRecordsAndBookmarks()
{
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    memo.SetLines({QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two")});
    memo.BookmarkList().Set(1, 1);
    memo.BookmarkList().Set(2, 2);
    memo.Document().Records().Attribute(2)->ChangeCount = 5;

    memo.EditView().SetCaretPos({1, 2}); // a split in line 1 inserts line 2
    memo.Lines()->InsertLine(2, QStringLiteral("new"));
    QCOMPARE(memo.Lines()->Count(), 4);
    QCOMPARE(memo.BookmarkList().Get(1), 1);
    QCOMPARE(memo.BookmarkList().Get(2), 3);
    QVERIFY(memo.BookmarkList().HasFlag(3));
    QVERIFY(!memo.BookmarkList().HasFlag(2));
    QCOMPARE(memo.Document().Records().Attribute(3)->ChangeCount, 5);
    QCOMPARE(memo.Document().Records().Attribute(2)->ChangeCount, 0);
    QVERIFY(int(memo.Document().Records().Attributes.size()) >= memo.Lines()->Count() + 10);

    // A block of lines at once moves everything behind it by the block.
    memo.Lines()->InsertRawLines(0, {QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(memo.BookmarkList().Get(1), 3);
    QCOMPARE(memo.BookmarkList().Get(2), 5);
    QVERIFY(memo.BookmarkList().HasFlag(5));
    QCOMPARE(memo.Document().Records().Attribute(5)->ChangeCount, 5);
}

void tst_QxMemoCoreLines::rawDeletionDropsRecordsAndBookmarks()
{
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    memo.SetLines(QStringList(6, QStringLiteral("x")));
    memo.BookmarkList().Set(0, 1);
    memo.BookmarkList().Set(1, 2);
    memo.BookmarkList().Set(2, 4);
    memo.Document().Records().Attribute(4)->ChangeCount = 2;
    memo.Lines()->DeleteRawLines(1, 2);
    QCOMPARE(memo.BookmarkList().Get(0), -1);
    QCOMPARE(memo.BookmarkList().Get(1), -1);
    QCOMPARE(memo.BookmarkList().Get(2), 2);
    QVERIFY(memo.BookmarkList().HasFlag(2));
    QCOMPARE(memo.Document().Records().Attribute(2)->ChangeCount, 2);
}

void tst_QxMemoCoreLines::storeDeleteKeepsCaretOnItsLine_data()
{
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QPoint>("expected");
    const QStringList three{QStringLiteral("aaa"), QStringLiteral("bbb"), QStringLiteral("ccc")};
    QTest::newRow("line above the caret") << three << 0 << QPoint(2, 2) << QPoint(2, 1);
    QTest::newRow("line below the caret") << three << 2 << QPoint(1, 0) << QPoint(1, 0);
    QTest::newRow("the only line") << QStringList{QStringLiteral("abc")} << 0 << QPoint(2, 0)
                                   << QPoint(0, 0);
}

void tst_QxMemoCoreLines::storeDeleteKeepsCaretOnItsLine()
{
    QFETCH(QStringList, text);
    QFETCH(int, index);
    QFETCH(QPoint, caret);
    QFETCH(QPoint, expected);
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    memo.SetLines(text);
    memo.EditView().SetCaretPos({caret.y(), caret.x()});
    memo.Lines()->Delete(index);
    QCOMPARE(QPoint(memo.EditView().Selection().CaretCol, memo.EditView().Selection().CaretLine),
             expected);
    const int left = std::max(1, int(text.size()) - 1);
    QCOMPARE(memo.Lines()->Count(), left);
    QCOMPARE(memo.EditView().HiddenRows().VisibleCount, left);
    QVERIFY(memo.FileState().Modified);
    memo.Lines()->Delete(left); // out of range: nothing
    QCOMPARE(memo.Lines()->Count(), left);
    // The deletion was the control's own edit: undone, the line is back.
    memo.UndoList().Undo();
    QCOMPARE(memo.Lines()->ToStringList(), text);
}

// The control's Lines setter: tabs as the control takes them, one
// replacement, then the rebuild a change of lines reports.
void tst_QxMemoCoreLines::assignedLinesRebuildTheControl()
{
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    memo.SetLines(QStringList(5, QStringLiteral("old")));
    memo.BookmarkList().Set(0, 4);
    memo.SetPreserveTabs(false);
    int changes = 0;
    memo.Events().OnChange = [&](TQxMemoCore *) { ++changes; };
    TQxWideStringList source;
    source.Add(QStringLiteral("x\ty"));
    source.Add(QStringLiteral("z"));
    memo.Lines()->Assign(source);
    QCOMPARE(memo.Lines()->ToStringList(), (QStringList{QStringLiteral("x   y"), QStringLiteral("z")}));
    QVERIFY(changes > 0);
    QCOMPARE(memo.BookmarkList().Get(0), -1); // fresh records: its line is gone
    QCOMPARE(memo.EditView().HiddenRows().VisibleCount, 2);
    QCOMPARE(memo.EditView().PosToOffset({1, 1}), qint64(8));
}

void tst_QxMemoCoreLines::replacedTextStartsWithFreshRecords()
{
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    QStringList old(5, QStringLiteral("old"));
    old[4] = QString(200, QLatin1Char('w'));
    memo.SetLines(old);
    memo.EditView().WrapRows().SetWordWrap(true);
    QVERIFY(memo.EditView().Rows().RowsOf(4) > 1);
    memo.BookmarkList().Set(0, 1);
    memo.BookmarkList().Set(1, 4);
    memo.Lines()->SetTextStr(QStringLiteral("a\r\nb\r\nc\r\n"));
    QCOMPARE(memo.Lines()->Count(), 3);
    // The rows are laid out afresh: none is left of the long line.
    QCOMPARE(memo.EditView().Rows().Count(), 3);
    for (int row = 0; row < 3; ++row)
        QVERIFY(!memo.EditView().Rows().Continues(row));
    QCOMPARE(memo.BookmarkList().Get(0), 1); // its line still exists
    QCOMPARE(memo.BookmarkList().Get(1), -1);
    QCOMPARE(memo.EditView().PosToOffset({2, 0}), qint64(6));

    memo.Clear();
    QCOMPARE(memo.Lines()->Count(), 1);
    QCOMPARE(memo.BookmarkList().Slots(), TIntList(10, -1));
    QCOMPARE(QPoint(memo.EditView().Selection().CaretCol, memo.EditView().Selection().CaretLine),
             QPoint(0, 0));
}

void tst_QxMemoCoreLines::loadingSetsEncodingAndResetsCaret()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("doc.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF" "first\r\nsecond line\r\nthird");
    }
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    memo.SetLines({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"),
                   QStringLiteral("w")});
    memo.EditView().SetCaretPos({3, 1});
    memo.Lines()->LoadFromFile(path, std::nullopt); // detect
    QCOMPARE(memo.Lines()->Count(), 3);
    QCOMPARE(memo.FileState().Format.Encoding, platform::TTextEncoding::Utf8);
    QVERIFY(memo.FileState().Format.Bom);
    QCOMPARE(QPoint(memo.EditView().Selection().CaretCol, memo.EditView().Selection().CaretLine),
             QPoint(0, 0));
    QVERIFY(memo.EditView().Selection().CaretTracking);
    QCOMPARE(memo.EditView().PosToOffset({2, 0}), qint64(20));
    QCOMPARE(memo.CurrentLines()->Count(), 3);
}

void tst_QxMemoCoreLines::otherStoresLeaveTheDocumentAlone()
{
    TQxHeadlessView view;
    TQxMemoCore memo(&view);
    QStringList text(5, QStringLiteral("text"));
    text[4] = QString(200, QLatin1Char('w'));
    memo.SetLines(text);
    memo.EditView().WrapRows().SetWordWrap(true);
    const int rows = memo.EditView().Rows().Count();
    QVERIFY(rows > 5);
    memo.BookmarkList().Set(3, 2);
    memo.EditView().SetCaretPos({3, 2});
    memo.Document().SetEncoding(platform::TTextEncoding::Utf16LE);

    memo.ExportLines()->Clear();
    memo.ExportLines()->InsertLine(0, QStringLiteral("<html>"));
    memo.ExportLines()->InsertLine(0, QStringLiteral("<!DOCTYPE>"));
    memo.ExportLines()->DeleteRaw(0);
    QCOMPARE(memo.BookmarkList().Get(3), 2);
    QVERIFY(memo.BookmarkList().HasFlag(2));
    // Nor the rows the document's lines are laid out in.
    QCOMPARE(memo.EditView().Rows().Count(), rows);
    QVERIFY(memo.EditView().Rows().Continues(5));
    QCOMPARE(memo.EditView().Rows().LineOf(rows - 1), 4);
    QCOMPARE(QPoint(memo.EditView().Selection().CaretCol, memo.EditView().Selection().CaretLine),
             QPoint(2, 3));
    // The settings of the control are every store's.
    QCOMPARE(memo.ExportLines()->Format().Encoding, platform::TTextEncoding::Utf16LE);
}

QTEST_GUILESS_MAIN(tst_QxMemoCoreLines)
#include "tst_QxMemoCoreLines.moc"
