// The fixed tag-tree vocabulary (node counts, kinds, spot nodes) and what a
// pick in each tree inserts: text, caret and closing length.

#include "html/TagTreeData.h"
#include "html/TagTrees.h"

#include <QTest>

using namespace qx;

// Lets the enum be used as a column type in addColumn and QFETCH. The macro has to stand outside
// any namespace and ahead of the first use, which is why the name is written with qx:: despite the
// using line.
Q_DECLARE_METATYPE(qx::TTagTreeKind)

class TestTagTrees : public QObject
{
    Q_OBJECT
private slots:
    void nodeCounts_data();
    void nodeCounts();
    void phpCategoriesHoldTheirCounts();
    void scriptObjectsHoldTheirCounts();
    void htmlAttributesAreSortedAndEventsAreKindTwo();
    void spotNodes();
    void pick_data();
    void pick();
    void picksThatDoNothing();
    void everyNodePicksWithoutFault();

private:
    // The index of the node with `text` whose parent is `parent` ("" for top level).
    static int Find(TTagTreeKind tree, const QString &parent, const QString &text);
};

// Walks the flat node list from the start and returns the first match, or -1. The parent is
// compared by its text alone and not by its full path, so when two parents share a name and hold
// the same child, the earlier one wins. Both texts must match exactly, including case, blanks and
// brackets.
int TestTagTrees::Find(TTagTreeKind tree, const QString &parent, const QString &text)
{
    const QList<TTagTreeNode> &nodes = TagTreeNodes(tree);
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).Text != text)
            continue;
        // A negative parent marks a top-level node. It is tested before the parent's text is read,
        // since it cannot be used as an index.
        const int p = nodes.at(i).Parent;
        if ((p < 0 && parent.isEmpty()) || (p >= 0 && nodes.at(p).Text == parent))
            return i;
    }
    return -1;
}

// The totals count the nodes at every depth, the last column just those without a parent. Adding
// or removing a single entry in a tree changes these numbers, and for PHP and script the counts
// per category further down as well.
void TestTagTrees::nodeCounts_data()
{
    QTest::addColumn<TTagTreeKind>("tree");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("topLevel");
    // The HTML tree as listed element by element holds 1,807 nodes.
    QTest::newRow("html") << TTagTreeKind::Html << 1807 << 108;
    QTest::newRow("css") << TTagTreeKind::Css << 566 << 122;
    QTest::newRow("xslt") << TTagTreeKind::Xslt << 268 << 2;
    QTest::newRow("php") << TTagTreeKind::Php << 698 << 28;
    QTest::newRow("script") << TTagTreeKind::Script << 1336 << 17;
}

void TestTagTrees::nodeCounts()
{
    QFETCH(TTagTreeKind, tree);
    QFETCH(int, total);
    QFETCH(int, topLevel);
    const QList<TTagTreeNode> &nodes = TagTreeNodes(tree);
    QCOMPARE(nodes.size(), total);
    // Counts the nodes with a negative parent. The cast gives both sides of the comparison the
    // same type, as count_if returns a signed size and not an int.
    QCOMPARE(std::count_if(nodes.begin(), nodes.end(), [](const TTagTreeNode &n) { return n.Parent < 0; }),
             qsizetype(topLevel));
    for (const TTagTreeNode &node : nodes) {
        QVERIFY(!node.Text.isEmpty());
        // Kinds are plain integers from 0 to 8. A node of a new kind beyond that range fails here
        // before its picks are looked at.
        QVERIFY(node.Kind >= 0 && node.Kind <= 8);
    }
}

