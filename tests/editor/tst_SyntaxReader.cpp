/*
 * Checks the reader that turns syntax definition files into a highlighting model, working from
 * single lines up to whole files. First come the static line helpers that strip comments and pull
 * out values, words and item parts, since section reading rests on the same rules. Small
 * definitions written to a temporary file then show how sections, groups, completion lists and
 * options end up in the target and in the reader's own lists. Golden dumps, the shipped
 * definitions and damaged or very large input come last. A failed load leaves the target without a
 * model, so tests look at Styles before relying on it.
 */
#include "syntax/QxSyntax.h"

#include "tests/common/GoldenFile.h"
#include "tests/common/TestPaths.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

using namespace qx;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Reads a definition given as text (written as UTF-8 with a mark).
struct TReadResult
{
    // Kept beside the target because group names and problems are stored in the reader, not in the
    // model.
    TQxSyntax Reader;
    TQxSyntaxSwitches Target;
    QStringList Sample;
    QStringList Info;
    // Dereferences Styles unchecked, so it may be called only when the load has produced a model.
    const TQxCustomMemoStyles &Model() const { return *Target.Styles; }
};

std::unique_ptr<TReadResult> ReadText(const QString &text, bool forOptions = false)
{
    // One folder serves the whole run and every call overwrites the same file. A result has to be
    // complete when the load returns, since the next call replaces what it was read from.
    static QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/t.syx");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return nullptr;
    f.write("\xEF\xBB\xBF");
    f.write(text.toUtf8());
    // Closed before loading so that buffered bytes are on disk when the reader opens the path.
    f.close();
    auto r = std::make_unique<TReadResult>();
    if (forOptions)
        r->Reader.LoadSyntaxForOptions(r->Target, path, QStringLiteral("T"), r->Sample, r->Info);
    else
        r->Reader.LoadSyntax(r->Target, path, QStringLiteral("T"));
    return r;
}

// Each line gets a break, the last included, so line n of a definition is the nth argument.
QString Lines(std::initializer_list<const char *> lines)
{
    QString out;
    for (const char *l : lines)
        out += QString::fromUtf8(l) + CrLf;
    return out;
}

// Joins the words in stored order, which lets a test see whether a group was sorted or left as in
// the file.
QString WordsOf(const TKeyWord &group)
{
    QStringList words;
    for (int i = 0; i < group.Words.Count(); ++i)
        words << group.Words.Get(i);
    return words.join(QLatin1Char(','));
}

