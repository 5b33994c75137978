// The search engine on UTF-16 text, the replacement forms and Replace All.

#include "workspace/ReplaceText.h"
#include "workspace/TextSearch.h"

#include <QTest>

#include <random>

using namespace qx;

// Checks the search engine on UTF-16 strings: which hits come back, how a replacement template
// expands and how a position turns into a line and a column. The search slots fill a
// TQxSearchQuery, build a TQxTextSearcher from it and compare the hits or the replaced text with
// values worked out by hand. Two slots use random texts from a fixed seed instead and compare the
// quick code with a slower calculation of the same answer. Offsets in hits count UTF-16 units from
// zero, so an emoji outside the basic plane takes two.
class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the suffix _data first and then runs the slot without it once
    // for each row added there.
    void replacement_data();
    void replacement();
    void replaceAllNeverSearchesInsertedText();
    void replaceAllKeepsOtherCharacters();
    void matchAcrossLineBreak();
    void emptyMatchesHitEveryPosition();
    void plainOptions_data();
    void plainOptions();
    void caselessUsesTheLibrary();
    void invalidPatternReportsOffset();
    void catastrophicPatternStopsAtLimit();
    void lineInfo_data();
    void lineInfo();
    void locatorAgreesWithSingleCalls();
    void replaceAllMatchesSlowLoop();
};

// Runs one case-sensitive regex replacement. The null last argument means that the caller does not
// want the list of hits.
static QString Replace(const QString &pattern, const QString &subject, const QString &replacement)
{
    TQxSearchQuery q;
    q.Text = pattern;
    q.Regex = true;
    q.MatchCase = true;
    return TQxTextSearcher(q).ReplaceAll(subject, replacement, nullptr);
}

void TestTextSearch::replacement_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    const QString two = QStringLiteral("(\\w+) (\\w+)");
    QTest::newRow("$2 $1") << two << "hello world" << "$2 $1" << "world hello";
    QTest::newRow("\\2\\1") << two << "ab cd" << "\\2\\1" << "cdab";
    QTest::newRow("${n}") << two << "ab cd" << "${2}-${1}" << "cd-ab";
    QTest::newRow("${name}") << "(?<first>\\w+) (?<second>\\w+)" << "ab cd" << "${second}:${first}" << "cd:ab";
    QTest::newRow("\\g<name>") << "(?<w>\\w+)" << "ab" << "[\\g<w>]" << "[ab]";
    // A name that no group has expands to nothing, while the text around it stays.
    QTest::newRow("\\g<unknown> dropped") << "(?<w>\\w+)" << "ab" << "[\\g<nope>]" << "[]";
    QTest::newRow("\\U1") << two << "hello world" << "\\U1 \\U2" << "HELLO WORLD";
    QTest::newRow("\\L1") << "(\\w+)" << "HeLLo" << "\\L1" << "hello";
    QTest::newRow("\\F1") << "(.+)" << "hELLO wORLD" << "\\F1" << "Hello world";
    QTest::newRow("\\I1") << "(.+)" << "hELLO wORLD-x" << "\\I1" << "Hello World-X";
    QTest::newRow("escapes") << "(a)" << "a" << "\\\\ \\$ $$ $1" << "\\ $ $ a";
    // With eleven groups "$11" is group 11, here "k", and not group 1 followed by the digit 1.
    QTest::newRow("two digits when the group exists") << "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)" << "abcdefghijk" << "$11" << "k";
    // There is no group 12, so the reference ends after one digit: group 1 gives "a" and the "2"
    // is copied.
    QTest::newRow("one digit when it does not") << "(a)(b)" << "ab" << "$12" << "a2";
    // The second branch matched, so group 1 took no part and expands to nothing instead of
    // stopping the replacement.
    QTest::newRow("unset group") << "(a)|(b)" << "b" << "[$1][$2]" << "[][b]";
    QTest::newRow("above the group count") << "(a)" << "a" << "[$5][${7}]" << "[][]";
    // Unknown escapes and an unclosed "${x" are plain text; "\n" in particular does not become a
    // line break.
    QTest::newRow("anything else copied") << "a" << "a" << "\\n $x \\q ${x" << "\\n $x \\q ${x";
    QTest::newRow("trailing backslash and dollar") << "a" << "a" << "x\\" << "x\\";
    QTest::newRow("$0 whole match") << "b+" << "abbc" << "<$0>" << "a<bb>c";
    // The first character is a surrogate pair without an upper-case form. It must come through
    // whole while the é after it changes.
    QTest::newRow("case change of a surrogate pair text") << "(.+)" << "\U0001D41Aé" << "\\U1" << "\U0001D41AÉ";
}

