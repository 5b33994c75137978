// Fold regions found while scanning, compared with the dumps in
// reference/fold/ (scripts/regen-golden.sh rewrites them), and the refresh after
// edits.

#include "editor/core/QxMemoBrackets.h"
#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"

#include "tests/common/GoldenFile.h"
#include "tests/common/TestPaths.h"

#include <QTest>

#include <QRandomGenerator>

#include <memory>

using namespace qx;

namespace {

const QString kRefDir = (qx::test::SourceDir() + QStringLiteral("/tests/editor/reference/fold/"));

// A Pascal-like model: procedure/begin/end without nesting of ids, case and
// try as extra begins, region markers behind "{$".
std::shared_ptr<TQxCustomMemoStyles> PascalLike()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("PascalLike");
    s->Symbols = QStringLiteral(";.(),:=[]+-*/<>");
    s->FoldSeparators = QStringLiteral(";.(),:=[]}");
    s->CommentStartA = QStringLiteral("{");
    s->CommentEndA = QStringLiteral("}");
    s->CommentStartB = QStringLiteral("(*");
    s->CommentEndB = QStringLiteral("*)");
    s->LineCommentA = QStringLiteral("//");
    s->StringDelimiter = QLatin1Char('\'');
    for (const char *id : {"procedure", "function"}) {
        TNodes n;
        n.Name = QLatin1String(id);
        n.FoldBegin = QStringLiteral("begin");
        n.FoldEnd = QStringLiteral("end");
        n.NoParentOfId = true;
        s->Nodes.push_back(n);
    }
    s->FoldAsBegin = {QStringLiteral("case"), QStringLiteral("try")};
    s->RegionStart = QStringLiteral("REGION");
    s->RegionEnd = QStringLiteral("ENDREGION");
    s->RegionCommentStart = QStringLiteral("{$");
    for (const QString &w : {QStringLiteral("procedure"), QStringLiteral("function"),
                             QStringLiteral("begin"), QStringLiteral("end"), QStringLiteral("case"),
                             QStringLiteral("try"), QStringLiteral("REGION"),
                             QStringLiteral("ENDREGION")})
        s->FoldWords.Add(w);
    return s;
}

// A C-like model: braces without an id word (the header is searched
// upward), "namespace" headers excluded.
std::shared_ptr<TQxCustomMemoStyles> CLike()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("CLike");
    s->Symbols = QStringLiteral("!%&()*+,-./:;<=>?[]^{|}~");
    s->FoldSeparators = QStringLiteral("();,:");
    s->CommentStartA = QStringLiteral("/*");
    s->CommentEndA = QStringLiteral("*/");
    s->LineCommentA = QStringLiteral("//");
    s->StringDelimiter = QLatin1Char('"');
    s->CharDelimiter = QLatin1Char('\'');
    TNodes n;
    n.FoldBegin = QStringLiteral("{");
    n.FoldEnd = QStringLiteral("}");
    s->Nodes.push_back(n);
    s->FoldAutoIdExcludes = {QStringLiteral("namespace")};
    s->FoldWords.Add(QStringLiteral("{"));
    s->FoldWords.Add(QStringLiteral("}"));
    return s;
}

// Tags fold without tag mode.
std::shared_ptr<TQxCustomMemoStyles> TagLike()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("TagLike");
    s->Symbols = QStringLiteral("=/");
    s->FoldSeparators = QStringLiteral(">();,:");
    s->FoldAllTags = true;
    return s;
}

// Tag mode with a script region: tags fold, brackets and comments of the
// script count only inside it.
std::shared_ptr<TQxCustomMemoStyles> HtmlLike()
{
    auto s = TagLike();
    s->SyntaxName = QStringLiteral("HtmlLike");
    s->CommentStartA = QStringLiteral("<!--");
    s->CommentEndA = QStringLiteral("-->");
    s->CommentStartB = QStringLiteral("/*");
    s->CommentEndB = QStringLiteral("*/");
    s->LineCommentA = QStringLiteral("//");
    s->StringDelimiter = QLatin1Char('"');
    s->NoTagsStart = QStringLiteral("script");
    s->NoTagsEnd = QStringLiteral("/script");
    auto tags = std::make_unique<TKeyWord>();
    for (const char *t : {"div", "/div", "ul", "/ul", "li", "/li", "p", "/p", "script", "/script"})
        tags->Words.Add(QLatin1String(t));
    s->Tags.push_back(std::move(tags));
    return s;
}

struct TFixture
{
    TQxHeadlessView view{8, 16, 80, 10};
    TQxMemoCore memo{&view};

    TFixture(std::shared_ptr<TQxCustomMemoStyles> styles, const QStringList &lines)
    {
        if (styles->SyntaxName == QLatin1String("HtmlLike"))
            memo.SetTagMode(true);
        memo.SetStyles(std::move(styles));
        memo.SetLines(lines);
        memo.Folding().SetAllowFolding(true);
    }
};

QString Field(int v) { return v < 0 ? QStringLiteral("-") : QString::number(v); }