// The escapes a writer uses so that the reader gives the value back.
QString EscapeValue(const QString &v)
{
    QString out;
    for (QChar c : v) {
        // Value lines give these three signs a backslash, so a quote inside the value is written
        // as backslash and quote and cannot be taken for the end.
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('\''))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString EscapeItemText(const QString &v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        // A line break inside an item is written as #12, because the item must stay on one line.
        // Both characters are consumed here; a CR or LF standing alone is copied as it is.
        if (c == QLatin1Char('\r') && i + 1 < v.size() && v.at(i + 1) == QLatin1Char('\n')) {
            out += QStringLiteral("#12");
            ++i;
            continue;
        }
        // The hash sign needs a backslash too, or the literal text #12 would come back as a line
        // break. Apostrophes need none here, unlike in values.
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('#'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString SourceDir()
{
    return qx::test::SourceDir();
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// The slots must stay private slots to be found.
class TestSyntaxReader : public QObject
{
    Q_OBJECT

private slots:
    void stripCommentLooksAtTheFirstSemicolonAndSlashesOnly_data();
    void stripCommentLooksAtTheFirstSemicolonAndSlashesOnly();
    void getValueUnescapesLeftToRight_data();
    void getValueUnescapesLeftToRight();
    void getGroupItemUnescapesAfterTheOpeningQuote_data();
    void getGroupItemUnescapesAfterTheOpeningQuote();
    void itemLinesSplitIntoCaptionTextAndImage_data();
    void itemLinesSplitIntoCaptionTextAndImage();
    void sectionHasContentSkipsCommentsNamesAndBraceBlocks_data();
    void sectionHasContentSkipsCommentsNamesAndBraceBlocks();

    void optionKeysInAnyCaseAndOnlyYesOrYSwitchOn();
    void aFileWithoutNumbersRecognisesNoNumbers();
    void emptySectionsCreateNoGroupAndKeepTheState();
    void groupsAreNamedAndNumberedBySectionsWithContent();
    void completionListsAndImages();
    void missingFileLeavesTheTargetWithoutModelAndKeepsNames();
    void optionsReaderCollectsAuthorLinesAndSample();
    void modelsAreSharedNotStolen();

    void escapedValuesReadBackUnchanged_data();
    void escapedValuesReadBackUnchanged();

    void builtInSynFileModel();
    void goldenDumps_data();
    void goldenDumps();
    void everyShippedSyntaxLoadsWithoutProblems();
    void randomTruncatedAndHugeFilesLoad();
};

// Only the first semicolon is weighed. Inside a pair of quotes it protects the whole line, so a
// later comment such as ; old is kept. A single quote protects nothing, and what remains is
// trimmed.
void TestSyntaxReader::stripCommentLooksAtTheFirstSemicolonAndSlashesOnly_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("[plain ; comment]") << "  a = \"b\" ; c  " << "a = \"b\"";
    QTest::newRow("[; inside quotes]") << "LineCommentA = \";\"" << "LineCommentA = \";\"";
    QTest::newRow("[; inside then ; outside]")
        << "LineCommentA = \";\" ; old" << "LineCommentA = \";\" ; old";
    QTest::newRow("[// outside]") << "a = \"x\" // c" << "a = \"x\"";
    QTest::newRow("[// inside]") << "a = \"//\"" << "a = \"//\"";
    QTest::newRow("[; before quotes]") << "; a = \"x\"" << "";
    QTest::newRow("[one quote only]") << "a = \"; b" << "a = \"";
}

void TestSyntaxReader::stripCommentLooksAtTheFirstSemicolonAndSlashesOnly()
{
    QFETCH(QString, line);
    // QTEST compares the result with the named column of the current row.
    QTEST(TQxSyntax::StripComment(line), "stripped");
}

// A backslash before another sign gives that sign, but one that stands last before the closing
// quote counts as itself, so both one and two backslashes in quotes give a single one. Text after
// the closing quote is kept with the quotes removed, which turns ";" ; old into ; ; old.
void TestSyntaxReader::getValueUnescapesLeftToRight_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    QTest::newRow("[Escape = \"\\\"]") << "Escape = \"\\\"" << "\\";
    QTest::newRow("[Escape = \"\\\\\"]") << "Escape = \"\\\\\"" << "\\";
    QTest::newRow("[\"\\\"\" quote]") << "CommentStartB = \"\\\"\"" << "\"";
    QTest::newRow("[two escapes]") << "Symbols = \"\\\"\\\\\"" << "\"\\";
    QTest::newRow("[\\' apostrophe]") << "Char = \"\\'\"" << "'";
    QTest::newRow("[lone trailing backslash]") << "x = \"a\\\"" << "a\\";
    QTest::newRow("[; ; old]") << "LineCommentA = \";\" ; old" << "; ; old";
    // A name line has its value after the > sign, trimmed; a line with neither = nor > gives an
    // empty value.
    QTest::newRow("[> name]") << ">  My Group " << "My Group";
    QTest::newRow("[no = no >]") << "plain" << "";
    QTest::newRow("[empty quotes]") << "BlockName = \"\"" << "";
}

void TestSyntaxReader::getValueUnescapesLeftToRight()
{
    QFETCH(QString, line);
    QTEST(TQxSyntax::GetValue(line), "value");
}

// Bare words are trimmed and keep their backslashes; quoted ones are unescaped. The sign right
// after the opening quote is the exception: "x\y" gives xy, but "\"q" keeps its leading backslash.
void TestSyntaxReader::getGroupItemUnescapesAfterTheOpeningQuote_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("word");
    QTest::newRow("[bare word]") << "  begin  " << "begin";
    QTest::newRow("[bare backslash kept]") << "a\\b" << "a\\b";
    // A name line is reduced to its > sign, whatever the name.
    QTest::newRow("[name line]") << ">Name" << ">";
    QTest::newRow("[\"\\\\\"]") << "\"\\\\\"" << "\\";
    QTest::newRow("[\"a\\\\b\"]") << "\"a\\\\b\"" << "a\\b";
    QTest::newRow("[\"\\\"q\"]") << "\"\\\"q\"" << "\\\"q";
    QTest::newRow("[\"x\\y\"]") << "\"x\\y\"" << "xy";
    QTest::newRow("[\"\\\"]") << "\"\\\"" << "\\";
}

void TestSyntaxReader::getGroupItemUnescapesAfterTheOpeningQuote()
{
    QFETCH(QString, line);
    QTEST(TQxSyntax::GetGroupItem(line), "word");
}

// An item line has the shape ->"caption" | "text" + kind, where text and kind may be left out. The
// signs | and + cut the line even inside quotes, so ->"a|b" splits into caption a and text b.
void TestSyntaxReader::itemLinesSplitIntoCaptionTextAndImage_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("image");
    QTest::newRow("[->\"c\" | \"t\" + m]") << "->\"c\" | \"t\" + m" << "c" << "t" << 4;
    QTest::newRow("[no text]") << "->\"c\" + m" << "c" << "" << 4;
    QTest::newRow("[no kind]") << "->\"c\"" << "c" << "" << 2;
    // A kind is a single character; two letters count as no kind at all and end at the same
    // picture as p.
    QTest::newRow("[two-letter kind]") << "->\"w\" + pq" << "w" << "" << 2;
    QTest::newRow("[kind l]") << "->\"k\" + l" << "k" << "" << 0;
    QTest::newRow("[unknown kind Q]") << "->\"z\" + Q" << "z" << "" << 20;
    // Digits have pictures of their own starting at 10, so 7 gives 17. An unknown letter, as in
    // the row before, gives 20.
    QTest::newRow("[digit kind]") << "->\"d\" + 7" << "d" << "" << 17;
    QTest::newRow("[#12 inside]") << "->\"x\" | \"a#12b\" + f" << "x" << "a\r\nb" << 5;
    // A break at the end of the text is trimmed away; the same #12 between two letters becomes CR
    // LF.
    QTest::newRow("[#12 at the end lost]") << "->\"y\" | \"tail#12\" + f" << "y" << "tail" << 5;
    QTest::newRow("[\\#12 literal]") << "->\"l\" | \"a\\#12b\" + f" << "l" << "a#12b" << 5;
    QTest::newRow("[+ cuts caption]") << "->\"a+b\" + p" << "a" << "" << 2;
    QTest::newRow("[| cuts caption]") << "->\"a|b\" + p" << "a" << "b" << 2;
    QTest::newRow("[no quotes keeps ->]") << "->abc + p" << "->abc" << "" << 2;
    QTest::newRow("[lone backslash]") << "->\"\\\\\" + p" << "\\" << "" << 2;
    QTest::newRow("[escaped quotes]") << "->\"q\\\"q\" | \"say \\\"hi\\\"\" + v"
                                      << "q\"q" << "say \"hi\"" << 1;
    // A text made of nothing but a form feed must survive the trimming; the built-in model has
    // such a menu item.
    QTest::newRow("[form feed kept]") << "->\"ff\" | \"\x0c\" + l" << "ff" << "\x0c" << 0;
}