void TestTagTrees::phpCategoriesHoldTheirCounts()
{
    // The order matters, because entry c is compared with the top-level node number c. The first
    // 16 entries are function categories and the last 12 are constants. The counts add up to 670,
    // and with the 28 categories themselves that gives the 698 nodes of the PHP total.
    const std::pair<const char *, int> expected[] = {
        {"Array Functions", 73}, {"Calendar Functions", 18}, {"Date/Time Functions", 19},
        {"Directory Functions", 9}, {"Filesystem Functions", 76}, {"FTP Functions", 34},
        {"HTTP Functions", 5}, {"libxml Functions", 4}, {"Mail Functions", 2}, {"Math Functions", 48},
        {"Misc Functions", 23}, {"MySQL Functions", 48}, {"SimpleXML Functions", 14},
        {"String Functions", 94}, {"XML Parser Functions", 24}, {"Zip File Functions", 10},
        {"Array Constants", 18}, {"Calendar Constants", 21}, {"Date/Time Constants", 10},
        {"Directory Constants", 2}, {"Filesystem Constants", 13}, {"FTP Constants", 10},
        {"libxml Constants", 20}, {"Math Constants", 17}, {"Misc Constants", 4}, {"MySQL Constants", 7},
        {"String Constants", 21}, {"XML Parser Constants", 26}};
    const QList<TTagTreeNode> &nodes = TagTreeNodes(TTagTreeKind::Php);
    // The index of each category in the flat list. A category is followed directly by its members,
    // so the gap to the next index tells how many it has.
    QList<int> tops;
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).Parent < 0)
            tops.append(i);
    // Must come before the loop: a failed comparison leaves the test, so the fixed 28 never
    // indexes past a shorter list.
    QCOMPARE(tops.size(), 28);
    for (int c = 0; c < 28; ++c) {
        const TTagTreeNode &category = nodes.at(tops.at(c));
        QCOMPARE(category.Text, QString::fromLatin1(expected[c].first));
        // Splits the table at the border between functions and constants; a category added above
        // it moves this number.
        const bool constants = c >= 16;
        QCOMPARE(category.Kind, constants ? PhpConstantCategory : PhpFunctionCategory);
        // The last category has no successor and runs to the end of the list. For the first one,
        // at index 0 with 73 members, the next category stands at 74, and 74 - 0 - 1 gives 73.
        const int end = c + 1 < 28 ? tops.at(c + 1) : int(nodes.size());
        QCOMPARE(end - tops.at(c) - 1, expected[c].second);
        for (int i = tops.at(c) + 1; i < end; ++i) {
            QCOMPARE(nodes.at(i).Kind, constants ? PhpConstant : PhpFunction);
            // Function names carry their parentheses and constants do not, which ties the text of
            // a node to its kind.
            QCOMPARE(nodes.at(i).Text.endsWith(QLatin1String("()")), !constants);
        }
    }
}

void TestTagTrees::scriptObjectsHoldTheirCounts()
{
    // Each entry is parent, text and number of direct children, with an empty parent for the top
    // level. The names document, event and screen below DOM Window repeat the objects of the top
    // level and so have the same counts: 47, 40 and 13. The entry external has no children of its
    // own.
    const std::tuple<const char *, const char *, int> expected[] = {
        {"", "JS Array", 18}, {"", "JS Boolean", 5}, {"", "JS Date", 45}, {"", "JS Math", 30},
        {"", "JS String", 33}, {"", "JS Function", 16}, {"", "JS Event", 21},
        {"", "{DOM Form objects}", 16}, {"", "{DOM Html objects}", 12}, {"", "DOM Document", 47},
        {"", "DOM Event", 40}, {"", "DOM History", 4}, {"", "DOM Location", 11}, {"", "DOM Navigator", 10},
        {"", "DOM Screen", 13}, {"", "DOM Style", 10}, {"", "DOM Window", 61},
        {"{DOM Form objects}", "DOM Anchor", 18}, {"{DOM Form objects}", "DOM TextArea", 24},
        {"{DOM Form objects}", "DOM Text", 28}, {"{DOM Html objects}", "DOM Table", 39},
        {"{DOM Html objects}", "DOM TableHeader", 31}, {"DOM Style", "{Text properties}", 39},
        {"DOM Style", "{Layout properties}", 34}, {"{Layout properties}", "cursor", 25},
        {"DOM Window", "document", 47}, {"DOM Window", "event", 40}, {"DOM Window", "screen", 13},
        {"DOM Window", "external", 0}};
    const QList<TTagTreeNode> &nodes = TagTreeNodes(TTagTreeKind::Script);
    for (const auto &[parent, text, count] : expected) {
        const int index = Find(TTagTreeKind::Script, QString::fromLatin1(parent), QString::fromLatin1(text));
        QVERIFY2(index >= 0, text);
        // Counts just the direct children. DOM Style therefore has 10, although its group {Text
        // properties} alone holds 39 more nodes one level further down.
        const auto children = std::count_if(nodes.begin(), nodes.end(),
                                            [index](const TTagTreeNode &n) { return n.Parent == index; });
        // Passing the text as the message names the object that failed, which a bare count inside
        // the loop would not show.
        QVERIFY2(children == count, text);
    }
    // 111 keyword values under the style properties, nine sub-objects of the window.
    QCOMPARE(std::count_if(nodes.begin(), nodes.end(), [](const TTagTreeNode &n) { return n.Kind == JsValue && n.Depth == 3; }),
             qsizetype(111));
    QCOMPARE(std::count_if(nodes.begin(), nodes.end(), [](const TTagTreeNode &n) { return n.Kind == JsSubObject; }),
             qsizetype(9));
    // The number agrees with the two groups in the table above: 16 form objects and 12 html
    // objects make 28.
    QCOMPARE(std::count_if(nodes.begin(), nodes.end(), [](const TTagTreeNode &n) { return n.Kind == JsElementObject; }),
             qsizetype(28));
}

