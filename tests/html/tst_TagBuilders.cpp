// The markup of the tag dialogs and the frame editor, built from field values.

#include "html/TagBuilders.h"

#include "html/ObjectPicker.h"

#include <QTest>

using namespace qx;

namespace {

// No line break follows the last line, so a text that ends in CR LF needs an empty string as its
// last entry, as the full case in meta() has. The comparisons are exact, so builders that wrote a
// bare LF would fail.
QString Lines(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// runs first and fills a table; its partner then runs once per row and reads the columns by name
// with QFETCH. A new slot must therefore stand in this private slots section, and a data slot must
// keep the exact name of its partner plus _data.
class TestTagBuilders : public QObject
{
    Q_OBJECT
private slots:
    void textBuilders_data();
    void textBuilders();
    void input_data();
    void input();
    void selectExample();
    void meta();
    void fieldTags_data();
    void fieldTags();
    void listPutsTheCaretAfterTheFirstItemTag();
    void tableDefaults();
    void tableHeaderStyle_data();
    void tableHeaderStyle();
    void protocolMenu_data();
    void protocolMenu();
    void relativePickerPath();
    void frameset_data();
    void frameset();
    void frameAttributesLeaveOutDefaults();
    void valuesNeverEndTheirAttribute_data();
    void valuesNeverEndTheirAttribute();
};

// The markup is built while the rows are added, so one test body can compare builders that take
// different arguments. A builder that crashes would do so here, before a row of this table has
// run.
void TestTagBuilders::textBuilders_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    // A button leaves out each empty attribute, while a textarea below still writes name="" for an
    // empty name.
    QTest::newRow("button empty") << ButtonMarkup({}, {}, {}) << "<button></button>";
    QTest::newRow("button name type") << ButtonMarkup("go", {}, "submit") << "<button name=\"go\" type=\"submit\"></button>";
    QTest::newRow("button all") << ButtonMarkup("n", "v", "reset") << "<button name=\"n\" value=\"v\" type=\"reset\"></button>";
    QTest::newRow("textarea defaults") << TextareaMarkup({}, "30", "5") << "<textarea name=\"\" cols=\"30\" rows=\"5\"></textarea>";
    // The method get is what a browser assumes without the attribute, so it is left out just like
    // an empty method; post has to be written.
    QTest::newRow("form get") << FormMarkup("a.php", "get", {}, {}) << "<form action=\"a.php\"></form>";
    QTest::newRow("form no method") << FormMarkup({}, {}, {}, {}) << "<form></form>";
    QTest::newRow("form post") << FormMarkup({}, "post", "multipart/form-data", "utf-8")
                               << "<form method=\"post\" enctype=\"multipart/form-data\" accept-charset=\"utf-8\"></form>";
    // Only the double quote is replaced. The & of an entity that was already typed stays, so &amp;
    // does not turn into &amp;amp;, and < is kept as well.
    QTest::newRow("values as typed but the quote") << ButtonMarkup("a\"<b &amp;", {}, {})
                                                   << "<button name=\"a&quot;<b &amp;\"></button>";
}

void TestTagBuilders::textBuilders()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

// Three of the four columns hold strings, so Qt cannot notice when a new row gives them in the
// wrong order. The order is type, expected, size, checked, which differs from the order of the
// fetches in input().
void TestTagBuilders::input_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("checked");
    QTest::newRow("submit empty") << "submit" << "<input type=\"submit\">" << "0" << false;
    // Size "0" drops the attribute but "00" in the next row is written as typed. The choice thus
    // depends on the text and not on its numeric value.
    QTest::newRow("file zeros") << "file" << "<input type=\"file\" name=\"\">" << "0" << false;
    QTest::newRow("file 00") << "file" << "<input type=\"file\" name=\"\" size=\"00\">" << "00" << false;
    QTest::newRow("checkbox checked") << "checkbox" << "<input type=\"checkbox\" name=\"\" value=\"\" checked=\"checked\">"
                                      << "0" << true;
    // Checked is true here and yet nothing is written, because the attribute does not apply to a
    // hidden input. The checkbox row above shows the same flag taking effect.
    QTest::newRow("hidden ignores checked") << "hidden" << "<input type=\"hidden\" name=\"\" value=\"\">" << "0" << true;
    QTest::newRow("image") << "image" << "<input type=\"image\" name=\"\" src=\"\">" << "0" << false;
    QTest::newRow("reset") << "reset" << "<input type=\"reset\">" << "0" << false;
    QTest::newRow("text size") << "text" << "<input type=\"text\" name=\"\" size=\"12\">" << "12" << false;
}

