// The line-state cache: which lines get scanned, what an edit invalidates,
// and when stale entries become valid again.

#include "syntax/QxLineState.h"
#include "syntax/QxScanner.h"

#include <QTest>

#include <random>

using namespace qx;

namespace {

std::shared_ptr<TQxCustomMemoStyles> CStyles()
{
    auto s = std::make_shared<TQxCustomMemoStyles>();
    s->SyntaxName = QStringLiteral("C");
    s->CommentStartA = QStringLiteral("/*");
    s->CommentEndA = QStringLiteral("*/");
    s->LineCommentA = QStringLiteral("//");
    s->StringDelimiter = QLatin1Char('"');
    return s;
}

// Lines that open nothing, so every state is the reset state.
QStringList PlainLines(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("int x%1 = %1; // line").arg(i);
    return l;
}

TStyle Marked(int n)
{
    TStyle s;
    s.GroupIndex = n;
    return s;
}

} // namespace

class tst_QxLineState : public QObject
{
    Q_OBJECT

private slots:
    void cacheTable_data();
    void cacheTable();
    void copyIsDeep();
    void equalStatesAreHeldOnce();
    void heldFoldListsComeBackWhole();
    void stacksGrownLineByLineComeBackWhole();
    void statesAlikeButUnderTheTopAreKeptApart();
    void statesNoLineHoldsAreDropped();
    void nodeFieldsOfAnySizeComeBackWhole_data();
    void nodeFieldsOfAnySizeComeBackWhole();
    void getLineStyleScansOnlyMissingLines();
    void lineMinusOne();
    void typingInsideCommentRescansOneLine();
    void typingCommentOpenerReachesFollowingLines();
    void insertAndRemoveMoveEntries();
    void randomEditsMatchPerLineModel();
};

// Each row: a sequence of operations on a cache of 6 lines, all stored first,
// then the expected validity string ("1" valid, "0" invalid) per entry.
void tst_QxLineState::cacheTable_data()
{
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("valid");
    QTest::newRow("all stored") << "" << "111111";
    QTest::newRow("invalidate all") << "A" << "000000";
    QTest::newRow("invalidate from 3") << "F3" << "111000";
    QTest::newRow("invalidate from -2 means 0") << "F-2" << "000000";
    QTest::newRow("edit 2 then same value") << "E2,S2=2" << "111111";
    QTest::newRow("edit 2 then other value") << "E2,S2=9" << "111000";
    QTest::newRow("edit 1..2, store 1 same") << "E1-2,S1=1" << "110000";
    QTest::newRow("edit 1..2, store both same") << "E1-2,S1=1,S2=2" << "111111";
    QTest::newRow("edit then plain invalidate") << "E2,F4,S2=2" << "111100";
    QTest::newRow("different value first, same later") << "E2,S2=9,S2=2" << "111000";
    // A line inserted at 2: the moved lines hold again once the inserted
    // line ends in the state they started from (that of line 1).
    QTest::newRow("insert, same end") << "I2,S1=1,S2=1" << "1111111";
    QTest::newRow("insert, other end") << "I2,S1=1,S2=9" << "1110000";
    QTest::newRow("insert at 0, reset end") << "I0,S0=-1" << "1111111";
    QTest::newRow("insert at 0, other end") << "I0,S0=7" << "1000000";
    // Lines 1..2 removed: line 0 now stands in front of old line 3, which
    // started from the state after old line 2.
    QTest::newRow("remove, same end") << "R1-2,S0=2" << "1111";
    QTest::newRow("remove, other end") << "R1-2,S0=0" << "1000";
    QTest::newRow("remove at 0, same end") << "R0-1,S0=2" << "1111";
}