// Starts at 1 because each node is compared with the one before it. The kind follows from the
// parent and the text: top-level nodes are elements, children of a declaration are values, and of
// the remaining children those whose name starts with "on" are events. An ordinary attribute
// starting with these two letters would be expected to be an event too.
void TestTagTrees::htmlAttributesAreSortedAndEventsAreKindTwo()
{
    const QList<TTagTreeNode> &nodes = TagTreeNodes(TTagTreeKind::Html);
    for (int i = 1; i < nodes.size(); ++i) {
        const TTagTreeNode &node = nodes.at(i);
        if (node.Parent < 0)
            QCOMPARE(node.Kind, HtmlElement);
        else if (nodes.at(node.Parent).Text.startsWith(QLatin1Char('!')) || nodes.at(node.Parent).Text == QLatin1String("?xml"))
            QCOMPARE(node.Kind, HtmlDeclValue);
        else
            QCOMPARE(node.Kind, node.Text.startsWith(QLatin1String("on")) ? HtmlEvent : HtmlAttribute);
        // Just neighbours with the same parent are compared, so the first attribute is not
        // measured against its element. The strict comparison also rules out the same attribute
        // twice in a row. It goes by character code, which puts upper case before lower case.
        // Declaration values keep an order of their own.
        if (node.Parent >= 0 && nodes.at(i - 1).Parent == node.Parent && node.Kind != HtmlDeclValue)
            QVERIFY2(nodes.at(i - 1).Text < node.Text, qPrintable(node.Text));
    }
}

void TestTagTrees::spotNodes()
{
    const QList<TTagTreeNode> &html = TagTreeNodes(TTagTreeKind::Html);
    QCOMPARE(html.first().Text, QStringLiteral("!--"));
    QCOMPARE(html.last().Text, QStringLiteral("title")); // last attribute of var (common)
    // Takes the index that Find returns. A name that is missing gives -1, which would count nodes
    // whose parent is -1 instead, so the expected number is what reveals a misspelt name.
    auto children = [](TTagTreeKind tree, int index) {
        const QList<TTagTreeNode> &nodes = TagTreeNodes(tree);
        return std::count_if(nodes.begin(), nodes.end(), [index](const TTagTreeNode &n) { return n.Parent == index; });
    };
    // Both spellings of center are in the tree and neither offers attributes, unlike a with its
    // 30.
    QCOMPARE(children(TTagTreeKind::Html, Find(TTagTreeKind::Html, {}, QStringLiteral("center"))), 0);
    QCOMPARE(children(TTagTreeKind::Html, Find(TTagTreeKind::Html, {}, QStringLiteral("center /"))), 0);
    // The tree has img without the slash form, so -1 is the wanted result here and not a failed
    // lookup.
    QCOMPARE(Find(TTagTreeKind::Html, {}, QStringLiteral("img /")), -1);
    QCOMPARE(children(TTagTreeKind::Html, Find(TTagTreeKind::Html, {}, QStringLiteral("a"))), 30);
    QCOMPARE(children(TTagTreeKind::Html, Find(TTagTreeKind::Html, {}, QStringLiteral("html"))), 5);
    QCOMPARE(children(TTagTreeKind::Html, Find(TTagTreeKind::Html, {}, QStringLiteral("!DOCTYPE"))), 8);
    const int message = Find(TTagTreeKind::Xslt, QStringLiteral("{Elements}"), QStringLiteral("message"));
    QCOMPARE(children(TTagTreeKind::Xslt, message), 1);
    // A node's first child follows it directly in the list, so the single attribute of message is
    // found at the next index.
    QCOMPARE(TagTreeNodes(TTagTreeKind::Xslt).at(message + 1).Text, QStringLiteral("terminate=\"\""));
    QCOMPARE(children(TTagTreeKind::Xslt, Find(TTagTreeKind::Xslt, {}, QStringLiteral("{Elements}"))), 42);
    QCOMPARE(children(TTagTreeKind::Xslt, Find(TTagTreeKind::Xslt, {}, QStringLiteral("{Functions}"))), 9 + 11);
    // The quotes belong to the node's text, so they must survive in the data exactly as they would
    // stand in a style sheet.
    QVERIFY(Find(TTagTreeKind::Css, QStringLiteral("font-family"), QStringLiteral("\"Courier New\",Courier,monospace")) >= 0);
    QCOMPARE(TagTreeNodes(TTagTreeKind::Css).at(Find(TTagTreeKind::Css, QStringLiteral("azimuth"), QStringLiteral("inherit"))).Kind,
             CssInherit);
}