// The first part sets just the type, size and checked flag and leaves the other fields at their
// defaults. The second part does not depend on the row, so it is repeated with the same values for
// each of them.
void TestTagBuilders::input()
{
    QFETCH(QString, type);
    QFETCH(QString, expected);
    QFETCH(QString, size);
    QFETCH(bool, checked);
    TInputFields f;
    f.Type = type;
    f.Size2 = size;
    f.Checked = checked;
    QCOMPARE(InputMarkup(f), expected);

    // Filled pages give their attributes in order.
    TInputFields full;
    full.Type = "file";
    full.Name2 = "n";
    full.Value2 = "v";
    full.Accept2 = "image/*";
    full.Size2 = "3";
    full.Maxlength2 = "9";
    QCOMPARE(InputMarkup(full),
             QString("<input type=\"file\" name=\"n\" value=\"v\" size=\"3\" maxlength=\"9\" accept=\"image/*\">"));
    // The same object changes its type while the fields ending in 2 stay filled. None of them
    // shows up in the image markup, so the type decides which numbered group of fields is read,
    // and values left over in another group do no harm.
    full.Type = "image";
    full.Name3 = "i";
    full.Src3 = "a.png";
    full.Align3 = "top";
    QCOMPARE(InputMarkup(full), QString("<input type=\"image\" name=\"i\" src=\"a.png\" align=\"top\">"));
}

void TestTagBuilders::selectExample()
{
    // Each option gives its text, value and label in that order. The second one has an empty value
    // and label, so its tag carries neither attribute.
    const QList<TSelectOption> options = {{"a", "1", {}}, {"b", {}, {}}};
    // The last two arguments are the selected option, counted from 1, and the indent in blanks.
    // Here 2 marks "b" and 4 indents both options by four blanks. The next call passes 0, which
    // selects nothing. The option tags get no end tag.
    QCOMPARE(SelectMarkup({}, "1", false, options, 2, 4),
             Lines({"<select name=\"\" size=\"1\">", "    <option value=\"1\">a", "    <option selected=\"selected\">b",
                    "</select>"}));
    QCOMPARE(SelectMarkup("s", "3", true, {{"t", "v", "l"}}, 0, 3),
             Lines({"<select name=\"s\" size=\"3\" multiple=\"multiple\">", "   <option value=\"v\" label=\"l\">t",
                    "</select>"}));
}

void TestTagBuilders::meta()
{
    // Default fields are not empty: the revisit value starts as 30, so an untouched dialog still
    // gives one line. Clearing it below is what makes the result an empty string, without even a
    // line break.
    QCOMPARE(MetaMarkup({}), QString("<meta name=\"revisit-after\" content=\"30 Days\">\r\n"));
    TMetaFields none;
    none.Revisit.clear();
    QCOMPARE(MetaMarkup(none), QString());
    // The values are given in the order of the struct's members, which is not the order of the
    // output: "e" is fifth here but the expires line comes seventh. Inserting a member in the
    // middle of the struct would shift the values after it.
    TMetaFields all{"d", "k", "a", "c", "e", "general", "noindex", "7"};
    QCOMPARE(MetaMarkup(all),
             Lines({"<meta name=\"description\" content=\"d\">", "<meta name=\"keywords\" content=\"k\">",
                    "<meta name=\"author\" content=\"a\">", "<meta name=\"copyright\" content=\"c\">",
                    "<meta name=\"rating\" content=\"general\">", "<meta name=\"revisit-after\" content=\"7 Days\">",
                    "<meta name=\"expires\" content=\"e\">", "<meta name=\"robots\" content=\"noindex\">", ""}));
}