void TestTextSearch::replacement()
{
    QFETCH(QString, pattern);
    QFETCH(QString, subject);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(Replace(pattern, subject, replacement), expected);
}

void TestTextSearch::replaceAllNeverSearchesInsertedText()
{
    // Each "a" yields two, so three give six. A search that went on inside the inserted text would
    // find new hits there without end.
    QCOMPARE(Replace(QStringLiteral("a"), QStringLiteral("aaa"), QStringLiteral("aa")), QStringLiteral("aaaaaa"));
    TQxSearchQuery plain;
    plain.Text = QStringLiteral("a");
    std::vector<TQxSearchHit> hits;
    QCOMPARE(TQxTextSearcher(plain).ReplaceAll(u"aaa", u"aa", &hits), QStringLiteral("aaaaaa"));
    QCOMPARE(hits.size(), size_t(3));
    // Reported hits describe the new text: the second "a" stood at 1, but its replacement starts
    // at 2 because the first one grew by a character.
    QCOMPARE(hits[1].Offset, 2);
    QCOMPARE(hits[1].Length, 2);
}

void TestTextSearch::replaceAllKeepsOtherCharacters()
{
    const QString subject = QStringLiteral("日本 😀 é\r\nx=日本 😀 é;\r\n");
    QCOMPARE(Replace(QStringLiteral("(日本) (😀) (é)"), subject, QStringLiteral("$3 $2 $1")),
             QStringLiteral("é 😀 日本\r\nx=é 😀 日本;\r\n"));
    // Word characters and "." take whole code points, never half a pair.
    QCOMPARE(Replace(QStringLiteral("(\\w+)"), QStringLiteral("日本 é"), QStringLiteral("<$1>")),
             QStringLiteral("<日本> <é>"));
    // Two brackets show two matches; matching by UTF-16 unit would give three and cut the emoji
    // apart.
    QCOMPARE(Replace(QStringLiteral("."), QStringLiteral("😀é"), QStringLiteral("[$0]")), QStringLiteral("[😀][é]"));
    // A lone surrogate does not stop the search.
    const QString broken = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("a");
    QCOMPARE(Replace(QStringLiteral("a"), broken, QStringLiteral("b")), QStringLiteral("b") + QChar(0xD800) + QStringLiteral("b"));
}

void TestTextSearch::matchAcrossLineBreak()
{
    TQxSearchQuery q;
    // The doubled backslashes leave \r and \n as regex escapes, which the engine and not the C++
    // compiler turns into CR and LF.
    q.Text = QStringLiteral("one\\r\\ntwo");
    q.Regex = q.MatchCase = true;
    const QString text = QStringLiteral("zero one\r\ntwo three\r\n");
    const auto hits = TQxTextSearcher(q).FindAll(text);
    QCOMPARE(hits.size(), size_t(1));
    QCOMPARE(hits[0].Offset, 5);
    // Three letters, CR, LF and three more letters make 8.
    QCOMPARE(hits[0].Length, 8);
    QCOMPARE(TQxTextSearcher(q).ReplaceAll(text, u"X", nullptr), QStringLiteral("zero X three\r\n"));
}

void TestTextSearch::emptyMatchesHitEveryPosition()
{
    TQxSearchQuery q;
    q.Text = QStringLiteral("x*");
    q.Regex = q.MatchCase = true;
    const auto hits = TQxTextSearcher(q).FindAll(u"ab😀");
    QCOMPARE(hits.size(), size_t(4)); // before a, b, the pair, and at the end
    QCOMPARE(hits[2].Offset, 2);
    // The step after an empty match moves by a whole character: the pair at 2 and 3 is passed at
    // once, so the next hit is at 4, the end of the text.
    QCOMPARE(hits[3].Offset, 4);
    QCOMPARE(TQxTextSearcher(q).ReplaceAll(u"ab", u"-", nullptr), QStringLiteral("-a-b-"));
    q.Text = QStringLiteral("b*");
    // As in Perl: the empty match right after "bb" counts too.
    QCOMPARE(TQxTextSearcher(q).ReplaceAll(u"abbc", u"-", nullptr), QStringLiteral("-a--c-"));
}