void tst_QxLineState::cacheTable()
{
    QFETCH(QString, ops);
    QFETCH(QString, valid);
    TQxLineStateCache c;
    for (int i = 0; i < 6; ++i)
        c.StoreStyle(i, Marked(i), 6);
    for (const QString &op : ops.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString arg = op.mid(1);
        switch (op.at(0).toLatin1()) {
        case 'A': c.InvalidateAllStyles(); break;
        case 'F': c.InvalidateStylesFrom(arg.toInt()); break;
        case 'E': {
            const QStringList r = arg.split(QLatin1Char('-'));
            c.LinesEdited(r.first().toInt(), r.last().toInt());
            break;
        }
        case 'I': c.LinesInserted(arg.toInt(), 1); break;
        case 'R': {
            const QStringList r = arg.split(QLatin1Char('-'));
            c.LinesRemoved(r.first().toInt(), r.last().toInt() - r.first().toInt() + 1);
            break;
        }
        case 'S': {
            const QStringList kv = arg.split(QLatin1Char('='));
            c.StoreStyle(kv[0].toInt(), Marked(kv[1].toInt()), c.Count());
            break;
        }
        }
    }
    QString got;
    for (int i = 0; i < c.Count(); ++i)
        got += c.IsValid(i) ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(got, valid);
    // Invalid entries keep their stale data.
    for (int i = 0; i < c.Count(); ++i)
        if (!c.IsValid(i) && !ops.contains(QLatin1Char('S')))
            QCOMPARE(c.Entry(i).GroupIndex, i);
    TStyle out;
    QCOMPARE(c.GetCachedStyle(99, out), false);
}

void tst_QxLineState::copyIsDeep()
{
    TStyle a;
    a.FoldNodes.append(TNodeStyle());
    TStyle b = a;
    b.FoldNodes.append(TNodeStyle());
    b.BlockState.OuterBlocks.append(3);
    QCOMPARE(a.FoldNodes.size(), 1);
    QVERIFY(a.BlockState.OuterBlocks.isEmpty());
    TQxLineStateCache c;
    c.StoreStyle(0, a, 1);
    TStyle got;
    QVERIFY(c.GetCachedStyle(0, got));
    got.FoldNodes.clear();
    QCOMPARE(c.Entry(0).FoldNodes.size(), 1);
}

void tst_QxLineState::equalStatesAreHeldOnce()
{
    TQxLineStateCache c;
    const int n = 10000;
    TStyle comment;
    comment.InComment = true;
    comment.FoldNodes.append(TNodeStyle{1, 2, 3, 4, 5, QStringLiteral("div")});
    for (int i = 0; i < n; ++i)
        c.StoreStyle(i, i % 3 ? TStyle() : comment, n);
    QVERIFY(c.DistinctStates() <= 3);
    for (int i = 0; i < n; i += 997) {
        TStyle got;
        QVERIFY(c.GetCachedStyle(i, got));
        QCOMPARE(got.InComment, i % 3 == 0);
        QCOMPARE(got.FoldNodes.size(), i % 3 ? 0 : 1);
    }
    // A state that differs only in a fold node's tag is a state of its own.
    comment.FoldNodes[0].TagName = QStringLiteral("span");
    c.StoreStyle(5, comment, n);
    QCOMPARE(c.Entry(5).FoldNodes[0].TagName, QStringLiteral("span"));
    QCOMPARE(c.Entry(0).FoldNodes[0].TagName, QStringLiteral("div"));
}

// Fold nodes and regions are kept apart from the rest of a state: every
// entry must come back whole, whatever was stored around it and however
// often, and equal states with lists must still be held once.
void tst_QxLineState::heldFoldListsComeBackWhole()
{
    std::mt19937 rng(2024);
    auto pick = [&](int n) { return int(rng() % std::uint32_t(n)); };
    const QStringList tags{QString(), QStringLiteral("div"), QStringLiteral("li"), QStringLiteral("p")};
    std::vector<TStyle> pool;
    for (int k = 0; k < 40; ++k) {
        TStyle s;
        s.Valid = true;
        s.InComment = pick(2);
        s.StringOpened = pick(4) == 0;
        s.FoldSectionIndex = pick(3) - 1;
        for (int n = pick(4); n > 0; --n)
            s.FoldNodes.append(TNodeStyle{pick(3), pick(50), pick(50) - 1, pick(50) - 1, pick(4), tags.at(pick(4))});
        for (int n = pick(3); n > 0; --n)
            s.Regions.append(TRegionLines{pick(50), pick(50) - 1});
        if (pick(5) == 0)
            s.BlockState.OuterBlocks.append(pick(3));
        pool.push_back(s);
    }
    const int lines = 200;
    TQxLineStateCache c;
    std::vector<std::size_t> model(lines, 0);
    c.Resize(lines);
    for (int i = 0; i < lines; ++i) {
        model[std::size_t(i)] = std::size_t(pick(int(pool.size())));
        c.StoreStyle(i, pool[model[std::size_t(i)]], lines);
    }
    for (int step = 0; step < 2000; ++step) {
        const int line = pick(lines);
        model[std::size_t(line)] = std::size_t(pick(int(pool.size())));
        c.StoreStyle(line, pool[model[std::size_t(line)]], lines);
        const int probe = pick(lines);
        TStyle got;
        QVERIFY(c.GetCachedStyle(probe, got));
        QVERIFY2(got == pool[model[std::size_t(probe)]], qPrintable(QStringLiteral("step %1 line %2").arg(step).arg(probe)));
        QVERIFY(c.Entry(probe) == pool[model[std::size_t(probe)]]);
    }
    QVERIFY(c.DistinctStates() <= int(pool.size()) + 1);
}