QString Dump(const TQxMemoCore &m)
{
    QString out;
    const int count = m.Lines()->Count();
    for (int i = 0; i < count; ++i) {
        const TAttribute &a = m.Document().Records().Attributes[size_t(i)];
        QString k1 = QStringLiteral(".");
        if (a.FoldStart() >= 0 || a.FoldLevel() >= 0 || a.FoldOpenMark || a.FoldEndMark)
            k1 = QStringLiteral("S%1 O%2 E%3 L%4%5%6%7")
                     .arg(Field(a.FoldStart()), Field(a.FoldOpenLine()), Field(a.FoldEnd()),
                          Field(a.FoldLevel()), a.FoldOpenMark ? QStringLiteral(" open") : QString(),
                          a.FoldEndMark ? QStringLiteral(" end") : QString(),
                          a.FoldCollapsed ? QStringLiteral(" C") : QString());
        QString k2 = QStringLiteral(".");
        if (a.RegionStart() >= 0 || a.RegionLevel() >= 0)
            k2 = QStringLiteral("R%1 E%2 L%3%4%5%6")
                     .arg(Field(a.RegionStart()), Field(a.RegionEnd()), Field(a.RegionLevel()),
                          a.RegionStartMark ? QStringLiteral(" start") : QString(),
                          a.RegionEndMark ? QStringLiteral(" end") : QString(),
                          a.RegionCollapsed ? QStringLiteral(" C") : QString());
        out += QStringLiteral("%1%2 %3 | %4 | %5\n")
                   .arg(i, 3)
                   .arg(a.Hidden ? QLatin1Char('H') : QLatin1Char(' '))
                   .arg(k1, -30)
                   .arg(k2, -22)
                   .arg(m.Lines()->Get(i));
    }
    return out;
}

void CompareGolden(const QString &name, const QString &got)
{
    qx::test::CompareGolden(kRefDir + name + QStringLiteral(".txt"), got);
}

} // namespace

class tst_QxMemoFold : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void shippedSamples_data();
    void shippedSamples();
    void headerSearchOverByteAndWideLines_data();
    void headerSearchOverByteAndWideLines();
    void foldWordMatching_data();
    void foldWordMatching();
    void foldWordsWhateverTheirFirstCharacter_data();
    void foldWordsWhateverTheirFirstCharacter();
    void foldWordBehindBlanksCountsOnce_data();
    void foldWordBehindBlanksCountsOnce();
    void noFoldingWithoutRulesOrOption();
    void rangeTouchesFold();
    void editOnCollapsedStartExpandsFirst();
    void caretLeavingHiddenLineStaysInItsLine();
    void editRebuildsRegion();
    void foldScanReadsEachLineOnce();
    void repaintDecisionKeepsFoldData();
    void paintedLineKeepsCrossingRegion();
    void paintedLinesKeepFoldData_data();
    void paintedLinesKeepFoldData();
    void editOnTheLastScannedLine_data();
    void editOnTheLastScannedLine();
    void editAfterRowsReplacedScansOldFoldData();
    void editsMatchFreshScan_data();
    void editsMatchFreshScan();
    void commandsMatchFreshScan_data();
    void commandsMatchFreshScan();
    void randomEditsMatchFreshScan_data();
    void randomEditsMatchFreshScan();
    void matchingBracketInACollapsedRegionOpensIt();
};

void tst_QxMemoFold::fixtures_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("pascal-procedure") << "pascal"
        << QStringList{"procedure Foo;", "begin", "  Bar;", "end;", "x := 1;"};
    QTest::newRow("pascal-begin-end-one-line") << "pascal"
        << QStringList{"procedure Foo;", "begin Bar; end;", "x := 1;"};
    QTest::newRow("pascal-noparent-restarts") << "pascal"
        << QStringList{"procedure A;", "procedure B;", "begin", "  case x of", "    1: y;", "  end;",
                       "end;"};
    QTest::newRow("pascal-nested-functions") << "pascal"
        << QStringList{"function Outer: Integer;", "  procedure Inner;", "  begin", "    try",
                       "      Work;", "    finally", "      Done;", "    end;", "  end;", "begin",
                       "  Inner;", "end;"};
    QTest::newRow("pascal-words-in-comments-and-strings") << "pascal"
        << QStringList{"procedure Foo;", "{ begin", "  end }", "begin", "  s := 'end';",
                       "  // end", "end;"};
    QTest::newRow("pascal-code-after-comment-closer") << "pascal"
        << QStringList{"procedure Foo;", "{ note", "  more } begin", "  Bar;", "end;"};
    QTest::newRow("pascal-region-markers") << "pascal"
        << QStringList{"{$REGION 'Outer'}", "procedure Foo;", "begin", "end;",
                       "{$REGION 'Inner'}", "x := 1;", "{$ENDREGION}", "{$ENDREGION}"};
    QTest::newRow("c-auto-id-header") << "c"
        << QStringList{"int sum(int a,", "        int b)", "{", "    return a + b;", "}"};
    QTest::newRow("c-excluded-header") << "c"
        << QStringList{"namespace util", "{", "int x;", "}"};
    QTest::newRow("c-nested-blocks") << "c"
        << QStringList{"void f(int x)", "{", "    if (x) {", "        a();", "    } else {",
                       "        b();", "    }", "    while (x)", "    {", "        c(\"}\");",
                       "    } // }", "}", "int y;"};
    QTest::newRow("c-comment-opened-mid-line") << "c"
        << QStringList{"void f()", "{ /* {", "  } */ x();", "}", "int y;"};
    QTest::newRow("c-closing-pair-on-one-line") << "c"
        << QStringList{"void g()", "{", "    if (x) {", "        y();", "    }}", "int z;"};
    QTest::newRow("tags-left-open") << "tags"
        << QStringList{"<ul class=\"a\">", "<li>one", "<li>two", "</ul>", "<br/>", "<p>",
                       "text", "</p>"};
    QTest::newRow("tags-one-per-line") << "tags"
        << QStringList{"<div><span>", "x", "</span>", "</div>", "<b>bold</b>"};
}

