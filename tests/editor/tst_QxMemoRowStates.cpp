// The start states of rows that continue a wrapped line: the painter's
// states (TQxLineStates) against the document's states of the same rows,
// kept in the view's table and dropped with the rows they belong to.

#include "editor/core/QxEditOps.h"
#include "editor/core/QxEditView.h"
#include "editor/core/QxLineStates.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "syntax/QxLineTokens.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"
#include "text/QxMemoStrings.h"

#include "tests/common/TestPaths.h"

#include <QTest>

using namespace qx;

namespace {

// A headless control wrapping its text at `width` columns in `syntax`;
// without word wrap only its long lines are held as rows.
struct TFixture
{
    TQxHeadlessView View;
    TQxMemoCore Memo{&View};

    TFixture(const QString &syntax, const QStringList &lines, int width, bool wordWrap = true)
        : View(8, 16, width + 2, 25)
    {
        TQxSyntax reader;
        reader.LoadSyntax(Memo, qx::test::SourceDir() + QStringLiteral("/data/Syntax/%1.syx").arg(syntax), syntax);
        Memo.SetTagMode(syntax == QLatin1String("HTML") || syntax == QLatin1String("PHP"));
        Memo.SetLines(lines);
        if (wordWrap)
            Memo.EditView().WrapRows().SetWordWrap(true);
        Memo.EditView().WrapRows().FinishWrap();
    }
    const TQxRowMap &Rows() const { return Memo.EditView().Rows(); }
    TQxLineStates &States() { return Memo.States(); }
    TQxLineScanner &Scanner() { return Memo.States().LineScanner(); }
    QStringList RowTexts() const
    {
        QStringList out;
        for (int i = 0; i < Rows().Count(); ++i)
            out << QString(Rows().Text(i).constData(), Rows().Text(i).size());
        return out;
    }
};

// Only what a state says is open and how it colours: the cache flag aside.
TStyle Plain(TStyle s)
{
    s.Valid = false;
    return s;
}

QString Show(const TStyle &s)
{
    return QStringLiteral("c%1 lc%2 tag%3 scr%4 str%5/%6 blk%7 grp%8 tg%9 pair%10 url%11")
        .arg(s.InComment)
        .arg(s.InLineComment)
        .arg(s.InTag)
        .arg(s.InScript)
        .arg(s.StringKind)
        .arg(s.StringOnLineOpen)
        .arg(s.BlockState.Block)
        .arg(s.GroupIndex)
        .arg(s.TagGroup)
        .arg(s.CommentPair)
        .arg(s.IsUrl);
}

// Tokens as comparable text.
QStringList TokenList(const std::vector<TQxToken> &tokens)
{
    QStringList out;
    for (const TQxToken &t : tokens)
        out << QStringLiteral("%1+%2:%3/%4").arg(t.Start).arg(t.Length).arg(t.Color, 0, 16).arg(t.Style);
    return out;
}

// A long line of code whose strings and comments run across many soft
// breaks.
QString LongCode(int repeats)
{
    QString s;
    for (int i = 0; i < repeats; ++i)
        s += QStringLiteral("int v%1 = f(\"a string of words %1\"); /* a comment of words %1 */ ").arg(i);
    return s;
}

} // namespace

// The state a row starts in by the rule: its line's start state, carried
// over the line's rows before it as pieces of a line that goes on.
TStyle ReferenceRowState(TFixture &f, int row)
{
    const TQxRowMap &rows = f.Rows();
    const int line = rows.LineOf(row);
    TStyle state = f.Memo.States().LineStartState(line);
    TQxLineScanner reference;
    reference.SetSyntax(f.Memo.Document().Syntax().Styles, f.Scanner().Index().Settings());
    for (int r = rows.FirstRowOf(line); r < row; ++r)
        reference.ScanPiece(rows.Text(r), state, false);
    return state;
}

class tst_QxMemoRowStates : public QObject
{
    Q_OBJECT

private slots:
    void continuationRowsStartInTheDocumentsState_data();
    void continuationRowsStartInTheDocumentsState();
    void deepRowCostsTheRowsFromTheLastKnown();
    void editNearTheStartRecolorsADeepRowAsAFreshControl();
    void inPlaceEditKeepsTheStatesBehindThatStartAlike_data();
    void inPlaceEditKeepsTheStatesBehindThatStartAlike();
    void rowsLaidOutAgainDropTheTable();
};