// As a fold scan stores them, a line's state is the one in front with a
// node or region pushed, popped or changed at the top: the kept stacks
// share their bottoms, and storing over the lines again (a rescan, another
// order, stacks that part lower down) must give every entry back whole.
void tst_QxLineState::stacksGrownLineByLineComeBackWhole()
{
    std::mt19937 rng(77);
    auto pick = [&](int n) { return int(rng() % std::uint32_t(n)); };
    const QStringList tags{QString(), QStringLiteral("ul"), QStringLiteral("li")};
    const int lines = 3000;
    std::vector<TStyle> model;
    TStyle s;
    s.Valid = true;
    for (int i = 0; i < lines; ++i) {
        switch (pick(6)) {
        case 0:
        case 1:
            s.FoldNodes.append(TNodeStyle{pick(2), i, pick(2) ? i : -1, -1, pick(3), tags.at(pick(3))});
            break;
        case 2:
            if (!s.FoldNodes.isEmpty())
                s.FoldNodes.last().LastLine = i;
            break;
        case 3:
            if (!s.FoldNodes.isEmpty())
                s.FoldNodes.removeLast();
            break;
        case 4:
            if (pick(2) || s.Regions.isEmpty())
                s.Regions.append(TRegionLines{i, -1});
            else
                s.Regions.removeLast();
            break;
        default:
            s.InComment = !s.InComment;
        }
        model.push_back(s);
    }
    TQxLineStateCache c;
    for (int i = 0; i < lines; ++i)
        c.StoreStyle(i, model[std::size_t(i)], lines);
    const int held = c.DistinctStates();
    // Stored again in order, nothing new is kept.
    for (int i = 0; i < lines; ++i)
        c.StoreStyle(i, model[std::size_t(i)], lines);
    QCOMPARE(c.DistinctStates(), held);
    // A stretch rescanned with other stacks underneath: a node deep down
    // changed, so the states there share less with their neighbours.
    for (int i = 1000; i < 1400; ++i) {
        TStyle &m = model[std::size_t(i)];
        if (m.FoldNodes.size() > 1)
            m.FoldNodes[0].Depth += 7;
        if (!m.Regions.isEmpty())
            m.Regions[0].FirstLine -= 1;
        c.StoreStyle(i, m, lines);
    }
    // And single lines in random order, from a state of another line.
    for (int step = 0; step < 500; ++step) {
        const int line = pick(lines);
        model[std::size_t(line)] = model[std::size_t(pick(lines))];
        c.StoreStyle(line, model[std::size_t(line)], lines);
    }
    for (int i = 0; i < lines; ++i) {
        TStyle got;
        QVERIFY(c.GetCachedStyle(i, got));
        QVERIFY2(got == model[std::size_t(i)], qPrintable(QStringLiteral("line %1").arg(i)));
    }
}