void TestSyntaxReader::itemLinesSplitIntoCaptionTextAndImage()
{
    QFETCH(QString, line);
    QTEST(TQxSyntax::GetItemCaption(line), "caption");
    QTEST(TQxSyntax::GetItemText(line), "text");
    QChar kind = TQxSyntax::GetItemKind(line);
    // GetItemKind returns a null character when the line names no kind, and p is the default that
    // gives picture 2.
    if (kind.isNull())
        kind = QLatin1Char('p');
    QTEST(TQxSyntax::KindToImageIndex(kind), "image");
}

// Looks ahead from a header to tell whether anything real follows. Blank lines, comments, name
// lines and brace blocks do not count, and the next known header or [End] in any case stops the
// search. An unknown header such as [foo] counts as a word.
void TestSyntaxReader::sectionHasContentSkipsCommentsNamesAndBraceBlocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("content");
    QTest::newRow("[Tags][End]") << "[Tags]\n[End]" << false;
    QTest::newRow("only a name line") << "[Tags]\n>Html\n[End]" << false;
    QTest::newRow("comments and braces") << "[Tags]\n; c\n// d\n{ a\nb }\n\n[end]" << false;
    // The block closes on its own line, so the word after it is seen. A block left open would hide
    // it.
    QTest::newRow("one-line brace") << "[Tags]\n{ x }\nword" << true;
    QTest::newRow("next header") << "[Tags]\n[keywords]\nword" << false;
    QTest::newRow("end of file") << "[Tags]\n   " << false;
    QTest::newRow("a word") << "[Tags]\n>N\n  div" << true;
    QTest::newRow("unknown header is content") << "[Tags]\n[foo]" << true;
}