// The caret is an offset from the start of the text, or -1 when the pick gives none. The closing
// length counts characters from the end. Both can be set, as for an attribute of an element with
// an end tag, and rows with an empty text are picks that insert nothing.
void TestTagTrees::pick_data()
{
    QTest::addColumn<TTagTreeKind>("tree");
    QTest::addColumn<QString>("parent"); // of the picked node, "" at top level
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("closeLength");
    // Short names that keep the rows readable. The empty string none as parent makes Find look at
    // the top level.
    const auto H = TTagTreeKind::Html, C = TTagTreeKind::Css, P = TTagTreeKind::Php, X = TTagTreeKind::Xslt,
               S = TTagTreeKind::Script;
    const QString none;
    QTest::newRow("b") << H << none << "b" << "<b></b>" << -1 << 4;
    QTest::newRow("br /") << H << none << "br /" << "<br />" << -1 << 0;
    // Picking an attribute inserts the whole element around it. The caret goes between the quotes:
    // <a href=" has 9 characters, and the closing length is the 4 of </a>.
    QTest::newRow("a href") << H << "a" << "href" << "<a href=\"\"></a>" << 9 << 4;
    QTest::newRow("a onclick") << H << "a" << "onclick" << "<a onclick=\"\"></a>" << 12 << 4;
    // The closing part is the blank plus the end of the comment, four characters, which leaves the
    // place for the text between the two blanks.
    QTest::newRow("comment") << H << none << "!--" << "<!--  -->" << -1 << 4;
    QTest::newRow("input / name") << H << "input /" << "name" << "<input name=\"\" />" << 13 << 0;
    // This element is inserted as a start tag alone, so its closing length is 0, while img in the
    // next row does get an end tag.
    QTest::newRow("center") << H << none << "center" << "<center>" << -1 << 0;
    QTest::newRow("img") << H << none << "img" << "<img></img>" << -1 << 6;
    QTest::newRow("xml 1.0") << H << "?xml" << "version=\"1.0\"" << "<?xml version=\"1.0\"?>" << -1 << 0;
    // The caret goes into the first empty pair of quotes, not the first pair: the version is
    // already filled, and the text up to the quote after encoding= has 30 characters. The version
    // alone in the row above has no empty quotes and gives -1.
    QTest::newRow("xml encoding") << H << "?xml" << "version=\"1.0\" encoding=\"\"" << "<?xml version=\"1.0\" encoding=\"\"?>" << 30 << 0;
    QTest::newRow("doctype strict")
        << H << "!DOCTYPE" << "HTML 4.01 Strict DTD"
        << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\r\n   \"http://www.w3.org/TR/html4/strict.dtd\">" << -1 << 0;
    QTest::newRow("doctype xhtml 1.1")
        << H << "!DOCTYPE" << "XHTML 1.1 DTD"
        << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\"\r\n   \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">" << -1 << 0;
    // The heading of the document types inserts nothing, yet pick() expects the pop-up to close.
    // The PHP and script categories in picksThatDoNothing() behave differently there.
    QTest::newRow("doctype itself") << H << none << "!DOCTYPE" << "" << -1 << 0;
    // Two empty pairs of quotes follow the filled one, and the caret goes into the first, at 53.
    // The row after this has no empty pair, so its caret is -1 and just the closing length of 7
    // remains.
    QTest::newRow("html xmlns lang")
        << H << "html" << "xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"\" lang=\"\""
        << "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"\" lang=\"\"></html>" << 53 << 7;
    QTest::newRow("html xmlns") << H << "html" << "xmlns=\"http://www.w3.org/1999/xhtml\""
                                << "<html xmlns=\"http://www.w3.org/1999/xhtml\"></html>" << -1 << 7;
    // A property without a value puts the caret before the semicolon, at 7. Once a value is
    // picked, inherit included, the declaration is complete and no caret is given.
    QTest::newRow("css property") << C << none << "color" << "color: ;" << 7 << 0;
    QTest::newRow("css value") << C << "background-attachment" << "fixed" << "background-attachment: fixed;" << -1 << 0;
    QTest::newRow("css inherit") << C << "color" << "inherit" << "color: inherit;" << -1 << 0;
    // The caret stands between the parentheses: array_chunk( has 12 characters. Constants have no
    // such place and give -1.
    QTest::newRow("php function") << P << "Array Functions" << "array_chunk()" << "array_chunk()" << 12 << 0;
    QTest::newRow("php constant") << P << "Array Constants" << "SORT_ASC" << "SORT_ASC" << -1 << 0;
    // The xsl: prefix is added by the pick and is not part of the node's text. It counts towards
    // the caret, so <xsl:value-of select=" makes 22.
    QTest::newRow("xsl value-of select") << X << "value-of /" << "select=\"\"" << "<xsl:value-of select=\"\" />" << 22 << 0;
    QTest::newRow("xsl for-each") << X << "{Elements}" << "for-each" << "<xsl:for-each></xsl:for-each>" << -1 << 15;
    QTest::newRow("xsl if test") << X << "if" << "test=\"\"" << "<xsl:if test=\"\"></xsl:if>" << 14 << 9;
    QTest::newRow("xsl apply-imports /") << X << "{Elements}" << "apply-imports /" << "<xsl:apply-imports />" << -1 << 0;
    QTest::newRow("xsl function") << X << "{Functions}" << "format-number()" << "format-number()" << 14 << 0;
    QTest::newRow("xsl sub-group function") << X << "{String}" << "concat()" << "concat()" << 7 << 0;
    // Like the document type heading, this group gives an empty text and still closes the pop-up.
    QTest::newRow("xsl functions group") << X << none << "{Functions}" << "" << -1 << 0;
    QTest::newRow("js array concat") << S << "JS Array" << "concat()" << "concat()" << 7 << 0;
    QTest::newRow("js math PI") << S << "JS Math" << "PI" << "PI" << -1 << 0;
    QTest::newRow("js getElementById") << S << "DOM Document" << "getElementById()" << "document.getElementById()" << 24 << 0;
    QTest::newRow("js createElement") << S << "DOM Document" << "createElement(\"\")" << "document.createElement(\"\")" << 24 << 0;
    QTest::newRow("js write") << S << "DOM Document" << "write()" << "document.write()" << 15 << 0;
    QTest::newRow("js anchors[]") << S << "DOM Document" << "anchors[]" << "document.anchors[]" << 17 << 0;
    // Event handlers come without the "document." prefix that the methods and properties of the
    // same object get, so the caret is at 9 and not at 18.
    QTest::newRow("js document onClick") << S << "DOM Document" << "onClick=\"\"" << "onClick=\"\"" << 9 << 0;
    // The parent is the document below DOM Window, so both levels go into the text. The same title
    // picked from the top-level object has a different path.
    QTest::newRow("js window document title") << S << "document" << "title" << "window.document.title" << -1 << 0;
    QTest::newRow("js window sub-object") << S << "DOM Window" << "document" << "window.document" << -1 << 0;
    // The caret goes behind the opening quote although the value is filled in: "style." has 6
    // characters, the property 20 and =" two, which makes 28.
    QTest::newRow("js style value")
        << S << "backgroundAttachment" << "=\"scroll\"" << "style.backgroundAttachment=\"scroll\"" << 28 << 0;
    // The group in braces that holds the property leaves no trace in the text; just "style." is
    // put in front.
    QTest::newRow("js style property") << S << "{Text properties}" << "color" << "style.color" << -1 << 0;
    // Members of the element objects come bare, without the object's name, in contrast to those of
    // document and window.
    QTest::newRow("js anchor member") << S << "DOM Anchor" << "href" << "href" << -1 << 0;
    QTest::newRow("js anchor method") << S << "DOM Anchor" << "focus()" << "focus()" << 6 << 0;
    QTest::newRow("js event handler") << S << "JS Event" << "onload=\"\"" << "onload=\"\"" << 8 << 0;
    // With two empty arguments the caret goes into the first pair of quotes: window.execScript("
    // has 19 characters.
    QTest::newRow("js window execScript") << S << "DOM Window" << "execScript(\"\",\"\")" << "window.execScript(\"\",\"\")"
                                          << 19 << 0;
}