void TestTagBuilders::fieldTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("closeLen");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedClose");

    // Splits the result into its text and its closing length, so the columns need just QString and
    // int. The closing length counts the characters at the end of the text that belong behind the
    // caret: 4 for </a>, 0 where no end tag follows.
    auto add = [](const char *name, const TTagMarkup &m, const QString &expected, int close) {
        QTest::newRow(name) << m.Text << m.CloseLen << expected << close;
    };
    add("img empty", ImageMarkup({}), "<img />", 0);
    TImageFields img;
    img.Border = "0";
    add("img border", ImageMarkup(img), "<img border=\"0\" />", 0);
    // Fifteen values by position, with a different value in each of the attributes that are easily
    // swapped: height is 2 and width is 1, hspace is 3 and vspace is 4. The style text gets braces
    // around it in the markup, and the final true becomes ismap="ismap".
    img = {"a.png", "alt", "left", "2", "1", "3", "4", "0", "n", "i", "c", "color: red", "d.htm", "#m", true};
    add("img all in order", ImageMarkup(img),
        "<img src=\"a.png\" alt=\"alt\" align=\"left\" height=\"2\" width=\"1\" hspace=\"3\" vspace=\"4\" border=\"0\" "
        "name=\"n\" id=\"i\" class=\"c\" style=\"{color: red}\" longdesc=\"d.htm\" usemap=\"#m\" ismap=\"ismap\" />",
        0);
    add("a empty", AnchorMarkup({}), "<a></a>", 4);
    add("a href target", AnchorMarkup({"x.htm", {}, {}, {}, {}, {}, "_blank", {}, {}, {}, {}}),
        "<a href=\"x.htm\" target=\"_blank\"></a>", 4);
    TBodyFields body;
    add("body empty", BodyMarkup(body), "<body>", 0);
    // A valid colour is written as # and six upper-case digits, so the parts 12, ab and cd give
    // #12ABCD. In the empty body above no colour is set and the attribute is missing.
    body.Bk = QColor(0x12, 0xab, 0xcd);
    body.Style = "margin: 0";
    // The end tag is optional for the body. With it the closing length is 7, the length of
    // </body>; without it the length is 0.
    body.EndTag = true;
    add("body colour end tag", BodyMarkup(body), "<body bgcolor=\"#12ABCD\" style=\"{margin: 0}\"></body>", 7);
    add("hr empty", HrMarkup({}), "<hr>", 0);
    add("hr noshade", HrMarkup({"center", "2", "50%", true, "i", {}, {}}),
        "<hr align=\"center\" size=\"2\" width=\"50%\" noshade=\"noshade\" id=\"i\">", 0);
    add("font empty", FontMarkup({}), "<font></font>", 7);
    add("font colour", FontMarkup({"serif", "+1", QColor(255, 0, 0), {}, {}, {}}),
        "<font face=\"serif\" size=\"+1\" color=\"#FF0000\"></font>", 7);
}

void TestTagBuilders::fieldTags()
{
    QFETCH(QString, text);
    QFETCH(int, closeLen);
    QFETCH(QString, expected);
    QFETCH(int, expectedClose);
    QCOMPARE(text, expected);
    QCOMPARE(closeLen, expectedClose);
}

void TestTagBuilders::listPutsTheCaretAfterTheFirstItemTag()
{
    const TTagMarkup list = ListMarkup(false, {}, {"a", "b"}, 2);
    QCOMPARE(list.Text, Lines({"<ul>", "  <li>a</li>", "  <li>b</li>", "</ul>"}));
    // Cutting the closing length off the end must leave the start of the list up to the first item
    // tag. The whole text has 39 characters, of which 12 come before the caret, so the closing
    // length is 27 and spans the text "a", the second item and the end tag.
    QCOMPARE(list.Text.left(list.Text.size() - list.CloseLen), QString("<ul>\r\n  <li>"));
    // One empty item still gives a complete <li></li>, and an indent of 0 puts it at the start of
    // its line. The type is written for this ordered list.
    const TTagMarkup ordered = ListMarkup(true, "i", {{}}, 0);
    QCOMPARE(ordered.Text, Lines({"<ol type=\"i\">", "<li></li>", "</ol>"}));
}

void TestTagBuilders::tableDefaults()
{
    TTableFields f;
    f.Rows = 1;
    f.Cols = 2;
    // The indent of 2 applies per level, which puts rows at two blanks and cells at four. Align,
    // frame and rules come from the defaults of the struct, since the test sets none of them.
    QCOMPARE(TableMarkup(f, 2).Text,
             Lines({"<table align=\"left\" frame=\"border\" rules=\"all\">", "  <tr>", "    <td></td>", "    <td></td>",
                    "  </tr>", "</table>"}));
    // An empty number box writes an empty attribute; a caption comes first.
    f.Border.clear();
    f.Caption = "Cap";
    f.Frame.clear();
    f.BgColor = Qt::white;
    // With no rows the markup has no tr at all, even though Cols is still 2. Just the caption
    // stands between the table tags, indented by the one blank passed below.
    f.Rows = 0;
    QCOMPARE(TableMarkup(f, 1).Text,
             Lines({"<table align=\"left\" border=\"\" bgcolor=\"#FFFFFF\" rules=\"all\">", " <caption>Cap</caption>",
                    "</table>"}));
}