void TestSyntaxReader::sectionHasContentSkipsCommentsNamesAndBraceBlocks()
{
    QFETCH(QString, text);
    // The first argument is the index of the header line itself; the search begins after it.
    QTEST(TQxSyntax::SectionHasContent(0, text.split(QLatin1Char('\n'))), "content");
}

// Keys and the words yes and y are read in any case. Other ways to say yes, such as true or 1,
// leave the option off.
void TestSyntaxReader::optionKeysInAnyCaseAndOnlyYesOrYSwitchOn()
{
    auto r = ReadText(Lines({"[Options]", "CaseSensitive = \"Yes\"", "tagscasesensitive = \"y\"",
                             "HIGHLIGHTURL = \"true\"", "StringOnLine = \"1\"",
                             "AutoCompleteTags = \"YES\"", "escape = \"\\\\\"", "[End]"}));
    QVERIFY(r->Target.Styles);
    QVERIFY(r->Target.CaseSensitive);
    QVERIFY(r->Target.TagsCaseSensitive);
    QVERIFY(!r->Target.UrlAware);
    QVERIFY(!r->Model().StringOnLine);
    QVERIFY(r->Model().AutoCompleteTags);
    QCOMPARE(r->Model().Escape, QStringLiteral("\\"));
    QCOMPARE(r->Model().FileName.endsWith(QLatin1String("t.syx")), true);
    QCOMPARE(r->Model().SyntaxName, QStringLiteral("T"));
}

void TestSyntaxReader::aFileWithoutNumbersRecognisesNoNumbers()
{
    // A new model starts with the ten digits, but the reader clears them, so numbers are
    // recognised only if the file has its own Numbers line.
    QCOMPARE(TQxCustomMemoStyles().Numbers, QStringLiteral("0123456789"));
    auto r = ReadText(Lines({"[Options]", "[End]"}));
    QCOMPARE(r->Model().Numbers, QString());
    auto n = ReadText(Lines({"[Options]", "Numbers = \"0123456789.\"", "[End]"}));
    QCOMPARE(n->Model().Numbers, QStringLiteral("0123456789."));
}

void TestSyntaxReader::emptySectionsCreateNoGroupAndKeepTheState()
{
    auto r = ReadText(Lines({"[Options]", "[Tags]", "[End]", "Symbols = \"+\"", "[Keywords]", "b",
                             "a", "[AutoHint]", ">x", "[End]", "[Tags]", ">Html", "[End]"}));
    QVERIFY(r->Model().Tags.empty());
    QVERIFY(!r->Target.TagMode);
    QVERIFY(!r->Target.ShowImages);
    // The "[End]" after an empty section belongs to the state before it: here
    // it closes the options, so the Symbols line stands outside any section...
    QCOMPARE(r->Model().Symbols, QString());
    QCOMPARE(r->Reader.Problems.size(), 1);
    // Problem lines count from 1: the Symbols line is the fourth of the file.
    QCOMPARE(r->Reader.Problems[0].Line, 4);
    // ...and here it closes (and sorts) the keyword group.
    QCOMPARE(WordsOf(*r->Model().KeyWords[0]), QStringLiteral("a,b"));
    QCOMPARE(r->Reader.TagGroupNames, QStringList());
}

