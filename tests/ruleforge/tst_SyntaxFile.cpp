/*
 * Checks that a syntax definition held in TSyntaxLists can be written as .syx text and read again
 * without changing its meaning. Most tests fill or load such lists, save them into a temporary
 * folder, load the copy and compare both sides as text through Dump and CompareText.
 * CheckScrivoReadsBack takes the same file through TQxSyntax, so the editing reader and the
 * readers that use the definition are held to one result. CheckFixedPoint adds the stability rule:
 * once a definition has been saved, loading and saving it again must give the same bytes. Helpers
 * in the unnamed namespace report failures through QtTest macros, which leave just the helper, so
 * callers ask QTest::currentTestFailed before they build on a helper's result.
 */
#include "ruleforge/SyntaxFile.h"

#include "syntax/QxSyntax.h"
#include "text/QxWideStrings.h"
#include "tests/common/GoldenFile.h"
#include "tests/common/TestFiles.h"
#include "tests/common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace qx;

namespace {

using qx::test::ReadBytes;
using qx::test::WriteBytes;

const QString CrLf = QStringLiteral("\r\n");

// A definition with every section and the values that need escapes.
void FillFullDefinition(TSyntaxLists &d)
{
    // The four lines cover the padding cases of the author frame: ordinary text, an empty line,
    // text of exactly 60 characters that needs no padding, and text too long for the frame. The
    // third line's length matters, so a rewording has to keep it at 60.
    d.Info = {QStringLiteral("<b>Syntax:</b> Demo"), QString(),
              QStringLiteral("A line of exactly sixty characters reaches the frame edge..."),
              QStringLiteral("A line longer than sixty characters is written without any padding at all")};
    // Options is addressed by fixed position, and CheckScrivoReadsBack ties each position to a
    // field of the reader. Positions 14, 15, 16, 18, 19 and 25 are left empty here, so the round
    // trip also covers options that are not set.
    d.Options[0] = QStringLiteral("//");             // LineCommentA
    d.Options[1] = QStringLiteral(";");              // LineCommentB
    d.Options[2] = QStringLiteral("/*");
    d.Options[3] = QStringLiteral("*/");
    // A value that is itself a double quote has to be escaped inside the quoted value on its line,
    // as in CommentStartB = "\"".
    d.Options[4] = QStringLiteral("\"");             // CommentStartB: a double quote
    d.Options[5] = QStringLiteral("\"");
    d.Options[6] = QStringLiteral("'");              // Char
    d.Options[7] = QStringLiteral("\"");             // String
    d.Options[8] = QStringLiteral("Yes");            // StringOnLine
    d.Options[9] = QStringLiteral("0x");
    d.Options[10] = QStringLiteral("\\");            // Escape
    d.Options[11] = QStringLiteral("!\"#%&'()*+,-./:;<=>?[\\]^{|}~");
    d.Options[12] = QStringLiteral("0123456789.");
    // An explicit "No" does not survive a round trip: the editing reader leaves a switched-off
    // option empty. Tests that compare these lists with a loaded copy therefore clear position 13
    // first.
    d.Options[13] = QStringLiteral("No");            // CaseSensitive
    d.Options[17] = QStringLiteral("Yes");           // HighlightUrl
    d.Options[20] = QStringLiteral("begin|case");    // FoldOpt_AsBegin
    d.Options[21] = QStringLiteral(";()");
    d.Options[22] = QStringLiteral("section|part");
    d.Options[23] = QStringLiteral("if|for");
    d.Options[24] = QStringLiteral("Yes");
    d.Options[26] = QStringLiteral("#region");
    d.Options[27] = QStringLiteral("#endregion");
    d.Options[28] = QStringLiteral("//");
    d.Options[29] = QStringLiteral("Yes");
    // Blocks is one flat list with five strings to a block: name, on-line flag, as-string flag,
    // start and end. Leaving one out would shift every value after it, so empty values are added
    // explicitly, as the second block does for its name and end.
    d.Blocks << QStringLiteral("Here doc") << QStringLiteral("Yes") << QStringLiteral("No")
             << QStringLiteral("<<<") << QStringLiteral("EOT");
    d.Blocks << QString() << QStringLiteral("No") << QStringLiteral("Yes") << QStringLiteral("`")
             << QString();
    // Folds is flat too, with the order name, begin, end, section, no-parent flag. The first rule
    // leaves its flag empty instead of "No", because that is what the editing reader gives for a
    // rule without the flag.
    d.Folds << QStringLiteral("braces") << QStringLiteral("{") << QStringLiteral("}") << QString()
            << QString();
    d.Folds << QStringLiteral("class") << QStringLiteral("class") << QStringLiteral("end")
            << QStringLiteral("private") << QStringLiteral("Yes");

    // AddList comes before AddItem because the item call names its group by index; the first group
    // is 0 and the next one 1.
    d.TagGroups.AddList(QStringLiteral("HTML tags"));
    for (const char *w : {"a", "body", "/a", "!doctype"})
        d.TagGroups.AddItem(0, QString::fromLatin1(w), QString(), 20);
    d.KeywordGroups.AddList(QStringLiteral("Reserved words"));
    // The last two words hold the characters that matter to the line rules: a quoted word with a
    // semicolon, which would otherwise begin a comment, and a word with a leading backslash.
    // Keyword groups keep such lines whole, quotes and backslash included.
    for (const char *w : {"begin", "end", "\"x;y\"", "\\b"})
        d.KeywordGroups.AddItem(0, QString::fromLatin1(w), QString(), 20);
    d.KeywordGroups.AddList(QStringLiteral("Types"));
    d.KeywordGroups.AddItem(1, QStringLiteral("integer"), QString(), 20);

    d.Hints << QStringLiteral("f(\"x\")") << QStringLiteral("copy(s; index, count)")
            << QStringLiteral("path(a\\b)");

    // The list is named "0" because the editing reader gives its user menu list that name. With
    // another name the dumps would differ in their heading line.
    d.UserMenu.AddList(QStringLiteral("0"));
    // The next three items separate things that look alike in the file. A line break is written as
    // #12, the real character 0x0C is written as itself, and the typed text #12 is written as
    // \#12. Mixing up two of them would change the item's text on reading.
    d.UserMenu.AddItem(0, QStringLiteral("Paragraph"), QStringLiteral("<p>") + CrLf + QStringLiteral("</p>"), 7);
    d.UserMenu.AddItem(0, QStringLiteral("Typed break"), QStringLiteral("a") + QChar(0x0C) + QStringLiteral("b"), 10);
    d.UserMenu.AddItem(0, QStringLiteral("Quote \"me\""), QStringLiteral("say \"hi\" #12 C:\\dir"), 20);
    // Caption and text are equal here, which is also what the reader produces for an item line
    // without a text part: ->"y" + Q reads as caption y and text y.
    d.UserMenu.AddItem(0, QStringLiteral("Same"), QStringLiteral("Same"), 5);

    // Class list names carry the dot in memory because the editing reader appends it to the name
    // in the file. The tag list below has no dot, as tag names are taken unchanged.
    d.ClassCompletion.AddList(QStringLiteral("document."));
    d.ClassCompletion.AddItem(0, QStringLiteral("write"), QStringLiteral("write()"), 4);
    d.ClassCompletion.AddItem(0, QStringLiteral("title"), QStringLiteral("title"), 2);
    d.ClassCompletion.AddList(QStringLiteral("Math."));
    d.ClassCompletion.AddItem(1, QStringLiteral("PI"), QStringLiteral("PI"), 19);
    d.TagCompletion.AddList(QStringLiteral("table"));
    d.TagCompletion.AddItem(0, QStringLiteral("border"), QStringLiteral("border=\"\""), 1);

    // Sample lines must come back character for character, so they include a comment mark, a
    // leading tab, trailing blanks, an empty line and backslashes next to quotes.
    d.Sample << QStringLiteral("// a sample; kept as it is")
             << QStringLiteral("\tindented with a tab  ") << QString()
             << QStringLiteral("x = \"\\\\\"");
}

// Gives the list the reader is expected to make of a bar-separated option. An empty value must
// give no parts, while a plain split would give one empty part. One trailing bar is tolerated:
// "a|b|" gives a and b, but "a||" still keeps one empty part after a.
QStringList SplitBars(const QString &v)
{
    if (v.isEmpty())
        return {};
    QStringList parts = v.split(QLatin1Char('|'));
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// Turns a word list into a comparable set: empty words go, then case-sensitive order is imposed
// and repeats are dropped. Words that differ only in case stay separate entries. The parameter is
// a copy, so the caller's list keeps its order.
QStringList SortedUnique(QStringList words)
{
    words.removeAll(QString());
    words.sort(Qt::CaseSensitive);
    words.removeDuplicates();
    return words;
}

// Reads the words back out of the reader's own container by index and normalises them, so the
// order in which that container stores them does not affect a comparison.
QStringList WordsOf(const TKeyWord &group)
{
    QStringList out;
    for (int i = 0; i < group.Words.Count(); ++i)
        out << group.Words.At(i);
    return SortedUnique(out);
}

// Puts a bracketed heading before each group's words, so a word that moved to another group, or a
// group that changed its name or vanished, changes the text. With no groups the result is empty.
QString Words(const TEditMenuList &groups)
{
    QStringList out;
    for (int g = 0; g < groups.GetCount(); ++g) {
        out << QStringLiteral("[%1]").arg(groups.Lists[g]->Name);
        for (int i = 0; i < groups.Lists[g]->Items.size(); ++i)
            out << groups.GetGroupWord(g, i);
    }
    return out.join(QLatin1Char('\n'));
}

// Writes one line per item as caption, text and image index, under the bracketed name of its list.
// GetItemCaption hands the image index back through its last argument, so it has to run before the
// line is put together.
QString Items(const TMenuList &menu)
{
    QStringList out;
    for (int l = 0; l < menu.GetCount(); ++l) {
        out << QStringLiteral("[%1]").arg(menu.Lists[l]->Name);
        for (int i = 0; i < menu.Lists[l]->Items.size(); ++i) {
            int image = -1;
            const QString caption = menu.GetItemCaption(l, i, image);
            out << QStringLiteral("%1 | %2 | %3").arg(caption, menu.GetItemText(l, i)).arg(image);
        }
    }
    return out.join(QLatin1Char('\n'));
}

// Reads fileName with both of Scrivo's readers and checks that they see what
// the lists hold.
void CheckScrivoReadsBack(const TSyntaxLists &d, const QString &fileName)
{
    TQxSyntax reader;
    TQxSyntaxSwitches target;
    reader.LoadSyntax(target, fileName, QStringLiteral("x"));
    // Styles is dereferenced on the next line, so a load that left it unset has to end the helper
    // here.
    QVERIFY(target.Styles);
    const TQxCustomMemoStyles &m = *target.Styles;
    const QStringList &o = d.Options;
    // The lists store a delimiter as a string while the reader keeps one character, so only the
    // first character is compared and an empty value stands for the null character.
    auto first = [](const QString &v) { return v.isEmpty() ? QChar() : v.at(0); };
    // The lists hold switches as "Yes", "No" or empty, and both of the latter count as off. That
    // is why a definition with an explicit "No" passes here without being adjusted.
    auto yes = [](const QString &v) { return v == QLatin1String("Yes"); };
    QCOMPARE(m.LineCommentA, o[0]);
    QCOMPARE(m.LineCommentB, o[1]);
    QCOMPARE(m.CommentStartA, o[2]);
    QCOMPARE(m.CommentEndA, o[3]);
    QCOMPARE(m.CommentStartB, o[4]);
    QCOMPARE(m.CommentEndB, o[5]);
    QCOMPARE(m.CharDelimiter, first(o[6]));
    QCOMPARE(m.StringDelimiter, first(o[7]));
    QCOMPARE(m.StringOnLine, yes(o[8]));
    QCOMPARE(m.HexIdentifier, o[9]);
    QCOMPARE(m.Escape, o[10]);
    QCOMPARE(m.Symbols, o[11]);
    QCOMPARE(m.Numbers, o[12]);
    QCOMPARE(target.CaseSensitive, yes(o[13]));
    QCOMPARE(target.TagsCaseSensitive, yes(o[14]));
    QCOMPARE(m.NoTagsStart, o[15]);
    QCOMPARE(m.NoTagsEnd, o[16]);
    QCOMPARE(target.UrlAware, yes(o[17]));
    QCOMPARE(m.BlockEscape, o[18]);
    QCOMPARE(m.CommentEscape, o[19]);
    QCOMPARE(m.FoldAsBegin, SplitBars(o[20]));
    QCOMPARE(m.FoldSeparators, o[21]);
    QCOMPARE(m.FoldSections, SplitBars(o[22]));
    QCOMPARE(m.FoldAutoIdExcludes, SplitBars(o[23]));
    QCOMPARE(m.FoldCase, yes(o[24]));
    QCOMPARE(m.FoldAllTags, yes(o[25]));
    QCOMPARE(m.RegionStart, o[26]);
    QCOMPARE(m.RegionEnd, o[27]);
    QCOMPARE(m.RegionCommentStart, o[28]);
    QCOMPARE(m.AutoCompleteTags, yes(o[29]));

    // Counts are compared first, because the loop runs over the reader's blocks and would
    // otherwise index past the end of the flat list. Block b starts at b times kBlockEntryCount,
    // and its five values follow in the order in which the fixture adds them.
    QCOMPARE(qsizetype(m.Blocks.size()), d.Blocks.size() / kBlockEntryCount);
    for (size_t b = 0; b < m.Blocks.size(); ++b) {
        const qsizetype at = qsizetype(b) * kBlockEntryCount;
        QCOMPARE(m.Blocks[b].Name, d.Blocks[at]);
        QCOMPARE(m.Blocks[b].OnLine, yes(d.Blocks[at + 1]));
        QCOMPARE(m.Blocks[b].AsString, yes(d.Blocks[at + 2]));
        QCOMPARE(m.Blocks[b].BlockStart, d.Blocks[at + 3]);
        QCOMPARE(m.Blocks[b].BlockEnd, d.Blocks[at + 4]);
    }
    QCOMPARE(qsizetype(m.Nodes.size()), d.Folds.size() / kFoldEntryCount);
    for (size_t f = 0; f < m.Nodes.size(); ++f) {
        const qsizetype at = qsizetype(f) * kFoldEntryCount;
        QCOMPARE(m.Nodes[f].Name, d.Folds[at]);
        QCOMPARE(m.Nodes[f].FoldBegin, d.Folds[at + 1]);
        QCOMPARE(m.Nodes[f].FoldEnd, d.Folds[at + 2]);
        QCOMPARE(m.Nodes[f].FoldSection, d.Folds[at + 3]);
        QCOMPARE(m.Nodes[f].NoParentOfId, yes(d.Folds[at + 4]));
    }

    // A failing compare inside this lambda leaves only the lambda, so the checks after it still
    // run although the test is already marked as failed. Groups are compared by position and name,
    // their words as sorted sets.
    auto checkGroups = [](const std::vector<std::unique_ptr<TKeyWord>> &groups,
                          const TEditMenuList &lists, bool tags) {
        QCOMPARE(int(groups.size()), lists.GetCount());
        for (int g = 0; g < lists.GetCount(); ++g) {
            QCOMPARE(groups[g]->Name, lists.GetListName(g));
            QStringList words;
            for (int i = 0; i < lists.Lists[g]->Items.size(); ++i) {
                const QString w = lists.GetGroupWord(g, i);
                // Ruleforge keeps a keyword line whole; Scrivo takes its word.
                words << (tags ? w : TQxSyntax::GetGroupItem(w));
            }
            QCOMPARE(WordsOf(*groups[g]), SortedUnique(words));
        }
    };
    checkGroups(m.Tags, d.TagGroups, true);
    checkGroups(m.KeyWords, d.KeywordGroups, false);

    QCOMPARE(m.HintParameter.Parameters, d.Hints);
    QCOMPARE(Items(m.UserMenu), Items(d.UserMenu));
    QCOMPARE(Items(m.AutoCompleteLists), Items(d.ClassCompletion));
    QCOMPARE(Items(m.TagCompleteLists), Items(d.TagCompletion));

    // The sample and the author lines come from the second reader, LoadSyntaxForOptions, which
    // hands them back through its last two arguments. It fills a separate switches object, so
    // nothing from the first load can hide a gap.
    QStringList sample, info;
    TQxSyntaxSwitches preview;
    reader.LoadSyntaxForOptions(preview, fileName, QStringLiteral("x"), sample, info);
    QCOMPARE(sample, d.Sample);
    QCOMPARE(info, d.Info);
}

// Everything the editing reader filled, as text, so one compare covers all.
QString Dump(const TSyntaxLists &d)
{
    // The order of the parts and the " / " separator are relied on by the expected texts of
    // editingReaderFollowsTheLineRules, some of which run across two parts. An empty list still
    // leaves its heading and an empty line: without tag groups the text holds "tags:" followed by
    // a blank line.
    QStringList out;
    out << QStringLiteral("info: ") + d.Info.join(QStringLiteral(" / "));
    out << QStringLiteral("options: ") + d.Options.join(QStringLiteral(" / "));
    out << QStringLiteral("blocks: ") + d.Blocks.join(QStringLiteral(" / "));
    out << QStringLiteral("folds: ") + d.Folds.join(QStringLiteral(" / "));
    out << QStringLiteral("hints: ") + d.Hints.join(QStringLiteral(" / "));
    out << QStringLiteral("sample: ") + d.Sample.join(QStringLiteral(" / "));
    out << QStringLiteral("keywords:") << Words(d.KeywordGroups);
    out << QStringLiteral("tags:") << Words(d.TagGroups);
    out << QStringLiteral("class completion:") << Items(d.ClassCompletion);
    out << QStringLiteral("tag completion:") << Items(d.TagCompletion);
    // A user menu without items is not written: it would not read back as one.
    if (d.UserMenu.GetCount() > 0 && !d.UserMenu.Lists[0]->Items.isEmpty())
        out << QStringLiteral("user menu:") << Items(d.UserMenu);
    return out.join(QLatin1Char('\n'));
}

// Compares two multi-line texts and names the first line that differs.
void CompareText(const QString &actual, const QString &expected)
{
    // Walks the lines both texts have and stops at the first difference, counting from 1 in the
    // message. Each side is cut to 300 characters because a dump can hold a line of megabytes. If
    // one text is just the start of the other, the line counts at the end tell them apart.
    const QStringList a = actual.split(QLatin1Char('\n'));
    const QStringList e = expected.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMin(a.size(), e.size()); ++i) {
        if (a[i] != e[i])
            QFAIL(qPrintable(QStringLiteral("line %1 differs:\n   actual: %2\n expected: %3")
                                 .arg(i + 1).arg(a[i].left(300), e[i].left(300))));
    }
    QCOMPARE(a.size(), e.size());
}

// Feeds text straight to the line reader, without a file and so without any detection of its
// encoding.
void LoadText(TSyntaxLists &d, const QString &text)
{
    TQxWideStringList lines;
    lines.SetTextStr(text);
    LoadSyntaxLines(d, lines.ToStringList());
}

} // namespace