// States alike in everything but their fold stacks, which share the top
// and part lower down (an outer region that starts on another line or is
// nested deeper, another tag, one more region under it) are states of
// their own: stored line by line as a scan does, each distinct one is kept
// once, comes back whole, and is found again when stored again.
void tst_QxLineState::statesAlikeButUnderTheTopAreKeptApart()
{
    TStyle a;
    a.Valid = true;
    a.InComment = true;
    a.FoldNodes = {TNodeStyle{0, 3, 4, -1, 1, QString()}, TNodeStyle{1, 20, 21, -1, 1, QString()}};
    std::vector<TStyle> kinds{a, a, a, a, a, a, a, a};
    kinds[1].FoldNodes[0].FirstLine = 2;
    kinds[2].FoldNodes[0].Depth = 2;
    kinds[3].FoldNodes[0].TagName = QStringLiteral("div");
    kinds[4].FoldNodes.prepend(TNodeStyle{0, 0, 1, -1, 1, QString()});
    kinds[5].Regions = {TRegionLines{1, -1}};
    kinds[6].Regions = {TRegionLines{0, -1}, TRegionLines{1, -1}};
    kinds[7].FoldNodes[1].LastLine = 22;
    const std::vector<int> order{0, 1, 0, 2, 3, 0, 4, 4, 5, 6, 5, 7, 1, 2, 6, 3, 0, 7, 4, 1};
    const int lines = int(order.size());
    TQxLineStateCache c;
    for (int i = 0; i < lines; ++i)
        c.StoreStyle(i, kinds[std::size_t(order[std::size_t(i)])], lines);
    // The fresh state and one for each kind.
    QCOMPARE(c.DistinctStates(), int(kinds.size()) + 1);
    for (int i = lines - 1; i >= 0; --i)
        c.StoreStyle(i, kinds[std::size_t(order[std::size_t(i)])], lines);
    QCOMPARE(c.DistinctStates(), int(kinds.size()) + 1);
    for (int i = 0; i < lines; ++i) {
        TStyle got;
        QVERIFY(c.GetCachedStyle(i, got));
        QVERIFY2(got == kinds[std::size_t(order[std::size_t(i)])], qPrintable(QStringLiteral("line %1").arg(i)));
    }
    // Any line may take another kind; its neighbours keep theirs.
    for (int i = 0; i < lines; ++i) {
        const TStyle &other = kinds[std::size_t((order[std::size_t(i)] + 3) % int(kinds.size()))];
        c.StoreStyle(i, other, lines);
        QVERIFY(c.Entry(i) == other);
        if (i + 1 < lines)
            QVERIFY(c.Entry(i + 1) == kinds[std::size_t(order[std::size_t(i + 1)])]);
    }
}

// A long session stores far more states than there are lines (every edit
// shifts line numbers): those no line holds any more must not pile up, and
// every entry, the stale value of an invalid one included, must survive
// their removal.
void tst_QxLineState::statesNoLineHoldsAreDropped()
{
    const int lines = 50;
    TQxLineStateCache c;
    std::vector<TStyle> model(lines);
    auto stateFor = [](int n) {
        TStyle s;
        s.Valid = true;
        s.InComment = n % 2;
        s.FoldNodes.append(TNodeStyle{0, n % 7, n % 5, -1, 1, QString()});
        s.FoldNodes.append(TNodeStyle{1, n, n + 1, n % 3 ? -1 : n + 2, 2, n % 4 ? QString() : QStringLiteral("div")});
        if (n % 3 == 0)
            s.Regions.append(TRegionLines{n, -1});
        return s;
    };
    int most = 0;
    for (int n = 0; n < 300000; ++n) {
        const int line = n % lines;
        model[std::size_t(line)] = stateFor(n);
        c.StoreStyle(line, model[std::size_t(line)], lines);
        if (n == 150000)
            c.InvalidateStylesFrom(lines / 2);  // stale values from here on are kept too
        most = std::max(most, c.DistinctStates());
        if (n >= 150000 && line == lines / 2 - 1)
            n += lines / 2;  // the invalid lines are not stored again
    }
    QVERIFY2(most < 2 * (lines + 1) + 65536 + 2, qPrintable(QString::number(most)));
    for (int i = 0; i < lines; ++i) {
        QCOMPARE(c.IsValid(i), i < lines / 2);
        QVERIFY2(c.Entry(i) == model[std::size_t(i)], qPrintable(QStringLiteral("line %1").arg(i)));
    }
}

// A kept node holds its rule, depth and tag number in one word when they are
// small: values at and past the edges of that word, beside small ones on the
// same stack, come back whole, also after the kept states were compacted
// (many more stored than there are lines).
void tst_QxLineState::nodeFieldsOfAnySizeComeBackWhole_data()
{
    QTest::addColumn<int>("nodeIndex");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("tags");  // distinct tag names stored before
    QTest::newRow("small") << 3 << 2 << 0;
    QTest::newRow("largest small rule") << 1023 << 0 << 0;
    QTest::newRow("rule past the word") << 1024 << 0 << 0;
    QTest::newRow("rule far past") << 5000000 << 1 << 0;
    QTest::newRow("negative rule") << -1 << 1 << 0;
    QTest::newRow("lowest small depth") << 0 << -512 << 0;
    QTest::newRow("depth below the word") << 0 << -513 << 0;
    QTest::newRow("largest small depth") << 0 << 511 << 0;
    QTest::newRow("depth past the word") << 0 << 512 << 0;
    QTest::newRow("depth far past") << 2 << 3000000 << 0;
    QTest::newRow("many tag names") << 0 << 1 << 2100;
}

