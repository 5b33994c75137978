/*
 * Turns a node picked in one of the five tag trees into the text to insert, the caret offset and
 * the length of the closing part. TagNodePath builds the path from a node index, picked node
 * first, and PickTagNode hands it to the pick function of that tree. Those functions read the
 * picked node at path index 0 and its ancestors after it, so the order of the path matters. A
 * caret left at -1 means just before the closing part, which is the end of the text when
 * CloseLength is 0.
 */
#include "html/TagTrees.h"

#include <algorithm>

namespace qx {

namespace {

const QString TreeCrLf = QStringLiteral("\r\n");

struct TDoctype
{
    const char *Label;
    const char *PublicId;
    const char *SystemId;
};

const TDoctype Doctypes[] = {
    {"HTML 4.01 Strict DTD", "-//W3C//DTD HTML 4.01//EN", "http://www.w3.org/TR/html4/strict.dtd"},
    {"HTML 4.01 Transitional DTD", "-//W3C//DTD HTML 4.01 Transitional//EN", "http://www.w3.org/TR/html4/loose.dtd"},
    {"HTML 4.01 Frameset DTD", "-//W3C//DTD HTML 4.01 Frameset//EN", "http://www.w3.org/TR/html4/frameset.dtd"},
    {"XHTML 1.0 Strict DTD", "-//W3C//DTD XHTML 1.0 Strict//EN", "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd"},
    {"XHTML 1.0 Transitional DTD", "-//W3C//DTD XHTML 1.0 Transitional//EN",
     "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd"},
    {"XHTML 1.0 Frameset DTD", "-//W3C//DTD XHTML 1.0 Frameset//EN",
     "http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd"},
    {"XHTML 1.0 Basic DTD", "-//W3C//DTD XHTML Basic 1.0//EN", "http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd"},
    {"XHTML 1.1 DTD", "-//W3C//DTD XHTML 1.1//EN", "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd"},
};

// Elements written without a closing tag.
const char *const EmptyElements[] = {"area", "base", "basefont", "br", "center", "col", "frame",
                                     "hr", "input", "isindex", "link", "meta", "noscript", "param"};

bool IsEmptyElement(const QString &name)
{
    return std::any_of(std::begin(EmptyElements), std::end(EmptyElements),
                       [&](const char *e) { return name == QLatin1String(e); });
}

// Caret just after the first "(", or none.
int AfterBracket(const QString &text)
{
    const int p = int(text.indexOf(QLatin1Char('(')));
    return p >= 0 ? p + 1 : -1;
}

TTagPick PickHtml(const TTagPath &path)
{
    TTagPick pick;
    // An attribute or event is treated as one just when it has a parent; the tag name e then comes
    // from the parent and a is the node's own text.
    const bool element = path.at(0).Kind == HtmlElement || path.size() < 2;
    QString e = element ? path.at(0).Text : path.at(1).Text;
    const QString a = element ? QString() : path.at(0).Text;

    if (e == QLatin1String("?xml")) {
        pick.Text = QStringLiteral("<") + e + QLatin1Char(' ') + a + QStringLiteral("?>");
        // The text up to the first quote of encoding is 6 + 13 + 1 + 10 = 30 characters, so the
        // caret lands between its quotes.
        if (a == QLatin1String(R"(version="1.0" encoding="")"))
            pick.Caret = 30;
        return pick;
    }
    if (e == QLatin1String("!DOCTYPE")) {
        pick.Text = DoctypeDeclaration(a);
        return pick;
    }
    QString n = e;
    QString c;
    if (e.contains(QLatin1Char('/'))) {
        c = QStringLiteral(" />");
        n = e.left(e.indexOf(QLatin1Char('/'))).trimmed();
    }
    // The slash form is kept just for names in EmptyElements; the last branch replaces c with a
    // full end tag.
    if (IsEmptyElement(n)) {
        if (c.isEmpty())
            c = QStringLiteral(">");
    } else if (n == QLatin1String("!--")) {
        n += QLatin1Char(' ');
        c = QStringLiteral(" -->");
        pick.CloseLength = 4;
    } else {
        // For p the end tag is 1 + 3 = 4 characters; the bracket that ends the start tag is in c
        // but not counted, so the caret falls between the tags.
        c = QStringLiteral("></") + n + QLatin1Char('>');
        pick.CloseLength = int(n.size()) + 3;
    }
    QString text = QStringLiteral("<") + n;
    if (!a.isEmpty()) {
        // A namespace text already holds its values and goes in as it stands. The 53 is a fixed
        // offset, so it must be recounted when that text changes.
        if (a.contains(QLatin1String("xmlns"))) {
            text += QLatin1Char(' ') + a;
            // Between the quotes of xml:lang, right after the namespace declaration.
            if (a.contains(QLatin1String("xml:lang")))
                pick.Caret = 53;
        } else {
            text += QLatin1Char(' ') + a + QStringLiteral("=\"\"");
            pick.Caret = int(text.size()) - 1;
        }
    }
    pick.Text = text + c;
    return pick;
}

TTagPick PickCss(const TTagPath &path)
{
    TTagPick pick;
    // "color" gives "color: ;" with the caret at 5 + 2 = 7, before the semicolon. A value node
    // takes the property name from its direct parent.
    if (path.at(0).Kind == CssProperty || path.size() < 2) {
        const QString &p = path.at(0).Text;
        pick.Text = p + QStringLiteral(": ;");
        pick.Caret = int(p.size()) + 2;
    } else {
        pick.Text = path.at(1).Text + QStringLiteral(": ") + path.at(0).Text + QLatin1Char(';');
    }
    return pick;
}

TTagPick PickPhp(const TTagPath &path)
{
    TTagPick pick;
    const TTagNodeRef &node = path.at(0);
    // Categories just group, so a pick there leaves the pop-up open.
    if (node.Kind != PhpFunction && node.Kind != PhpConstant) {
        pick.Close = false;
        return pick;
    }
    pick.Text = node.Text;
    pick.Caret = AfterBracket(node.Text);
    return pick;
}

TTagPick PickXslt(const TTagPath &path)
{
    TTagPick pick;
    const TTagNodeRef &node = path.at(0);
    if (node.Kind == XslFunction) {
        pick.Text = node.Text;
        pick.Caret = AfterBracket(node.Text);
        return pick;
    }
    const bool attribute = node.Kind == XslAttribute && path.size() >= 2;
    if (node.Kind != XslElement && !attribute)
        return pick; // a group: closes without text
    QString e = attribute ? path.at(1).Text : node.Text;
    QString c;
    if (e.contains(QLatin1Char('/'))) {
        c = QStringLiteral(" />");
        e = e.left(e.indexOf(QLatin1Char('/'))).trimmed();
    }
    const QString n = QStringLiteral("xsl:") + e;
    // For xsl:if the end tag is 6 + 3 = 9 characters. In the slash form CloseLength stays 0.
    if (c.isEmpty()) {
        c = QStringLiteral("></") + n + QLatin1Char('>');
        pick.CloseLength = int(n.size()) + 3;
    }
    QString text = QStringLiteral("<") + n;
    // Unlike in PickHtml, the attribute text already carries its quotes, so the last character is
    // the closing one and the caret goes before it.
    if (attribute) {
        text += QLatin1Char(' ') + node.Text;
        pick.Caret = int(text.size()) - 1;
    }
    pick.Text = text + c;
    return pick;
}

bool IsObjectNode(const TTagNodeRef &node)
{
    return node.Kind == JsCoreObject || node.Kind == JsDomObject;
}

// An empty result means members are written without an owner; "DOM Window" becomes "window".
QString ShortName(const QString &text)
{
    if (text.startsWith(QLatin1String("JS")))
        return QString();
    if (text.startsWith(QLatin1String("DOM ")))
        return text.mid(4).toLower();
    return text;
}

// The owner of the node at `index`: its parent, or the grandparent when the
// parent is a group ("{...}"); -1 when there is none.
int OwnerOf(const TTagPath &path, int index)
{
    int owner = index + 1;
    if (owner < path.size() && path.at(owner).Text.startsWith(QLatin1Char('{')))
        ++owner;
    return owner < path.size() ? owner : -1;
}

TTagPick PickScript(const TTagPath &path)
{
    TTagPick pick;
    const TTagNodeRef &node = path.at(0);
    const QString &t = node.Text;
    if (t.startsWith(QLatin1String("JS")) || t.startsWith(QLatin1String("DOM")) || t.startsWith(QLatin1Char('{'))
        || IsObjectNode(node)) {
        pick.Close = false;
        return pick;
    }
    const int p = OwnerOf(path, 0);
    if (p < 0)
        return pick;
    QString text;
    if (path.at(p).Kind == JsElementObject) {
        text = t;
    } else {
        QString r;
        if (IsObjectNode(path.at(p))) {
            r = ShortName(path.at(p).Text);
        } else {
            // The owner is itself a member, so the object further up is needed too: reload() below
            // location below "DOM Window" gives window.location.reload().
            const int q = OwnerOf(path, p);
            if (q < 0 || !IsObjectNode(path.at(q)))
                return pick;
            const QString owner = ShortName(path.at(q).Text);
            r = owner.isEmpty() ? path.at(p).Text : owner + QLatin1Char('.') + path.at(p).Text;
        }
        // Event handlers go in bare, and a text that starts with "=" is joined without a dot.
        if (r.isEmpty() || t.startsWith(QLatin1String("on")))
            text = t;
        else if (t.startsWith(QLatin1Char('=')))
            text = r + t;
        else
            text = r + QLatin1Char('.') + t;
    }
    pick.Text = text;
    // A missing character counts as -1, so max takes the later of those found. For the text
    // getElementById("") the bracket is at 14 and the quote at 15, which puts the caret at 16.
    const int quote = int(text.indexOf(QLatin1Char('"')));
    const int bracket = int(text.indexOf(QLatin1Char('(')));
    if (quote >= 0 || bracket >= 0)
        pick.Caret = std::max(quote, bracket) + 1;
    else if (const int square = int(text.indexOf(QLatin1Char('['))); square >= 0)
        pick.Caret = square + 1;
    return pick;
}

} // namespace

QString DoctypeDeclaration(const QString &label)
{
    for (const TDoctype &d : Doctypes) {
        if (label != QLatin1String(d.Label))
            continue;
        const QString start = label.startsWith(QLatin1String("XHTML")) ? QStringLiteral("<!DOCTYPE html PUBLIC \"")
                                                                       : QStringLiteral("<!DOCTYPE HTML PUBLIC \"");
        return start + QLatin1String(d.PublicId) + QLatin1Char('"') + TreeCrLf + QStringLiteral("   \"")
               + QLatin1String(d.SystemId) + QStringLiteral("\">");
    }
    return QString();
}

TTagPick PickTagNode(TTagTreeKind tree, const TTagPath &path)
{
    if (path.isEmpty())
        return TTagPick{};
    switch (tree) {
    case TTagTreeKind::Html: return PickHtml(path);
    case TTagTreeKind::Css: return PickCss(path);
    case TTagTreeKind::Php: return PickPhp(path);
    case TTagTreeKind::Xslt: return PickXslt(path);
    case TTagTreeKind::Script: return PickScript(path);
    }
    return TTagPick{};
}

// Parents are followed until -1; an index outside the list gives an empty path, which PickTagNode
// answers with a pick that inserts nothing.
TTagPath TagNodePath(TTagTreeKind tree, int index)
{
    const QList<TTagTreeNode> &nodes = TagTreeNodes(tree);
    TTagPath path;
    while (index >= 0 && index < nodes.size()) {
        path.append({nodes.at(index).Text, nodes.at(index).Kind});
        index = nodes.at(index).Parent;
    }
    return path;
}

} // namespace qx