// Each private slot is one test, and a slot with the suffix _data supplies the rows for the test
// of the same name. One object serves the whole run, so the rows share its members.
class TestSyntaxFile : public QObject
{
    Q_OBJECT

private:
    // The folder lives as long as the test object and is removed with it. File names are reused
    // from row to row, so each test writes its file before it reads it.
    QTemporaryDir FTemp;

    QString Path(const QString &name) const { return FTemp.filePath(name); }

    // Loads a file, saves it, loads the copy and saves again: the values and
    // the bytes of both saves must agree.
    void CheckFixedPoint(const QString &source, QString *firstSave = nullptr)
    {
        // The source itself may differ from the first save, since the writer lays lines out in its
        // own way. Only from that first save on must nothing move: b has to equal a, and two.syx
        // has to equal one.syx byte for byte.
        TSyntaxLists a;
        LoadSyntaxForEditing(a, source);
        const QString one = Path(QStringLiteral("one.syx"));
        const QString two = Path(QStringLiteral("two.syx"));
        SaveSyntax(a, one);
        TSyntaxLists b;
        LoadSyntaxForEditing(b, one);
        SaveSyntax(b, two);
        CompareText(Dump(b), Dump(a));
        QCOMPARE(ReadBytes(two), ReadBytes(one));
        // Handed out last, so a failed byte compare leaves the caller's string empty. The path
        // names one.syx, which the next call overwrites.
        if (firstSave)
            *firstSave = one;
    }

private slots:
    void writerGivesTheGoldenFile()
    {
        TSyntaxLists d;
        FillFullDefinition(d);
        const QString golden = (qx::test::TestData() + QStringLiteral("/golden.syx"));
        const QByteArray bytes = EncodeSyntax(SyntaxFileLines(d), platform::TTextEncoding::Ansi);
        // With the variable set, the golden file is first replaced by the current output, so the
        // compare below then only confirms that the write worked. A normal run compares with the
        // stored bytes.
        if (qEnvironmentVariableIsSet("QX_REGEN_GOLDEN"))
            QVERIFY(WriteBytes(golden, bytes));
        QCOMPARE(bytes, ReadBytes(golden));
        // ANSI output carries no byte order mark, and the sample section closes the file with a
        // full line ending.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("[EndSample]\r\n"));
    }

