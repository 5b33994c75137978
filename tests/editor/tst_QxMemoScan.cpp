// The control core's line-state scanner: states and tokens from the core,
// the cache following store edits (in place, inserted, removed, replaced)
// and the styles and switches.

#include "syntax/QxLineTokens.h"
#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxScanner.h"

#include <QTest>

using namespace qx;

namespace {

// Builds a tiny C-like style set by hand, so expected states and roles can be worked out from
// these few marks: one block comment pair, one line comment, one string delimiter and a single
// keyword, "int".
std::shared_ptr<TQxCustomMemoStyles> CStyles()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("C");
    s->CommentStartA = QStringLiteral("/*");
    s->CommentEndA = QStringLiteral("*/");
    s->LineCommentA = QStringLiteral("//");
    s->StringDelimiter = QLatin1Char('"');
    s->Symbols = QStringLiteral("(){};=");
    auto g = std::make_unique<TKeyWord>();
    g->Words.Add(QStringLiteral("int"));
    g->Color = 0x0000FF;
    s->KeyWords.push_back(std::move(g));
    return s;
}

// 300 lines: a comment over lines 0..2, then plain code, a string at 150.
QStringList Text()
{
    QStringList l{QStringLiteral("/* head"), QStringLiteral("   comment"), QStringLiteral("*/ int a;")};
    while (l.size() < 300)
        l << QStringLiteral("int f%1() { return %1; } // c").arg(l.size());
    l[150] = QStringLiteral("char *s = \"x\";");
    return l;
}

// The state after each line, by a scanner of its own over a copy.
QList<TStyle> FreshStates(const TQxMemoCore &memo)
{
    // Works on a copy with a separate scanner, so it neither reads nor fills the core's cache and
    // doesn't touch the ScannedLines counter that Rescans reads.
    QStringList lines;
    const TQxMemoStrings *s = memo.CurrentLines();
    for (int i = 0; i < s->Count(); ++i)
        lines << s->At(i);
    // The source holds a pointer to the local list, so the list must stay alive until the last
    // scan below.
    TQxStringListSource src(&lines);
    TQxLineScanner sc;
    TQxScanSettings set;
    set.TagMode = memo.Document().Syntax().TagMode;
    set.CaseSensitive = memo.Document().Syntax().CaseSensitive;
    sc.SetSyntax(memo.Document().Syntax().Styles, set);
    sc.SetSource(&src);
    sc.LinesChanged();
    QList<TStyle> out;
    TStyle st;
    for (int i = 0; i < lines.size(); ++i) {
        // st is both input and output: it enters as the state left by line i-1 and leaves as the
        // state after line i. Lines must therefore be scanned in order from 0, starting with a
        // default state.
        sc.ScanLineState(i, 0, st, -1);
        out << st;
    }
    return out;
}

// Every line's start state from the core agrees with a fresh scan.
void VerifyStates(TQxMemoCore &memo)
{
    const QList<TStyle> fresh = FreshStates(memo);
    for (int i = 1; i < fresh.size(); ++i) {
        const TStyle got = memo.States().LineStartState(i);
        QVERIFY2(SameOpenState(got, fresh[i - 1]), qPrintable(QStringLiteral("start of line %1: %2 / %3")
                                                               .arg(i)
                                                               .arg(DumpStyle(got), DumpStyle(fresh[i - 1]))));
    }
}

struct TFixture
{
    // Must be declared before Memo, which takes its address: members are built in this order and
    // destroyed in reverse.
    TQxHeadlessView View;
    TQxMemoCore Memo{&View};
    explicit TFixture(const QStringList &text = Text())
    {
        Memo.SetStyles(CStyles());
        Memo.SetLines(text);
    }
    TQxLineScanner &Scanner() { return Memo.States().LineScanner(); }
    int Last() const { return Memo.Lines()->Count() - 1; }
    // Lines scanned by the next call of f.
    template <typename F>
    std::int64_t Rescans(F &&f)
    {
        // The counter runs on between calls, so it is zeroed first. The result covers whatever f
        // makes the core's scanner do, and 0 means f was answered wholly from the cache.
        Scanner().ScannedLines = 0;
        f();
        return Scanner().ScannedLines;
    }
};

} // namespace

class tst_QxMemoScan : public QObject
{
    Q_OBJECT

private slots:
    void stateAndTokensOfTheLastLine();
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row added here.
    void inPlaceEditRescansTheLineOnly_data();
    void inPlaceEditRescansTheLineOnly();
    void editThatOpensACommentReachesBelow();
    void insertedAndRemovedLinesMoveTheCache();
    void replacedTextStartsOver();
    void stylesAndSwitchesAreFollowed();
    void wholeLineScansDriveTheBracketHook();
};