void TestTagBuilders::tableHeaderStyle_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("cell");
    // Bold is how browsers show a header cell anyway, so no style is written, but the blank after
    // th remains and is part of the exact expected text.
    QTest::newRow("bold") << "bold" << QColor() << "<th ></th>";
    QTest::newRow("normal") << "normal" << QColor() << "<th style=\"{font-weight: normal}\"></th>";
    // As soon as a colour calls for a style, the weight goes into it too, even when it is bold.
    QTest::newRow("bold with colour") << "bold" << QColor(0, 0, 255)
                                      << "<th style=\"{color: #0000FF; font-weight: bold}\"></th>";
}

void TestTagBuilders::tableHeaderStyle()
{
    QFETCH(QString, weight);
    QFETCH(QColor, color);
    QFETCH(QString, cell);
    TTableFields f;
    f.Cols = 1;
    f.Header = true;
    f.Weight = weight;
    f.HeaderFontColor = color;
    // The background belongs to the row tag while colour and weight go on the cell. Each part
    // takes two digits, so 1, 2, 3 gives #010203 and not #123.
    f.HeaderBgColor = QColor(1, 2, 3);
    QCOMPARE(TableMarkup(f, 1).Text,
             Lines({"<table align=\"left\" frame=\"border\" rules=\"all\">", " <tr bgcolor=\"#010203\">", "  " + cell,
                    " </tr>", "</table>"}));
}

void TestTagBuilders::protocolMenu_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("result");
    QTest::newRow("http to ftp") << "http://a/b" << "ftp://" << "ftp://a/b";
    QTest::newRow("mailto to news") << "mailto:x" << "news:" << "news:x";
    QTest::newRow("empty address") << "" << "https://" << "https://";
    // A prefix of one blank is the entry for no protocol: the old one is removed and the blank
    // itself is not put in its place.
    QTest::newRow("blank strips") << "http://a" << " " << "a";
    // Without a known protocol nothing is removed, and the prefix goes in front of the full
    // address. The slash in a/b must not be taken for the end of a protocol.
    QTest::newRow("no protocol") << "a/b" << "mailto:" << "mailto:a/b";
}

void TestTagBuilders::protocolMenu()
{
    QFETCH(QString, address);
    QFETCH(QString, prefix);
    QFETCH(QString, result);
    QCOMPARE(ReplaceProtocol(address, prefix), result);
    QCOMPARE(AnchorProtocols().size(), 10);
}

void TestTagBuilders::relativePickerPath()
{
    // The first argument is the folder itself and not a file in it. A target in a sister folder
    // climbs out with one "..", and a file directly inside comes back as the bare name without
    // "./".
    QCOMPARE(PickerRelativePath("/w/site", "/w/site/img/a.png"), QString("img/a.png"));
    QCOMPARE(PickerRelativePath("/w/site", "/w/other/a.png"), QString("../other/a.png"));
    QCOMPARE(PickerRelativePath("/w/site", "/w/site/a.png"), QString("a.png"));
}

// Each entry of counts is one line of the frameset and its value is the number of frames in that
// line. The flag rows tells whether the lines lie below each other or side by side.
void TestTagBuilders::frameset_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("noframes");
    QTest::addColumn<QString>("expected");
    auto frame = [](int n) { return QString("<frame name=\"Frame %1\" src=\"\" scrolling=\"auto\">").arg(n); };
    QTest::newRow("one") << true << QList<int>{1} << QString()
                         << Lines({"<frameset cols=\"100%\" rows=\"*\">", "  " + frame(1), "</frameset>"});
    // Two lines share the height as 50%,*. The line with one frame puts it directly into the outer
    // frameset, while the line with two gets a nested frameset, split the other way and indented
    // one step further.
    QTest::newRow("example 1 and 2")
        << true << QList<int>{1, 2} << QString()
        << Lines({"<frameset cols=\"100%\" rows=\"50%,*\">", "  " + frame(1), "  <frameset cols=\"50%,*\">",
                  "    " + frame(2), "    " + frame(3), "  </frameset>", "</frameset>"});
    QTest::newRow("three lines")
        << true << QList<int>{1, 1, 1} << QString()
        << Lines({"<frameset cols=\"100%\" rows=\"33%,33%,*\">", "  " + frame(1), "  " + frame(2), "  " + frame(3),
                  "</frameset>"});
    // With rows false, the roles of rows and cols swap. Seven frames give 100 / 7 = 14 percent in
    // whole numbers for the first six, and the star lets the last one take the rest, so the
    // rounding leaves no gap.
    QStringList seven = {"<frameset rows=\"100%\" cols=\"*\">", "  <frameset rows=\"14%,14%,14%,14%,14%,14%,*\">"};
    for (int k = 1; k <= 7; ++k)
        seven << "    " + frame(k);
    seven << "  </frameset>" << "</frameset>";
    QTest::newRow("seven frames in a column") << false << QList<int>{7} << QString() << Lines(seven);
    QTest::newRow("noframes") << true << QList<int>{1} << QString("Old")
                              << Lines({"<frameset cols=\"100%\" rows=\"*\">", "  <noframes>", "    <p>Old</p>",
                                        "  </noframes>", "  " + frame(1), "</frameset>"});
}