void tst_QxMemoRowStates::continuationRowsStartInTheDocumentsState_data()
{
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QStringList>("lines");
    const QStringList html{
        QStringLiteral("<p class=\"a long attribute value that runs across the soft breaks of its line\">text"),
        QStringLiteral("<!-- a comment long enough to wrap over several rows of the view --> <b>bold words</b>"),
        QStringLiteral("<script> var s = \"a string in a script that wraps over rows\"; /* a block comment in "
                       "the script over rows */ var t = 'x'; // a line comment in the script that wraps "
                       "</script> after"),
        QStringLiteral("<a href=\"http://example.com/a/long/path/that/wraps\" title='single quoted value "
                       "over rows'>link text that wraps too</a> <style> td { color: red; } /* css comment "
                       "over rows */ </style>"),
        QStringLiteral("<table><tr><td class=\"c1\">Cell <b>1</b></td><td><a href=\"/p/1.html\">link</a> &amp; "
                       "text</td></tr><tr><td class=\"c2\">Cell <b>2</b></td></tr></table>")};
    const QStringList code{
        QStringLiteral("int main() { /* a block comment that is long enough to wrap over rows */ return 0; }"),
        QStringLiteral("char *s = \"a string literal that runs across the soft breaks of its line\"; int x;"),
        QStringLiteral("x = \"an unterminated string that wraps over rows and ends with its line"),
        QStringLiteral("int after; // a line comment that wraps over several rows of the view and ends"),
        QStringLiteral("int next = 'c'; /* opened here and closed on the next line"),
        QStringLiteral("   still the comment over rows of words words words words */ int done;"),
        LongCode(6)};
    QTest::newRow("HTML") << QStringLiteral("HTML") << html;
    QTest::newRow("PHP") << QStringLiteral("PHP")
                         << (QStringList(html)
                             << QStringLiteral("<?php $a = \"a php string over rows of the view\"; # a hash "
                                               "comment that wraps over rows ?> <i>after php</i>"));
    QTest::newRow("CPP") << QStringLiteral("CPP") << code;
    QTest::newRow("JavaScript") << QStringLiteral("JavaScript") << code;
    QTest::newRow("Python") << QStringLiteral("Python")
                            << QStringList{QStringLiteral("s = '''a triple quoted string that wraps over rows "
                                                          "of the view and goes on'''  # and a comment over rows"),
                                           QStringLiteral("t = \"a plain string over the rows of its line\" + u"),
                                           QStringLiteral("def f(): return \"x\" # a comment that wraps over rows")};
}

// Every row that continues a line starts in the state its line's rows before
// it leave, scanned from the line's start as pieces of a line that goes on:
// asked top down as a paint walks, and bottom up from a fresh table, at a
// few widths.
void tst_QxMemoRowStates::continuationRowsStartInTheDocumentsState()
{
    QFETCH(QString, syntax);
    QFETCH(QStringList, lines);
    for (const int width : {17, 23, 34}) {
        TFixture f(syntax, lines, width);
        QVERIFY(f.Scanner().Index().Active());
        QVERIFY(f.Rows().Count() > lines.size());
        int continued = 0;
        const auto check = [&](int row, const TStyle &got, const char *how) {
            const TStyle want = ReferenceRowState(f, row);
            QVERIFY2(Plain(got) == Plain(want),
                     qPrintable(QStringLiteral("%1 width %2 row %3 (%4): %5 / %6")
                                    .arg(QLatin1String(how))
                                    .arg(width)
                                    .arg(row)
                                    .arg(f.Rows().Text(row), Show(got), Show(want))));
        };
        for (int row = 0; row < f.Rows().Count(); ++row) {
            if (!f.Rows().Continues(row))
                continue;
            ++continued;
            TStyle painted;
            QVERIFY(f.States().PaintStartState(row, painted));
            check(row, painted, "paint");
            check(row, f.States().RowStartState(row), "asked");
        }
        QVERIFY(continued >= 3);
        f.States().RowsLaidOut();
        for (int row = f.Rows().Count() - 1; row > 0; --row)
            if (f.Rows().Continues(row))
                check(row, f.States().RowStartState(row), "bottom up");
        // The painter's tokens of each row come from those states.
        for (int row = 0; row < f.Rows().Count(); ++row) {
            if (!f.Rows().Continues(row))
                continue;
            std::vector<TQxToken> tokens, want;
            QString display;
            f.States().LineTokens(row, tokens, &display);
            TStyle start;
            start = ReferenceRowState(f, row);
            TQxTokenOptions options;
            options.ShowTabs = f.Memo.Look().Style().ShowTabs;
            options.ShowLineBreak = f.Memo.Look().Style().ShowLineBreak;
            TQxColourSettings colours;
            colours.FontColor = f.Memo.Look().Style().FontColor;
            colours.FontStyle = f.Memo.Look().Style().FontStyle;
            colours.BkColor = f.Memo.Look().Style().BkColor;
            colours.UrlStyle = f.Memo.Look().Style().UrlStyle;
            TQxLineTokenizer(f.Scanner().Index(), colours).TokeniseLine(display, start, options, want);
            QCOMPARE(TokenList(tokens), TokenList(want));
        }
    }
}