void tst_QxMemoScan::stateAndTokensOfTheLastLine()
{
    TFixture f;
    const std::int64_t cold = f.Rescans([&] { f.Memo.States().LineStartState(f.Last()); });
    QCOMPARE(cold, std::int64_t(f.Last()));
    // Cached now: asking again scans nothing.
    QCOMPARE(f.Rescans([&] { f.Memo.States().LineStartState(f.Last()); }), std::int64_t(0));

    QVERIFY(f.Memo.States().LineStartState(1).InComment);
    QVERIFY(f.Memo.States().LineStartState(2).InComment);
    QVERIFY(!f.Memo.States().LineStartState(3).InComment);
    QVERIFY(TStyle() == f.Memo.States().LineStartState(0));

    std::vector<TQxToken> tokens;
    QString display;
    f.Memo.States().LineTokens(2, tokens, &display);
    QCOMPARE(display, QStringLiteral("*/ int a;"));
    QVERIFY(!tokens.empty());
    QCOMPARE(tokens.front().Role, TQxTokenRole::Comment);
    QCOMPARE(display.mid(tokens.front().Start, tokens.front().Length), QStringLiteral("*/"));
    bool keyword = false;
    // Text and role are checked together, since "int" must be coloured as a keyword again after
    // the comment closes earlier on the same line.
    for (const TQxToken &t : tokens)
        keyword |= t.Role == TQxTokenRole::Keyword && display.mid(t.Start, t.Length) == QLatin1String("int");
    QVERIFY(keyword);

    TStyle end;
    f.Memo.States().LineTokens(f.Last(), tokens, nullptr, &end);
    QCOMPARE(tokens.back().Role, TQxTokenRole::Comment);  // "// c"
    // Outside the text: no tokens, the reset state.
    f.Memo.States().LineTokens(f.Last() + 1, tokens, &display, &end);
    // Both outputs still held content from the calls above, so this also shows that the call
    // empties them.
    QVERIFY(tokens.empty());
    QVERIFY(display.isEmpty());
}

void tst_QxMemoScan::inPlaceEditRescansTheLineOnly_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("typing in code") << 0 << QStringLiteral("/* heads");
    QTest::newRow("middle") << 100 << QStringLiteral("int f100() { return 100; } // cx");
    QTest::newRow("inside the comment") << 1 << QStringLiteral("   comments");
    QTest::newRow("last line") << 299 << QStringLiteral("int x");
}

// Typing one character puts the line anew: the line is scanned again and
// the entries behind it come back without a scan.
void tst_QxMemoScan::inPlaceEditRescansTheLineOnly()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    TFixture f;
    f.Memo.States().LineStartState(f.Last());
    f.Memo.Lines()->Put(line, text);
    // The edit itself drops the line's entry, before any state is asked for.
    QVERIFY(!f.Scanner().Cache().IsValid(line));
    const std::int64_t n = f.Rescans([&] { f.Memo.States().LineStartState(f.Last()); });
    QVERIFY2(n <= 2, qPrintable(QString::number(n)));
    QCOMPARE(f.Rescans([&] { f.Memo.States().LineStartState(f.Last()); }), std::int64_t(0));
    VerifyStates(f.Memo);
}

void tst_QxMemoScan::editThatOpensACommentReachesBelow()
{
    TFixture f;
    f.Memo.States().LineStartState(f.Last());
    f.Memo.Lines()->Put(10, QStringLiteral("/* int f10() {"));
    const std::int64_t n = f.Rescans([&] { f.Memo.States().LineStartState(f.Last()); });
    QCOMPARE(n, std::int64_t(f.Last() - 10));
    QVERIFY(f.Memo.States().LineStartState(f.Last()).InComment);
    VerifyStates(f.Memo);
    // Closing it again brings the old states back.
    f.Memo.Lines()->Put(10, QStringLiteral("/* int f10() { */"));
    QVERIFY(!f.Memo.States().LineStartState(f.Last()).InComment);
    VerifyStates(f.Memo);
}