// Four keyword sections have content and are numbered 1 to 4; the empty one between them uses up
// no number. The first name line names the group and a later one is ignored. An escaped \[end] is
// a word rather than the end of the section.
void TestSyntaxReader::groupsAreNamedAndNumberedBySectionsWithContent()
{
    auto r = ReadText(Lines({"[Tags]", "div", "[End]", "[Keywords]", "[End]", "[Keywords]",
                             ">Named", "b", "a", ">later", "[End]", "[Keywords]", "x", "[End]",
                             "[Keywords]", "z", "y", "[Tags]", "\\[end]", "\\\\b", "[end]",
                             "[Keywords]", "\\[end]", "[End]"}));
    const auto &m = r->Model();
    QCOMPARE(r->Reader.KeywordGroupNames,
             (QStringList{"Named", "Keywords 2", "Keywords 3", "Keywords 4"}));
    // The id follows the number even when the group has a name, and it is written without the
    // space that default names have.
    QCOMPARE(m.KeyWords[0]->GroupId, QStringLiteral("Keywords1"));
    QCOMPARE(m.KeyWords[1]->Name, QStringLiteral("Keywords 2"));
    QCOMPARE(m.KeyWords[2]->GroupId, QStringLiteral("Keywords3"));
    QCOMPARE(WordsOf(*m.KeyWords[0]), QStringLiteral("a,b"));
    // Left through another header: file order, unsorted.
    QCOMPARE(WordsOf(*m.KeyWords[2]), QStringLiteral("z,y"));
    // Tag groups drop the escaping backslash, while the keyword group checked next keeps it in its
    // word.
    QCOMPARE(WordsOf(*m.Tags[1]), QStringLiteral("[end],\\b"));
    QCOMPARE(WordsOf(*m.KeyWords[3]), QStringLiteral("\\[end]"));
    QCOMPARE(r->Reader.TagGroupNames, (QStringList{"Tags 1", "Tags 2"}));
    QVERIFY(r->Target.TagMode);
    QVERIFY(r->Target.ShowImages);
    // The section sets no colour or style, so these are the values a group starts with.
    QCOMPARE(m.KeyWords[0]->Color, TColor(0xFF0000));
    QCOMPARE(m.KeyWords[0]->Style, TFontStyles(0));
}

// An item that comes before its list has a name is dropped, so orphan appears nowhere. Names in
// [AutoComplete] end in a dot: document gains one and win. keeps the one it has. Tag list names
// stay as written.
void TestSyntaxReader::completionListsAndImages()
{
    auto r = ReadText(Lines({"[AutoComplete]", "->\"orphan\" + f", "\"document\"", "->\"k\" + l",
                             "[End]", "[TagComplete]", "\"table\"", "->\"b\" | \"border\" + 0",
                             "[End]", "[AutoComplete]", "\"win.\"", "[End]", "[UserMenu]",
                             "->\"A\" + m", "[End]", "[UserMenu]", "->\"B\" + q", "[End]"}));
    const auto &m = r->Model();
    // The names of both kinds of list are gathered here in file order, while the lists themselves
    // are kept apart.
    QCOMPARE(m.CompletionListNames, (QStringList{"document.", "table", "win."}));
    QCOMPARE(m.AutoCompleteLists.GetCount(), 2);
    QCOMPARE(m.AutoCompleteLists.Lists[0]->Items.size(), 1);
    QCOMPARE(m.TagCompleteLists.GetListName(0), QStringLiteral("table"));
    QCOMPARE(m.TagCompleteLists.GetItemText(0, 0), QStringLiteral("border"));
    // Both user menu sections feed a single list, which carries the name 0.
    QCOMPARE(m.UserMenu.GetCount(), 1);
    QCOMPARE(m.UserMenu.GetListName(0), QStringLiteral("0"));
    QCOMPARE(m.UserMenu.Lists[0]->Items.size(), 2);
    QVERIFY(r->Target.ShowImages);  // the tag item has picture 10

    auto l = ReadText(Lines({"[AutoComplete]", "\"d\"", "->\"k\" + l", "[End]", "[UserMenu]",
                             "->\"A\" + m", "[End]"}));
    // Neither picture 0 of the list item nor picture 4 of the menu item switches the images on.
    QVERIFY(!l->Target.ShowImages);
    QCOMPARE(l->Reader.Problems.size(), 0);
}

