/*
 * Turns the values typed into the HTML dialogs into markup text. Button, form, input, select and
 * frame markup is joined from attribute helpers that start with a blank, while image, anchor,
 * body, rule, font, list and table tags go through TTagWriter, which ends each attribute with a
 * blank. Both ways pass values through AttributeValue so a typed quote can't end the attribute.
 * The functions share no changing state and can be called in any order. Where a TTagMarkup is
 * returned, its second member tells how much of the text follows the place for content.
 */
#include "html/TagBuilders.h"

#include <QDir>

namespace qx {

namespace {

// Line break of multi-line markup, the same on each platform.
const QString TagCrLf = QStringLiteral("\r\n");

// ` name="value"`, the text-building dialogs' form.
QString Attr(const char *name, const QString &value)
{
    // An empty value still writes the attribute, as in ` name=""`. Callers that want it left out
    // use AttrIfAny.
    return QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + AttributeValue(value) + QLatin1Char('"');
}

QString AttrIfAny(const char *name, const QString &value)
{
    return value.isEmpty() ? QString() : Attr(name, value);
}

// Builds "<tag name="value" ..." the field dialogs' way: `name="value" ` for
// every non-empty field, closed by turning the last blank into ">".
class TTagWriter
{
public:
    // FText ends in a blank from here on, and each method that adds to it has to keep that so,
    // because Closed() drops the last character unseen.
    explicit TTagWriter(const char *tag) : FText(QLatin1Char('<') + QLatin1String(tag) + QLatin1Char(' ')) {}
    void Add(const char *name, const QString &value)
    {
        if (!value.isEmpty())
            FText += QLatin1String(name) + QStringLiteral("=\"") + AttributeValue(value) + QStringLiteral("\" ");
    }
    void AddStyle(const QString &value)
    {
        if (!value.isEmpty())
            FText += QStringLiteral("style=\"{") + AttributeValue(value) + QStringLiteral("}\" ");
    }
    // An invalid colour becomes an empty string, which Add leaves out, so an unset colour needs no
    // check by the caller.
    void AddColor(const char *name, const QColor &color) { Add(name, ColorAttribute(color)); }
    // The text must end in a blank, or Closed() would cut off its last character.
    void Raw(const QString &text) { FText += text; }
    // With no fields added, "<a " becomes "<a>".
    QString Closed() const { return FText.left(FText.size() - 1) + QLatin1Char('>'); }
    // Keeps the last blank, for a caller that writes its own ending such as "/>".
    QString Open() const { return FText; }

private:
    QString FText;
};

QString Indent(int tabSize)
{
    // A negative tab size counts as 0, which gives no indent.
    return QString(qMax(0, tabSize), QLatin1Char(' '));
}

} // namespace

// Replaces double quotes only: a"b becomes a&quot;b. An ampersand stays as typed, so an entity the
// user wrote passes through unchanged.
QString AttributeValue(const QString &typed)
{
    QString value = typed;
    return value.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

QString ButtonMarkup(const QString &name, const QString &value, const QString &type)
{
    return QStringLiteral("<button") + AttrIfAny("name", name) + AttrIfAny("value", value) + AttrIfAny("type", type)
           + QStringLiteral("></button>");
}

QString TextareaMarkup(const QString &name, const QString &cols, const QString &rows)
{
    // The three attributes are written even when empty, unlike those of a button.
    return QStringLiteral("<textarea") + Attr("name", name) + Attr("cols", cols) + Attr("rows", rows)
           + QStringLiteral("></textarea>");
}

QString FormMarkup(const QString &action, const QString &method, const QString &enctype, const QString &charset)
{
    QString text = QStringLiteral("<form") + AttrIfAny("action", action);
    // "get" is what HTML assumes without the attribute, so it is left out along with an empty
    // value. The comparison is exact, and other values write "post".
    if (!method.isEmpty() && method != QLatin1String("get"))
        text += QStringLiteral(" method=\"post\"");
    return text + AttrIfAny("enctype", enctype) + AttrIfAny("accept-charset", charset) + QStringLiteral("></form>");
}

QStringList InputTypes()
{
    // A type added here also needs a page in InputTypePage and a branch in InputMarkup.
    return {QStringLiteral("checkbox"), QStringLiteral("file"),  QStringLiteral("hidden"),
            QStringLiteral("image"),    QStringLiteral("password"), QStringLiteral("radio"),
            QStringLiteral("reset"),    QStringLiteral("submit"), QStringLiteral("text")};
}

// Number of the field page a type uses, or -1 for an unknown one. InputMarkup's field names count
// from 1, so page 0 goes with Name1 and page 3 with Value4.
int InputTypePage(const QString &type)
{
    if (type == QLatin1String("checkbox") || type == QLatin1String("radio") || type == QLatin1String("hidden")
        || type == QLatin1String("submit"))
        return 0;
    if (type == QLatin1String("file") || type == QLatin1String("password") || type == QLatin1String("text"))
        return 1;
    if (type == QLatin1String("image"))
        return 2;
    if (type == QLatin1String("reset"))
        return 3;
    return -1;
}

// Reads only the fields that belong to the type, so values left over from another type don't get
// in. An unknown type yields a tag with nothing but its type attribute.
QString InputMarkup(const TInputFields &f)
{
    QString text = QStringLiteral("<input type=\"") + AttributeValue(f.Type) + QLatin1Char('"');
    const QString &t = f.Type;
    // Shared by file, password and text. A size or maximum length of "0" stands for not set and is
    // left out, and `accept` is written for file alone.
    auto page1 = [&f](bool accept) {
        QString s = Attr("name", f.Name2) + AttrIfAny("value", f.Value2);
        if (f.Size2 != QLatin1String("0"))
            s += Attr("size", f.Size2);
        if (f.Maxlength2 != QLatin1String("0"))
            s += Attr("maxlength", f.Maxlength2);
        if (accept)
            s += AttrIfAny("accept", f.Accept2);
        return s;
    };
    if (t == QLatin1String("checkbox") || t == QLatin1String("radio")) {
        text += Attr("name", f.Name1) + Attr("value", f.Value1);
        if (f.Checked)
            text += QStringLiteral(" checked=\"checked\"");
    } else if (t == QLatin1String("hidden")) {
        text += Attr("name", f.Name1) + Attr("value", f.Value1);
    } else if (t == QLatin1String("submit")) {
        // Name and value are optional here, while the types above write them even when empty.
        text += AttrIfAny("name", f.Name1) + AttrIfAny("value", f.Value1);
    } else if (t == QLatin1String("file")) {
        text += page1(true);
    } else if (t == QLatin1String("password") || t == QLatin1String("text")) {
        text += page1(false);
    } else if (t == QLatin1String("image")) {
        text += Attr("name", f.Name3) + Attr("src", f.Src3) + AttrIfAny("align", f.Align3);
    } else if (t == QLatin1String("reset")) {
        text += AttrIfAny("value", f.Value4);
    }
    return text + QLatin1Char('>');
}

QString SelectMarkup(const QString &name, const QString &size, bool multiple, const QList<TSelectOption> &options,
                     int selected, int tabSize)
{
    QString text = QStringLiteral("<select name=\"") + AttributeValue(name) + QStringLiteral("\" size=\"")
                   + AttributeValue(size) + QLatin1Char('"');
    if (multiple)
        text += QStringLiteral(" multiple=\"multiple\"");
    text += QLatin1Char('>');
    const QString indent = Indent(tabSize);
    for (int i = 0; i < options.size(); ++i) {
        const TSelectOption &o = options[i];
        text += TagCrLf + indent + QStringLiteral("<option") + AttrIfAny("value", o.Value) + AttrIfAny("label", o.Label);
        // `selected` counts from 1, so 2 marks options[1] and 0 marks none.
        if (selected == i + 1)
            text += QStringLiteral(" selected=\"selected\"");
        text += QLatin1Char('>') + o.Text;
    }
    // Without options the closing tag simply stands on the line after the opening one.
    return text + TagCrLf + QStringLiteral("</select>");
}

// Writes one line per filled field. Each line ends in a line break, and the result is empty when
// no field is filled.
QString MetaMarkup(const TMetaFields &f)
{
    QString text;
    // `end` closes both the content value and the tag, which lets a caller add a unit: a revisit
    // value of 7 gives content="7 Days">.
    auto line = [&text](const char *name, const QString &value, const char *end = "\">") {
        if (!value.isEmpty())
            text += QStringLiteral("<meta name=\"") + QLatin1String(name) + QStringLiteral("\" content=\"") + AttributeValue(value)
                    + QLatin1String(end) + TagCrLf;
    };
    line("description", f.Description);
    line("keywords", f.Keywords);
    line("author", f.Author);
    line("copyright", f.Copyright);
    line("rating", f.Rating);
    line("revisit-after", f.Revisit, " Days\">");
    line("expires", f.Expires);
    line("robots", f.Robots);
    return text;
}

// Gives "#RRGGBB" in capitals, or an empty string for an invalid colour. Parts are padded to two
// digits, so red 10, green 0, blue 255 gives #0A00FF. Transparency is dropped.
QString ColorAttribute(const QColor &color)
{
    if (!color.isValid())
        return {};
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

TTagMarkup ImageMarkup(const TImageFields &f)
{
    TTagWriter w("img");
    w.Add("src", f.Src);
    w.Add("alt", f.Alt);
    w.Add("align", f.Align);
    w.Add("height", f.Height);
    w.Add("width", f.Width);
    w.Add("hspace", f.HSpace);
    w.Add("vspace", f.VSpace);
    w.Add("border", f.Border);
    w.Add("name", f.Name);
    w.Add("id", f.Id);
    w.Add("class", f.Class);
    w.AddStyle(f.Style);
    w.Add("longdesc", f.Longdesc);
    w.Add("usemap", f.Usemap);
    // A flag has no typed value, so it is added as raw text with the closing blank the writer
    // relies on.
    if (f.Ismap)
        w.Raw(QStringLiteral("ismap=\"ismap\" "));
    // Open() keeps the blank before the slash, as in <img src="a.png" />. There is no end tag,
    // hence the 0.
    return {w.Open() + QStringLiteral("/>"), 0, -1};
}

TTagMarkup AnchorMarkup(const TAnchorFields &f)
{
    TTagWriter w("a");
    w.Add("href", f.Href);
    w.Add("title", f.Title);
    w.Add("name", f.Name);
    w.Add("id", f.Id);
    w.Add("class", f.Class);
    w.AddStyle(f.Style);
    w.Add("target", f.Target);
    w.Add("accesskey", f.AccessKey);
    w.Add("tabindex", f.TabIndex);
    w.Add("shape", f.Shape);
    w.Add("coords", f.Coords);
    // 4 is the length of "</a>", so the place for content lies between the two tags. It has to
    // change along with the end tag.
    return {w.Closed() + QStringLiteral("</a>"), 4, -1};
}

TTagMarkup BodyMarkup(const TBodyFields &f)
{
    TTagWriter w("body");
    w.Add("background", f.Background);
    w.AddColor("bgcolor", f.Bk);
    w.AddColor("text", f.Text);
    w.AddColor("link", f.Link);
    w.AddColor("vlink", f.VLink);
    w.AddColor("alink", f.ALink);
    w.Add("id", f.Id);
    w.Add("class", f.Class);
    w.AddStyle(f.Style);
    // With the end tag, its 7 characters are counted. Without it the tag stands alone and nothing
    // follows the content place.
    if (f.EndTag)
        return {w.Closed() + QStringLiteral("</body>"), 7, -1};
    return {w.Closed(), 0, -1};
}

TTagMarkup HrMarkup(const THrFields &f)
{
    TTagWriter w("hr");
    w.Add("align", f.Align);
    w.Add("size", f.Size);
    w.Add("width", f.Width);
    if (f.NoShade)
        w.Raw(QStringLiteral("noshade=\"noshade\" "));
    w.Add("id", f.Id);
    w.Add("class", f.Class);
    w.AddStyle(f.Style);
    return {w.Closed(), 0, -1};
}

TTagMarkup FontMarkup(const TFontFields &f)
{
    TTagWriter w("font");
    w.Add("face", f.Face);
    w.Add("size", f.Size);
    w.AddColor("color", f.Color);
    w.Add("id", f.Id);
    w.Add("class", f.Class);
    w.AddStyle(f.Style);
    return {w.Closed() + QStringLiteral("</font>"), 7, -1};
}

// Builds a whole list, one item per line, and reports how many characters follow the first "<li>".
TTagMarkup ListMarkup(bool ordered, const QString &type, const QStringList &items, int tabSize)
{
    TTagWriter w(ordered ? "ol" : "ul");
    w.Add("type", type);
    QString text = w.Closed() + TagCrLf;
    const QString indent = Indent(tabSize);
    for (const QString &item : items)
        text += indent + QStringLiteral("<li>") + item + QStringLiteral("</li>") + TagCrLf;
    text += ordered ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
    const qsizetype first = text.indexOf(QLatin1String("<li>"));
    // The 4 skips "<li>" itself. One item "a" in an unordered list with tab size 2 gives 25
    // characters with "<li>" at 8, so 25 - 8 - 4 = 13, the length of "a</li>", a line break and
    // "</ul>". An empty list gives 0.
    const int closeLen = first < 0 ? 0 : int(text.size() - first - 4);
    return {text, closeLen, -1};
}

TTagMarkup TableMarkup(const TTableFields &f, int tabSize)
{
    const QString indent = Indent(tabSize);
    TTagWriter w("table");
    w.Add("align", f.Align);
    // "0" stands for not set. Unlike Add, this writes an empty value as an empty attribute.
    auto number = [&w](const char *name, const QString &value) {
        if (value != QLatin1String("0"))
            w.Raw(QLatin1String(name) + QStringLiteral("=\"") + AttributeValue(value) + QStringLiteral("\" "));
    };
    number("border", f.Border);
    number("width", f.Width);
    number("height", f.Height);
    number("cellpadding", f.Padding);
    number("cellspacing", f.Spacing);
    w.AddColor("bgcolor", f.BgColor);
    w.Add("frame", f.Frame);
    w.Add("rules", f.Rules);
    QString text = w.Closed() + TagCrLf;
    // HTML wants the caption as the first thing in a table, so it comes before the rows.
    if (!f.Caption.isEmpty())
        text += indent + QStringLiteral("<caption>") + f.Caption + QStringLiteral("</caption>") + TagCrLf;
    if (f.Header) {
        TTagWriter row("tr");
        row.AddColor("bgcolor", f.HeaderBgColor);
        text += indent + row.Closed() + TagCrLf;
        QString style;
        // Browsers show header cells in bold anyway, so the style is needed only for another
        // weight or a font colour.
        if (f.Weight != QLatin1String("bold") || f.HeaderFontColor.isValid()) {
            style = QStringLiteral("style=\"{");
            if (f.HeaderFontColor.isValid())
                style += QStringLiteral("color: ") + ColorAttribute(f.HeaderFontColor) + QStringLiteral("; ");
            style += QStringLiteral("font-weight: ") + AttributeValue(f.Weight) + QStringLiteral("}\"");
        }
        for (int c = 0; c < f.Cols; ++c)
            text += indent + indent + QStringLiteral("<th ") + style + QStringLiteral("></th>") + TagCrLf;
        text += indent + QStringLiteral("</tr>") + TagCrLf;
    }
    // Rows doesn't count the header: 2 rows with a header make three <tr> elements. A count of 0
    // or less adds none.
    for (int r = 0; r < f.Rows; ++r) {
        text += indent + QStringLiteral("<tr>") + TagCrLf;
        for (int c = 0; c < f.Cols; ++c)
            text += indent + indent + QStringLiteral("<td></td>") + TagCrLf;
        text += indent + QStringLiteral("</tr>") + TagCrLf;
    }
    return {text + QStringLiteral("</table>"), 0, -1};
}

QStringList AnchorProtocols()
{
    // The first entry is a single blank. ReplaceProtocol trims it to nothing, so choosing it just
    // removes the protocol.
    return {QStringLiteral(" "),       QStringLiteral("mailto:"), QStringLiteral("news:"),
            QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("ftp://"),
            QStringLiteral("file://"), QStringLiteral("gopher://"), QStringLiteral("telnet://"),
            QStringLiteral("wais://")};
}

// Swaps the protocol in front of an address: "mailto:x" with the prefix "news:" gives "news:x". An
// address without a protocol only gains the prefix.
QString ReplaceProtocol(const QString &address, const QString &prefix)
{
    QString rest = address;
    // Everything up to and including the first "//" is removed, so protocols with slashes need no
    // list of their own. The two without slashes are matched by name.
    const qsizetype slashes = rest.indexOf(QLatin1String("//"));
    if (slashes >= 0)
        rest.remove(0, slashes + 2);
    else if (rest.startsWith(QLatin1String("news:")))
        rest.remove(0, 5);
    else if (rest.startsWith(QLatin1String("mailto:")))
        rest.remove(0, 7);
    return prefix.trimmed() + rest;
}

QString PickerRelativePath(const QString &folder, const QString &file)
{
    if (folder.isEmpty())
        return file; // a document without a folder: the full path
    QString relative = QDir(folder).relativeFilePath(file);
    const qsizetype dots = relative.indexOf(QLatin1String(".."));
    // A path that begins with ".." has it at position 0 and stays whole.
    if (dots > 0)
        relative.remove(0, dots);
    return relative;
}

QStringList FontFaceFamilies()
{
    // Each entry is one complete face value. Where it lists several fonts, the browser takes the
    // first one it has.
    return {QStringLiteral("serif"),
            QStringLiteral("sans-serif"),
            QStringLiteral("cursive"),
            QStringLiteral("fantasy"),
            QStringLiteral("monospace"),
            QStringLiteral("Courier New, Courier, monospace"),
            QStringLiteral("MS Serif, New York, serif"),
            QStringLiteral("Times New Roman, Times, serif"),
            QStringLiteral("MS Sans Serif, Geneva, sans-serif"),
            QStringLiteral("Verdana, Geneva, Arial, Helvetica, sans-serif"),
            QStringLiteral("Arial, Helvetica, sans-serif")};
}

// Starts without a blank, unlike Attr, so the caller has to put one after the tag name.
QString FrameAttributes(const TFrameSettings &s)
{
    QString text = QStringLiteral("name=\"") + AttributeValue(s.FrameName) + QStringLiteral("\" src=\"")
                   + AttributeValue(s.Src) + QLatin1Char('"');
    text += AttrIfAny("longdesc", s.Longdesc);
    // toInt() gives 0 for empty or non-numeric text, so such margins are left out just like zero
    // and negative ones.
    if (s.MarginWidth.toInt() > 0)
        text += Attr("marginwidth", s.MarginWidth);
    if (s.MarginHeight.toInt() > 0)
        text += Attr("marginheight", s.MarginHeight);
    text += Attr("scrolling", s.Scrolling);
    // "1" is what HTML assumes when the attribute is missing.
    if (s.FrameBorder != QLatin1String("1"))
        text += Attr("frameborder", s.FrameBorder);
    return text;
}

// Writes an outer frameset with one part per line and, for lines of two or more frames, an inner
// one that divides the other way. `rowMode` stacks the lines as rows, otherwise they stand as
// columns.
QString FramesetMarkup(bool rowMode, const QList<TFramesetLine> &lines, const QString &noframes, int tabSize)
{
    const QString indent = Indent(tabSize);
    auto split = [](int parts) {
        QString s;
        // Whole-number shares, with "*" taking the rest: 3 parts give "33%,33%,*", and a single
        // part gives "*". The check avoids dividing by zero when there are no parts.
        const int p = parts > 0 ? 100 / parts : 0;
        for (int i = 0; i < parts - 1; ++i)
            s += QString::number(p) + QStringLiteral("%,");
        return s + QLatin1Char('*');
    };
    auto frame = [](const TFramesetLine &line, int k) {
        // If a line has fewer settings than its Count, the missing frames are written empty, so
        // their number still matches the sizes in the frameset.
        if (k < line.Frames.size())
            return QStringLiteral("<frame ") + FrameAttributes(line.Frames[k]) + QLatin1Char('>');
        return QStringLiteral("<frame >");
    };
    QStringList out;
    out << (rowMode ? QStringLiteral("<frameset cols=\"100%\" rows=\"") : QStringLiteral("<frameset rows=\"100%\" cols=\""))
               + split(int(lines.size())) + QStringLiteral("\">");
    if (!noframes.isEmpty()) {
        out << indent + QStringLiteral("<noframes>");
        out << indent + indent + QStringLiteral("<p>") + noframes + QStringLiteral("</p>");
        out << indent + QStringLiteral("</noframes>");
    }
    for (const TFramesetLine &line : lines) {
        // A count of 0 or 1 puts one frame straight into the outer frameset, which keeps one child
        // for each of its sizes.
        if (line.Count < 2) {
            out << indent + frame(line, 0);
            continue;
        }
        out << indent + (rowMode ? QStringLiteral("<frameset cols=\"") : QStringLiteral("<frameset rows=\""))
                   + split(line.Count) + QStringLiteral("\">");
        for (int k = 0; k < line.Count; ++k)
            out << indent + indent + frame(line, k);
        out << indent + QStringLiteral("</frameset>");
    }
    out << QStringLiteral("</frameset>");
    // Line breaks go between the lines only, so the text ends with the closing tag.
    return out.join(TagCrLf);
}

} // namespace qx