void TestTextSearch::plainOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("skipTags");
    QTest::addColumn<QList<int>>("offsets");
    QTest::newRow("caseless") << "Ab ab AB" << "ab" << false << false << false << QList<int>{0, 3, 6};
    QTest::newRow("case") << "Ab ab AB" << "ab" << true << false << false << QList<int>{3};
    QTest::newRow("regex chars are plain") << "a.b axb" << "a.b" << true << false << false << QList<int>{0};
    // The word at 4 goes on into "catalog" and is left out; the parenthesis before 13 counts as a
    // word border.
    QTest::newRow("whole word") << "cat catalog (cat)" << "cat" << true << true << false << QList<int>{0, 13};
    // The tag name is skipped; the rule looks no further left than the nearest separator.
    QTest::newRow("skip tags") << "<b class=b>b</b>" << "b" << true << false << true << QList<int>{9, 11, 14};
    QTest::newRow("caseless non-ASCII") << "ÉTÉ été" << "été" << false << false << false << QList<int>{0, 4};
}

void TestTextSearch::plainOptions()
{
    QFETCH(QString, text);
    TQxSearchQuery q;
    QFETCH(QString, find);
    q.Text = find;
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, skipTags);
    QFETCH(QList<int>, offsets);
    q.MatchCase = matchCase;
    q.WholeWord = wholeWord;
    q.SkipTags = skipTags;
    QList<int> got;
    for (const auto &h : TQxTextSearcher(q).FindAll(text))
        got << int(h.Offset);
    QCOMPARE(got, offsets);
}

void TestTextSearch::caselessUsesTheLibrary()
{
    // An upper-cased pattern would break the class \d and the escape \w.
    TQxSearchQuery q;
    q.Text = QStringLiteral("x\\d\\w");
    q.Regex = true;
    q.MatchCase = false;
    // "X1a" and "x2B" match in either case. "XDW" must not, since it has no digit after the X.
    const auto hits = TQxTextSearcher(q).FindAll(u"X1a x2B XDW");
    QCOMPARE(hits.size(), size_t(2));
}

void TestTextSearch::invalidPatternReportsOffset()
{
    TQxSearchQuery q;
    q.Text = QStringLiteral("ab(c");
    q.Regex = true;
    try {
        TQxTextSearcher s(q);
        QFAIL("compiled");
    } catch (const EQxRegexError &e) {
        // Offset 4 is the end of the four-character pattern, where the closing parenthesis was
        // still expected.
        QCOMPARE(e.Offset(), 4);
        QVERIFY(e.Message().contains(QStringLiteral("parenthesis")));
    }
}

void TestTextSearch::catastrophicPatternStopsAtLimit()
{
    TQxSearchQuery q;
    // Nested repeats can split 40 letters in a huge number of ways, and the final "!" makes each
    // way fail. The limit must end this with an exception, not with an empty list of hits.
    q.Text = QStringLiteral("(a+)+$");
    q.Regex = q.MatchCase = true;
    TQxRegexOptions limits;
    limits.MatchLimit = 100'000;
    const QString text = QString(40, QLatin1Char('a')) + QLatin1Char('!');
    TQxTextSearcher s(q, limits);
    QVERIFY_THROWS_EXCEPTION(EQxRegexError, s.FindAll(text));
}

void TestTextSearch::lineInfo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("lineText");
    // Line starts by index are 0, 4, 7 and 10. The start column of the rows counts from one, so 5
    // is index 4, the "c", and 9 is index 8, the "f"; resulting lines and columns count from zero.
    const QString mixed = QStringLiteral("ab\r\ncd\ref\n\tgh");
    QTest::newRow("first") << mixed << 1 << 0 << 0 << "ab";
    QTest::newRow("after CR LF") << mixed << 5 << 1 << 0 << "cd";
    QTest::newRow("after lone CR") << mixed << 9 << 2 << 1 << "ef";
    QTest::newRow("tab to space") << mixed << 13 << 3 << 2 << " gh";
    QTest::newRow("on the CR of CR LF") << mixed << 3 << 0 << 2 << "ab";
    QTest::newRow("on the LF of CR LF") << mixed << 4 << 0 << 3 << "ab";
    // A position past the end gives zeros and an empty text rather than the last line.
    QTest::newRow("beyond the text") << mixed << 99 << 0 << 0 << "";
}