void tst_QxMemoFold::fixtures()
{
    QFETCH(QString, model);
    QFETCH(QStringList, lines);
    auto styles = model == QLatin1String("pascal") ? PascalLike()
        : model == QLatin1String("c")              ? CLike()
                                                   : TagLike();
    TFixture f(styles, lines);
    QVERIFY(f.memo.Folding().FoldingInForce());
    CompareGolden(QString::fromLatin1(QTest::currentDataTag()), Dump(f.memo));
}

void tst_QxMemoFold::headerSearchOverByteAndWideLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("braceLine");
    QTest::addColumn<int>("start");  // of the brace's region, -1: none
    const QString e = QString(QChar(0xE9));    // kept as a byte
    const QString zh = QString(QChar(0x0436)); // needs UTF-16
    for (const QString &c : {e, zh}) {
        const QString k = c == e ? QStringLiteral("latin-1 ") : QStringLiteral("wide ");
        QTest::newRow(qPrintable(k + "group over two lines"))
            << QStringList{"int s" + c + "(int a,", "        " + c + " b)", "{", "}"} << 2 << 0;
        QTest::newRow(qPrintable(k + "header and brace on one line"))
            << QStringList{"x;", "void " + c + "(int a) {", "}"} << 1 << 1;
        QTest::newRow(qPrintable(k + "text behind the brace"))
            << QStringList{"int f(int a)", "{ // " + c + " (", "}"} << 1 << 0;
        QTest::newRow(qPrintable(k + "excluded header"))
            << QStringList{"namespace " + c, "{", "}"} << 1 << -1;
        QTest::newRow(qPrintable(k + "excluded, the word behind a separator"))
            << QStringList{c + ";namespace(a)", "{", "}"} << 1 << -1;
    }
}

// The header search above a brace reads each line in place, whether it is
// held as bytes or as UTF-16, and widens it only to look for exclude words.
void tst_QxMemoFold::headerSearchOverByteAndWideLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, braceLine);
    QFETCH(int, start);
    TFixture f(CLike(), lines);
    const TAttribute &a = f.memo.Document().Records().Attributes[size_t(braceLine)];
    QCOMPARE(a.FoldStart(), start);
    if (start >= 0)
        QVERIFY(a.FoldOpenMark || start == braceLine);
}

