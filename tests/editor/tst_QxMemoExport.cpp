// The control's HTML export: pages saved in the document's encoding, page
// lines, fragments of the selected lines, and the unwrapped text while
// soft wrap is on.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "tests/editor/MemoTestFixture.h"
#include "platform/CodePages.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qx;

namespace {

// These tests export a small memo to HTML and check the result both as lines in memory and as
// bytes on disk. Each test builds a fixture, which owns a headless view and a memo loaded with the
// styles from here, then calls the static export functions with that memo. The format and the
// selection are set on the memo beforehand, because the export calls take no such arguments. Page
// checks cut the text out of the pre element before comparing, so the markup around it can vary.
// Several tests also look at state left behind: the export buffer, the busy flag and the wrapped
// rows.
std::shared_ptr<TQxCustomMemoStyles> Styles()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("T");
    s->LineCommentA = QStringLiteral("//");
    auto g = std::make_unique<TKeyWord>();
    g->Words.Add(QStringLiteral("key"));
    g->Color = 0x0000FF;
    s->KeyWords.push_back(std::move(g));
    return s;
}

struct TFixture
{
    // Declared before the memo because the memo is built with a pointer to it. Members are
    // destroyed in reverse, so the view also outlives the memo.
    TQxHeadlessView view;
    TQxMemoCore memo{&view};

    explicit TFixture(const QStringList &lines, int columns = 80) : view(8, 16, columns + 2, 25)
    {
        memo.SetStyles(Styles());
        memo.SetLines(lines);
        // Drops whatever loading the text recorded, so each test starts with an empty undo list.
        memo.UndoList().Clear();
    }
};

// The lines inside the pre element.
QStringList Body(const QStringList &page)
{
    qsizetype a = 0;
    while (a < page.size() && !page[a].startsWith(QLatin1String("<pre ")))
        ++a;
    // The closing tag has to be a list entry of its own, as indexOf compares whole strings. For a
    // fragment of four lines with the tags at 0 and 3, this is mid(1, 2), the two lines between
    // them.
    return page.mid(a + 1, page.indexOf(QStringLiteral("</pre>")) - a - 1);
}

QString Words(int count)
{
    QString s;
    // Each word takes five characters with its space, so Words(30) is 150 characters long and ends
    // in a space.
    for (int i = 0; i < count; ++i)
        s += QStringLiteral("key%1 ").arg(i % 10);
    return s;
}

} // namespace

class tst_QxMemoExport : public QObject
{
    Q_OBJECT

private slots:
    void savedInDocumentEncoding_data();
    void savedInDocumentEncoding();
    void failedSaveKeepsFileAndEmptiesBuffer();
    void pageListsBothFlavours();
    void fragmentHoldsSelectedLinesWhole();
    void wrappedTextExportsUnwrapped();
};

void tst_QxMemoExport::savedInDocumentEncoding_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("bom");
    // The type must match the QFETCH type exactly, hence the u suffix on the numbers in the rows.
    QTest::addColumn<unsigned>("codePage");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("UTF-8") << 2 << false << 1252u << "UTF-8" << QByteArray("<!DOCTYPE");
    QTest::newRow("UTF-8 with mark") << 2 << true << 1252u << "UTF-8" << QByteArray("\xEF\xBB\xBF<!DOC");
    // The length is given because the literal holds a zero byte, at which QByteArray would
    // otherwise stop. UTF-16 writes "<" as two bytes, with the zero second here and first in the
    // big-endian row.
    QTest::newRow("UTF-16 LE") << 3 << true << 1252u << "UTF-16" << QByteArray("\xFF\xFE<\0", 4);
    QTest::newRow("UTF-16 BE") << 4 << true << 1252u << "UTF-16" << QByteArray("\xFE\xFF\0<", 4);
    QTest::newRow("ANSI 1252") << 1 << false << 1252u << "ISO-8859-1" << QByteArray("<!DOCTYPE");
    QTest::newRow("ANSI 1251") << 1 << false << 1251u << "windows-1251" << QByteArray("<!DOCTYPE");
}