void TestSyntaxReader::missingFileLeavesTheTargetWithoutModelAndKeepsNames()
{
    auto r = ReadText(Lines({"[Keywords]", ">K", "a", "[End]"}));
    QVERIFY(r->Target.Styles);
    // Loading into a target that already has a model must drop that model when the file cannot be
    // read, while the group names of the earlier load stay in the reader.
    r->Reader.LoadSyntax(r->Target, QStringLiteral("/nonexistent/x.syx"), QStringLiteral("X"));
    QVERIFY(!r->Target.Styles);
    QCOMPARE(r->Reader.KeywordGroupNames, QStringList{"K"});

    QTemporaryDir tmp;
    const QString empty = tmp.path() + QStringLiteral("/empty.syx");
    QFile f(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // A file of zero bytes is treated like a missing one: no model, names unchanged.
    r->Reader.LoadSyntax(r->Target, empty, QStringLiteral("E"));
    QVERIFY(!r->Target.Styles);
    QCOMPARE(r->Reader.KeywordGroupNames, QStringList{"K"});
}

// Brace lines before the first section are taken as author lines: the outer braces go, the rest is
// trimmed, and a line of stars is left out. The text is cut at the last brace, so { a}b  } gives
// a}b. A brace line inside a section is not collected.
void TestSyntaxReader::optionsReaderCollectsAuthorLinesAndSample()
{
    auto r = ReadText(Lines({"{*****}", "{ Written by someone }", "  { indented }", "{ a}b  }",
                             "[Options]", "{ not info }", "[End]", "[AutoHint]", "\"f()\"",
                             "[End]", "[Keywords]", "k", "[End]", "[BeginSample]",
                             "  raw ; kept", "\t", "[Tags]", "div", "[End]"}),
                      true);
    QCOMPARE(r->Info, (QStringList{"Written by someone", "indented", "a}b"}));
    // A sample line that reads as a header ends the sample.
    QCOMPARE(r->Sample, (QStringList{"  raw ; kept", "\t"}));
    // This way of loading takes over less than LoadSyntax: the hint is not stored, tag mode does
    // not switch on images, and the file name stays empty.
    QVERIFY(r->Model().HintParameter.Parameters.isEmpty());
    QCOMPARE(r->Model().Tags.size(), size_t(1));
    QVERIFY(r->Target.TagMode);
    QVERIFY(!r->Target.ShowImages);
    QCOMPARE(r->Model().FileName, QString());
}

void TestSyntaxReader::modelsAreSharedNotStolen()
{
    auto r = ReadText(Lines({"[Keywords]", "a", "[End]"}));
    std::shared_ptr<TQxCustomMemoStyles> kept = r->Target.Styles;
    // The weak pointer watches the model without keeping it alive, so it shows when the last owner
    // lets go.
    std::weak_ptr<TQxCustomMemoStyles> watch = kept;
    TQxSyntaxSwitches other;
    other.SetStyles(kept);
    // Reading into the first target drops only that target's share.
    r->Reader.ApplySynFileStyles(r->Target);
    QVERIFY(!watch.expired());
    QCOMPARE(other.Styles->KeyWords.size(), size_t(1));
    other.SetStyles(nullptr);
    kept.reset();
    // After the first target was given a new model, the second target and the local pointer were
    // the owners left. Expiry here proves that the reader holds no share of its own.
    QVERIFY(watch.expired());
}

// The values are chosen to collide with the format: signs that start comments, quotes, backslashes
// at the end and the #12 code.
void TestSyntaxReader::escapedValuesReadBackUnchanged_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "abc";
    QTest::newRow("backslash") << "\\";
    QTest::newRow("two backslashes") << "\\\\";
    QTest::newRow("quote and backslash") << "\"\\";
    QTest::newRow("symbols") << "+-*/\\\"'<>;";
    QTest::newRow("path") << "C:\\dir\\file";
    QTest::newRow("hash") << "#12 #";
    QTest::newRow("trailing backslash") << "a\\";
}

void TestSyntaxReader::escapedValuesReadBackUnchanged()
{
    QFETCH(QString, value);
    // The value goes through StripComment before it is read, so a semicolon inside the quotes must
    // not cut the line.
    const QString written = QStringLiteral("  Symbols = \"") + EscapeValue(value) + QLatin1Char('"');
    QCOMPARE(TQxSyntax::GetValue(TQxSyntax::StripComment(written)), value);

    const QString hint = QStringLiteral("  \"") + EscapeValue(value) + QLatin1Char('"');
    QCOMPARE(TQxSyntax::GetQuotedValue(TQxSyntax::StripComment(hint)), value);

    // Item captions and texts cannot hold "+" or "|" (the line is cut there).
    if (value.contains(QLatin1Char('+')) || value.contains(QLatin1Char('|')))
        return;
    // The x after the break is needed because a break at the very end of an item text is trimmed
    // away when read.
    const QString text = value + QStringLiteral("\r\nx");
    const QString item = QStringLiteral("    ->\"") + EscapeItemText(value) + QStringLiteral("\" | \"")
                         + EscapeItemText(text) + QStringLiteral("\" + m");
    const QString prepared = TQxSyntax::StripComment(item);
    QCOMPARE(TQxSyntax::GetItemCaption(prepared), value);
    QCOMPARE(TQxSyntax::GetItemText(prepared), text);
    // GetListName gets the hint line as written, with its leading spaces, and must undo the
    // escapes by the same rules.
    QCOMPARE(TQxSyntax::GetListName(hint), value);
}