void TestTagTrees::pick()
{
    QFETCH(TTagTreeKind, tree);
    QFETCH(QString, parent);
    QFETCH(QString, node);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, closeLength);
    const int index = Find(tree, parent, node);
    // Ends the row when the node is missing, so that -1 is not passed on to TagNodePath.
    QVERIFY2(index >= 0, qPrintable(node));
    // The pick is made from the path and not from the index, so these rows also test that
    // TagNodePath leads back to the node found.
    const TTagPick pick = PickTagNode(tree, TagNodePath(tree, index));
    QVERIFY(pick.Close);
    QCOMPARE(pick.Text, text);
    QCOMPARE(pick.Caret, caret);
    QCOMPARE(pick.CloseLength, closeLength);
}

void TestTagTrees::picksThatDoNothing()
{
    // Categories and objects leave the pop-up open and insert nothing.
    const std::tuple<TTagTreeKind, const char *, const char *> open[] = {
        {TTagTreeKind::Php, "", "Array Functions"},       {TTagTreeKind::Php, "", "Math Constants"},
        {TTagTreeKind::Script, "", "JS Array"},           {TTagTreeKind::Script, "", "DOM Style"},
        {TTagTreeKind::Script, "", "{DOM Form objects}"}, {TTagTreeKind::Script, "{DOM Form objects}", "DOM Anchor"},
        {TTagTreeKind::Script, "DOM Style", "{Text properties}"}};
    for (const auto &[tree, parent, text] : open) {
        const int index = Find(tree, QString::fromLatin1(parent), QString::fromLatin1(text));
        QVERIFY2(index >= 0, text);
        const TTagPick pick = PickTagNode(tree, TagNodePath(tree, index));
        // An empty text alone would not be enough, since the document type heading also has one.
        // The flag is what keeps the pop-up open.
        QVERIFY2(!pick.Close, text);
        QVERIFY(pick.Text.isEmpty());
    }
}