// A row deep inside a long line is walked to once; the rows after it cost
// only themselves, and a row asked again costs nothing.
void tst_QxMemoRowStates::deepRowCostsTheRowsFromTheLastKnown()
{
    TFixture f(QStringLiteral("CPP"), {QStringLiteral("int head;"), LongCode(600)}, 30);
    const int rows = f.Rows().Count();
    QVERIFY(rows > 1000);
    const int deep = rows - 40;
    QVERIFY(f.Rows().Continues(deep));
    TStyle s;
    f.Scanner().ScannedPieces = 0;
    QVERIFY(f.States().PaintStartState(deep, s));
    QCOMPARE(f.Scanner().ScannedPieces, std::int64_t(deep - 1));
    f.Scanner().ScannedPieces = 0;
    QVERIFY(f.States().PaintStartState(deep + 10, s));
    QCOMPARE(f.Scanner().ScannedPieces, std::int64_t(10));
    f.Scanner().ScannedPieces = 0;
    QVERIFY(f.States().PaintStartState(deep, s));
    QCOMPARE(f.Scanner().ScannedPieces, std::int64_t(0));
    // An edit on a row drops the states of its rows.
    const int kept = f.States().KeptRowStates();
    f.Memo.EditView().SetCaretPos({deep + 5, 0});
    TQxEditOps::SetSelText(f.Memo, QStringLiteral("x"));
    QVERIFY(f.States().KeptRowStates() < kept);
}

// An edit near the start of a long line that opens a string flips the
// colours of everything behind it: a row near the line's end, asked after
// it, is tokenised as a fresh control with the same text tokenises it.
void tst_QxMemoRowStates::editNearTheStartRecolorsADeepRowAsAFreshControl()
{
    const QStringList text{QStringLiteral("int head;"), LongCode(600), QStringLiteral("int tail;")};
    TFixture f(QStringLiteral("CPP"), text, 30);
    const int rows = f.Rows().Count();
    QVERIFY(rows > 1000);
    // The states down to the end are known before the edit.
    TStyle s;
    for (int row = rows - 60; row < rows; ++row)
        f.States().PaintStartState(row, s);
    f.Memo.EditView().SetCaretPos({1, 4});
    TQxEditOps::SetSelText(f.Memo, QStringLiteral("\"/*"));
    f.Memo.EditView().WrapRows().FinishWrap();
    QStringList edited = text;
    edited[1].insert(4, QStringLiteral("\"/*"));
    TFixture fresh(QStringLiteral("CPP"), edited, 30);
    QCOMPARE(f.RowTexts(), fresh.RowTexts());
    int compared = 0;
    for (int row = f.Rows().Count() - 60; row < f.Rows().Count(); ++row) {
        std::vector<TQxToken> got, want;
        f.States().LineTokens(row, got);
        fresh.States().LineTokens(row, want);
        QVERIFY2(TokenList(got) == TokenList(want), qPrintable(QStringLiteral("row %1").arg(row)));
        QVERIFY2(Plain(f.States().RowStartState(row)) == Plain(fresh.States().RowStartState(row)),
                 qPrintable(QStringLiteral("row %1").arg(row)));
        compared += f.Rows().Continues(row) ? 1 : 0;
    }
    QVERIFY(compared > 50);
}