void tst_QxLineState::nodeFieldsOfAnySizeComeBackWhole()
{
    QFETCH(int, nodeIndex);
    QFETCH(int, depth);
    QFETCH(int, tags);
    const int lines = 40;
    TQxLineStateCache c;
    std::vector<TStyle> model(lines);
    auto stateFor = [&](int n) {
        TStyle s;
        s.Valid = true;
        s.FoldNodes.append(TNodeStyle{1, n % 11, -1, -1, 1, QString()});
        // Tag names numbered beyond what the word holds when asked for.
        const QString tag = tags ? QStringLiteral("t%1").arg(n % tags) : QString();
        s.FoldNodes.append(TNodeStyle{nodeIndex, n, n + 1, n % 3 ? -1 : n + 2, depth + n % 2, tag});
        s.FoldNodes.append(TNodeStyle{0, n + 1, -1, -1, n % 4, QString()});
        return s;
    };
    // Enough states that the kept ones are compacted on the way.
    for (int n = 0; n < 70000 + tags; ++n) {
        const int line = n % lines;
        model[std::size_t(line)] = stateFor(n);
        c.StoreStyle(line, model[std::size_t(line)], lines);
    }
    QVERIFY(c.DistinctStates() < 70000);  // compacted
    for (int i = 0; i < lines; ++i) {
        TStyle got;
        QVERIFY(c.GetCachedStyle(i, got));
        QVERIFY2(got == model[std::size_t(i)], qPrintable(QStringLiteral("line %1").arg(i)));
    }
    // Stored again, each is found as the state it is.
    const int held = c.DistinctStates();
    for (int i = 0; i < lines; ++i)
        c.StoreStyle(i, model[std::size_t(i)], lines);
    QCOMPARE(c.DistinctStates(), held);
}

// Entries 0..9 valid and 10 invalid: the state after line 12 scans 10, 11, 12.
void tst_QxLineState::getLineStyleScansOnlyMissingLines()
{
    QStringList lines = PlainLines(20);
    TQxStringListSource src(&lines);
    TQxLineScanner sc;
    sc.SetSyntax(CStyles(), TQxScanSettings());
    sc.SetSource(&src);
    sc.LinesChanged();
    TStyle s;
    sc.GetLineStyle(9, s);
    QCOMPARE(sc.ScannedLines, 10);
    sc.InvalidateStylesFrom(10);
    sc.ScannedLines = 0;
    sc.GetLineStyle(12, s);
    QCOMPARE(sc.ScannedLines, 3);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(sc.Cache().IsValid(i), i <= 12);
    // Asking again scans nothing.
    sc.ScannedLines = 0;
    sc.GetLineStyle(12, s);
    QCOMPARE(sc.ScannedLines, 0);
    // StatesDirty makes the walk store what it scans even over valid entries.
    sc.StatesDirty = true;
    sc.InvalidateStylesFrom(11);
    sc.GetLineStyle(12, s);
    QCOMPARE(sc.ScannedLines, 2);
}

void tst_QxLineState::lineMinusOne()
{
    QStringList lines{QStringLiteral("/* a"), QStringLiteral("b */")};
    TQxStringListSource src(&lines);
    TQxLineScanner sc;
    sc.SetSyntax(CStyles(), TQxScanSettings());
    sc.SetSource(&src);
    sc.LinesChanged();
    TStyle s;
    s.InComment = true;
    sc.GetLineStyle(-1, s);
    QVERIFY(SameOpenState(s, TStyle()));
    sc.GetLineStyle(0, s);
    QVERIFY(s.InComment);
    QVERIFY(sc.Cache().IsValid(0));
}