void TestSyntaxReader::builtInSynFileModel()
{
    TQxSyntax reader;
    // Preset to show that applying the built-in model leaves the group names of the reader alone.
    reader.KeywordGroupNames << QStringLiteral("kept");
    TQxSyntaxSwitches target;
    // Switched on beforehand, since the built-in model has to turn it off and not merely leave the
    // default.
    target.CaseSensitive = true;
    reader.ApplySynFileStyles(target);
    QVERIFY(target.Styles);
    const auto &m = *target.Styles;
    QCOMPARE(m.SyntaxName, QStringLiteral("SynFile"));
    QVERIFY(target.UrlAware);
    QVERIFY(!target.CaseSensitive);
    QCOMPARE(m.KeyWords.size(), size_t(2));
    // The counts of words, nodes and fold words are fixed here, so an addition to the built-in
    // model has to be made in this test as well.
    QCOMPARE(m.KeyWords[1]->Words.Count(), 40);
    QVERIFY(m.KeyWords[1]->Words.IndexOf(QStringLiteral("Fold_NoParentOfId")) >= 0);
    QCOMPARE(m.Nodes.size(), size_t(7));
    QCOMPARE(m.FoldWords.Count(), 8);
    QCOMPARE(m.UserMenu.GetItemText(0, 0), QString(QChar(0x0C)));
    QCOMPARE(reader.KeywordGroupNames, QStringList{"kept"});
}

// The reference folder decides which cases run: every .txt file there is one row, and a new dump
// needs no change here.
void TestSyntaxReader::goldenDumps_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("source");
    const QDir refs(qx::test::TestData() + QStringLiteral("/../reference"));
    const QStringList files = refs.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), "no golden files");
    for (const QString &name : files) {
        const QString stem = QFileInfo(name).completeBaseName();
        QString source;
        // The model of this name is built in, so there is no file to look for and the source path
        // stays unset.
        if (stem != QLatin1String("synfile")) {
            source = (qx::test::TestData() + QStringLiteral("/")) + stem + QStringLiteral(".syx");
            // The test data is searched first and the shipped syntax folder second, so a file in
            // the test data wins over a shipped one of the same name.
            if (!QFileInfo::exists(source))
                source = SourceDir() + QStringLiteral("/data/Syntax/") + stem + QStringLiteral(".syx");
            QVERIFY2(QFileInfo::exists(source), qPrintable(name + QStringLiteral(": no syntax file of that name")));
        }
        QTest::newRow(qPrintable(stem)) << refs.filePath(name) << source;
    }
}

void TestSyntaxReader::goldenDumps()
{
    QFETCH(QString, reference);
    QFETCH(QString, source);
    qx::test::CompareGolden(reference, DumpSyntaxFile(source));
}