void tst_QxMemoFold::shippedSamples_data()
{
    QTest::addColumn<QString>("name");
    for (const char *n : {"CPP", "CSharp", "HTML", "Java", "JavaScript", "PHP", "Pascal",
                          "VisualBasic", "XML", "Python", "SQL"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void tst_QxMemoFold::shippedSamples()
{
    QFETCH(QString, name);
    const QString file = (qx::test::SourceDir() + QStringLiteral("/data/Syntax/")) + name + QStringLiteral(".syx");
    QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    TQxHeadlessView view(8, 16, 80, 10);
    TQxMemoCore memo(&view);
    TQxSyntax reader;
    QStringList sample, info;
    reader.LoadSyntaxForOptions(memo, file, name, sample, info);
    QVERIFY(!sample.isEmpty());
    memo.SetLines(sample);
    memo.Folding().SetAllowFolding(true);
    CompareGolden(QStringLiteral("sample-") + name, Dump(memo));
}

void tst_QxMemoFold::foldWordMatching_data()
{
    QTest::addColumn<bool>("foldCase");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("word1");
    QTest::addColumn<QString>("word2");
    QTest::addColumn<bool>("match");
    QTest::addColumn<bool>("skip");
    QTest::newRow("one word") << false << "End" << "end" << "" << true << false;
    QTest::newRow("one word, case on") << true << "End" << "end" << "" << false << false;
    QTest::newRow("prefix only") << false << "end" << "ending" << "" << false << false;
    QTest::newRow("two words") << false << "End  Sub" << "end" << "sub" << true << true;
    QTest::newRow("two words, second differs") << false << "End Sub" << "end" << "if" << false << false;
    QTest::newRow("two words, none given") << false << "End Sub" << "end" << "" << false << false;
    QTest::newRow("empty pattern") << false << "" << "end" << "" << false << false;
    QTest::newRow("empty word") << false << "end" << "" << "" << false << false;
}

void tst_QxMemoFold::foldWordMatching()
{
    QFETCH(bool, foldCase);
    QFETCH(QString, pattern);
    QFETCH(QString, word1);
    QFETCH(QString, word2);
    QFETCH(bool, match);
    QFETCH(bool, skip);
    auto s = PascalLike();
    s->FoldCase = foldCase;
    TQxMemoCore memo;
    memo.SetStyles(s);
    QVERIFY(!memo.FoldState().SkipNextFoldWord);
    QCOMPARE(memo.Folding().FoldWordsMatch(pattern, word1, word2), match);
    QCOMPARE(memo.FoldState().SkipNextFoldWord, skip);
}

void tst_QxMemoFold::foldWordsWhateverTheirFirstCharacter_data()
{
    QTest::addColumn<bool>("foldCase");
    QTest::addColumn<QString>("id");       // the fold rule's id and end words
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("written");  // as the text has them
    QTest::addColumn<QString>("writtenEnd");
    QTest::addColumn<bool>("folds");
    QTest::newRow("ascii, case off") << false << "Sub" << "EndSub" << "sUB" << "endsub" << true;
    QTest::newRow("ascii, case on") << true << "Sub" << "EndSub" << "sub" << "EndSub" << false;
    QTest::newRow("ascii, case on, same") << true << "Sub" << "EndSub" << "Sub" << "EndSub" << true;
    QTest::newRow("digit and underscore") << false << "_x" << "9y" << "_X" << "9Y" << true;
    QTest::newRow("latin-1, case off") << false << QString::fromUtf8("élément") << QString::fromUtf8("ÿ")
                                       << QString::fromUtf8("ÉLÉMENT") << QString::fromUtf8("ÿ") << true;
    QTest::newRow("beyond latin-1, case off") << false << QString::fromUtf8("ωmega") << QString::fromUtf8("ЖE")
                                              << QString::fromUtf8("ΩMEGA") << QString::fromUtf8("жe") << true;
    QTest::newRow("beyond latin-1, case on") << true << QString::fromUtf8("ωmega") << QString::fromUtf8("ЖE")
                                             << QString::fromUtf8("ΩMEGA") << QString::fromUtf8("ЖE") << false;
}

// A token start whose first character no fold word begins with is turned
// away before any word is taken: the first characters must be those of the
// words as the lookup compares them, with or without case.
void tst_QxMemoFold::foldWordsWhateverTheirFirstCharacter()
{
    QFETCH(bool, foldCase);
    QFETCH(QString, id);
    QFETCH(QString, end);
    QFETCH(QString, written);
    QFETCH(QString, writtenEnd);
    QFETCH(bool, folds);
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("Words");
    s->Symbols = QStringLiteral(";");
    s->FoldSeparators = QStringLiteral(";");
    s->FoldCase = foldCase;
    TNodes n;
    n.Name = id;
    n.FoldEnd = end;
    s->Nodes.push_back(n);
    s->FoldWords.Add(id);
    s->FoldWords.Add(end);
    TFixture f(s, {written + QStringLiteral(" x;"), QStringLiteral("  y; ") + written.left(1), writtenEnd + QStringLiteral(";"),
                   QStringLiteral("z;")});
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), folds ? 2 : -1);
}

void tst_QxMemoFold::noFoldingWithoutRulesOrOption()
{
    auto plain = std::make_shared<TQxCustomMemoStyles>();
    plain->SyntaxName = QStringLiteral("Plain");
    TFixture f(plain, {"begin", "end"});
    QVERIFY(!f.memo.FoldState().FoldingAvailable);
    QVERIFY(!f.memo.Folding().FoldingInForce());

    TFixture g(PascalLike(), {"procedure A;", "begin", "x;", "end;"});
    QCOMPARE(g.memo.Document().Records().Attributes[0].FoldEnd(), 3);
    g.memo.EditView().HiddenRows().CollapseAll();
    QCOMPARE(g.memo.EditView().HiddenRows().VisibleLineCount(), 1);
    // Switching the option off shows every line and drops the data.
    g.memo.Folding().SetAllowFolding(false);
    QVERIFY(!g.memo.Folding().FoldingInForce());
    QCOMPARE(g.memo.EditView().HiddenRows().VisibleLineCount(), 4);
    QVERIFY(!g.memo.EditView().HiddenRows().IsLineHidden(2));
    QCOMPARE(g.memo.Document().Records().Attributes[0].FoldEnd(), -1);
    QCOMPARE(g.memo.EditView().HiddenRows().RowToLine(2), 2);
}

void tst_QxMemoFold::matchingBracketInACollapsedRegionOpensIt()
{
    // The caret on a region's "{" jumps to its "}", which the collapsed
    // region hides: the region opens, and the caret is on a line shown.
    TFixture f(CLike(), {"void f() {", "  a(b);", "}", "int x;"});
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), 2);
    f.memo.EditView().HiddenRows().CollapseAll();
    QVERIFY(f.memo.EditView().HiddenRows().IsLineHidden(2));
    f.memo.EditView().SetCaretPos({0, 9});
    TQxMemoBrackets::GotoMatchingBracket(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 2);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 0);
    QVERIFY(!f.memo.EditView().HiddenRows().IsLineHidden(2));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 4);
    // And back to the "{", on a line that showed all along.
    TQxMemoBrackets::GotoMatchingBracket(f.memo);
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 0);
    QCOMPARE(f.memo.EditView().Selection().CaretCol, 9);
}

void tst_QxMemoFold::rangeTouchesFold()
{
    TFixture f(PascalLike(), {"x;", "procedure A;", "begin", "y;", "end;", "z;"});
    QVERIFY(!f.memo.Folding().RangeTouchesFold(0, 0));
    QVERIFY(f.memo.Folding().RangeTouchesFold(0, 1));  // the start line
    QVERIFY(f.memo.Folding().RangeTouchesFold(2, 2));  // the begin line
    QVERIFY(!f.memo.Folding().RangeTouchesFold(3, 3)); // an inner line
    QVERIFY(f.memo.Folding().RangeTouchesFold(4, 5));  // the end line
    QVERIFY(!f.memo.Folding().RangeTouchesFold(5, 4));
    QVERIFY(!f.memo.Folding().RangeTouchesFold(-3, -1));
}