// Simulates the control: an edit of line 0, the repaint decision, then a paint
// of the first 50 lines that takes valid entries and scans and stores the rest.
static int EditAndPaint(TQxLineScanner &sc, QStringList &lines, const QString &newLine0, bool &reaches)
{
    lines[0] = newLine0;
    sc.Cache().LinesEdited(0, 0);
    sc.ScannedLines = 0;
    TStyle paintStart;
    reaches = sc.EditReachesFollowingLines(0, paintStart);
    TStyle st;
    sc.GetLineStyle(-1, st);
    for (int n = 0; n < 50; ++n) {
        TStyle cached;
        if (!sc.StatesDirty && sc.GetCachedStyle(n, cached)) {
            st = cached;
            continue;
        }
        sc.ScanLineState(n, 0, st, -1);
        sc.StoreStyle(n, st);
    }
    return int(sc.ScannedLines);
}

void tst_QxLineState::typingInsideCommentRescansOneLine()
{
    QStringList lines = PlainLines(1000);
    TQxStringListSource src(&lines);
    TQxLineScanner sc;
    sc.SetSyntax(CStyles(), TQxScanSettings());
    sc.SetSource(&src);
    sc.LinesChanged();
    TStyle s;
    sc.GetLineStyle(999, s);
    bool reaches = true;
    // The edit decision scans line 0 once, the paint once more; line 1 on are
    // valid again as soon as the new state of line 0 equals the old one.
    QCOMPARE(EditAndPaint(sc, lines, lines[0] + QLatin1Char('x'), reaches), 2);
    QVERIFY(!reaches);
    for (int i = 0; i < 1000; ++i)
        QVERIFY(sc.Cache().IsValid(i));
    sc.ScannedLines = 0;
    sc.GetLineStyle(999, s);
    QCOMPARE(sc.ScannedLines, 0);
}

void tst_QxLineState::typingCommentOpenerReachesFollowingLines()
{
    QStringList lines = PlainLines(1000);
    TQxStringListSource src(&lines);
    TQxLineScanner sc;
    sc.SetSyntax(CStyles(), TQxScanSettings());
    sc.SetSource(&src);
    sc.LinesChanged();
    TStyle s;
    sc.GetLineStyle(999, s);
    bool reaches = false;
    QCOMPARE(EditAndPaint(sc, lines, QStringLiteral("/*") + lines[0], reaches), 1 + 50);
    QVERIFY(reaches);
    QVERIFY(!sc.Cache().IsValid(50));
    sc.GetLineStyle(999, s);
    QVERIFY(s.InComment);
}

void tst_QxLineState::insertAndRemoveMoveEntries()
{
    TQxLineStateCache c;
    for (int i = 0; i < 5; ++i)
        c.StoreStyle(i, Marked(i), 5);
    c.LinesInserted(2, 2);
    QCOMPARE(c.Count(), 7);
    QCOMPARE(c.Entry(4).GroupIndex, 2);  // moved with its line
    QVERIFY(c.IsValid(0));
    QVERIFY(!c.IsValid(1));  // the line before the insertion ends differently now
    c.LinesRemoved(0, 3);
    QCOMPARE(c.Count(), 4);
    QCOMPARE(c.Entry(1).GroupIndex, 2);
    QCOMPARE(c.LastValidAtOrBefore(3), -1);
}

namespace {

// The cache's rules line by line: a flag pair and the stale value per line,
// as plainly as they can be written.
struct TLineModel
{
    static constexpr int kFresh = -1;  // GroupIndex of a fresh entry
    std::vector<int> Value;  // GroupIndex of the entry
    std::vector<char> Valid, Reusable;