void TestTagBuilders::frameset()
{
    QFETCH(bool, rows);
    QFETCH(QList<int>, counts);
    QFETCH(QString, noframes);
    QFETCH(QString, expected);
    QList<TFramesetLine> lines;
    int number = 1;
    for (int count : counts) {
        TFramesetLine line;
        line.Count = count;
        // A count below 1 still gets one frame, so a line in this test has settings for at least
        // one. The running number is not reset between lines: counts of 1 and 2 give Frame 1, then
        // Frame 2 and Frame 3.
        for (int k = 0; k < qMax(1, count); ++k) {
            TFrameSettings s;
            s.FrameName = QString("Frame %1").arg(number++);
            line.Frames << s;
        }
        lines << line;
    }
    QCOMPARE(FramesetMarkup(rows, lines, noframes, 2), expected);
}

void TestTagBuilders::frameAttributesLeaveOutDefaults()
{
    TFrameSettings s;
    s.FrameName = "f";
    s.Src = "a.htm";
    s.FrameBorder = "0";
    s.NoResize = "noresize";
    QCOMPARE(FrameAttributes(s), QString("name=\"f\" src=\"a.htm\" scrolling=\"auto\" frameborder=\"0\""));
    s.Longdesc = "d.htm";
    s.MarginWidth = "3";
    s.MarginHeight = "x"; // not a number: no attribute
    // A border of "1" disappears from the result while the "0" of the first part was written,
    // since 1 is the default in HTML. Scrolling is written even when it is auto.
    s.FrameBorder = "1";
    s.Scrolling = "no";
    QCOMPARE(FrameAttributes(s),
             QString("name=\"f\" src=\"a.htm\" longdesc=\"d.htm\" marginwidth=\"3\" scrolling=\"no\""));
    // Frames never drawn have no settings; counts below 2 are one frame.
    TFramesetLine undrawn;
    // Two frames are counted but no settings are added, so each comes out as a frame tag with no
    // attributes, the blank included. The builder must therefore not index the settings by the
    // count alone.
    undrawn.Count = 2;
    TFramesetLine none;
    none.Count = 0;
    QCOMPARE(FramesetMarkup(true, {undrawn, none}, {}, 1),
             Lines({"<frameset cols=\"100%\" rows=\"50%,*\">", " <frameset cols=\"50%,*\">", "  <frame >", "  <frame >",
                    " </frameset>", " <frame >", "</frameset>"}));
}