void TestTextSearch::lineInfo()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    // Starting at -1 shows that the zeros for a position beyond the text were really written.
    int line = -1, column = -1;
    QString lineText;
    GetLineInfo(start, text, line, column, lineText);
    QTEST(line, "line");
    QTEST(column, "column");
    QTEST(lineText, "lineText");
}

void TestTextSearch::locatorAgreesWithSingleCalls()
{
    std::mt19937 rng(29);
    // Two of the six characters are line breaks, so short texts are full of CR LF pairs, lone
    // breaks and empty lines.
    const QString alphabet = QStringLiteral("ab\r\n\t ");
    for (int round = 0; round < 50; ++round) {
        QString text;
        for (int i = 0; i < 40; ++i)
            text += alphabet[int(rng() % alphabet.size())];
        TQxLineLocator locator(text);
        for (int k = 0; k < 20; ++k) {
            // The offsets come in no order, so one locator has to answer correctly when asked to
            // go back as well as forward.
            const int offset = int(rng() % text.size());
            int l1, c1, l2, c2;
            QString t1, t2;
            locator.Locate(offset, l1, c1, t1);
            // Locate counts from zero and GetLineInfo from one, hence the added 1.
            GetLineInfo(offset + 1, text, l2, c2, t2);
            // Reference: the breaks that end before the offset, CR LF as one.
            int breaks = 0;
            // A CR directly before an LF is not counted, so an offset on that LF still belongs to
            // the line that the pair ends.
            for (int i = 0; i < offset; ++i)
                if (text[i] == QLatin1Char('\n') || (text[i] == QLatin1Char('\r') && !(i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))))
                    ++breaks;
            QCOMPARE(l2, breaks);
            QCOMPARE(l1, l2);
            QCOMPARE(c1, c2);
            QCOMPARE(t1, t2);
        }
    }
}

void TestTextSearch::replaceAllMatchesSlowLoop()
{
    // Invariant: one pass of Replace All equals replacing hit by hit from
    // the end, which cannot shift the hits before it.
    std::mt19937 rng(4101);
    // The set covers a plain repeat, an optional group that may stay unset, a pattern that can
    // match nothing, and a break of two characters.
    const QStringList patterns = {QStringLiteral("a+"), QStringLiteral("(b)(a)?"), QStringLiteral("a|"),
                                  QStringLiteral("\\r\\n")};
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int n = int(rng() % 30);
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("ab\r\n")[int(rng() % 4)];
        TQxSearchQuery q;
        q.Text = patterns[int(rng() % patterns.size())];
        q.Regex = q.MatchCase = true;
        TQxTextSearcher s(q);
        // Patterns without these groups give "<|>", so missing groups are tried as well.
        const QString replacement = QStringLiteral("<$1|$2>");
        QString slow = text;
        struct TPiece
        {
            qsizetype Start, Length;
            QString Text;
        };
        std::vector<TPiece> pieces;
        TQxRegexMatch m;
        // The bound includes text.size(), because a pattern such as "a|" still has an empty match
        // at the very end.
        for (qsizetype start = 0; start <= text.size() && s.Next(text, start, m);) {
            // The pieces are expanded against the unchanged text, before the first replacement is
            // made in the copy.
            pieces.push_back({m.Start(), m.Length(), ExpandReplacement(replacement, s.Regex(), m, text)});
            // After an empty match the search must move on by one character or it would find the
            // same place for ever. After any other match it resumes at the end, where an empty
            // match may follow.
            start = m.Empty() ? NextCharacter(text, m.End()) : m.End();
        }
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
            slow.replace(it->Start, it->Length, it->Text);
        QCOMPARE(s.ReplaceAll(text, replacement, nullptr), slow);
    }
}

// Strings are enough here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_TextSearch.moc"