    int Count() const { return int(Value.size()); }
    void Resize(int n)
    {
        Value.resize(std::size_t(n), kFresh);
        Valid.resize(std::size_t(n), 0);
        Reusable.resize(std::size_t(n), 0);
    }
    void Store(int line, int value, int lineCount)
    {
        if (Count() < lineCount)
            Resize(lineCount);
        if (line < 0 || line >= Count())
            return;
        const bool same = Value[std::size_t(line)] == value;
        Value[std::size_t(line)] = value;
        Valid[std::size_t(line)] = 1;
        Reusable[std::size_t(line)] = 0;
        for (int k = line + 1; k < Count() && Reusable[std::size_t(k)]; ++k) {
            Reusable[std::size_t(k)] = 0;
            Valid[std::size_t(k)] = same;
        }
    }
    void InvalidateFrom(int line)
    {
        for (int k = std::max(0, line); k < Count(); ++k)
            Valid[std::size_t(k)] = Reusable[std::size_t(k)] = 0;
    }
    void Edited(int first, int last)
    {
        first = std::max(0, first);
        last = std::max(first, last);
        for (int k = first; k < Count() && k <= last; ++k)
            Valid[std::size_t(k)] = Reusable[std::size_t(k)] = 0;
        for (int k = last + 1; k < Count(); ++k) {
            Reusable[std::size_t(k)] |= Valid[std::size_t(k)];
            Valid[std::size_t(k)] = 0;
        }
    }
    void Inserted(int line, int count)
    {
        line = std::clamp(line, 0, Count());
        const int before = line > 0 ? Value[std::size_t(line) - 1] : kFresh;
        Value.insert(Value.begin() + line, std::size_t(count), kFresh);
        Value[std::size_t(line + count - 1)] = before;
        Valid.insert(Valid.begin() + line, std::size_t(count), 0);
        Reusable.insert(Reusable.begin() + line, std::size_t(count), 0);
        Edited(std::max(0, line - 1), line + count - 1);
    }
    void Removed(int line, int count)
    {
        if (line < 0 || line >= Count())
            return;
        const int end = std::min(Count(), line + count);
        const int last = Value[std::size_t(end - 1)];
        Value.erase(Value.begin() + line, Value.begin() + end);
        Valid.erase(Valid.begin() + line, Valid.begin() + end);
        Reusable.erase(Reusable.begin() + line, Reusable.begin() + end);
        if (line > 0)
            Value[std::size_t(line - 1)] = last;
        Edited(std::max(0, line - 1), std::max(0, line - 1));
    }
};

} // namespace

void tst_QxLineState::randomEditsMatchPerLineModel()
{
    // Stores run forward from a known line as the scans do, with a few
    // values so that equal and different ends both come up; edits, inserts
    // and removals anywhere, whole invalidations now and then.
    for (const unsigned seed : {1u, 2u, 3u, 15u}) {
        std::mt19937 rng(seed);
        TQxLineStateCache c;
        TLineModel m;
        auto pick = [&](int n) { return n > 0 ? int(rng() % unsigned(n)) : 0; };
        for (int step = 0; step < 3000; ++step) {
            const int n = m.Count();
            switch (rng() % 10) {
            case 0: case 1: case 2: {
                const int from = pick(n + 3);
                const int len = 1 + pick(40);
                const int lineCount = std::max(n, from + len);
                for (int k = from; k < from + len; ++k) {
                    const int value = 1 + pick(3);
                    c.StoreStyle(k, Marked(value), lineCount);
                    m.Store(k, value, lineCount);
                }
                break;
            }
            case 3: case 4: {
                const int first = pick(n + 1) - 1;
                const int last = first + pick(3);
                c.LinesEdited(first, last);
                m.Edited(first, last);
                break;
            }
            case 5: case 6: {
                const int line = pick(n + 2) - 1;
                const int count = 1 + pick(5);
                c.LinesInserted(line, count);
                m.Inserted(line, count);
                break;
            }
            case 7: {
                const int line = pick(n + 1);
                const int count = 1 + pick(6);
                c.LinesRemoved(line, count);
                m.Removed(line, count);
                break;
            }
            case 8: {
                const int line = pick(n + 2) - 1;
                c.InvalidateStylesFrom(line);
                m.InvalidateFrom(line);
                break;
            }
            default:
                if (rng() % 8 == 0) {
                    c.InvalidateAllStyles();
                    m.InvalidateFrom(0);
                } else {
                    const int count = pick(n + 20);
                    c.Resize(count);
                    m.Resize(count);
                }
            }
            QCOMPARE(c.Count(), m.Count());
            int lastValid = -1;
            for (int k = 0; k < m.Count(); ++k) {
                if (m.Valid[std::size_t(k)])
                    lastValid = k;
                if (c.IsValid(k) != bool(m.Valid[std::size_t(k)]) || c.Entry(k).GroupIndex != m.Value[std::size_t(k)]
                    || c.LastValidAtOrBefore(k) != lastValid)
                    QFAIL(qPrintable(QStringLiteral("seed %1 step %2 line %3").arg(seed).arg(step).arg(k)));
            }
            QCOMPARE(c.LastValidAtOrBefore(m.Count() + 5), lastValid);
            QCOMPARE(c.IsValid(m.Count()), false);
        }
    }
}

QTEST_GUILESS_MAIN(tst_QxLineState)
#include "tst_QxLineState.moc"