// The rows carry just the built markup and no expected text, because the test checks a rule that
// holds for any builder. A new dialog is covered by filling its attribute fields with v and adding
// a row.
void TestTagBuilders::valuesNeverEndTheirAttribute_data()
{
    // Every text field of every dialog holds the same value: a double quote
    // in it would end the attribute, the rest stays as typed.
    const QString v = QStringLiteral("About \"us\" & <them>");
    QTest::addColumn<QString>("built");
    QTest::newRow("button") << ButtonMarkup(v, v, v);
    QTest::newRow("textarea") << TextareaMarkup(v, v, v);
    QTest::newRow("form") << FormMarkup(v, QStringLiteral("post"), v, v);
    // The fields of the numbered groups 1 to 4 are filled together, so whichever group a type
    // reads holds the value. A type that wrote none of them would fail the first check of the
    // test.
    for (const QString &type : InputTypes()) {
        TInputFields f;
        f.Type = type;
        f.Name1 = f.Value1 = f.Name2 = f.Value2 = f.Accept2 = f.Size2 = f.Maxlength2 = v;
        f.Name3 = f.Src3 = f.Align3 = f.Value4 = v;
        QTest::addRow("input %s", qPrintable(type)) << InputMarkup(f);
    }
    TInputFields typed;
    typed.Type = v;
    QTest::newRow("input type") << InputMarkup(typed);
    // The option text is plain because it stands between tags and not in an attribute. The name,
    // the size, the option's value and its label hold the quoted text.
    QTest::newRow("select") << SelectMarkup(v, v, true, {{QStringLiteral("text"), v, v}}, 1, 2);
    TMetaFields meta;
    meta.Description = meta.Keywords = meta.Author = meta.Copyright = meta.Expires = meta.Rating = meta.Robots
        = meta.Revisit = v;
    QTest::newRow("meta") << MetaMarkup(meta);
    TImageFields image;
    image.Src = image.Alt = image.Align = image.Height = image.Width = image.HSpace = image.VSpace = image.Border = v;
    image.Name = image.Id = image.Class = image.Style = image.Longdesc = image.Usemap = v;
    QTest::newRow("image") << ImageMarkup(image).Text;
    TAnchorFields anchor;
    anchor.Href = anchor.Title = anchor.Name = anchor.Id = anchor.Class = anchor.Style = anchor.Target = v;
    anchor.AccessKey = anchor.TabIndex = anchor.Shape = anchor.Coords = v;
    QTest::newRow("anchor") << AnchorMarkup(anchor).Text;
    TBodyFields body;
    body.Background = body.Id = body.Class = body.Style = v;
    QTest::newRow("body") << BodyMarkup(body).Text;
    THrFields hr;
    hr.Align = hr.Size = hr.Width = hr.Id = hr.Class = hr.Style = v;
    QTest::newRow("hr") << HrMarkup(hr).Text;
    TFontFields font;
    font.Face = font.Size = font.Id = font.Class = font.Style = v;
    QTest::newRow("font") << FontMarkup(font).Text;
    QTest::newRow("list") << ListMarkup(true, v, {QStringLiteral("item")}, 2).Text;
    TTableFields table;
    table.Frame = table.Rules = table.Width = table.Height = table.Align = table.Padding = table.Spacing = v;
    table.Border = table.Weight = v;
    // The weight shows up just in a header cell, so the table needs a header and one column. As v
    // is not "bold", a style is written and the quotes inside it are checked as well.
    table.Header = true;
    table.Cols = 1;
    QTest::newRow("table") << TableMarkup(table, 2).Text;
    TFrameSettings frame;
    frame.FrameName = frame.Src = frame.Longdesc = frame.MarginWidth = frame.MarginHeight = v;
    frame.Scrolling = frame.FrameBorder = v;
    QTest::newRow("frame") << FrameAttributes(frame);
    QTest::newRow("object") << ObjectMarkup(v, QLatin1Char('{') + v + QLatin1Char('}'), v, v, v, v, 2);
}

void TestTagBuilders::valuesNeverEndTheirAttribute()
{
    QFETCH(QString, built);
    // Requires the escaped quotes next to a bare & and <, so escaping too much fails just as
    // escaping too little does. It also rejects a row whose builder dropped the value altogether.
    QVERIFY2(built.contains(QStringLiteral("&quot;us&quot; & <them>")), qPrintable(built));
    // Each quote that opens a value (after "=") is closed by the next one,
    // which must end the value: a blank, a tag's end or a line end follows.
    for (qsizetype at = built.indexOf(QStringLiteral("=\"")); at >= 0; at = built.indexOf(QStringLiteral("=\""), at + 1)) {
        // The search starts behind the opening quote. In <a href="x"> the match is at 7, the
        // search starts at 9, the closing quote is at 10 and the > at 11 is accepted. With an
        // empty value the closing quote is found right at the start of the search.
        const qsizetype close = built.indexOf(QLatin1Char('"'), at + 2);
        QVERIFY2(close > 0, qPrintable(built));
        const QChar after = close + 1 < built.size() ? built.at(close + 1) : QChar();
        // A raw quote in the value would be taken for the closing one: in "About "us" the next
        // character is then u, which is none of the allowed ones. The null character stands for
        // the end of the text.
        QVERIFY2(after == u' ' || after == u'>' || after == u'/' || after == u'\r' || after.isNull(), qPrintable(built));
        // Going on from the closing quote skips the whole value, so an equals sign and quote are
        // looked for in the rest of the tag alone.
        at = close;
    }
}

// Starts a QCoreApplication without a GUI, so tests added here cannot create widgets. The moc file
// has to be included at the end because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestTagBuilders)
#include "tst_TagBuilders.moc"