void TestSyntaxReader::everyShippedSyntaxLoadsWithoutProblems()
{
    const QDir dir(SourceDir() + QStringLiteral("/data/Syntax"));
    const QStringList files = dir.entryList({QStringLiteral("*.syx")}, QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), "no shipped syntax files");
    // Failures are collected instead of stopping at the first, so one run lists the trouble in all
    // shipped files.
    QStringList failures;
    for (const QString &name : files) {
        TQxSyntax reader;
        TQxSyntaxSwitches target;
        reader.LoadSyntax(target, dir.filePath(name), QFileInfo(name).completeBaseName());
        if (!target.Styles) {
            failures << name + QStringLiteral(": no model");
            // Without a model the remaining checks for this file would add only follow-up
            // messages.
            continue;
        }
        // Read before the second load below, which uses the same reader and may change its list.
        for (const TSyntaxProblem &p : reader.Problems)
            failures << QStringLiteral("%1:%2: %3").arg(name).arg(p.Line).arg(p.Text);
        QStringList sample, info;
        TQxSyntaxSwitches preview;
        reader.LoadSyntaxForOptions(preview, dir.filePath(name), name, sample, info);
        // Shipped definitions must carry a sample for the options dialog, a rule that LoadSyntax
        // alone would not notice.
        if (sample.isEmpty())
            failures << name + QStringLiteral(": no sample text");
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

// The random rounds have no expected model; they pass when every load returns. The fixed seed
// repeats the same inputs in each run, so a failing round can be reached again.
void TestSyntaxReader::randomTruncatedAndHugeFilesLoad()
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/f.syx");
    auto write = [&](const QByteArray &bytes) {
        // Truncated on opening, so a shorter round leaves no tail of a longer one behind.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    QFile q((qx::test::TestData() + QStringLiteral("/quirks.syx")));
    QVERIFY(q.open(QIODevice::ReadOnly));
    const QByteArray quirks = q.readAll();
    // Built from the signs the format uses and letters of its section names, so random picks hit
    // headers, quotes and escapes far more often than arbitrary bytes would.
    const QByteArray alphabet("[]{}\"\\;/|+->=#12 \r\nabcOptionsTagsKeywordsEnd");

    QRandomGenerator rng(1214);
    // One reader serves all rounds, which also shows that what a broken file leaves in it does not
    // upset the next load.
    TQxSyntax reader;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        switch (round % 4) {
        // The bound is one above the size, so the cut can fall anywhere from an empty file to the
        // complete one.
        case 0: bytes = quirks.left(rng.bounded(quirks.size() + 1)); break;
        case 1:
            bytes = quirks;
            for (int k = 0; k < 20; ++k)
                bytes[rng.bounded(bytes.size())] = char(rng.bounded(256));
            break;
        case 2:
            bytes.resize(rng.bounded(4000));
            for (auto &b : bytes)
                b = alphabet.at(rng.bounded(alphabet.size()));
            break;
        default:
            bytes.resize(rng.bounded(4000));
            for (auto &b : bytes)
                b = char(rng.bounded(256));
            // Round numbers 3, 11, 19 and so on, half of the rounds of this kind, start with the
            // big-endian mark and send the random bytes through the UTF-16 path.
            if (round % 8 == 3)
                bytes.prepend("\xFE\xFF");
            break;
        }
        write(bytes);
        TQxSyntaxSwitches target;
        reader.LoadSyntax(target, path, QStringLiteral("F"));
        QStringList sample, info;
        reader.LoadSyntaxForOptions(target, path, QStringLiteral("F"), sample, info);
    }

    // Unterminated quotes and huge lines.
    QByteArray odd = "[Options]\r\nSymbols = \"abc\r\nEscape = \"\\\r\n[AutoComplete]\r\n\"list\r\n"
                     "->\"cap | \"text + \r\n->\"\\\\\\\\\\ + p\r\n[Keywords]\r\n\"\\\\\\\r\n";
    // One word of three million letters and one item whose quote never closes behind a million
    // backslashes: a step that rescans the line for each character would take far too long.
    odd += "[Keywords]\r\n" + QByteArray(3'000'000, 'k') + "\r\n->\"" + QByteArray(1'000'000, '\\')
           + "\r\n";
    write(odd);
    TQxSyntaxSwitches target;
    reader.LoadSyntax(target, path, QStringLiteral("F"));
    QVERIFY(target.Styles);

    // Many headers inside an unclosed brace stretch: a look-ahead per header
    // that ran to the end of the file each time would not finish in time.
    QByteArray braces = "[Tags]\r\n{\r\n";
    for (int i = 0; i < 60000; ++i)
        braces += i % 2 ? "[Tags]\r\n" : "[Keywords]\r\n";
    write(braces);
    reader.LoadSyntax(target, path, QStringLiteral("F"));
    QVERIFY(target.Styles);
    // All headers lie inside the brace that never closes, so the first [Tags] has no content and
    // no group may appear.
    QVERIFY(target.Styles->Tags.empty());

    // A 20,000-word group.
    QByteArray big = "[Keywords]\r\n>Big\r\n";
    // 7919 and 20000 share no factor, so the product modulo 20000 takes each value from 0 to 19999
    // once in scrambled order: 0, 7919, 15838, 3757 and so on. The words are all different, and
    // word12345 must be among them.
    for (int i = 0; i < 20000; ++i)
        big += "  word" + QByteArray::number(i * 7919 % 20000) + "\r\n";
    big += "[End]\r\n";
    write(big);
    reader.LoadSyntax(target, path, QStringLiteral("F"));
    QCOMPARE(target.Styles->KeyWords.at(0)->Words.Count(), 20000);
    // The [End] line has sorted the group by now, so this lookup also checks searching in a large
    // sorted list.
    QVERIFY(target.Styles->KeyWords.at(0)->Words.IndexOf(QStringLiteral("word12345")) >= 0);
}

QTEST_GUILESS_MAIN(TestSyntaxReader)
#include "tst_SyntaxReader.moc"