void tst_QxMemoRowStates::inPlaceEditKeepsTheStatesBehindThatStartAlike_data()
{
    // What replaces the name's letter, then (when not empty) what replaces
    // the same letter of a row `secondRow` rows from it.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("secondRow");
    QTest::addColumn<bool>("alike");
    QTest::newRow("a letter for a letter") << QStringLiteral("g") << QString() << 0 << true;
    QTest::newRow("a quote for a letter") << QStringLiteral("\"") << QString() << 0 << false;
    QTest::newRow("a letter, then a quote there") << QStringLiteral("g") << QStringLiteral("\"") << 0 << false;
    QTest::newRow("a letter, then a quote above") << QStringLiteral("g") << QStringLiteral("\"") << -3 << false;
    QTest::newRow("a letter, then a quote below") << QStringLiteral("g") << QStringLiteral("\"") << 3 << false;
}

// A character replaced in a row halfway down a line the long-line wrap
// shows as rows: the states behind are scanned again from the edited row,
// never from the line's start, and they are those of a fresh control with
// the same text.
void tst_QxMemoRowStates::inPlaceEditKeepsTheStatesBehindThatStartAlike()
{
    QFETCH(QString, typed);
    QFETCH(QString, second);
    QFETCH(int, secondRow);
    QFETCH(bool, alike);
    const QStringList text{QStringLiteral("int head;"), LongCode(2000)};
    TFixture f(QStringLiteral("CPP"), text, 80, false);
    QVERIFY(f.Memo.EditView().WrapState().LongLineWrap);
    const int rows = f.Rows().Count();
    QVERIFY(rows > 200);
    const int deep = rows - 10;
    TStyle s;
    QVERIFY(f.States().PaintStartState(deep, s));
    // The name of a function called in code.
    const QString call = QStringLiteral("= f(");
    const auto replace = [&](int near, const QString &by) {
        while (!f.Rows().Text(near).contains(call))
            ++near;
        const int col = int(f.Rows().Text(near).indexOf(call)) + 2;
        f.Memo.EditView().SetSelStart(f.Memo.EditView().PosToOffset({near, col}));
        f.Memo.EditView().SetSelLength(1);
        TQxEditOps::SetSelText(f.Memo, by);
        f.Memo.EditView().WrapRows().FinishWrap();
        return near;
    };
    int edited = replace(rows / 2, typed);
    if (!second.isEmpty())
        edited = std::min(edited, replace(edited + secondRow, second));
    QCOMPARE(f.Rows().Count(), rows);

    // The rows behind the edit are scanned from a state kept a few rows
    // before it (a relayout can reach back that far), never from the start
    // of the line.
    f.Scanner().ScannedPieces = 0;
    QVERIFY(f.States().PaintStartState(deep, s));
    QVERIFY2(f.Scanner().ScannedPieces <= deep - edited + 16,
             qPrintable(QStringLiteral("%1 pieces for %2 rows behind the edit (states alike: %3)")
                            .arg(f.Scanner().ScannedPieces)
                            .arg(deep - edited)
                            .arg(alike)));

    QStringList changed = text;
    changed[1] = f.Memo.EditView().Rows().LineText(1);
    QVERIFY(changed[1] != text[1]);
    TFixture fresh(QStringLiteral("CPP"), changed, 80, false);
    QCOMPARE(f.RowTexts(), fresh.RowTexts());
    for (int row = edited; row < rows; ++row)
        QVERIFY2(Plain(f.States().RowStartState(row)) == Plain(fresh.States().RowStartState(row)),
                 qPrintable(QStringLiteral("row %1").arg(row)));
}

// A new width lays the rows out anew: no state of the old rows is used.
void tst_QxMemoRowStates::rowsLaidOutAgainDropTheTable()
{
    const QStringList text{LongCode(40)};
    TFixture f(QStringLiteral("CPP"), text, 30);
    TStyle s;
    for (int row = 0; row < f.Rows().Count(); ++row)
        f.States().PaintStartState(row, s);
    QVERIFY(f.States().KeptRowStates() > 0);
    f.View.SetTextSize(45, 25);
    f.Memo.EditView().WrapRows().ReflowAfterResize();
    f.Memo.EditView().WrapRows().FinishWrap();
    TFixture fresh(QStringLiteral("CPP"), text, 43);
    QCOMPARE(f.RowTexts(), fresh.RowTexts());
    for (int row = 0; row < f.Rows().Count(); ++row)
        QVERIFY2(Plain(f.States().RowStartState(row)) == Plain(fresh.States().RowStartState(row)),
                 qPrintable(QStringLiteral("row %1").arg(row)));
}

QTEST_GUILESS_MAIN(tst_QxMemoRowStates)
#include "tst_QxMemoRowStates.moc"