void tst_QxMemoFold::editOnCollapsedStartExpandsFirst()
{
    TFixture f(PascalLike(), {"procedure A;", "begin", "y;", "end;", "z;"});
    f.memo.EditView().HiddenRows().CollapseRegion(0, false);
    QVERIFY(f.memo.EditView().HiddenRows().IsCollapsedRegionStart(0));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 2);
    // The check the edit primitives make before changing a line.
    QVERIFY(!f.memo.EditView().HiddenRows().ExpandCollapsedAt(4));
    QVERIFY(f.memo.EditView().HiddenRows().ExpandCollapsedAt(0));
    QVERIFY(!f.memo.EditView().HiddenRows().IsCollapsedRegionStart(0));
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 5);

    // An edit of the start line that changes its fold words expands the
    // region before the data is rebuilt.
    f.memo.EditView().HiddenRows().CollapseRegion(0, false);
    f.memo.Lines()->Put(0, QStringLiteral("x := 1;"));
    f.memo.Folding().UpdateFolding(0, false);
    QCOMPARE(f.memo.EditView().HiddenRows().VisibleLineCount(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY(!f.memo.EditView().HiddenRows().IsLineHidden(i));
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), -1);
}

// Text put in on a hidden line (a replace-all reaches there) leaves the
// caret on the collapsed region's start line: under the notepad caret it
// stands inside that line.
void tst_QxMemoFold::caretLeavingHiddenLineStaysInItsLine()
{
    TFixture f(CLike(), {"void f() {", "  x = 1;", "}", "y;"});
    f.memo.SetNotepadCursor(true);
    f.memo.EditView().HiddenRows().CollapseRegion(0, false);
    QVERIFY(f.memo.EditView().HiddenRows().IsLineHidden(1));
    TQxSelection &selState = f.memo.EditView().Selection();
    selState.CaretLine = 1;
    selState.CaretCol = 2;
    selState.SelStartLine = selState.SelEndLine = 1;
    selState.SelStartCol = 2;
    selState.SelEndCol = 3;
    TQxEditOps::SetSelText(f.memo, QStringLiteral("a_rather_long_name"));
    QCOMPARE(f.memo.Lines()->Get(1), QStringLiteral("  a_rather_long_name = 1;"));
    QCOMPARE(f.memo.EditView().Selection().CaretLine, 0);
    QVERIFY2(f.memo.EditView().Selection().CaretCol <= f.memo.Lines()->Get(0).size(),
             qPrintable(QString::number(f.memo.EditView().Selection().CaretCol)));
}

void tst_QxMemoFold::editRebuildsRegion()
{
    TFixture f(CLike(), {"void f()", "{", "  a();", "}", "void g()", "  b();", "int c;"});
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), 3);
    QCOMPARE(f.memo.Document().Records().Attributes[4].FoldEnd(), -1);
    // An opening brace typed after g's header: the region forms once the
    // closing one follows.
    f.memo.Lines()->Put(4, QStringLiteral("void g() {"));
    f.memo.Folding().UpdateFolding(4, false);
    f.memo.Lines()->Put(6, QStringLiteral("} int c;"));
    f.memo.Folding().UpdateFolding(6, false);
    QCOMPARE(f.memo.Document().Records().Attributes[4].FoldStart(), 4);
    QCOMPARE(f.memo.Document().Records().Attributes[4].FoldEnd(), 6);
    QCOMPARE(f.memo.Document().Records().Attributes[5].FoldStart(), 4);
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), 3);
}

namespace {

std::shared_ptr<TQxCustomMemoStyles> ModelNamed(const QString &model)
{
    if (model == QLatin1String("pascal"))
        return PascalLike();
    if (model == QLatin1String("c"))
        return CLike();
    if (model == QLatin1String("html"))
        return HtmlLike();
    return TagLike();
}

QStringList LinesOf(const TQxMemoCore &m)
{
    QStringList out;
    for (int i = 0; i < m.Lines()->Count(); ++i)
        out << m.Lines()->Get(i);
    return out;
}

// The edited control against a new one given the same text: the fold data
// first (as the edit left it), then the state after every line.
void CompareWithFreshScan(TQxMemoCore &edited, const QString &model, const QString &step)
{
    TFixture fresh(ModelNamed(model), LinesOf(edited));
    const QString want = Dump(fresh.memo);
    const QString have = Dump(edited);
    if (want != have)
        qWarning().noquote() << step << "\nwant:\n" << want << "have:\n" << have;
    QVERIFY2(want == have, qPrintable(step));
    for (int i = 0; i < edited.Lines()->Count(); ++i) {
        TStyle a, b;
        edited.States().LineScanner().GetLineStyle(i, a);
        fresh.memo.States().LineScanner().GetLineStyle(i, b);
        QVERIFY2(SameOpenState(a, b),
                 qPrintable(step + QStringLiteral(": state after line %1 differs").arg(i)));
    }
}

} // namespace

void tst_QxMemoFold::foldWordBehindBlanksCountsOnce_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("spaced");  // the line with more blanks in front of a fold word
    const QStringList pascal{"procedure A;", "begin", "  if x then begin", "    y;", "  end;", "end;", "x := 1;"};
    QTest::newRow("pascal: two blanks before begin") << "pascal" << pascal << 2 << "  if x then  begin";
    QTest::newRow("pascal: a tab and a blank before begin") << "pascal" << pascal << 2 << "  if x then\t begin";
    const QStringList c{"void f() {", "  if (a) {", "  x }", "  y;", "} else {", "}", "z;"};
    QTest::newRow("c: two blanks before a closing brace") << "c" << c << 2 << "  x  }";
    QTest::newRow("c: blanks before an opening brace") << "c" << c << 4 << "} else \t  {";
}