    void writeReadWriteIsAFixedPoint()
    {
        // Starts from lists built in memory, which CheckFixedPoint cannot do: its first lists
        // already come from the reader, so a value lost by writer and reader alike would not show
        // there.
        TSyntaxLists d;
        FillFullDefinition(d);
        const QString path = Path(QStringLiteral("full.syx"));
        SaveSyntax(d, path);
        TSyntaxLists back;
        LoadSyntaxForEditing(back, path);
        d.Options[13].clear();  // "No" reads back as not set
        CompareText(Dump(back), Dump(d));
        CheckFixedPoint(path);
    }

    void scrivoReadsBackEverySection()
    {
        TSyntaxLists d;
        FillFullDefinition(d);
        const QString path = Path(QStringLiteral("scrivo.syx"));
        SaveSyntax(d, path);
        CheckScrivoReadsBack(d, path);
    }

    // The encoding column is the 1-based index of the save filter. The bom column also holds the
    // first character of the author frame, which shows the width and byte order of the text after
    // the mark. ANSI has no mark, so its row expects the frame itself. The UTF-16 rows pass the
    // length 4 because the bytes contain a zero.
    void everyEncodingReadsBackAlike_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("bom");
        QTest::newRow("ANSI") << 1 << QByteArray("{*");
        QTest::newRow("UTF-8") << 2 << QByteArray("\xEF\xBB\xBF{");
        QTest::newRow("UTF-16") << 3 << QByteArray("\xFF\xFE{\0", 4);
        QTest::newRow("UTF-16 big-endian") << 4 << QByteArray("\xFE\xFF\0{", 4);
    }
    void everyEncodingReadsBackAlike()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, bom);
        TSyntaxLists d;
        FillFullDefinition(d);
        // One line mixes characters that ANSI cannot hold with one that it can, so the same hint
        // shows both the loss and what survives it.
        d.Hints << QStringLiteral("\u03A9(\u00E9) \u4E2D");
        const QString path = Path(QStringLiteral("enc.syx"));
        bool lossy = false;
        const QByteArray bytes = EncodeSyntax(SyntaxFileLines(d), EncodingOfSaveFilter(encoding), &lossy);
        QVERIFY(bytes.startsWith(bom));
        // EncodeSyntax has to report a loss for ANSI and for none of the Unicode encodings.
        QCOMPARE(lossy, encoding == 1);
        SaveSyntax(d, path, EncodingOfSaveFilter(encoding));
        TSyntaxLists back;
        // Loading returns the encoding it detected, and turning that back into a filter index must
        // give the index the file was saved with.
        QCOMPARE(SaveFilterIndex(LoadSyntaxForEditing(back, path)), encoding);
        d.Options[13].clear();  // "No" reads back as not set
        // In ANSI the first and last characters of the hint become question marks while the
        // accented letter stays. The expected lists are changed to match, and the Scrivo check
        // below uses the changed lists too.
        if (encoding == 1)
            d.Hints.last() = QStringLiteral("?(\u00E9) ?");
        CompareText(Dump(back), Dump(d));
        CheckScrivoReadsBack(d, path);
    }

    void editingReaderFollowsTheLineRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");  // a line of Dump()
        // The expected text is looked for inside the whole dump, so a row needs to state just the
        // part it is about, and that part may span several lines.
        auto row = [](const char *name, const char *text, const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(expected);
        };
        row("semicolon inside the quotes", "[Options]\n  LineCommentA = \";\"\n",
            "options: ; / ");
        // Only the quotes are removed here. What follows the closing quote stays part of the
        // value, so ";" ; old reads as ; ; old.
        row("comment after a quoted semicolon stays", "[Options]\nLineCommentA = \";\" ; old\n",
            "options: ; ; old / ");
        // The expected text shows position as well as value: four empty options come before the
        // quote at position 4, and five more before the backslash at position 10.
        row("escaped backslash and quote",
            "[Options]\nEscape = \"\\\\\"\nCommentStartB = \"\\\"\"\n",
            "options:  /  /  /  / \" /  /  /  /  /  / \\ / ");
        // Case does not matter for switches: y at position 8 and YES at position 17 both become
        // Yes. The "no" at position 13 becomes empty, unlike the flags of a block, which are
        // stored as No.
        row("yes and y switch on, no stays empty",
            "[Options]\nStringOnLine = \"y\"\nCaseSensitive = \"no\"\nHighlightUrl = \"YES\"\n",
            "options:  /  /  /  /  /  /  /  / Yes /  /  /  /  /  /  /  /  / Yes / ");
        // BlockName opens a block, and the other block keys apply to the latest one. The start
        // given before any name is lost, so the fourth value stays empty while the flags and the
        // end, given after the name, are kept.
        row("block keys before the first block are ignored",
            "[Options]\nBlockStart = \"x\"\nBlockName = \"B\"\nBlockOnLine = \"no\"\n"
            "BlockAsString = \"Y\"\nBlockEnd = \"e\"\n",
            "blocks: B / No / Yes /  / e");
        // The flag goes to the rule opened last, here b. The flag of rule a stays empty, as folds
        // get no default No.
        row("no-parent flag of the second fold rule",
            "[Options]\nFold_Id = \"a\"\nFold_Id = \"b\"\nFold_NoParentOfId = \"yes\"\n",
            "folds: a /  /  /  /  / b /  /  /  / Yes");
        row("empty block name", "[Options]\nBlockName = \"\"\n", "blocks:  / No / No /  / ");
        row("keyword line kept whole", "[Keywords]\n\"x;y\"\n\\b\n[End]\n",
            "[Keywords 1]\n\"x;y\"\n\\b");
        // The file holds "\\b" in quotes. Unescaping gives \b, and the leading backslash, which
        // marks a word that could be taken for something else, is then dropped, leaving b.
        row("tag word unescaped, leading backslash dropped", "[Tags]\n\"\\\\b\"\n[End]\n",
            "[Tags 1]\nb\n");
        row("name line only is no group", "[Tags]\n>Html\n[End]\n[Keywords]\nif\n[End]\n",
            "keywords:\n[Keywords 1]\nif\ntags:\n\n");
        // Unnamed groups are numbered by the word sections met so far, so the empty first section
        // uses up number 1 and the group that is created is called Tags 2.
        row("empty word group counts but creates none",
            "[Tags]\n\"\"\n[End]\n[Tags]\na\n[End]\n", "tags:\n[Tags 2]\na\n");
        row("keyword numbering ignores tag groups", "[Tags]\na\n[End]\n[Keywords]\nb\n[End]\n",
            "keywords:\n[Keywords 1]\nb\ntags:\n[Tags 1]\na\n");
        // The kind letter becomes an image index: f gives 5, the unknown Q gives 20, and pq gives
        // 2 just as p does. A line without quotes is no regular item, so its whole front part,
        // arrow included, serves as caption and text.
        row("item kinds and line breaks",
            "[UserMenu]\n->\"x\" | \"a#12b\" + f\n->\"y\" + Q\n->\"z\" + pq\n->abc + p\n[End]\n",
            "[0]\nx | a\r\nb | 5\ny | y | 20\nz | z | 2\n->abc | ->abc | 2");
        // The caption ends at the first plus even inside the quotes, leaving a, while the kind is
        // still read as p and gives 2.
        row("plus cuts the caption", "[UserMenu]\n->\"a+b\" + p\n[End]\n", "[0]\na | a | 2");
        row("lone backslash caption", "[UserMenu]\n->\"\\\\\" + p\n[End]\n", "[0]\n\\ | \\ | 2");
        row("class list names get a dot",
            "[AutoComplete]\n  \"document\"\n  ->\"write\" + m\n[End]\n"
            "[TagComplete]\n  \"table\"\n  ->\"border\" + v\n[End]\n",
            "class completion:\n[document.]\nwrite | write | 4\ntag completion:\n[table]\n"
            "border | border | 1");
        row("items before a list name are dropped",
            "[AutoComplete]\n->\"lost\" + p\n\"A\"\n[End]\n", "class completion:\n[A.]");
        // Built by hand for its padding: the 3 characters a}b and 57 blanks fill the 60 columns of
        // the frame before the closing brace. The inner brace must not end the line, and the
        // padding must not become part of the value.
        QTest::newRow("author line with a brace")
            << QStringLiteral("{ a}b") + QString(57, QLatin1Char(' ')) + QStringLiteral("}\n[Options]\n")
            << QStringLiteral("info: a}b\n");
        row("frame lines carry nothing",
            "{*****}\n{ Author }\n{*****}\n[Options]\n", "info: Author");
        row("sample kept raw, header inside starts a section",
            "[BeginSample]\n  x ; y  \n[Keywords]\nk\n[EndSample]\n",
            "sample:   x ; y  ");
    }
    void editingReaderFollowsTheLineRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TSyntaxLists d;
        LoadText(d, text);
        const QString dump = Dump(d);
        QVERIFY2(dump.contains(expected), qPrintable(dump));
    }

    // A zero-byte file must leave filled lists untouched instead of clearing them, and a missing
    // file must throw before anything is changed. Both are compared with the dump taken at the
    // start.
    void fileWithoutLinesLeavesTheListsAsTheyWere()
    {
        TSyntaxLists d;
        FillFullDefinition(d);
        const QString before = Dump(d);
        const QString empty = Path(QStringLiteral("empty.syx"));
        QVERIFY(WriteBytes(empty, QByteArray()));
        LoadSyntaxForEditing(d, empty);
        QCOMPARE(Dump(d), before);
        QVERIFY_THROWS_EXCEPTION(EQxStringsError,
                                 LoadSyntaxForEditing(d, Path(QStringLiteral("missing.syx"))));
        QCOMPARE(Dump(d), before);
    }

    void writerEscapesAsTheReadersExpect_data()
    {
        // The what column picks which part of the lists receives the value, and the line column is
        // the complete written line including its two leading blanks. The literals go into the
        // QString columns because QTest converts them.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("escape option") << "option" << "\\" << "  Escape = \"\\\\\"";
        QTest::newRow("apostrophe and quote") << "option" << "'\"" << "  Escape = \"\\'\\\"\"";
        QTest::newRow("hint with quotes") << "hint" << "f(\"x\")" << "  \"f(\\\"x\\\")\"";
        // Without the backslash the reader would turn this text into a line break, which the next
        // row writes as a bare #12.
        QTest::newRow("literal #12 in a text") << "text" << "a#12b" << "  ->\"c\" | \"a\\#12b\" + p";
        QTest::newRow("line break in a text") << "text" << "a\r\nb" << "  ->\"c\" | \"a#12b\" + p";
        QTest::newRow("form feed kept") << "text" << "a\fb" << "  ->\"c\" | \"a\fb\" + p";
        // A tag word that starts like a group name or a section mark gets a leading backslash,
        // which the reader drops again. In the last row the word is quoted as well, since an
        // unquoted semicolon would start a comment.
        QTest::newRow("tag word looking like a name") << "tag" << ">x" << "  \\>x";
        QTest::newRow("tag word looking like the end") << "tag" << "[End]" << "  \\[End]";
        QTest::newRow("tag word with a comment") << "tag" << "a;b" << "  \"\\a;b\"";
    }
    void writerEscapesAsTheReadersExpect()
    {
        QFETCH(QString, what);
        QFETCH(QString, value);
        QFETCH(QString, line);
        TSyntaxLists d;
        // Position 10 is Escape. Image index 2 for the menu item gives the p at the end of the
        // expected lines, and what names none of the first three cases is added as a tag word.
        if (what == QLatin1String("option")) {
            d.Options[10] = value;
        } else if (what == QLatin1String("hint")) {
            d.Hints << value;
        } else if (what == QLatin1String("text")) {
            d.UserMenu.AddList(QStringLiteral("0"));
            d.UserMenu.AddItem(0, QStringLiteral("c"), value, 2);
        } else {
            d.TagGroups.AddList(QStringLiteral("T"));
            d.TagGroups.AddItem(0, value, QString(), 20);
        }
        const QStringList lines = SyntaxFileLines(d);
        QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('\n'))));
        TSyntaxLists back;
        // Read back in memory from the same lines, so a failure lies in the line rules and not in
        // encoding or file access.
        LoadSyntaxLines(back, lines);
        CompareText(Dump(back), Dump(d));
    }

    // Indexes 0 to 19 each have a kind letter of their own and must survive both ways. Anything
    // outside gives '-', which reads as 20; an index of -1 therefore comes back as 20.
    void imageIndexToKindInvertsTheReadersTable()
    {
        for (int i = 0; i < 20; ++i)
            QCOMPARE(TQxSyntax::KindToImageIndex(ImageIndexToKind(i)), i);
        QCOMPARE(ImageIndexToKind(20), QLatin1Char('-'));
        QCOMPARE(ImageIndexToKind(-1), QLatin1Char('-'));
        QCOMPARE(TQxSyntax::KindToImageIndex(ImageIndexToKind(20)), 20);
    }

    void everyShippedSyntaxSurvivesLoadSave_data()
    {
        QTest::addColumn<QString>("file");
        const QDir dir((qx::test::SourceDir() + QStringLiteral("/data/Syntax")));
        const QStringList files = dir.entryList({QStringLiteral("*.syx")}, QDir::Files);
        // Fails here when the folder is wrong or empty, since the loop would otherwise add no rows
        // and nothing would be tested.
        QVERIFY(!files.isEmpty());
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << dir.filePath(f);
    }
    void everyShippedSyntaxSurvivesLoadSave()
    {
        QFETCH(QString, file);
        QString saved;
        CheckFixedPoint(file, &saved);
        // A failure inside CheckFixedPoint does not end this slot, and saved may then still be
        // empty, so the slot has to stop before it reads that path.
        if (QTest::currentTestFailed())
            return;
        // Scrivo's readers see the same definition in the original and the copy.
        auto strip = [](QString dump) {
            dump.truncate(dump.indexOf(QLatin1String("\n[problems]")));
            // These two entries depend on which file was read, so their values are removed on both
            // sides. The pattern stops at the end of the line, which keeps the line numbers of the
            // two texts in step.
            return dump.remove(QRegularExpression(QStringLiteral("(FileName|SyntaxName) = [^\n]*")));
        };
        CompareText(strip(DumpSyntaxFile(saved)), strip(DumpSyntaxFile(file)));
        TSyntaxLists d;
        LoadSyntaxForEditing(d, saved);
        CheckScrivoReadsBack(d, saved);
    }

    // Opened and saved, a shipped file keeps each of its lines byte for
    // byte, but for the author frame (padded anew), blank lines and lines of
    // a default the writer states ("BlockOnLine = \"No\""). A line may only
    // differ where the readers trim what differs (an item text's outer
    // blanks), so that every reader reads both lines alike.
    void everyShippedSyntaxKeepsItsLines_data() { everyShippedSyntaxSurvivesLoadSave_data(); }
    void everyShippedSyntaxKeepsItsLines()
    {
        QFETCH(QString, file);
        auto significant = [](const QStringList &lines) {
            QStringList out;
            bool framed = true;
            for (const QString &line : lines) {
                if (framed && line.startsWith(QLatin1Char('{')))
                    continue;
                // The frame ends at the first line that does not start with a brace, a blank line
                // included. Later lines with a brace, such as Pascal comments in a sample, are
                // therefore compared like the rest.
                framed = false;
                if (line.trimmed().isEmpty())
                    continue;
                const QString t = line.trimmed();
                // The writer states these defaults even where the shipped file left them out, so
                // they are dropped from both sides to keep the remaining lines in step.
                if (t == QLatin1String("BlockOnLine = \"No\"") || t == QLatin1String("BlockAsString = \"No\""))
                    continue;
                out << line;
            }
            return out;
        };
        TQxWideStringList original;
        original.LoadFromFile(file);
        TSyntaxLists d;
        LoadSyntaxForEditing(d, file);
        const QStringList before = significant(original.ToStringList());
        const QStringList after = significant(SyntaxFileLines(d));
        QStringList differing;
        // Lines are paired by position, so a line that was lost or added shows up as a run of
        // differences from there on.
        for (qsizetype i = 0; i < qMin(before.size(), after.size()); ++i) {
            if (before[i] == after[i])
                continue;
            // Only item lines get leeway, and only if caption, text and kind are read alike from
            // both versions. Any other changed line is reported with its old and new form.
            const bool item = before[i].trimmed().startsWith(QLatin1String("->"));
            const bool readAlike = item && TQxSyntax::GetItemCaption(before[i]) == TQxSyntax::GetItemCaption(after[i])
                                   && TQxSyntax::GetItemText(before[i]) == TQxSyntax::GetItemText(after[i])
                                   && TQxSyntax::GetItemKind(before[i]) == TQxSyntax::GetItemKind(after[i]);
            if (!readAlike)
                differing << QStringLiteral("  was: %1\n  now: %2").arg(before[i], after[i]);
        }
        // Checked before the counts, since the list of changed lines says more than two unequal
        // numbers.
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char('\n'))));
        QCOMPARE(after.size(), before.size());
    }

    // Each option of every shipped definition lands in the place of the
    // editing lists it always had, takes the same kind of value, and is
    // written back under the same key.
    void everyShippedOptionKeepsItsPlace()
    {
        QStringList out;
        const QStringList &keys = RuleforgeOptionKeys();
        out << QStringLiteral("[layout]");
        // Records the layout as index, key and a yes/no mark, so moving an option or changing its
        // type shows up in the reference text even if no shipped file uses that option.
        for (int i = 0; i < kRuleforgeOptionCount; ++i)
            out << QStringLiteral("  %1 %2%3").arg(i).arg(keys.at(i),
                                                       IsYesNoOption(i) ? QStringLiteral(" yes/no") : QString());
        QStringList table;
        // Maps each key of the reader to its position in the editing lists. The loop takes its
        // length from OptionKeys and its text from OptionKeysWritten, so both lists must have the
        // same order and length.
        for (int k = 0; k < TQxSyntax::OptionKeys().size(); ++k)
            table << TQxSyntax::OptionKeysWritten().at(k) + QLatin1Char('>')
                         + QString::number(RuleforgeOptionPosition(k));
        out << QStringLiteral("  key table: ") + table.join(QLatin1Char(' '));

        const QDir dir((qx::test::SourceDir() + QStringLiteral("/data/Syntax")));
        // Sorted by name, because the reference text follows the order of the files and must not
        // depend on how the file system lists them.
        const QStringList files = dir.entryList({QStringLiteral("*.syx")}, QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString &f : files) {
            TSyntaxLists d;
            LoadSyntaxForEditing(d, dir.filePath(f));
            out << QString() << QLatin1Char('[') + f + QLatin1Char(']');
            for (int i = 0; i < d.Options.size(); ++i) {
                // Only options that are set are listed. keys.value gives an empty key for a
                // position past the end of the key list, where at would be out of range.
                if (!d.Options.at(i).isEmpty())
                    out << QStringLiteral("  option %1 %2 = \"%3\"").arg(i).arg(keys.value(i), d.Options.at(i));
            }
            for (qsizetype b = 0; b < d.Blocks.size(); b += kBlockEntryCount)
                out << QStringLiteral("  block \"") + d.Blocks.mid(b, kBlockEntryCount).join(QStringLiteral("\" \""))
                           + QLatin1Char('"');
            for (qsizetype b = 0; b < d.Folds.size(); b += kFoldEntryCount)
                out << QStringLiteral("  fold \"") + d.Folds.mid(b, kFoldEntryCount).join(QStringLiteral("\" \""))
                           + QLatin1Char('"');
            // The keys the writer gives, in its order (values aside).
            QStringList written;
            // Collects the text before the first equals sign of each line in the options section,
            // so values containing an equals sign do no harm. The loop stops at the first [End] it
            // meets, which relies on [Options] being the first section closed that way.
            bool inOptions = false;
            for (const QString &line : SyntaxFileLines(d)) {
                if (line == QLatin1String("[Options]"))
                    inOptions = true;
                else if (line == QLatin1String("[End]"))
                    break;
                else if (inOptions && line.contains(QLatin1Char('=')))
                    written << line.left(line.indexOf(QLatin1Char('='))).trimmed();
            }
            out << QStringLiteral("  written: ") + written.join(QLatin1Char(' '));
        }
        // The empty last entry makes the joined text end in a newline.
        out << QString();
        qx::test::CompareGolden(qx::test::TestData() + QStringLiteral("/../reference/shipped-options.txt"),
                                out.join(QLatin1Char('\n')));
    }

    // Lines the look-ahead and the brace rules once cut or changed: both of
    // Scrivo's readers and Ruleforge's see the same author lines and sample,
    // and saving what was read gives a file that reads back unchanged.
    void edgeCasesReadBackUnchanged_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("info");
        QTest::addColumn<QStringList>("sample");
        // A minimal options section shared by the rows. Placed before or after the case under
        // test, it shows whether that case disturbs its neighbours.
        const QStringList options = {"[Options]", "  Escape = \"\\\\\"", "[End]", ""};
        QTest::newRow("sample of brace comments")
            << options + QStringList{"[BeginSample]", "{ a Pascal comment }", "  {indented}",
                                     "{ unclosed", "[EndSample]"}
            << QStringList() << QStringList{"{ a Pascal comment }", "  {indented}", "{ unclosed"};
        // The sample runs to the end of the file without [EndSample], and its single line looks
        // like an author line. It must still be read as sample text.
        QTest::newRow("sample of one brace line")
            << options + QStringList{"[BeginSample]", "{x}"} << QStringList() << QStringList{"{x}"};
        // Outside a sample these lines would be blank lines, a group name or comments. Inside it
        // they are plain text, including the empty first line and the lone tab.
        QTest::newRow("sample of blanks and comment marks")
            << options + QStringList{"[BeginSample]", "", "> quoted", "; semi", "// slashes", "\t",
                                     "[EndSample]"}
            << QStringList() << QStringList{"", "> quoted", "; semi", "// slashes", "\t"};
        QTest::newRow("sample before other sections")
            << QStringList{"[BeginSample]", "{ comment }", "[EndSample]"} + options
            << QStringList() << QStringList{"{ comment }"};
        // Only a brace at the end of the line closes it, so { a}b  } gives a}b with the blanks
        // before that brace trimmed.
        QTest::newRow("author line with an inner brace")
            << QStringList{"{ Copyright {c} 2004 A. Person }", "{ a}b  }"} + options
            << QStringList{"Copyright {c} 2004 A. Person", "a}b"} << QStringList();
        // At most one closing brace is taken off: { a}} gives a}. In { b } c the brace is not last
        // and stays, and { d is accepted without any.
        QTest::newRow("author line with braces at its end")
            << QStringList{"{ a}}", "{ b } c", "{ d"} + options
            << QStringList{"a}", "b } c", "d"} << QStringList();
        QTest::newRow("author line with comment marks")
            << QStringList{"{ see http://example.org; ok }"} + options
            << QStringList{"see http://example.org; ok"} << QStringList();
    }
    void edgeCasesReadBackUnchanged()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, info);
        QFETCH(QStringList, sample);
        const QString path = Path(QStringLiteral("edge.syx"));
        // The lines are encoded as given and not produced by the writer, so the reader meets forms
        // that the writer itself might not give.
        QVERIFY(WriteBytes(path, EncodeSyntax(lines, platform::TTextEncoding::Utf8)));
        TSyntaxLists d;
        LoadSyntaxForEditing(d, path);
        QCOMPARE(d.Info, info);
        QCOMPARE(d.Sample, sample);
        CheckScrivoReadsBack(d, path);
        if (QTest::currentTestFailed())
            return;
        QString saved;
        CheckFixedPoint(path, &saved);
        if (QTest::currentTestFailed())
            return;
        TSyntaxLists back;
        LoadSyntaxForEditing(back, saved);
        CompareText(Dump(back), Dump(d));
        CheckScrivoReadsBack(back, saved);
    }

    // Random bytes, cut files, huge lines and groups, unknown sections: the
    // reader takes what it can, and a second save gives the first one's bytes.
    void badInputLoadsAndSavesStably_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The fixed seed gives the same rows on every run, so a failing row can be repeated by its
        // name.
        QRandomGenerator random(25);
        for (int n = 0; n < 40; ++n) {
            // The length runs from 0 to 3999, and each byte may take any value, zero included.
            QByteArray bytes(int(random.bounded(4000)), Qt::Uninitialized);
            for (char &c : bytes)
                c = char(random.bounded(256));
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(n))) << bytes;
        }
        // Random lines drawn from the format's own pieces reach more states.
        static const char *const pieces[] = {
            "[Options]", "[Tags]", "[Keywords]", "[AutoHint]", "[UserMenu]", "[AutoComplete]",
            "[TagComplete]", "[BeginSample]", "[EndSample]", "[End]", "[Unknown]", ">Name",
            "{ author }", "{*****}", "{", "}", "  BlockName = \"b\"", "Fold_Id = \"\\\\\"",
            "BlockOnLine = \"y\"", "Escape = \"\\\"\"", "->\"c\" | \"t#12\\\\\" + m", "->\"\" + p",
            "->x", "\"list\"", "\"a\\\"b\\\\\"", "word", "\\[end]", ";comment", "// x", "\"\"",
            "\"x;y\"", "a\"b\"c", "\t", "  ", "Symbols = \"'\\\";\"", "\"  \"", "\\", "#12",
            "\f", "\xC3\xA9", "\xFF\xFE"};
        // Up to 59 lines per row, and about one in three ends in a bare line feed, so both kinds
        // of line ending occur mixed in one file.
        for (int n = 0; n < 60; ++n) {
            QByteArray bytes;
            const int lines = int(random.bounded(60));
            for (int l = 0; l < lines; ++l) {
                bytes += pieces[random.bounded(int(std::size(pieces)))];
                bytes += random.bounded(3) == 0 ? "\n" : "\r\n";
            }
            QTest::newRow(qPrintable(QStringLiteral("pieces %1").arg(n))) << bytes;
        }
        QByteArray full;
        {
            TSyntaxLists d;
            FillFullDefinition(d);
            full = EncodeSyntax(SyntaxFileLines(d), platform::TTextEncoding::Ansi);
        }
        // The cuts fall at a single byte, at three places further in, and 5 bytes before the end.
        // The last one removes le] and the line ending, leaving the closing mark as [EndSamp.
        for (int cut : {1, 70, 200, 900, int(full.size()) - 5})
            QTest::newRow(qPrintable(QStringLiteral("cut at %1").arg(cut))) << full.left(cut);
        // 3 << 20 is 3,145,728 characters in one option value.
        QTest::newRow("3 MB line") << (QByteArray("[Options]\r\nSymbols = \"")
                                      + QByteArray(3 << 20, 'x') + "\"\r\n[End]\r\n");
        QByteArray group("[Keywords]\r\n>Many\r\n");
        for (int i = 0; i < 20000; ++i)
            group += "  word" + QByteArray::number(i) + "\r\n";
        QTest::newRow("20,000 words") << group + "[End]\r\n";
        // An unknown section, an unknown key inside a known section and a last section without its
        // [End] all come in one input.
        QTest::newRow("unknown sections")
            << QByteArray("[Colours]\r\nred=1\r\n[End]\r\n[Options]\r\nFoo = \"1\"\r\n"
                          "Escape = \"\\\\\"\r\n[End]\r\n[Weird]\r\n->\"x\" + p\r\n");
        // The explicit length 7 drops the second byte of the last UTF-16 unit, so the file ends in
        // half a character.
        QTest::newRow("UTF-16 odd length") << QByteArray("\xFF\xFE[\0O\0p\0", 7);
    }
    void badInputLoadsAndSavesStably()
    {
        // No row states what should be read. The test asks only that loading does not fail, that
        // saving is stable, and that Scrivo's readers agree with the saved copy.
        QFETCH(QByteArray, bytes);
        const QString path = Path(QStringLiteral("bad.syx"));
        QVERIFY(WriteBytes(path, bytes));
        QString saved;
        CheckFixedPoint(path, &saved);
        if (QTest::currentTestFailed())
            return;
        TSyntaxLists d;
        LoadSyntaxForEditing(d, saved);
        CheckScrivoReadsBack(d, saved);
    }
};

// Runs with a core application and no GUI. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSyntaxFile)
#include "tst_SyntaxFile.moc"