// The file holds the page lines in the document's encoding, mark and line
// ends, and the page declares the charset it is written in.
void tst_QxMemoExport::savedInDocumentEncoding()
{
    QFETCH(int, encoding);
    QFETCH(bool, bom);
    QFETCH(unsigned, codePage);
    QFETCH(QString, charset);
    QFETCH(QByteArray, head);
    // Only 1251 can cause a skip; the rows with 1252 always run.
    if (codePage != 1252 && !platform::TCodePage::IsAvailable(codePage))
        QSKIP("code page not available");
    // Text beyond ASCII that the row's code page can hold. Despite the name it is Cyrillic only
    // for 1251, and an accented Latin word otherwise.
    const QString cyrillic = codePage == 1251 ? QStringLiteral("\u0416\u0443\u043A") : QStringLiteral("caf\u00E9");
    TFixture f({QStringLiteral("key <a> & ") + cyrillic, QStringLiteral("// note")});
    // The optional result is dereferenced unchecked, so each code in the table must be one that
    // EncodingOfCode knows.
    f.memo.Document().SetEncoding(*platform::EncodingOfCode(encoding));
    f.memo.Document().File().Format.Bom = bom;
    f.memo.Document().File().Format.CodePage = codePage;
    f.memo.Document().File().Format.LineBreak = qx::platform::TLineBreak::CrLf;
    f.memo.Document().File().FileName = QStringLiteral("/x/doc.txt");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.html"));
    QVERIFY(TQxMemoExport::SaveAsHtml(f.memo, path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY2(bytes.startsWith(head), bytes.left(12).toHex().constData());
    QString text;
    if (encoding == 1) {
        QVERIFY(platform::DecodeCodePage(codePage, bytes, text));
    } else {
        // The byte order mark is three bytes in UTF-8 and two in UTF-16. It is cut off here,
        // having been checked with the head, so that only page text is decoded.
        const qsizetype mark = bom ? (encoding == 2 ? 3 : 2) : 0;
        QStringDecoder d(encoding == 2 ? QStringDecoder::Utf8
                                       : encoding == 3 ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = d(bytes.mid(mark));
    }
    QStringList page;
    // The expected text comes from the same exporter, so the comparison is about encoding and line
    // ends, not markup. The file also has a line end after its last line.
    TQxMemoExport::ExportHtml(f.memo, page);
    QCOMPARE(text, page.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The closing quote pins the end of the name, so a longer charset beginning with the same
    // letters does not match.
    QVERIFY(text.contains(QStringLiteral("charset=") + charset + QLatin1Char('"')));
    QVERIFY(text.contains(cyrillic));
    QCOMPARE(f.memo.ExportLines()->Count(), 0);
    QVERIFY(!f.view.Busy);
}

// A write that cannot happen throws, leaves an existing target alone, and
// leaves neither the export buffer filled nor the busy cursor on.
void tst_QxMemoExport::failedSaveKeepsFileAndEmptiesBuffer()
{
    TFixture f({QStringLiteral("key")});
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    {
        // The block closes the file, which flushes "keep" to disk before the save is tried.
        QFile b(blocker);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("keep");
    }
    // The target lies below a regular file. No directory can exist there, so opening it fails
    // whatever rights the user has.
    QVERIFY_THROWS_EXCEPTION(
        EQxStringsError, TQxMemoExport::SaveAsHtml(f.memo, blocker + QStringLiteral("/page.html")));
    QCOMPARE(f.memo.ExportLines()->Count(), 0);
    QVERIFY(!f.view.Busy);
    QFile b(blocker);
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), QByteArray("keep"));
}

void tst_QxMemoExport::pageListsBothFlavours()
{
    TFixture f({QStringLiteral("key x"), QStringLiteral("a < b")});
    QStringList coloured, plain;
    TQxMemoExport::ExportHtml(f.memo, coloured);
    TQxMemoExport::ExportPlainHtml(f.memo, plain);
    QCOMPARE(coloured.first(), QStringLiteral("<!DOCTYPE html"));
    QCOMPARE(coloured.last(), QStringLiteral("</html>"));
    // The style's colour 0x0000FF comes out as #FF0000, because the lowest byte is red.
    QVERIFY(Body(coloured).join(QLatin1Char('\n')).contains(QLatin1String("color: #FF0000;\">key")));
    QCOMPARE(Body(plain), (QStringList{"key x", "a <samp>&lt;</samp> b"}));
    // The control's 13-pixel font is 10 points.
    QVERIFY(plain.join(QLatin1Char('\n')).contains(QLatin1String("monospace;font-size: 10pt;")));
}

void tst_QxMemoExport::fragmentHoldsSelectedLinesWhole()
{
    TFixture f({QStringLiteral("zero"), QStringLiteral("one key"), QStringLiteral("two"), QStringLiteral("three")});
    f.memo.EditView().SetSelectionRange({1, 2}, 2);
    TQxSelection &selState = f.memo.EditView().Selection();
    // Both ends now lie inside their lines, the start at column 2 of "one key" and the end at
    // column 1 of "two". The fragment must still hold both lines whole.
    selState.SelEndCol = 1;
    const QStringList plain = TQxMemoExport::HtmlFragment(f.memo, false).split(QLatin1Char('\n'));
    // The first entry is compared with itself, which leaves the attributes of the opening tag free
    // while fixing the count at four lines.
    QCOMPARE(plain, (QStringList{plain.first(), "one key", "two", "</pre>"}));
    QVERIFY(plain.first().startsWith(QLatin1String("<pre ")));
    const QStringList coloured = TQxMemoExport::HtmlFragment(f.memo, true).split(QLatin1Char('\n'));
    QCOMPARE(coloured.first(), QStringLiteral("<!-- You may want to put these lines in your style sheet section"));
    QCOMPARE(Body(coloured).size(), 3);  // two lines and the closing span

    // Without a selection: the caret line.
    f.memo.EditView().ClearSelection(false);
    {
        TQxSelection &selState = f.memo.EditView().Selection();
        selState.CaretLine = 3;
    }
    QCOMPARE(Body(TQxMemoExport::HtmlFragment(f.memo, false).split(QLatin1Char('\n'))),
             QStringList{"three"});
}

// While wrapped, pages and fragments are built from the logical lines, and
// the rows are as they were afterwards.
void tst_QxMemoExport::wrappedTextExportsUnwrapped()
{
    const QStringList lines{Words(30), QStringLiteral("short"), Words(20)};
    TFixture f(lines, 40);
    // Exported before wrapping is switched on, as the reference for the wrapped export.
    QStringList before;
    TQxMemoExport::ExportPlainHtml(f.memo, before);
    f.memo.EditView().WrapRows().SetWordWrap(true);
    const QStringList rows = test::ViewRows(f.memo);
    // Makes sure the text really wrapped: three logical lines have to fill more than five rows, or
    // the comparisons below would prove nothing.
    QVERIFY(rows.size() > 5);
    QStringList wrapped;
    TQxMemoExport::ExportPlainHtml(f.memo, wrapped);
    QCOMPARE(wrapped, before);
    QCOMPARE(test::ViewRows(f.memo), rows);
    QVERIFY(f.memo.EditView().WrapRows().IsWrapped());

    // A selection on the rows of the last logical line gives that line once.
    const int lastRow = int(rows.size()) - 1;
    // The last logical line has 100 characters and needs at least three rows at this width, so the
    // last two rows both belong to it.
    f.memo.EditView().SetSelectionRange({lastRow - 1, 0}, lastRow);
    QCOMPARE(Body(TQxMemoExport::HtmlFragment(f.memo, false).split(QLatin1Char('\n'))),
             QStringList{lines[2]});
}

// Runs without a GUI application, which the headless view makes possible. The moc include below is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_QxMemoExport)
#include "tst_QxMemoExport.moc"