// A run of words hands the fold scan the text behind its first blank; the
// next round starts at the word behind the blanks: the word is one, and
// counts once however many blanks stand in front of it.
void tst_QxMemoFold::foldWordBehindBlanksCountsOnce()
{
    QFETCH(QString, model);
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(QString, spaced);
    auto foldsOnly = [](const TQxMemoCore &m) {
        QStringList out = Dump(m).split(QLatin1Char('\n'));
        for (QString &l : out)
            l = l.left(l.lastIndexOf(QLatin1String(" | ")));
        return out;
    };
    TFixture plain(ModelNamed(model), lines);
    lines[line] = spaced;
    TFixture blanks(ModelNamed(model), lines);
    QCOMPARE(foldsOnly(blanks.memo), foldsOnly(plain.memo));
}

// Rows replaced whole (the long-line wrap switched off again) drop the
// scanned states and keep the fold data: an edit that moves a region's end
// scans again every line that carries some, not only those painted since.
void tst_QxMemoFold::editAfterRowsReplacedScansOldFoldData()
{
    QStringList text{QStringLiteral("int main(void) {")};
    for (int i = 0; i < 12; ++i)
        text << QStringLiteral("  a();");
    text << QStringLiteral("}") << QStringLiteral("int w;");
    TFixture f(CLike(), text);
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), 13);
    f.memo.EditView().WrapRows().Unwrap(true);
    TStyle state;
    f.memo.States().LineScanner().GetLineStyle(3, state);
    f.memo.EditView().SetCaretPos({2, 0});
    TQxEditOps::InsertChar(f.memo, QLatin1Char('}'));
    f.memo.States().LineScanner().GetLineStyle(f.memo.Lines()->Count() - 1, state);
    CompareWithFreshScan(f.memo, QStringLiteral("c"), QStringLiteral("a brace typed after the rows were replaced"));
}

// Whether a fold word stands in a comment or string comes from the scan in
// progress: a line of many tags and comments is read once, not again from
// its start for every word.
void tst_QxMemoFold::foldScanReadsEachLineOnce()
{
    auto s = TagLike();
    s->CommentStartA = QStringLiteral("<!--");
    s->CommentEndA = QStringLiteral("-->");
    QString dense;
    for (int k = 0; k < 100; ++k)
        dense += QStringLiteral("<a><!-- <b> --></a>");
    TFixture f(s, {QStringLiteral("<root>"), dense, dense, dense, QStringLiteral("</root>")});
    TQxLineScanner &scanner = f.memo.Folding().FoldScanner();
    scanner.ScannedLines = 0;
    f.memo.Folding().ResetFolding(0, 4);
    QVERIFY2(scanner.ScannedLines <= 5, qPrintable(QString::number(scanner.ScannedLines)));
    // The tags inside the comments opened nothing.
    QCOMPARE(f.memo.Document().Records().Attributes[0].FoldEnd(), 4);
    QCOMPARE(f.memo.Document().Records().Attributes[1].FoldStart(), 0);
}

// After an edit the painter asks whether the line's end state changed; the
// scan of that one line leaves the fold data alone (a region closing on it
// may have been written over by one that a later begin word found a header
// for above it).
void tst_QxMemoFold::repaintDecisionKeepsFoldData()
{
    TFixture f(CLike(), {"  } else {", "int main(void) {", "    x();", "void f(int a,", "}",
                         " } else {)", "{", "  }"});
    f.memo.EditView().SetCaretPos({5, 10});
    TQxEditOps::InsertChar(f.memo, QLatin1Char('x'));
    TStyle start;
    QVERIFY(!f.memo.States().LineScanner().EditReachesFollowingLines(5, start));
    CompareWithFreshScan(f.memo, QStringLiteral("c"), QStringLiteral("repaint"));
}

// A region that takes its start line from a header above may cross one
// that closes inside it; closing later, it owns the line the other closes
// on. The painter's scan of that line again leaves it so.
void tst_QxMemoFold::paintedLineKeepsCrossingRegion()
{
    TFixture f(CLike(), {"} else {", "void f(int a,", "  }", "       int b)", "{", "}"});
    QCOMPARE(f.memo.Document().Records().Attributes[1].FoldEnd(), 5);
    QCOMPARE(f.memo.Document().Records().Attributes[2].FoldStart(), 1);
    TStyle state;
    f.memo.States().LineScanner().GetLineStyle(1, state);
    f.memo.States().LineScanner().PaintedLineEnd(2, state, true);
    CompareWithFreshScan(f.memo, QStringLiteral("c"), QStringLiteral("painted"));
}

void tst_QxMemoFold::paintedLinesKeepFoldData_data()
{
    QTest::addColumn<QStringList>("lines");
    // The last "{" of line 5 takes line 1 as its header: its region crosses
    // the one from line 0 that closes on line 5, and passes over that line
    // after the regions closing there wrote their end marks; the line also
    // starts a region of its own, which no longer names the one around it.
    QTest::newRow("end line starting its own region inside one from a header above")
        << QStringList{"(){", "(", "{", "(){", "(}{{()}}}{", ")()}}{){", "}", "}"};
    QTest::newRow("crossing region from a header above")
        << QStringList{"} else {", "void f(int a,", "  }", "       int b)", "{", "}"};
}

// After a key press the painter scans every line it shows again, over the
// fold data that stands: each region is written again as it closes, and
// the lines end as a scan from the top left them.
void tst_QxMemoFold::paintedLinesKeepFoldData()
{
    QFETCH(QStringList, lines);
    TFixture f(CLike(), lines);
    TStyle state;
    for (int i = 0; i < lines.size(); ++i)
        f.memo.States().LineScanner().PaintedLineEnd(i, state, true);
    CompareWithFreshScan(f.memo, QStringLiteral("c"), QStringLiteral("painted"));
}