// With the totals of nodeCounts_data() this makes 4675 picks. It checks limits and not exact
// texts, so it also covers nodes that have no row in pick_data().
void TestTagTrees::everyNodePicksWithoutFault()
{
    // Every node of every tree: a caret, when given, lies inside the text and
    // the closing part is a suffix of it.
    for (TTagTreeKind tree : {TTagTreeKind::Html, TTagTreeKind::Css, TTagTreeKind::Script, TTagTreeKind::Php,
                              TTagTreeKind::Xslt}) {
        const QList<TTagTreeNode> &nodes = TagTreeNodes(tree);
        for (int i = 0; i < nodes.size(); ++i) {
            const TTagPick pick = PickTagNode(tree, TagNodePath(tree, i));
            // A caret equal to the length of the text is allowed and stands behind its last
            // character; -1 means that none is given.
            QVERIFY(pick.Caret >= -1 && pick.Caret <= pick.Text.size());
            QVERIFY(pick.CloseLength >= 0 && pick.CloseLength <= pick.Text.size());
            // Without a closing part there is nothing to compare. Otherwise the part must begin
            // with an end tag, so a length that is off by one is noticed, or the text must end
            // like the comment node's.
            if (pick.CloseLength > 0)
                QVERIFY(pick.Text.right(pick.CloseLength).startsWith(QLatin1String("</"))
                        || pick.Text.endsWith(QLatin1String(" -->")));
        }
    }
}

// The trees and picks are plain data, so a QCoreApplication without a GUI is enough to run them.
// The moc file is included at the end because the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestTagTrees)
#include "tst_TagTrees.moc"