void tst_QxMemoScan::insertedAndRemovedLinesMoveTheCache()
{
    TFixture f;
    f.Memo.States().LineStartState(f.Last());
    TQxMemoStrings *s = f.Memo.Lines();
    s->InsertRaw(1, QStringLiteral("*/ int b; /*"));  // the comment now ends and opens again
    QCOMPARE(f.Scanner().Cache().Count(), s->Count());
    VerifyStates(f.Memo);
    s->InsertRawLines(200, {QStringLiteral("\"open"), QStringLiteral("still\""), QStringLiteral("/*")});
    VerifyStates(f.Memo);
    QVERIFY(f.Memo.States().LineStartState(f.Last()).InComment);
    s->DeleteRawLines(202, 1);  // the "/*" line
    VerifyStates(f.Memo);
    QVERIFY(!f.Memo.States().LineStartState(f.Last()).InComment);
    s->DeleteRaw(0);
    QCOMPARE(f.Scanner().Cache().Count(), s->Count());
    VerifyStates(f.Memo);
    // Lines removed far below an unchanged top leave the top's entries valid.
    f.Memo.States().LineStartState(f.Last());
    s->DeleteRawLines(250, 10);
    QCOMPARE(f.Rescans([&] { f.Memo.States().LineStartState(200); }), std::int64_t(0));
    VerifyStates(f.Memo);
}

void tst_QxMemoScan::replacedTextStartsOver()
{
    TFixture f;
    f.Memo.States().LineStartState(f.Last());
    f.Memo.SetLines({QStringLiteral("/*"), QStringLiteral("x")});
    QCOMPARE(f.Scanner().Cache().Count(), 2);
    QVERIFY(f.Memo.States().LineStartState(1).InComment);
    f.Memo.Lines()->Clear();
    QVERIFY(!f.Memo.States().LineStartState(1).InComment);
    f.Memo.Lines()->AddRaw(QStringLiteral("/* a"));  // appended without a report
    f.Memo.Lines()->AddRaw(QStringLiteral("b"));
    VerifyStates(f.Memo);
    QVERIFY(f.Memo.States().LineStartState(f.Last()).InComment);
}

void tst_QxMemoScan::stylesAndSwitchesAreFollowed()
{
    TFixture f({QStringLiteral("INT a;"), QStringLiteral("<p> int </p>")});
    std::vector<TQxToken> tokens;
    QString display;
    auto roleOf = [&](int line, const QString &word) {
        f.Memo.States().LineTokens(line, tokens, &display);
        // Tokens may carry blanks around the word, so the text is trimmed. With no match the
        // lambda gives Mark, a role none of the checks expects, so a missing token fails the
        // comparison.
        for (const TQxToken &t : tokens)
            if (display.mid(t.Start, t.Length).trimmed() == word)
                return t.Role;
        return TQxTokenRole::Mark;
    };
    // The group lists only "int", so "INT" matches because case is ignored until the switch below
    // is set.
    QCOMPARE(roleOf(0, QStringLiteral("INT")), TQxTokenRole::Keyword);
    f.Memo.SetCaseSensitive(true);
    QCOMPARE(roleOf(0, QStringLiteral("INT")), TQxTokenRole::Plain);
    // Styles changed in place and set again are indexed anew.
    f.Memo.Document().Syntax().Styles->KeyWords[0]->Words.Add(QStringLiteral("INT"));
    f.Memo.SetStyles(f.Memo.Document().Syntax().Styles);
    // Case still matters here; the word is found because "INT" itself is now in the group.
    QCOMPARE(roleOf(0, QStringLiteral("INT")), TQxTokenRole::Keyword);
    // In tag mode text between tags is not code.
    QCOMPARE(roleOf(1, QStringLiteral("int")), TQxTokenRole::Keyword);
    f.Memo.SetTagMode(true);
    QCOMPARE(roleOf(1, QStringLiteral("int")), TQxTokenRole::Plain);
    // Without styles: no colouring, the reset state everywhere.
    f.Memo.SetStyles(nullptr);
    f.Memo.States().LineTokens(0, tokens, &display);
    QCOMPARE(int(tokens.size()), 1);
    QVERIFY(TStyle() == f.Memo.States().LineStartState(1));
}

// The scanner's whole-line scans reach the control's bracket collector.
void tst_QxMemoScan::wholeLineScansDriveTheBracketHook()
{
    TFixture f({QStringLiteral("f(a) { \"{\" /* ( */ }"), QStringLiteral("x[1];")});
    f.Memo.States().LineStartState(2);
    // The "(" in the comment and the "{" in the string must not be collected; otherwise these
    // would read "()(" and "{{}".
    QCOMPARE(f.Memo.Document().Records().LineBrackets(0).Only('(', ')'), QByteArray("()"));
    QCOMPARE(f.Memo.Document().Records().LineBrackets(0).Only('{', '}'), QByteArray("{}"));
    QCOMPARE(f.Memo.Document().Records().LineBrackets(1).Only('[', ']'), QByteArray("[]"));
}

// Runs the tests without a GUI application object, which the headless view allows. The moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_QxMemoScan)
#include "tst_QxMemoScan.moc"