void tst_QxMemoFold::editOnTheLastScannedLine_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::newRow("closer replaced") << 0 << "x";
    QTest::newRow("closer split") << 1 << "\r\n";
}

// A text loaded anew builds its fold data as the scan goes; an edit on the
// last line scanned so far touches the regions that line closed.
void tst_QxMemoFold::editOnTheLastScannedLine()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    TFixture f(PascalLike(), {});
    f.memo.SetLines({"{$REGION 'a'}", "x;", "{$ENDREGION}", "y;"});
    // Typing before any scan: nothing to build yet.
    f.memo.EditView().SetCaretPos({3, 0});
    TQxEditOps::InsertChar(f.memo, QLatin1Char('z'));
    TStyle state;
    f.memo.States().LineScanner().GetLineStyle(2, state);
    QCOMPARE(f.memo.Document().Records().Attributes[0].RegionEnd(), 2);
    f.memo.EditView().SetCaretPos({2, col});
    f.memo.EditView().SetSelStart(f.memo.EditView().PosToOffset({2, col}));
    f.memo.EditView().SetSelLength(text == QLatin1String("x") ? f.memo.Lines()->Get(2).size() : 0);
    TQxEditOps::SetSelText(f.memo, text);
    CompareWithFreshScan(f.memo, QStringLiteral("pascal"), QStringLiteral("edit"));
}

void tst_QxMemoFold::editsMatchFreshScan_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    const QStringList nested = {"void f(){", "  if(x){", "    a();", "  }", "  b();", "}", "int y;"};
    QTest::newRow("inner closer removed") << "c" << nested << 3 << "  ";
    QTest::newRow("inner opener removed") << "c" << nested << 1 << "  if(x)";
    QTest::newRow("outer closer removed") << "c" << nested << 5 << "";
    QTest::newRow("comment opened above regions") << "c" << nested << 0 << "/* void f(){";
    QTest::newRow("header becomes excluded") << "c"
        << QStringList{"void f()", "{", "  a();", "}"} << 0 << "namespace f";
    QTest::newRow("string swallows closer") << "c" << nested << 2 << "    a(\"";
    QTest::newRow("begin removed") << "pascal"
        << QStringList{"procedure A;", "begin", "  case x of", "  end;", "end;", "procedure B;",
                       "begin", "end;"} << 1 << "";
    QTest::newRow("region end removed") << "pascal"
        << QStringList{"{$REGION 'a'}", "x;", "{$REGION 'b'}", "y;", "{$ENDREGION}", "{$ENDREGION}"}
        << 4 << "y;";
    QTest::newRow("outer tag closed early") << "tags"
        << QStringList{"<div>", "<ul>", "<li>a", "</ul>", "</div>"} << 2 << "</div>";
}

void tst_QxMemoFold::editsMatchFreshScan()
{
    QFETCH(QString, model);
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(QString, text);
    TFixture f(ModelNamed(model), lines);
    f.memo.EditView().SetSelectionRange({line, 0}, line);
    f.memo.EditView().SetCaretPos({line, 0});
    f.memo.EditView().SetSelStart(f.memo.EditView().PosToOffset({line, 0}));
    f.memo.EditView().SetSelLength(f.memo.Lines()->Get(line).size());
    TQxEditOps::SetSelText(f.memo, text);
    QCOMPARE(f.memo.Lines()->Get(line), text);
    CompareWithFreshScan(f.memo, model, QStringLiteral("edit"));
}

void tst_QxMemoFold::commandsMatchFreshScan_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("col");
    // "overwrite X" types X in overwrite mode, "delete line" is Delete Line,
    // "column X" puts X in front of col on line and the line below, "column
    // delete" takes the two columns from col out of both.
    QTest::addColumn<QString>("command");

    const QStringList nested = {"void f(){", "  if(x){", "    a();", "  }", "  b();", "}", "int y;"};
    QTest::newRow("overwrite over an inner closer") << nested << 3 << 2 << "overwrite x";
    QTest::newRow("overwrite over the outer closer") << nested << 5 << 0 << "overwrite ;";
    QTest::newRow("overwrite over an opener") << nested << 1 << 7 << "overwrite x";
    QTest::newRow("overwrite making a closer") << nested << 4 << 2 << "overwrite }";
    QTest::newRow("delete line of an inner closer") << nested << 3 << 0 << "delete line";
    QTest::newRow("delete line of the outer closer") << nested << 5 << 0 << "delete line";
    QTest::newRow("delete line of the last closer")
        << QStringList{"void f(){", "  if(x){", "  }", "}"} << 3 << 0 << "delete line";
    QTest::newRow("delete line of an opener") << nested << 1 << 0 << "delete line";
    // The caret behind the new opener has its closer searched below before
    // the fold data follows the edit.
    QTest::newRow("column of openers above a region")
        << QStringList{"{", "{", "f() {", "}"} << 0 << 0 << "column f() ";
    QTest::newRow("column delete of comment starts")
        << QStringList{"f() {", "// }", "// x", "}"} << 1 << 0 << "column delete";
}

// The control's own commands (not only SetSelText) leave the fold data a
// fresh scan gives, and so do their undo and redo.
void tst_QxMemoFold::commandsMatchFreshScan()
{
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(int, col);
    QFETCH(QString, command);
    TFixture f(CLike(), lines);
    f.memo.EditView().SetCaretPos({line, col});
    f.memo.UndoList().Clear();
    if (command.startsWith(QLatin1String("overwrite "))) {
        f.memo.SetOverwrite(true);
        TQxEditOps::OverwriteChar(f.memo, command.back());
    } else if (command == QLatin1String("column delete")) {
        f.memo.EditView().Selection().ColumnMode = true;
        f.memo.EditView().SetSelectionRange({line, col}, line + 1);
        TQxSelection &selState = f.memo.EditView().Selection();
        selState.SelEndCol = col + 2;
        TQxEditOps::DeleteColumnBlock(f.memo, true, true, false, false);
    } else if (command.startsWith(QLatin1String("column "))) {
        f.memo.EditView().Selection().ColumnMode = true;
        f.memo.EditView().SetSelectionRange({line, col}, line + 1);
        TQxEditCommands::InsertColumnBlock(f.memo, command.mid(7), true);
    } else {
        TQxEditOps::DeleteCurrentLine(f.memo);
    }
    QVERIFY(LinesOf(f.memo) != lines);
    CompareWithFreshScan(f.memo, QStringLiteral("c"), command);
    if (QTest::currentTestFailed())
        return;
    f.memo.UndoList().Undo();
    QCOMPARE(LinesOf(f.memo), lines);
    CompareWithFreshScan(f.memo, QStringLiteral("c"), QStringLiteral("undo"));
    if (QTest::currentTestFailed())
        return;
    f.memo.UndoList().Redo();
    CompareWithFreshScan(f.memo, QStringLiteral("c"), QStringLiteral("redo"));
}

void tst_QxMemoFold::randomEditsMatchFreshScan_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<quint32>("seed");
    for (const char *model : {"c", "pascal", "tags", "html"})
        for (quint32 seed = 1; seed <= 6; ++seed)
            // Named without addRow's format: GCC at -O3 takes model for null there.
            QTest::newRow(QByteArray(model).append('-').append(QByteArray::number(seed)).constData())
                << QString::fromLatin1(model) << seed;
}

// Random insertions and deletions of the characters that open and close
// regions, comments, strings and tags; after each one the fold data and the
// line states are those of a fresh scan.
void tst_QxMemoFold::randomEditsMatchFreshScan()
{
    QFETCH(QString, model);
    QFETCH(quint32, seed);
    const QStringList start = model == QLatin1String("c")
        ? QStringList{"void f(int a,", "       int b)", "{", "  if (a) {", "    g(\"}\");", "  }",
                      "  /* { */ b++;", "}", "int x;", "void h()", "{", "  // }", "}"}
        : model == QLatin1String("pascal")
        ? QStringList{"{$REGION 'a'}", "procedure A;", "begin", "  case x of", "    1: y;", "  end;",
                      "end;", "{$ENDREGION}", "function B: Integer;", "begin", "  s := 'end';",
                      "end;"}
        : model == QLatin1String("tags")
        ? QStringList{"<div>", "<ul class=\"x\">", "<li>one", "<li>two", "</ul>", "<p>", "text",
                      "</p>", "<br/>", "</div>"}
        : QStringList{"<div>", "<!-- <p> -->", "<script>", "var a = \"</div>\"; // <ul>", "/* <li>",
                      "*/ </script>", "<ul>", "<li>one", "</ul>", "</div>"};
    const QStringList pieces = model == QLatin1String("c")
        ? QStringList{"{", "}", "{", "}", "(", ")", "\"", "'", "/*", "*/", "//", "\r\n", "\r\n",
                      "x", " ", "void k()", "namespace", "\\"}
        : model == QLatin1String("pascal")
        ? QStringList{"begin", "end;", "procedure P;", "case", "try", "{", "}", "(*", "*)", "//",
                      "'", "\r\n", "\r\n", "{$REGION 'r'}", "{$ENDREGION}", "x", " "}
        : model == QLatin1String("tags")
        ? QStringList{"<div>", "</div>", "<ul>", "</ul>", "<li>", "<p/>", "</p>", "<", ">", "\"",
                      "\r\n", "\r\n", "x", " "}
        : QStringList{"<div>", "</div>", "<ul>", "</ul>", "<script>", "</script>", "<!--", "-->", "//",
                      "/*", "*/", "\"", "\r\n", "\r\n", "x", " "};
    TFixture f(ModelNamed(model), start);
    QRandomGenerator rng(seed);
    for (int step = 0; step < 150; ++step) {
        const qint64 total = f.memo.EditView().PosToOffset({f.memo.Lines()->Count() - 1, 0})
            + f.memo.Lines()->Get(f.memo.Lines()->Count() - 1).size();
        const qint64 at = qint64(rng.bounded(quint32(total + 1)));
        // Only deletions shrink the text; they take up to a few characters.
        const bool remove = rng.bounded(3) == 0;
        const qint64 length = remove ? std::min<qint64>(total - at, rng.bounded(8) + 1) : 0;
        const QString text = remove ? QString() : pieces.at(int(rng.bounded(quint32(pieces.size()))));
        f.memo.EditView().SetCaretPos(f.memo.EditView().OffsetToPos(at));
        f.memo.EditView().SetSelStart(at);
        f.memo.EditView().SetSelLength(length);
        TQxEditOps::SetSelText(f.memo, text);
        CompareWithFreshScan(f.memo, model,
                             QStringLiteral("step %1 (%2 at %3 +%4)")
                                 .arg(step)
                                 .arg(remove ? QStringLiteral("delete") : text)
                                 .arg(at)
                                 .arg(length));
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_GUILESS_MAIN(tst_QxMemoFold)
#include "tst_QxMemoFold.moc"
