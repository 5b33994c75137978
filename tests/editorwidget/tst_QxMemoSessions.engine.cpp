// The session engine: drawing a script from a seed, running it on an
// offscreen control with the checks after every action, and shrinking a
// failing script.

#include "tests/editorwidget/MemoSession.h"

#include "editor/core/MacroHolder.h"
#include "syntax/QxLineState.h"
#include "syntax/QxLineTokens.h"
#include "editor/core/QxMacroRecorder.h"
#include "editor/core/QxRowBreaks.h"
#include "editor/core/QxRowMap.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"
#include "tests/editor/MemoTestFixture.h"
#include "tests/workspace/SearchFixture.h"
#include "workspace/DocumentSearch.h"
#include "workspace/SearchResults.h"
#include "tests/common/TestPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

namespace qx::test {

namespace {

// ---- script text ------------------------------------------------------------------------

QString Escape(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u < 32 || u > 126)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// Reads an escaped text at `pos` (on its opening quote); false when it is not one.
bool Unescape(const QString &line, qsizetype &pos, QString &out)
{
    if (pos >= line.size() || line.at(pos) != QLatin1Char('"'))
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++pos >= line.size())
            return false;
        const QChar e = line.at(pos);
        if (e == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (e == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (e == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (e == QLatin1Char('u')) {
            bool ok = false;
            const ushort u = line.mid(pos + 1, 4).toUShort(&ok, 16);
            if (!ok)
                return false;
            out += QChar(u);
            pos += 4;
        } else
            out += e;
    }
    return false;
}

// A repeated text written as a count and a piece (long lines stay short in
// scripts): "\"ab\"*3" is "ababab".
bool ReadText(const QString &line, qsizetype &pos, QString &out)
{
    if (!Unescape(line, pos, out))
        return false;
    if (pos < line.size() && line.at(pos) == QLatin1Char('*')) {
        qsizetype end = pos + 1;
        while (end < line.size() && line.at(end).isDigit())
            ++end;
        const int times = line.mid(pos + 1, end - pos - 1).toInt();
        out = out.repeated(std::clamp(times, 0, 100000));
        pos = end;
    }
    return true;
}

// Writes a text, a long run of one repeated piece as piece*count.
QString WriteText(const QString &s)
{
    if (s.size() > 200) {
        for (int len = 1; len <= 40; ++len) {
            if (s.size() % len)
                continue;
            const QString piece = s.left(len);
            if (piece.repeated(s.size() / len) == s)
                return Escape(piece) + QLatin1Char('*') + QString::number(s.size() / len);
        }
    }
    return Escape(s);
}

} // namespace

QString TSessionAction::Format() const
{
    QString out = Name;
    for (int a : Args)
        out += QLatin1Char(' ') + QString::number(a);
    for (const QString &t : Texts)
        out += QLatin1Char(' ') + WriteText(t);
    return out;
}

bool TSessionAction::Parse(const QString &line, TSessionAction &action)
{
    action = TSessionAction();
    qsizetype pos = 0;
    const qsizetype size = line.size();
    while (pos < size && !line.at(pos).isSpace())
        ++pos;
    action.Name = line.left(pos);
    if (action.Name.isEmpty())
        return false;
    while (pos < size) {
        if (line.at(pos).isSpace()) {
            ++pos;
            continue;
        }
        if (line.at(pos) == QLatin1Char('"')) {
            QString text;
            if (!ReadText(line, pos, text))
                return false;
            action.Texts << text;
            continue;
        }
        qsizetype end = pos;
        while (end < size && !line.at(end).isSpace())
            ++end;
        bool ok = false;
        const int v = line.mid(pos, end - pos).toInt(&ok);
        if (!ok)
            return false;
        action.Args.push_back(v);
        pos = end;
    }
    return true;
}

QString TSessionSettings::Format() const
{
    QString out = QStringLiteral("set %1 fold=%2 wrap=%3 over=%4 free=%5 indent=%6 smartbs=%7 width=%8 undo=%9")
        .arg(Syntax)
        .arg(int(Folding))
        .arg(int(WordWrap))
        .arg(int(Overwrite))
        .arg(int(FreeCaret))
        .arg(int(AutoIndent))
        .arg(int(SmartBackspace))
        .arg(Width)
        .arg(UndoEveryStep ? QStringLiteral("step") : QStringLiteral("end"));
    // (Written only when not the default: older scripts stay as they were.)
    if (ShowTabs)
        out += QStringLiteral(" tabs=1");
    if (!TabAsSpaces)
        out += QStringLiteral(" spaces=0");
    if (TabSize != 4)
        out += QStringLiteral(" tab=%1").arg(TabSize);
    if (TextWidth > 0)
        out += QStringLiteral(" area=%1").arg(TextWidth);
    return out;
}

bool TSessionSettings::Parse(const QString &line, TSessionSettings &s)
{
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.at(0) != QLatin1String("set"))
        return false;
    s = TSessionSettings();
    s.Syntax = parts.at(1);
    for (const QString &p : parts.mid(2)) {
        const QString key = p.section(QLatin1Char('='), 0, 0);
        const QString value = p.section(QLatin1Char('='), 1);
        const bool on = value == QLatin1String("1");
        if (key == QLatin1String("fold"))
            s.Folding = on;
        else if (key == QLatin1String("wrap"))
            s.WordWrap = on;
        else if (key == QLatin1String("over"))
            s.Overwrite = on;
        else if (key == QLatin1String("free"))
            s.FreeCaret = on;
        else if (key == QLatin1String("indent"))
            s.AutoIndent = on;
        else if (key == QLatin1String("smartbs"))
            s.SmartBackspace = on;
        else if (key == QLatin1String("width"))
            s.Width = value.toInt();
        else if (key == QLatin1String("undo"))
            s.UndoEveryStep = value == QLatin1String("step");
        else if (key == QLatin1String("tabs"))
            s.ShowTabs = on;
        else if (key == QLatin1String("spaces"))
            s.TabAsSpaces = on;
        else if (key == QLatin1String("tab") && value.toInt() >= 1)
            s.TabSize = value.toInt();
        else if (key == QLatin1String("area") && value.toInt() >= 1)
            s.TextWidth = value.toInt();
        else
            return false;
    }
    return true;
}

QStringList TSessionScript::Lines() const
{
    QStringList out{Settings.Format()};
    for (const QString &l : Start)
        out << QStringLiteral("text ") + WriteText(l);
    for (const TSessionAction &a : Actions)
        out << a.Format();
    return out;
}

bool TSessionScript::FromLines(const QStringList &lines, TSessionScript &script, QString *error)
{
    script = TSessionScript();
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        bool ok = true;
        if (i == 0) {
            ok = TSessionSettings::Parse(line, script.Settings);
        } else if (line.startsWith(QLatin1String("text "))) {
            qsizetype pos = 5;
            QString text;
            ok = ReadText(line, pos, text);
            script.Start << text;
        } else {
            TSessionAction a;
            ok = TSessionAction::Parse(line, a);
            script.Actions.push_back(a);
        }
        if (!ok) {
            if (error)
                *error = QStringLiteral("line %1 does not parse: %2").arg(i).arg(line);
            return false;
        }
    }
    return !lines.isEmpty();
}

QString TSessionScript::AsTableRow(const QString &name) const
{
    QString out = QStringLiteral("    QTest::newRow(%1) << QStringList{\n").arg(Escape(name));
    for (const QString &l : Lines()) {
        // As a C++ literal (script lines are ASCII): backslashes and quotes escaped.
        QString lit = l;
        lit.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        lit.replace(QLatin1String("\""), QLatin1String("\\\""));
        out += QStringLiteral("        QStringLiteral(\"%1\"),\n").arg(lit);
    }
    return out + QStringLiteral("    };\n");
}

// ---- drawing ------------------------------------------------------------------------------

namespace {

struct TPools
{
    QStringList Lines;  // start text lines
    QStringList Pieces; // what typing and pasting draw from
    QStringList FoldMarks; // what opens or closes a region
};

const TPools &PoolsFor(const QString &syntax)
{
    static const std::map<QString, TPools> pools = {
        {QStringLiteral("c"),
         {{"int main(void) {", "  if (a) {", "    x();", "  } else {", "    y();", "  }", "}",
           "/* note { */", "// line }", "  s = \"str}\";", "#include <stdio.h>", "void f(int a,",
           "       int b)", "{", "\tint t = 1;\t// tab", "  char *u = \"\u6f22\u5b57\U0001F600\";", "#region",
           "#endregion", "  while (i < n) i++;", "struct S { int a; };", ""},
          {"{", "}", "(", ")", "\"", "'", "/*", "*/", "//", "if (x) {", "} else {", "int", "x", " ", "  ",
           "\t", ";", "#region", "#endregion", "\u6f22", "\U0001F600", "ab", "return 0;", "\\"},
          {"#region", "#endregion", "#endregion\\", "{", "}", "}{", "} else {", "(){", "(", ")"}}},
        {QStringLiteral("html"),
         {{"<html>", "<body>", "<div class=\"a\">", "<p>text \u6f22\u5b57", "</p>", "</div>", "<script>",
           "var a = \"</div>\"; // <ul>", "function f() {", "  return 1;", "}", "/* <li>", "*/ </script>",
           "<ul>", "<li>one", "</ul>", "<!-- c -->", "<br/>", "</body>", "</html>", "\t<b>\U0001F600</b>", ""},
          {"<div>", "</div>", "<ul>", "</ul>", "<li>", "<script>", "</script>", "<!--", "-->", "//", "/*", "*/",
           "\"", "<", ">", "{", "}", "x", " ", "\t", "&amp;", "\u6f22", "\U0001F600", "<p>", "</p>"},
          {"<div>", "</div>", "</div><div>", "<ul>", "</ul>", "<!--", "-->", "<script>", "</script>"}}},
        {QStringLiteral("pascal"),
         {{"program P;", "procedure A;", "begin", "  x := 1;", "end;", "{$REGION 'a'}", "{$ENDREGION}",
           "(* c *)", "function B: Integer;", "  s := 'end';", "  case x of", "    1: y;", "  end;", "var",
           "  i: Integer; // \u6f22", "try", "finally", "{ comment }", "end.", "\tx := '\U0001F600';", ""},
          {"begin", "end;", "procedure P;", "case", "try", "{", "}", "(*", "*)", "//", "'", "x", " ", "\t",
           "{$REGION 'r'}", "{$ENDREGION}", ":=", "\u6f22", "\U0001F600", "if x then"},
          {"{$REGION 'r'}", "{$ENDREGION}", "begin", "end;", "end else begin", "case x of", "try", "(*", "*)"}}},
        {QStringLiteral("text"),
         {{"The quick brown fox", "jumps over the lazy dog.", "\u6f22\u5b57\u304b\u306a", "\U0001F600\U0001F601 emoji",
           "\tindented", "", "a, b. c; d: e=f", "    four spaces", "x", "trailing  "},
          {"word", " ", "  ", "\t", ".", ",", "\u6f22", "\U0001F600", "ab", "The", "(", ")", "-"},
          {}}},
    };
    const auto it = pools.find(syntax);
    return it != pools.end() ? it->second : pools.at(QStringLiteral("text"));
}

class TDraw
{
public:
    explicit TDraw(std::uint64_t seed) : FRng(seed) {}
    int Pick(int n) { return n <= 1 ? 0 : int(FRng() % std::uint64_t(n)); }
    bool Chance(int inN) { return Pick(inN) == 0; }
    int Any() { return Pick(1000); }
    template <typename T>
    const T &Of(const QList<T> &list) { return list.at(Pick(int(list.size()))); }

private:
    std::mt19937_64 FRng;
};

// A line of about `length` columns of words, with tabs and wide characters
// when asked.
QString LongLine(TDraw &d, int length, bool mixed)
{
    static const QStringList words{"alpha", "beta", "gamma;", "delta,", "x", "(eps)", "zeta", "{", "}"};
    QString s;
    while (s.size() < length) {
        if (mixed && d.Chance(12))
            s += d.Chance(2) ? QStringLiteral("\t") : QStringLiteral("\u6f22\u5b57");
        else if (mixed && d.Chance(30))
            s += QStringLiteral("\U0001F600");
        else
            s += d.Of(words);
        if (!d.Chance(6))
            s += QLatin1Char(' ');
    }
    return s;
}

QString Phrase(TDraw &d, const TPools &p, int pieces)
{
    QString s;
    for (int i = 0; i < pieces; ++i)
        s += d.Of(p.Pieces);
    return s;
}

QString PasteText(TDraw &d, const TPools &p)
{
    const int kind = d.Pick(10);
    if (kind < 4)
        return Phrase(d, p, 1 + d.Pick(4));
    if (kind < 7) {
        QString s;
        const int lines = 2 + d.Pick(4);
        for (int i = 0; i < lines; ++i) {
            if (i)
                s += d.Chance(3) ? QStringLiteral("\n") : QStringLiteral("\r\n");
            s += d.Chance(2) ? d.Of(p.Lines) : Phrase(d, p, 1 + d.Pick(3));
        }
        return s;
    }
    if (kind < 9)
        return LongLine(d, 40 + d.Pick(300), d.Chance(2));
    return LongLine(d, 2050 + d.Pick(700), d.Chance(3));
}

const QStringList kKeys{"left", "right", "up", "down", "bs", "del", "ret", "tab", "home", "end", "pgdn", "pgup"};
const QStringList kCommands{"indent", "unindent", "comment", "uncomment", "togglecomment", "upper", "lower",
                            "capitalize", "sort", "sortdesc", "striptags", "br", "tabkey", "selectall",
                            "wordleft", "wordright", "docstart", "docend", "fill", "colclear", "colinsert",
                            "deletesel", "collapsecaret", "expandcaret", "duplicate",
                            // (appended: the numbers of the rows above stay theirs)
                            "matchbracket", "viewtop", "viewbottom", "scrolldown", "scrollup",
                            "selwordleft", "selwordright", "seldocstart", "seldocend", "collapseregion",
                            "expandregion", "collapsechildren", "collapsechildren2", "formatparagraph",
                            "formatlines", "formatlinesindent", "alignleft", "alignright", "center",
                            "hardwrap", "removebreaks", "smartpaste"};

TSessionAction Act(const char *name, std::vector<int> args = {}, QStringList texts = {})
{
    TSessionAction a;
    a.Name = QLatin1String(name);
    a.Args = std::move(args);
    a.Texts = std::move(texts);
    return a;
}

// One action a macro can record: typing, keys, clicks in the text, paste.
TSessionAction DrawMacroAction(TDraw &d, const TPools &p)
{
    const int k = d.Pick(10);
    if (k < 4)
        return Act("type", {}, {Phrase(d, p, 1 + d.Pick(3))});
    if (k < 7)
        return Act("key", {d.Pick(8), 0});
    if (k < 8)
        return Act("click", {d.Any(), d.Any(), 0});
    return Act("paste", {}, {PasteText(d, p)});
}

// A mark that opens or closes a region, then now and then more: typed over
// a line, it takes the line's own marks away. Plain text has none.
QString FoldMarkText(TDraw &d, const TPools &p)
{
    QString s = d.Of(p.FoldMarks.isEmpty() ? p.Pieces : p.FoldMarks);
    if (d.Chance(2))
        s += Phrase(d, p, d.Pick(3));
    return s;
}

// Orders of commands that single draws seldom give: fold commands between
// edits, undo runs over collapsed regions, inserted text ending in a line
// break, a paste followed at once by a wrap switch, hard wrap then indent,
// column commands over a long pasted line, a region toggled and then the
// inner or all regions collapsed, an undo and then the caret moved off its
// line (with the free caret, blanks it leaves while a redo waits), an edit
// and at once a walk over the regions (no paint between to scan the fold
// data), a line deleted below a region just collapsed, fold marks typed in
// overwrite mode over a line where a region starts, opens or ends.
TSessionAction DrawSequence(TDraw &d, const TPools &p)
{
    const int k = d.Pick(19);
    if (k >= 17)
        return Act("overfold", {d.Any(), d.Pick(3), d.Pick(2)}, {FoldMarkText(d, p)});
    if (k >= 14)
        return k == 16 ? Act("folddel", {d.Any(), d.Pick(4)})
                       : Act("editfold", {d.Pick(3), d.Pick(3), d.Any()});
    if (k == 12)
        return Act("foldthen", {d.Any(), d.Pick(2)});
    if (k == 13)
        return Act("undomove", {1 + d.Pick(3), d.Pick(4), d.Any(), d.Any()});
    if (k < 4)
        return Act("foldcmd", {d.Pick(7), d.Any()});
    if (k < 6)
        return Act("undo", {4 + d.Pick(5)});
    if (k < 8) {
        static const QStringList ends{"\r", "\r\n", "\n"};
        return Act("raw", {}, {Phrase(d, p, d.Pick(3)) + d.Of(ends)});
    }
    if (k < 9)
        return Act("pastewrap", {}, {PasteText(d, p)});
    if (k < 10)
        return Act("hardwrapindent", {d.Pick(2)});
    return Act("longcol", {d.Pick(5), d.Any(), d.Any(), d.Pick(5), d.Any()}, {LongLine(d, 40 + d.Pick(300), d.Chance(2))});
}

TSessionAction DrawAction(TDraw &d, const TPools &p)
{
    const int k = d.Pick(112);
    if (k >= 100)
        return DrawSequence(d, p);
    if (k < 22)
        return Act("type", {}, {Phrase(d, p, 1 + d.Pick(5))});
    if (k < 40)
        return Act("key", {d.Pick(int(kKeys.size())), d.Chance(3) ? 1 : 0});
    if (k < 45)
        return Act("click", {d.Any(), d.Any(), d.Chance(4) ? 1 : 0});
    if (k < 50)
        return Act("sel", {d.Any(), d.Any(), d.Pick(5), d.Any(), d.Chance(3) ? 1 : 0});
    if (k < 57)
        return Act("paste", {}, {PasteText(d, p)});
    if (k < 59)
        return Act(d.Chance(2) ? "cut" : "copy");
    if (k < 65)
        return Act(d.Chance(3) ? "redo" : "undo", {1 + d.Pick(3)});
    if (k < 69)
        return Act(d.Chance(2) ? "delline" : (d.Chance(2) ? "delcur" : "enterafter"));
    if (k < 73)
        return Act("gutter", {d.Any()});
    if (k < 75)
        return Act(d.Chance(2) ? "collapse" : "expand");
    if (k < 77)
        return Act("wrap", {d.Chance(2) ? 1 : 0});
    if (k < 80)
        return Act("resize", {120 + d.Pick(800)});
    if (k < 83) {
        static const char *settings[] = {"over", "free", "indent", "smartbs", "fold"};
        return Act(settings[d.Pick(5)], {d.Chance(2) ? 1 : 0});
    }
    if (k < 87) {
        const QString what = d.Chance(2) ? d.Of(p.Pieces) : Phrase(d, p, 1);
        const int kind = d.Pick(3);
        if (kind == 0)
            return Act("find", {}, {what});
        return Act(kind == 1 ? "replace" : "replaceall", {}, {what, Phrase(d, p, d.Pick(3))});
    }
    if (k < 93)
        return Act("cmd", {d.Pick(int(kCommands.size()))});
    if (k < 97)
        return Act("macro", {2 + d.Pick(7)});
    if (k < 98)
        return Act("typehalves", {}, {QStringLiteral("\U0001F600\U0001F431").mid(d.Pick(2) * 2, 2)});
    return Act("save");
}

} // namespace

namespace {

QString WithoutAstral(const QString &s)
{
    QString out;
    for (QChar c : s)
        if (!c.isSurrogate())
            out += c;
    return out;
}

} // namespace

TSessionScript DrawSession(std::uint64_t seed, bool astral)
{
    TDraw d(seed);
    TSessionScript s;
    static const QStringList syntaxes{"c", "html", "pascal", "text"};
    s.Settings.Syntax = d.Of(syntaxes);
    s.Settings.Folding = d.Chance(2);
    s.Settings.WordWrap = d.Chance(3);
    s.Settings.Overwrite = d.Chance(6);
    s.Settings.FreeCaret = d.Chance(2);
    s.Settings.AutoIndent = d.Chance(2);
    s.Settings.SmartBackspace = d.Chance(2);
    static const QList<int> widths{110, 130, 150, 220, 320, 480, 640, 900};
    s.Settings.Width = d.Of(widths);
    s.Settings.UndoEveryStep = !d.Chance(3);
    s.Settings.ShowTabs = d.Chance(3);
    s.Settings.TabAsSpaces = !d.Chance(3);
    // Now and then the tab stops of another syntax or user than the default.
    static const QList<int> tabSizes{2, 3, 8};
    s.Settings.TabSize = d.Chance(3) ? d.Of(tabSizes) : 4;
    const TPools &p = PoolsFor(s.Settings.Syntax);
    // Now and then a text of some hundred lines: the line states and the
    // fold data are scanned lazily there, behind what an edit rescans.
    const int lines = d.Chance(8) ? 250 + d.Pick(200) : 3 + d.Pick(35);
    // Now and then short lines dense with region marks, where one line
    // closes a region and opens the next ("}{", "end else begin"): regions
    // meet there, and collapsing one reaches into the next.
    static const std::map<QString, QStringList> dense{
        {QStringLiteral("c"), {"(){", "{", "}", "}{", "} else {", "", "x;"}},
        {QStringLiteral("pascal"), {"begin", "end;", "end else begin", "case x of", "", "x := 1;"}},
        {QStringLiteral("html"), {"<div>", "</div>", "</div><div>", "<ul>", "</ul>", "", "x"}}};
    const auto denseLines = dense.find(s.Settings.Syntax);
    const bool meeting = denseLines != dense.end() && d.Chance(6);
    for (int i = 0; i < lines; ++i)
        s.Start << (meeting ? d.Of(denseLines->second) : d.Of(p.Lines));
    // Long-line wrap: one line past its limit; now and then one of some
    // hundred rows, which an edit splits again only around itself, or one
    // a few columns around the limit, which an edit takes across it.
    if (d.Chance(5)) {
        const int at = d.Pick(int(s.Start.size()) + 1);
        int length = 33000 + d.Pick(20000);
        if (!d.Chance(4)) {
            const int beyond = d.Pick(900);
            length = beyond < 60 ? 2040 + beyond % 12 : 2050 + beyond;
        }
        const bool mixed = d.Chance(3);
        s.Start.insert(at, LongLine(d, length, mixed));
    }
    const int actions = 10 + d.Pick(61);
    while (int(s.Actions.size()) < actions) {
        TSessionAction a = DrawAction(d, p);
        s.Actions.push_back(a);
        if (a.Name == QLatin1String("macro"))
            for (int i = 0; i < a.Args.at(0); ++i)
                s.Actions.push_back(DrawMacroAction(d, p));
    }
    if (!astral) {
        for (QString &l : s.Start)
            l = WithoutAstral(l);
        for (TSessionAction &a : s.Actions)
            for (QString &t : a.Texts)
                t = WithoutAstral(t);
    }
    return s;
}

QString FaultKind(const QString &fault)
{
    // "after action 12 (type ...): rows differ from a fresh load at row 3"
    const qsizetype colon = fault.indexOf(QLatin1String("): "));
    QString rest = colon >= 0 ? fault.mid(colon + 3) : fault;
    static const QRegularExpression number(QStringLiteral("[-0-9]"));
    const qsizetype cut = rest.indexOf(number);
    return (cut >= 0 ? rest.left(cut) : rest).trimmed();
}

// ---- running ------------------------------------------------------------------------------

namespace {

class TFakeClipboard : public IQxClipboard
{
public:
    QString Text() const override { return Value; }
    void SetText(const QString &text) override { Value = text; }
    QString Value;
};

QString SyntaxFile(const QString &syntax)
{
    static const std::map<QString, QString> files{{QStringLiteral("c"), QStringLiteral("CPP")},
                                                  {QStringLiteral("html"), QStringLiteral("HTML")},
                                                  {QStringLiteral("pascal"), QStringLiteral("Pascal")},
                                                  {QStringLiteral("text"), QStringLiteral("Text")}};
    const auto it = files.find(syntax);
    return it == files.end() ? QStringLiteral("Text") : it->second;
}

// A text loaded as a file is: soft wrap (when on) made afresh over it, the
// long-line wrap switched as the text asks.
void LoadText(TQxMemo &m, const QStringList &lines)
{
    auto &core = m.Core();
    auto &wrapRows = core.EditView().WrapRows();
    const bool wrap = core.EditView().WrapState().WordWrap;
    if (wrap)
        wrapRows.SetWordWrap(false);
    core.SetLines({QString()});
    core.SetLines(lines);
    if (wrap)
        wrapRows.SetWordWrap(true);
    wrapRows.FinishWrap();
    core.UndoList().Clear();
}

// The long-line wrap goes on past this many columns and off under it.
constexpr int kLongLineLimit = 2048;

// The display columns of the longest line of an unwrapped control.
int LongestColumns(TQxMemo &m)
{
    const TQxRowMap &rows = m.Core().EditView().Rows();
    int longest = 0;
    for (int i = 0; i < rows.Count(); ++i)
        longest = std::max(longest, m.Core().CharsToColumn({i, rows.Length(i)}));
    return longest;
}

// Empty when the rows of every line of a wrapped control are the layout of
// that line at the wrap width, which the view can compute from the line
// alone; else the first line whose rows are not.
QString RowsAreTheLayout(TQxMemoCore &core)
{
    if (!core.EditView().WrapRows().IsWrapped())
        return QString();
    const TQxRowMap &rows = core.EditView().Rows();
    const int width = core.EditView().WrapRows().WrapWidth(0);
    const int tab = std::max(1, core.EditOptions().TabSize);
    const int count = rows.Count();
    for (int row = 0, line = 0; row < count; ++line) {
        QString text = rows.Text(row);
        int end = row + 1;
        while (end < count && rows.Continues(end))
            text += rows.Text(end++);
        const std::vector<int> starts = RowStarts(text, width, tab);
        bool same = int(starts.size()) == end - row;
        for (size_t k = 0; same && k < starts.size(); ++k) {
            const int next = k + 1 < starts.size() ? starts[k + 1] : int(text.size());
            same = rows.Length(row + int(k)) == next - starts[k];
        }
        if (!same)
            return QStringLiteral("rows of line %1 are not its layout at %2 columns: %3 rows, %4 laid out")
                .arg(line)
                .arg(width)
                .arg(end - row)
                .arg(starts.size());
        row = end;
    }
    return QString();
}

bool InsidePair(const QString &line, int col)
{
    return col > 0 && col < line.size() && line.at(col).isLowSurrogate() && line.at(col - 1).isHighSurrogate();
}

// Logical position of a row position, and back.
void ToLogical(const TQxMemoCore &m, int col, int row, int &lcol, int &line)
{
    const TQxPos pos = m.EditView().Rows().FilePos({row, col});
    lcol = pos.Col;
    line = pos.Line;
}

void ToRows(const TQxMemoCore &m, int lcol, int line, int &col, int &row)
{
    const TQxRowMap &rows = m.EditView().Rows();
    line = std::clamp(line, 0, std::max(0, rows.LineCount() - 1));
    row = rows.FirstRowOf(line);
    const int end = row + rows.RowsOf(line);
    col = lcol;
    while (row + 1 < end && col > rows.Length(row)) {
        col -= rows.Length(row);
        ++row;
    }
}

// The fold fields and marks of a line (not whether it is collapsed or hidden).
QString FoldOf(const TQxMemoCore &m, int line)
{
    const TAttribute &a = *m.Document().Records().Attribute(line);
    const TQxFoldLine f = a.Fold();
    return QStringLiteral("S%1 O%2 E%3 L%4 R%5 E%6 L%7 %8%9%10%11 [%12]")
        .arg(f.FoldStart)
        .arg(f.FoldOpenLine)
        .arg(f.FoldEnd)
        .arg(f.FoldLevel)
        .arg(f.RegionStart)
        .arg(f.RegionEnd)
        .arg(f.RegionLevel)
        .arg(int(a.FoldOpenMark))
        .arg(int(a.FoldEndMark))
        .arg(int(a.RegionStartMark))
        .arg(int(a.RegionEndMark))
        .arg(QString::fromLatin1(m.Document().Records().LineBrackets(line).Bytes()));
}

QString TokensOf(TQxMemoCore &m, int line)
{
    std::vector<TQxToken> tokens;
    m.States().LineTokens(line, tokens);
    QString out;
    for (const TQxToken &t : tokens)
        out += QStringLiteral("%1+%2:%3/%4/%5/%6 ")
                   .arg(t.Start)
                   .arg(t.Length)
                   .arg(int(t.Role))
                   .arg(t.Group)
                   .arg(t.Color)
                   .arg(t.Style);
    return out;
}

// Where two texts part: the line, what it holds and what it should.
QString FirstDifference(const QStringList &got, const QStringList &want)
{
    for (int i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QString a = i < got.size() ? got.at(i) : QStringLiteral("(none)");
        const QString b = i < want.size() ? want.at(i) : QStringLiteral("(none)");
        if (a == b)
            continue;
        // Shown from a little before the first column that differs: a long
        // line's start alone may not show the difference.
        qsizetype col = 0;
        while (col < a.size() && col < b.size() && a[col] == b[col])
            ++col;
        const qsizetype from = std::max<qsizetype>(0, col - 20);
        const QString at = from > 0 ? QStringLiteral(" (from column %1)").arg(from) : QString();
        return QStringLiteral("%1 lines for %2, line %3%4 %5 for %6")
            .arg(got.size())
            .arg(want.size())
            .arg(i)
            .arg(at, Escape(a.mid(from)).left(60), Escape(b.mid(from)).left(60));
    }
    return QString();
}

// Encodings a save can take and a load reads back: code, byte-order mark.
// (Big-endian UTF-16 without a mark is written, but a load reads a file by
// detection then.)
const std::pair<int, bool> kEncodings[] = {{1, false}, {2, false}, {2, true}, {3, true}, {3, false}, {4, true}};

class TSessionRunner
{
public:
    explicit TSessionRunner(const TSessionScript &script) : S(script) {}
    QString Run();

private:
    const TSessionScript &S;
    std::unique_ptr<TQxMemo> FMemo;
    std::unique_ptr<TQxMemo> FFresh;
    TFakeClipboard FClip;
    QTemporaryDir FDir;
    TFakeSearchHost FHost;
    std::unique_ptr<TSearchResultsView> FResults;
    QStringList FBaseline; // what undo-all gives
    QStringList FTip;      // what redo-all gives
    // The undo list reached its limit since FBaseline was taken: its oldest
    // records went, and undo-all stops short of FBaseline.
    bool FUndoDropped = false;
    // The action made a new text without records on purpose.
    bool FTextReset = false;
    // A typed character that changed nothing (a key lost), if any.
    QString FLostKey;
    // A macro being recorded: actions left, the text, caret and selection
    // it started from.
    // The free caret was on at some time since the session started.
    bool FEverFree = false;
    int FMacroLeft = 0;
    QStringList FMacroText;
    int FMacroCaret[2] = {0, 0};
    // The rows and the caret's row position it started from: the end of a
    // row and the start of the next are one place in the text, two rows.
    QStringList FMacroRows;
    QPoint FMacroRowCaret;
    int FMacroSel[6] = {0, 0, 0, 0, 0, 0};
    bool FMacroColumn = false;
    bool FMacroComparable = true;

    TQxMemo &M() { return *FMemo; }
    // The rows the view shows.
    const TQxRowMap &Rows() const { return FMemo->Core().EditView().Rows(); }
    QStringList Logical() const { return LogicalLines(FMemo->Core()); }
    void Setup();
    void Apply(const TSessionSettings &s, TQxMemo &m, bool fresh);
    QString Do(const TSessionAction &a);
    QString Check(bool undoRoundTrip);
    QString CheckUndo();
    QString CheckFresh();
    QString CheckSaves();
    QString StartMacro();
    QString EndMacro();
    void Settle() { QCoreApplication::processEvents(); }
    void SendText(const QString &text);
    void SendKey(int key, Qt::KeyboardModifiers mods);
    QPoint CellCentre(int col, int row);
    int VisibleRowLine(int pick);
    int FoldMarkLine(int pick);
    void Select(int pick1, int col1, int down, int col2, bool column);
    void SelectAt(int l1, int c1, int l2, int c2, bool column);
    void SwitchWrap(bool on);
    static bool MacroAction(const TSessionAction &a);
    void Trace(size_t step, const TSessionAction &a);
};

// With QX_SESSION_TRACE set, each action's rows with their marks (hidden,
// collapsed, wrap join), the caret, the selection and whether long-line
// wrap is on go to stderr.
void TSessionRunner::Trace(size_t step, const TSessionAction &a)
{
    TQxMemo &m = M();
    std::fprintf(
        stderr, "-- %zu %s: caret %d:%d sel %d:%d-%d:%d track %d:%d%s%s\n", step,
        qPrintable(a.Format().left(80)), m.Core().EditView().Selection().CaretLine,
        m.Core().EditView().Selection().CaretCol, m.Core().EditView().Selection().SelStartLine,
        m.Core().EditView().Selection().SelStartCol, m.Core().EditView().Selection().SelEndLine,
        m.Core().EditView().Selection().SelEndCol, m.Core().EditView().Selection().TrackLine,
        m.Core().EditView().Selection().TrackCol,
        m.Core().EditView().Selection().ColumnMode ? " column" : "",
        m.Core().EditView().WrapState().LongLineWrap ? " long-line wrap" : "");
    for (int i = 0; i < Rows().Count(); ++i) {
        const TAttribute *at = m.Core().Document().Records().Attribute(i);
        std::fprintf(stderr, "%4d %s%s%s%s %s | %s\n", i,
                     m.Core().EditView().HiddenRows().IsLineHidden(i) ? "h" : " ",
                     at && at->FoldCollapsed ? "C" : " ", at && at->RegionCollapsed ? "R" : " ",
                     Rows().Continues(i) ? "j" : " ",
                     qPrintable(Escape(Rows().Text(i)).left(100)),
                     at && m.Core().Folding().FoldingInForce() ? qPrintable(FoldOf(m.Core(), i))
                                                               : "");
    }
}

void TSessionRunner::Apply(const TSessionSettings &s, TQxMemo &m, bool fresh)
{
    auto &core = m.Core();
    TQxSyntax reader;
    const QString name = SyntaxFile(s.Syntax);
    reader.LoadSyntax(m.Core(),
                      (qx::test::SourceDir() + QStringLiteral("/data/Syntax/")) + name +
                          QStringLiteral(".syx"),
                      name);
    core.UndoList().SetLimit(100000);
    core.SetNotepadCursor(!s.FreeCaret);
    core.EditOptions().AutoIndent = s.AutoIndent;
    core.EditOptions().SmartBackspace = s.SmartBackspace;
    core.Look().Style().ShowTabs = s.ShowTabs;
    core.EditOptions().TabAsSpaces = s.TabAsSpaces;
    core.SetTabSize(s.TabSize);
    if (!fresh)
        core.SetOverwrite(s.Overwrite);
    core.Folding().SetFoldingAvailable(true);
    core.Folding().SetAllowFolding(s.Folding);
    core.Folding().UpdateFoldingAvailable();
}

void TSessionRunner::Setup()
{
    const int height = 300;
    FMemo = std::make_unique<TQxMemo>();
    FMemo->SetClipboard(&FClip);
    FMemo->Core().SetMacroFolder(FDir.path());
    FMemo->resize(S.Settings.Width, height);
    FMemo->show();
    FMemo->activateWindow();
    FMemo->setFocus();
    Apply(S.Settings, M(), false);
    M().Core().SetLines(S.Start);
    if (S.Settings.TextWidth > 0) {
        // The window is what the text area leaves of it wider (the gutter,
        // the margins and a vertical bar the start text brings).
        Settle();
        const int frame = FMemo->width() - M().ComputeTextRect().width();
        FMemo->resize(std::max(60, S.Settings.TextWidth + frame), height);
        Settle();
    }
    if (S.Settings.WordWrap)
        M().Core().EditView().WrapRows().SetWordWrap(true);
    M().Core().EditView().SetCaretPos({0, 0});
    M().Core().EditView().ClearSelection(false);
    M().Core().UndoList().Clear();

    FFresh = std::make_unique<TQxMemo>();
    FFresh->resize(FMemo->width(), height);
    FFresh->show();
    Apply(S.Settings, *FFresh, true);

    FHost.Memo = FMemo.get();
    FResults = std::make_unique<TSearchResultsView>(FHost);
    Settle();
    FBaseline = FTip = Logical();
}

void TSessionRunner::SendText(const QString &text)
{
    // One key a UTF-16 unit: a character outside the Basic Multilingual
    // Plane comes as its two halves, as an input method sends it.
    for (QChar c : text) {
        int key = Qt::Key_unknown;
        if (c == QLatin1Char('\t'))
            key = Qt::Key_Tab;
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            key = Qt::Key_Return;
        // A character key always changes the text, in insert and overwrite
        // mode alike (a Tab or an Enter may only move the caret).
        const int revision = M().Core().EditView().Caches().Revision;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(FMemo.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(FMemo.get(), &release);
        if (key == Qt::Key_unknown && M().Core().EditView().Caches().Revision == revision &&
            FLostKey.isEmpty())
            FLostKey = QStringLiteral("typed U+%1 changed nothing")
                           .arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
}

void TSessionRunner::SendKey(int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, QString());
    QApplication::sendEvent(FMemo.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, QString());
    QApplication::sendEvent(FMemo.get(), &release);
}

QPoint TSessionRunner::CellCentre(int col, int row)
{
    const QRect r = M().Core().EditView().PosToRect({row, col});
    return QPoint(r.left() + std::max(1, M().Core().EditView().Metrics().CharWidth / 2),
                  r.top() + std::max(1, M().Core().EditView().Metrics().LineHeight / 2));
}

// A line shown on some row, from a drawn number.
int TSessionRunner::VisibleRowLine(int pick)
{
    const int rows = std::max(1, M().Core().EditView().HiddenRows().VisibleLineCount());
    const int line = std::clamp(M().Core().EditView().HiddenRows().RowToLine(pick % rows), 0,
                                Rows().Count() - 1);
    // Rows past the text's end (the top line scrolled down) stand for the
    // last line shown, never for one a collapsed region hides.
    return M().Core().EditView().HiddenRows().IsLineHidden(line)
               ? std::max(0, M().Core().EditView().HiddenRows().PrevVisibleLine(line))
               : line;
}

// A shown line where a region starts, opens or ends (a collapsed head
// among them), from a drawn number; any shown line when none is.
int TSessionRunner::FoldMarkLine(int pick)
{
    const auto &records = M().Core().Document().Records();
    const auto &hidden = M().Core().EditView().HiddenRows();
    std::vector<int> marked;
    for (int i = 0; i < M().Core().Lines()->Count(); ++i) {
        const TAttribute *a = records.Attribute(i);
        if (a && !hidden.IsLineHidden(i)
            && (a->FoldStart() == i || a->FoldOpenMark || a->FoldEndMark || a->RegionStart() == i
                || a->RegionEndMark || a->FoldCollapsed || a->RegionCollapsed))
            marked.push_back(i);
    }
    return marked.empty() ? VisibleRowLine(pick) : marked[size_t(std::abs(pick)) % marked.size()];
}

void TSessionRunner::Select(int pick1, int col1, int down, int col2, bool column)
{
    const int rows = Rows().Count();
    const int l1 = VisibleRowLine(pick1);
    const int c1 = M().Core().EditView().PairBoundary(
        {l1, std::abs(col1) % (Rows().Length(l1) + 1)}, false);
    int l2 = l1;
    // Down over the lines shown (none a collapsed region hides); a negative
    // count goes up, the caret then above the anchor.
    for (int i = 0; i < down; ++i) {
        const int next = std::max(l2 + 1, M().Core().EditView().HiddenRows().NextVisibleLine(l2));
        if (next >= rows)
            break;
        l2 = next;
    }
    for (int i = 0; i > down; --i) {
        const int prev = std::min(l2 - 1, M().Core().EditView().HiddenRows().PrevVisibleLine(l2));
        if (prev < 0)
            break;
        l2 = prev;
    }
    const int c2 = M().Core().EditView().PairBoundary(
        {l2, std::abs(col2) % (Rows().Length(l2) + 1)}, false);
    M().Core().EditView().ClearSelection(false);
    // As the window's column switch: refused while the rows are wrapped.
    M().Core().EditView().Selection().ColumnMode =
        column && !M().Core().EditView().WrapRows().IsWrapped();
    M().Core().EditView().SetCaretPos({l1, c1});
    M().Core().EditView().ExtendSelectionToCaret();
    M().Core().EditView().SetCaretPos({l2, c2});
    M().Core().EditView().ExtendSelectionToCaret();
}

// A selection from row l1 column c1 (the anchor) to row l2 column c2 (the
// caret), taken as written: sessions taken down elsewhere name their
// places so. The rows are clamped to the text; a column beyond a line end
// stays, as the free caret may stand there.
void TSessionRunner::SelectAt(int l1, int c1, int l2, int c2, bool column)
{
    const int last = Rows().Count() - 1;
    l1 = std::clamp(l1, 0, last);
    l2 = std::clamp(l2, 0, last);
    c1 = M().Core().EditView().PairBoundary({l1, std::max(0, c1)}, false);
    c2 = M().Core().EditView().PairBoundary({l2, std::max(0, c2)}, false);
    M().Core().EditView().ClearSelection(false);
    M().Core().EditView().Selection().ColumnMode =
        column && !M().Core().EditView().WrapRows().IsWrapped();
    M().Core().EditView().SetCaretPos({l1, c1});
    M().Core().EditView().ExtendSelectionToCaret();
    M().Core().EditView().SetCaretPos({l2, c2});
    M().Core().EditView().ExtendSelectionToCaret();
}

// A wrap switch clears the undo list: the text it leaves is the new start.
void TSessionRunner::SwitchWrap(bool on)
{
    if (on == M().Core().EditView().WrapState().WordWrap)
        return;
    M().Core().EditView().WrapRows().SetWordWrap(on);
    FBaseline = FTip = Logical();
    FUndoDropped = false;
}

bool TSessionRunner::MacroAction(const TSessionAction &a)
{
    const QString &n = a.Name;
    if (n == QLatin1String("type") || n == QLatin1String("paste"))
        return true;
    if (n == QLatin1String("key"))
        return a.Args.size() >= 2 && a.Args[1] == 0 && a.Args[0] % kKeys.size() < 8;
    if (n == QLatin1String("click"))
        return a.Args.size() >= 3 && a.Args[2] == 0;
    return false;
}

QString TSessionRunner::StartMacro()
{
    M().Core().EditView().HiddenRows().ExpandAll();
    FMacroText = Logical();
    ToLogical(M().Core(), M().Core().EditView().Selection().CaretCol,
              M().Core().EditView().Selection().CaretLine, FMacroCaret[0], FMacroCaret[1]);
    FMacroRows = ViewRows(M().Core());
    FMacroRowCaret = QPoint(M().Core().EditView().Selection().CaretCol,
                            M().Core().EditView().Selection().CaretLine);
    FMacroSel[0] = M().Core().EditView().Selection().SelStartCol;
    FMacroSel[1] = M().Core().EditView().Selection().SelStartLine;
    FMacroSel[2] = M().Core().EditView().Selection().SelEndCol;
    FMacroSel[3] = M().Core().EditView().Selection().SelEndLine;
    FMacroSel[4] = M().Core().EditView().Selection().TrackCol;
    FMacroSel[5] = M().Core().EditView().Selection().TrackLine;
    FMacroColumn = M().Core().EditView().Selection().ColumnMode;
    // A longest line of exactly the long-line limit leaves that wrap as it
    // was (see CheckFresh): a load of the start text may not wrap where the
    // recording does, and the steps act otherwise there (a column insert,
    // say, does nothing while wrapped).
    FMacroComparable = true;
    if (!M().Core().EditView().WrapState().WordWrap &&
        M().Core().EditView().WrapState().LongLineWrap) {
        FFresh->Core().EditView().WrapRows().SetWordWrap(false);
        LoadText(*FFresh, FMacroText);
        FMacroComparable = FFresh->Core().EditView().WrapState().LongLineWrap;
    }
    M().Core().Macros().Clear();
    M().Core().EditOptions().MacroRecording = true;
    return QString();
}

QString TSessionRunner::EndMacro()
{
    FMacroLeft = 0;
    M().Core().EditOptions().MacroRecording = false;
    // Typing replays in insert mode: a macro typed in overwrite mode is not
    // expected to give the same text.
    if (M().Core().EditOptions().Overwrite)
        return QString();
    // Narrower than 16 columns a fresh load leaves its lines whole where
    // edits wrapped theirs (see CheckFresh): a replay on the loaded start
    // text would move over other rows than the recorded ones.
    if (M().Core().EditView().WrapRows().IsWrapped() &&
        M().Core().EditView().VisibleMetric(0) <= 16)
        return QString();
    if (!FMacroComparable)
        return QString();
    const QStringList recorded = Logical();
    const QStringList recordedRows = ViewRows(M().Core());
    const QPoint recordedCaret(M().Core().EditView().Selection().CaretCol,
                               M().Core().EditView().Selection().CaretLine);
    int caretCol = 0, caretLine = 0;
    ToLogical(M().Core(), M().Core().EditView().Selection().CaretCol,
              M().Core().EditView().Selection().CaretLine, caretCol, caretLine);
    const QString steps = M().Core().Macros().Steps.join(QLatin1String(" | "));

    // The start text again, the caret and selection where they were.
    LoadText(M(), FMacroText);
    int col = 0, row = 0;
    ToRows(M().Core(), FMacroCaret[0], FMacroCaret[1], col, row);
    if (ViewRows(M().Core()) == FMacroRows) {
        col = FMacroRowCaret.x();
        row = FMacroRowCaret.y();
    }
    // The caret is put on its line before it is moved there: a move from
    // the load's first line would make the free caret cut that line's
    // trailing blanks, which the recording started with (a Delete past
    // them then joins lines where the recording deleted a blank).
    M().Core().EditView().Selection().CaretLine = row;
    M().Core().EditView().Selection().CaretCol = 0;
    M().Core().EditView().ClearSelection(false);
    M().Core().EditView().SetCaretPos({row, col});
    M().Core().EditView().Selection().ColumnMode = FMacroColumn;
    TQxSelection &selState = M().Core().EditView().Selection();
    selState.SelStartCol = FMacroSel[0];
    selState.SelStartLine = FMacroSel[1];
    selState.SelEndCol = FMacroSel[2];
    selState.SelEndLine = FMacroSel[3];
    selState.TrackCol = FMacroSel[4];
    selState.TrackLine = FMacroSel[5];
    FBaseline = FMacroText;
    FUndoDropped = false;
    QString error;
    if (!TQxMacroPlayer::Replay(M().Core(), M().Core().Macros(), &error))
        return QStringLiteral("macro does not replay: ") + error;
    Settle();
    FTip = Logical();
    // With the free caret the undo checks during the recording may have
    // left blanks at line ends (see CheckUndo); they are free space.
    const auto trimmed = [&](QStringList lines) {
        if (FEverFree)
            for (QString &l : lines)
                l = TrimTrailingSpaces(l);
        return lines;
    };
    if (trimmed(Logical()) != trimmed(recorded))
        return QStringLiteral("replayed macro gives another text: %1 (steps %2)").arg(FirstDifference(Logical(), recorded), steps);
    // On the same rows the caret stands on the same row (the end of one
    // row and the start of the next are the same place in the text).
    if (ViewRows(M().Core()) == recordedRows &&
        QPoint(M().Core().EditView().Selection().CaretCol,
               M().Core().EditView().Selection().CaretLine) != recordedCaret)
        return QStringLiteral("replayed macro leaves the caret on row %1 column %2, recorded row "
                              "%3 column %4 (steps %5)")
            .arg(M().Core().EditView().Selection().CaretLine)
            .arg(M().Core().EditView().Selection().CaretCol)
            .arg(recordedCaret.y())
            .arg(recordedCaret.x())
            .arg(steps);
    int c2 = 0, l2 = 0;
    ToLogical(M().Core(), M().Core().EditView().Selection().CaretCol,
              M().Core().EditView().Selection().CaretLine, c2, l2);
    if (c2 != caretCol || l2 != caretLine)
        return QStringLiteral("replayed macro leaves the caret at %1:%2, recorded %3:%4 (steps %5)")
            .arg(l2)
            .arg(c2)
            .arg(caretLine)
            .arg(caretCol)
            .arg(steps);
    return QString();
}

QString TSessionRunner::Do(const TSessionAction &a)
{
    const QString &n = a.Name;
    auto arg = [&](int i) { return i < int(a.Args.size()) ? a.Args[size_t(i)] : 0; };
    auto text = [&](int i) { return i < a.Texts.size() ? a.Texts.at(i) : QString(); };

    if (FMacroLeft > 0 && !MacroAction(a)) {
        const QString fault = EndMacro();
        if (!fault.isEmpty())
            return fault;
    }

    if (n == QLatin1String("type") || n == QLatin1String("typehalves")) {
        SendText(text(0));
    } else if (n == QLatin1String("key")) {
        const QString key = kKeys.at(std::abs(arg(0)) % kKeys.size());
        const Qt::KeyboardModifiers mods = arg(1) ? Qt::ShiftModifier : Qt::NoModifier;
        static const std::map<QString, int> qtKeys{
            {QStringLiteral("left"), Qt::Key_Left},      {QStringLiteral("right"), Qt::Key_Right},
            {QStringLiteral("up"), Qt::Key_Up},          {QStringLiteral("down"), Qt::Key_Down},
            {QStringLiteral("bs"), Qt::Key_Backspace},   {QStringLiteral("del"), Qt::Key_Delete},
            {QStringLiteral("ret"), Qt::Key_Return},     {QStringLiteral("tab"), Qt::Key_Tab}};
        const auto it = qtKeys.find(key);
        if (it != qtKeys.end()) {
            const bool move = it->second == Qt::Key_Left || it->second == Qt::Key_Right ||
                              it->second == Qt::Key_Up || it->second == Qt::Key_Down;
            SendKey(it->second, move ? mods : Qt::NoModifier);
        } else if (key == QLatin1String("home")) {
            arg(1) ? TQxEditCommands::SelectToLineHome(M().Core())
                   : TQxEditCommands::GotoLineHome(M().Core());
        } else if (key == QLatin1String("end")) {
            arg(1) ? TQxEditCommands::SelectToLineEnd(M().Core())
                   : TQxEditCommands::GotoLineEnd(M().Core());
        } else if (key == QLatin1String("pgdn")) {
            arg(1) ? TQxEditCommands::SelectPageDown(M().Core())
                   : TQxEditCommands::PageDown(M().Core());
        } else {
            arg(1) ? TQxEditCommands::SelectPageUp(M().Core())
                   : TQxEditCommands::PageUp(M().Core());
        }
    } else if (n == QLatin1String("click")) {
        const int line = VisibleRowLine(arg(0));
        const int col = std::abs(arg(1)) % (Rows().Length(line) + 3);
        const QPoint p = CellCentre(col, line);
        if (M().ComputeTextRect().contains(p)) {
            const Qt::KeyboardModifiers mods = arg(2) ? Qt::ShiftModifier : Qt::NoModifier;
            M().MouseDown(Qt::LeftButton, mods, p.x(), p.y());
            M().MouseUp(Qt::LeftButton, mods, p.x(), p.y());
        }
    } else if (n == QLatin1String("sel")) {
        Select(arg(0), arg(1), arg(2), arg(3), arg(4) != 0);
    } else if (n == QLatin1String("selat")) {
        SelectAt(arg(0), arg(1), arg(2), arg(3), arg(4) != 0);
    } else if (n == QLatin1String("paste")) {
        FClip.Value = text(0);
        M().PasteFromClipboard();
    } else if (n == QLatin1String("cut")) {
        M().CutToClipboard();
    } else if (n == QLatin1String("copy")) {
        M().CopyToClipboard();
    } else if (n == QLatin1String("undo")) {
        for (int i = 0; i < arg(0); ++i)
            M().Core().UndoList().Undo();
    } else if (n == QLatin1String("redo")) {
        for (int i = 0; i < arg(0); ++i)
            M().Core().UndoList().Redo();
    } else if (n == QLatin1String("delline")) {
        TQxEditCommands::DeleteLine(M().Core());
    } else if (n == QLatin1String("delcur")) {
        TQxEditOps::DeleteCurrentLine(M().Core());
    } else if (n == QLatin1String("enterafter")) {
        // Enter with a selection, then a paste.
        SendKey(Qt::Key_Return, Qt::NoModifier);
        FClip.Value = QStringLiteral("pasted");
        M().PasteFromClipboard();
    } else if (n == QLatin1String("gutter")) {
        if (M().Core().Folding().FoldingInForce() &&
            M().Core().EditView().Metrics().LineHeight > 0) {
            const int visible = std::max(1, M().Core().EditView().VisibleMetric(1));
            const int row = std::abs(arg(0)) % visible;
            const QRect t = M().ComputeTextRect();
            const int x = t.left() - M().Core().Look().ViewStyle().TextMargin - 5;
            const int y = t.top() + row * M().Core().EditView().Metrics().LineHeight + 1 +
                          M().Core().EditView().Metrics().LineHeight / 2 + 2;
            M().MouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
            M().MouseUp(Qt::LeftButton, Qt::NoModifier, x, y);
        }
    } else if (n == QLatin1String("collapse")) {
        M().Core().EditView().HiddenRows().CollapseAll();
    } else if (n == QLatin1String("expand")) {
        M().Core().EditView().HiddenRows().ExpandAll();
    } else if (n == QLatin1String("wrap") || n == QLatin1String("resize")) {
        // The rows change under the selection: it stays what it was, and a
        // Shift move still extends it. With the free caret it may reach
        // into the free space beyond a line end, which soft-wrapped rows
        // do not have: the blanks it read there are no text, and may go.
        const bool selected =
            M().Core().EditView().HasSelection() && !M().Core().EditView().Selection().ColumnMode;
        const bool tracking = selected &&
                              M().Core().EditView().Selection().TrackCol ==
                                  M().Core().EditView().Selection().CaretCol &&
                              M().Core().EditView().Selection().TrackLine ==
                                  M().Core().EditView().Selection().CaretLine;
        const auto selection = [&] {
            if (M().Core().EditOptions().NotepadCursor)
                return M().Core().EditView().GetSelText();
            QStringList lines = M().Core().EditView().GetSelText().split(QStringLiteral("\r\n"));
            for (QString &l : lines)
                l = TrimTrailingSpaces(l);
            return lines.join(QStringLiteral("\r\n"));
        };
        const QString selText = selected ? selection() : QString();
        if (n == QLatin1String("resize")) {
            FMemo->resize(std::max(60, arg(0)), FMemo->height());
            FFresh->resize(FMemo->size());
        } else {
            SwitchWrap(arg(0) != 0);
        }
        if (selected && selection() != selText)
            return QStringLiteral("the rows changed the selection");
        if (tracking && (M().Core().EditView().Selection().TrackCol !=
                             M().Core().EditView().Selection().CaretCol ||
                         M().Core().EditView().Selection().TrackLine !=
                             M().Core().EditView().Selection().CaretLine))
            return QStringLiteral("selection tracking left the caret at %1:%2, caret %3:%4")
                .arg(M().Core().EditView().Selection().TrackLine)
                .arg(M().Core().EditView().Selection().TrackCol)
                .arg(M().Core().EditView().Selection().CaretLine)
                .arg(M().Core().EditView().Selection().CaretCol);
    } else if (n == QLatin1String("over")) {
        M().Core().SetOverwrite(arg(0) != 0);
    } else if (n == QLatin1String("free")) {
        // As the options apply it: the caret and the selection come into
        // their lines.
        M().Core().SetNotepadCursor(arg(0) == 0);
    } else if (n == QLatin1String("indent")) {
        M().Core().EditOptions().AutoIndent = arg(0) != 0;
    } else if (n == QLatin1String("smartbs")) {
        M().Core().EditOptions().SmartBackspace = arg(0) != 0;
    } else if (n == QLatin1String("fold")) {
        if (!M().Core().EditView().WrapRows().IsWrapped())
            M().Core().Folding().SetAllowFolding(arg(0) != 0);
    } else if (n == QLatin1String("find") || n == QLatin1String("replace")) {
        if (TQxMemoFind::FindText(M().Core().EditView(), text(0),
                                  foForward) > 0 &&
            n == QLatin1String("replace"))
            TQxEditOps::SetSelText(M().Core(), text(1));
    } else if (n == QLatin1String("replaceall")) {
        TQxSearchQuery q;
        q.Text = text(0);
        if (!q.Text.isEmpty() && !text(1).isEmpty()) {
            TQxTextSearcher searcher(q);
            ReplaceAllInMemo(M(), searcher, text(1), false, *FResults);
        }
    } else if (n == QLatin1String("cmd")) {
        const QString c = kCommands.at(std::abs(arg(0)) % kCommands.size());
        if (c == QLatin1String("indent"))
            TQxEditCommands::BlockIndent(M().Core());
        else if (c == QLatin1String("unindent"))
            TQxEditCommands::BlockUnindent(M().Core());
        else if (c == QLatin1String("comment"))
            TQxEditCommands::BlockComment(M().Core());
        else if (c == QLatin1String("uncomment"))
            TQxEditCommands::BlockUncomment(M().Core());
        else if (c == QLatin1String("togglecomment"))
            TQxEditCommands::ToggleComment(M().Core());
        else if (c == QLatin1String("upper"))
            TQxEditCommands::UpperCaseCommand(M().Core());
        else if (c == QLatin1String("lower"))
            TQxEditCommands::LowerCaseCommand(M().Core());
        else if (c == QLatin1String("capitalize"))
            TQxEditCommands::CapitalizeSelection(M().Core());
        else if (c == QLatin1String("sort"))
            TQxEditCommands::SortLines(M().Core());
        else if (c == QLatin1String("sortdesc"))
            TQxEditCommands::SortLinesDescending(M().Core());
        else if (c == QLatin1String("striptags"))
            TQxEditCommands::StripTags(M().Core());
        else if (c == QLatin1String("br"))
            TQxEditCommands::AppendBrToLines(M().Core());
        else if (c == QLatin1String("tabkey"))
            TQxEditOps::TabKey(M().Core());
        else if (c == QLatin1String("selectall"))
            M().Core().EditView().SelectAll();
        else if (c == QLatin1String("wordleft"))
            TQxEditCommands::WordLeft(M().Core());
        else if (c == QLatin1String("wordright"))
            TQxEditCommands::WordRight(M().Core());
        else if (c == QLatin1String("docstart"))
            TQxEditCommands::GotoDocumentStart(M().Core());
        else if (c == QLatin1String("docend"))
            TQxEditCommands::GotoDocumentEnd(M().Core());
        else if (c == QLatin1String("fill"))
            TQxEditCommands::FillColumnBlock(M().Core(), QStringLiteral("f"));
        else if (c == QLatin1String("colclear"))
            TQxEditCommands::ClearColumnBlock(M().Core());
        else if (c == QLatin1String("colinsert"))
            TQxEditCommands::InsertColumnBlock(M().Core(), QStringLiteral("c1\r\nc2"), false);
        else if (c == QLatin1String("deletesel"))
            TQxEditOps::DeleteSelection(M().Core(), true, true, false);
        else if (c == QLatin1String("collapsecaret"))
            M().Core().EditView().HiddenRows().CollapseRegionAtCaret();
        else if (c == QLatin1String("expandcaret"))
            M().Core().EditView().HiddenRows().ExpandRegionAtCaret();
        else if (c == QLatin1String("duplicate"))
            TQxEditCommands::DuplicateLine(M().Core());
        else if (c == QLatin1String("matchbracket"))
            TQxMemoBrackets::GotoMatchingBracket(M().Core());
        else if (c == QLatin1String("viewtop"))
            TQxEditCommands::GotoViewTop(M().Core());
        else if (c == QLatin1String("viewbottom"))
            TQxEditCommands::GotoViewBottom(M().Core());
        else if (c == QLatin1String("scrolldown"))
            TQxEditCommands::ScrollLineDown(M().Core());
        else if (c == QLatin1String("scrollup"))
            TQxEditCommands::ScrollLineUp(M().Core());
        else if (c == QLatin1String("selwordleft"))
            TQxEditCommands::SelectWordLeft(M().Core());
        else if (c == QLatin1String("selwordright"))
            TQxEditCommands::SelectWordRight(M().Core());
        else if (c == QLatin1String("seldocstart"))
            TQxEditCommands::SelectToDocumentStart(M().Core());
        else if (c == QLatin1String("seldocend"))
            TQxEditCommands::SelectToDocumentEnd(M().Core());
        else if (c == QLatin1String("collapseregion"))
            M().Core().EditView().HiddenRows().CollapseRegion2AtCaret();
        else if (c == QLatin1String("expandregion"))
            M().Core().EditView().HiddenRows().ExpandRegion2AtCaret();
        else if (c == QLatin1String("collapsechildren"))
            M().Core().EditView().HiddenRows().CollapseChildRegions();
        else if (c == QLatin1String("collapsechildren2"))
            M().Core().EditView().HiddenRows().CollapseChildRegions2();
        // The text commands take the margin the window's commands give them.
        else if (c == QLatin1String("formatparagraph"))
            TQxEditCommands::FormatParagraph(M().Core(), 0, 40);
        else if (c == QLatin1String("formatlines"))
            TQxEditCommands::FormatSelectedLines(M().Core(), 0, 40, false);
        else if (c == QLatin1String("formatlinesindent"))
            TQxEditCommands::FormatSelectedLines(M().Core(), 0, 40, true);
        else if (c == QLatin1String("alignleft"))
            TQxEditCommands::AlignLinesLeft(M().Core(), 0, 40);
        else if (c == QLatin1String("alignright"))
            TQxEditCommands::AlignLinesRight(M().Core(), 0, 40);
        else if (c == QLatin1String("center"))
            TQxEditCommands::CenterLines(M().Core(), 0, 40);
        else if (c == QLatin1String("hardwrap")) {
            // A new text with no records (as a wrap switch leaves none).
            TQxEditCommands::HardWrap(M().Core(), 40);
            FBaseline = FTip = Logical();
            FUndoDropped = false;
            FTextReset = true;
        }
        else if (c == QLatin1String("removebreaks"))
            TQxEditCommands::RemoveLineBreaks(M().Core());
        else if (c == QLatin1String("smartpaste")) {
            FClip.Value = QStringLiteral("  if (x) {\r\n    y();\r\n  }");
            const bool was = M().Core().EditOptions().SmartPaste;
            M().Core().EditOptions().SmartPaste = true;
            M().PasteFromClipboard();
            M().Core().EditOptions().SmartPaste = was;
        }
    } else if (n == QLatin1String("foldcmd")) {
        const int line = VisibleRowLine(arg(1));
        switch (std::abs(arg(0)) % 7) {
        case 0:
            M().Core().EditView().HiddenRows().ToggleRegion(line, false);
            break;
        case 1:
            M().Core().EditView().HiddenRows().ToggleRegion2(line, false);
            break;
        case 2:
            M().Core().EditView().HiddenRows().CollapseInnerRegions();
            break;
        case 3:
            M().Core().EditView().HiddenRows().CollapseAll();
            break;
        case 4:
            M().Core().EditView().HiddenRows().ExpandAll();
            break;
        case 5:
            M().Core().EditView().HiddenRows().CollapseNestedRegions(line);
            break;
        default:
            M().Core().EditView().HiddenRows().CollapseNestedRegions2(line);
            break;
        }
    } else if (n == QLatin1String("foldthen")) {
        const int line = VisibleRowLine(arg(0));
        M().Core().EditView().HiddenRows().ToggleRegion(line, false);
        if (arg(1))
            M().Core().EditView().HiddenRows().CollapseAll();
        else
            M().Core().EditView().HiddenRows().CollapseInnerRegions();
    } else if (n == QLatin1String("editfold")) {
        // An edit and at once a walk over the regions, before a paint has
        // scanned the lines the edit's rescan did not reach.
        switch (std::abs(arg(0)) % 3) {
        case 0: {
            // Some records or all undone and redone: the replays leave the
            // states scanned only down to the lines they changed.
            const TQxUndoList &undo = M().Core().UndoList();
            const int done = undo.Count() - undo.UndoneCount();
            const int n = arg(2) % 2 ? std::min(done, 1 + std::abs(arg(2)) % 4) : done;
            for (int i = 0; i < n; ++i)
                M().Core().UndoList().Undo();
            for (int i = 0; i < n; ++i)
                M().Core().UndoList().Redo();
            break;
        }
        case 1:
            TQxEditOps::DeleteCurrentLine(M().Core());
            break;
        default:
            TQxEditOps::SetSelText(M().Core(), QStringLiteral("{\r\n"));
            break;
        }
        switch (std::abs(arg(1)) % 3) {
        case 0:
            M().Core().EditView().HiddenRows().CollapseInnerRegions();
            break;
        case 1:
            M().Core().EditView().HiddenRows().CollapseAll();
            break;
        default:
            M().Core().EditView().HiddenRows().CollapseNestedRegions(VisibleRowLine(arg(2)));
            break;
        }
    } else if (n == QLatin1String("folddel")) {
        // A region collapsed, then a line a few rows below it deleted: the
        // region's end may move down over the caret's line.
        const int line = VisibleRowLine(arg(0));
        M().Core().EditView().HiddenRows().ToggleRegion(line, false);
        const int below = M().Core().EditView().HiddenRows().LineBelow(line, line + 1 + std::abs(arg(1)) % 4);
        M().Core().EditView().SetCaretPos({below, 0});
        TQxEditOps::DeleteCurrentLine(M().Core());
    } else if (n == QLatin1String("undomove")) {
        // Undo, then the caret off its line: by a key (up, down) or a click.
        for (int i = 0; i < arg(0); ++i)
            M().Core().UndoList().Undo();
        Settle();
        const QStringList undone = Logical();
        const int waiting = M().Core().UndoList().UndoneCount();
        switch (std::abs(arg(1)) % 4) {
        case 0: SendKey(Qt::Key_Down, Qt::NoModifier); break;
        case 1: SendKey(Qt::Key_Up, Qt::NoModifier); break;
        default: {
            const int line = VisibleRowLine(arg(2));
            const int col = std::abs(arg(3)) % (Rows().Length(line) + 3);
            const QPoint at = CellCentre(col, line);
            if (M().ComputeTextRect().contains(at)) {
                M().MouseDown(Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
                M().MouseUp(Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
            }
            break;
        }
        }
        Settle();
        if (waiting > 0 && M().Core().UndoList().UndoneCount() == waiting && Logical() != undone)
            return QStringLiteral("text changed under %1 undone records").arg(waiting);
    } else if (n == QLatin1String("overfold")) {
        // Fold marks typed in overwrite mode over a line with marks of its
        // own: from its start, its first non-blank or its first bracket.
        // What the typing takes away moves the regions around the line.
        const int line = FoldMarkLine(arg(0));
        const QString row = OwnCopy(Rows().Text(line));
        int col = 0;
        if (std::abs(arg(1)) % 3 == 1) {
            while (col < row.size() && row.at(col).unicode() < 33)
                ++col;
        } else if (std::abs(arg(1)) % 3 == 2) {
            static const QRegularExpression bracket(QStringLiteral("[{}()]"));
            col = std::max(0, int(row.indexOf(bracket)));
        }
        M().Core().EditView().ClearSelection(false);
        M().Core().EditView().SetCaretPos({line, M().Core().EditView().PairBoundary({line, col}, false)});
        const bool was = M().Core().EditOptions().Overwrite;
        M().Core().SetOverwrite(true);
        SendText(text(0));
        if (arg(2))
            M().Core().SetOverwrite(was);
    } else if (n == QLatin1String("raw")) {
        TQxEditOps::SetSelText(M().Core(), text(0));
    } else if (n == QLatin1String("pastewrap")) {
        FClip.Value = text(0);
        M().PasteFromClipboard();
        Settle();
        SwitchWrap(!M().Core().EditView().WrapState().WordWrap);
        FTextReset = true;
    } else if (n == QLatin1String("hardwrapindent")) {
        // As the hard-wrap command above: a new text with no records.
        TQxEditCommands::HardWrap(M().Core(), 40);
        FBaseline = FTip = Logical();
        FUndoDropped = false;
        FTextReset = true;
        arg(0) ? TQxEditCommands::BlockUnindent(M().Core())
               : TQxEditCommands::BlockIndent(M().Core());
    } else if (n == QLatin1String("colinsert")) {
        TQxEditCommands::InsertColumnBlock(M().Core(), text(0), false);
    } else if (n == QLatin1String("hardwrapat")) {
        // As the hard-wrap command at a margin of its own.
        TQxEditCommands::HardWrap(M().Core(), std::clamp(arg(0), 8, 200));
        FBaseline = FTip = Logical();
        FUndoDropped = false;
        FTextReset = true;
    } else if (n == QLatin1String("longcol")) {
        FClip.Value = text(0);
        M().PasteFromClipboard();
        Settle();
        Select(arg(1), arg(2), arg(3), arg(4), true);
        switch (std::abs(arg(0)) % 5) {
        case 0:
            TQxEditCommands::ClearColumnBlock(M().Core());
            break;
        case 1:
            TQxEditCommands::InsertColumnBlock(M().Core(), QStringLiteral("c1\r\nc2"), false);
            break;
        case 2:
            TQxEditCommands::FillColumnBlock(M().Core(), QStringLiteral("f"));
            break;
        case 3: SendText(QStringLiteral("xy")); break;
        default: SendKey(Qt::Key_Delete, Qt::NoModifier); break;
        }
    } else if (n == QLatin1String("macro")) {
        if (FMacroLeft == 0) {
            FMacroLeft = std::max(1, arg(0)) + 1;
            StartMacro();
        }
    } else if (n == QLatin1String("save")) {
        return CheckSaves();
    }
    if (FMacroLeft > 0 && --FMacroLeft == 0)
        return EndMacro();
    return QString();
}

QString TSessionRunner::CheckUndo()
{
    const TQxUndoList &undo = M().Core().UndoList();
    // With the free caret, blanks at a line end are free space: typing
    // beyond the end puts them there, and a line the caret leaves loses
    // them without a record of its own. Undo-all is exact up to them (blanks
    // cut before the first record have none to keep them). Redo-all is
    // exact to the last blank: cut blanks go with the newest record, whose
    // redo cuts them again, so it gives the text the user had.
    const bool free = FEverFree;
    const auto Exact = [&] { return LogicalLines(FMemo->Core()); };
    const auto Logical = [&] {
        QStringList lines = Exact();
        if (free)
            for (QString &l : lines)
                l = TrimTrailingSpaces(l);
        return lines;
    };
    QStringList baseline = FBaseline;
    if (free)
        for (QString &l : baseline)
            l = TrimTrailingSpaces(l);
    const QStringList tip = FTip;
    const QStringList now = Logical();
    // The round trip may rewrap rows (an edit wraps its rows even where a
    // narrow window left the others as they were): the caret goes back to
    // its place in the text, on its row while the rows are the same.
    const QStringList rows = ViewRows(M().Core());
    const QPoint caretRow(M().Core().EditView().Selection().CaretCol,
                          M().Core().EditView().Selection().CaretLine);
    int caretCol = 0, caretLine = 0;
    ToLogical(M().Core(), M().Core().EditView().Selection().CaretCol,
              M().Core().EditView().Selection().CaretLine, caretCol, caretLine);
    const int all = undo.Count();
    const int done = all - undo.UndoneCount();
    for (int i = 0; i < done; ++i)
        M().Core().UndoList().Undo();
    // A full list drops its oldest records (the control keeps 100): the
    // start text is then what undo-all gives.
    if (FUndoDropped || all >= undo.Limit())
        FBaseline = baseline = Logical();
    if (Logical() != baseline)
        return QStringLiteral("undo-all does not give the start text: ") + FirstDifference(Logical(), baseline);
    if (!LoneSurrogate(M().Core()).isEmpty())
        return QStringLiteral("undo-all leaves a lone surrogate");
    const bool trace = qEnvironmentVariableIsSet("QX_SESSION_TRACE");
    if (trace)
        std::fprintf(stderr, "undo-all: %s\n", qPrintable(Logical().join(QLatin1String("|"))));
    for (int i = 0; i < all; ++i) {
        M().Core().UndoList().Redo();
        if (trace)
            std::fprintf(stderr, "redo %d: %s\n", i, qPrintable(Logical().join(QLatin1String("|"))));
    }
    if (Exact() != tip)
        return QStringLiteral("redo-all does not give the end text: ") + FirstDifference(Exact(), tip);
    for (int i = done; i < all; ++i)
        M().Core().UndoList().Undo();
    if (Logical() != now)
        return QStringLiteral("undo and redo do not come back to the text");
    int col = 0, row = 0;
    ToRows(M().Core(), caretCol, caretLine, col, row);
    if (ViewRows(M().Core()) == rows) {
        col = caretRow.x();
        row = caretRow.y();
    }
    if (row < Rows().Count())
        M().Core().EditView().SetCaretPos({row, col});
    // Putting the caret back is a move off the line the last redo left it
    // on: the free caret cuts that line's blanks into the newest record, as
    // it would for the user. That is the text a later redo-all must give.
    if (M().Core().UndoList().UndoneCount() == 0)
        FTip = Exact();
    return QString();
}

QString TSessionRunner::CheckFresh()
{
    TQxMemo &m = M();
    TQxMemo &f = *FFresh;
    m.Core().EditView().WrapRows().FinishWrap();
    if (f.Core().EditView().WrapState().WordWrap != m.Core().EditView().WrapState().WordWrap)
        f.Core().EditView().WrapRows().SetWordWrap(m.Core().EditView().WrapState().WordWrap);
    if (!m.Core().EditView().WrapState().WordWrap)
        f.Core().Folding().SetAllowFolding(m.Core().FoldState().AllowFolding);
    f.Core().SetNotepadCursor(m.Core().EditOptions().NotepadCursor);
    LoadText(f, Logical());
    // Narrower than 16 columns the rows stay as they were: a fresh load
    // leaves its lines whole.
    if (m.Core().EditView().WrapRows().IsWrapped() && m.Core().EditView().VisibleMetric(0) <= 16)
        return QString();
    // A longest line of exactly the long-line limit leaves that wrap as it
    // was: an edit that brought a longer line down to it keeps rows a
    // fresh load (unwrapped then) does not make.
    if (!m.Core().EditView().WrapState().WordWrap && m.Core().EditView().WrapState().LongLineWrap &&
        !f.Core().EditView().WrapState().LongLineWrap && LongestColumns(f) == kLongLineLimit)
        return QString();
    const TQxRowMap &rows = m.Core().EditView().Rows();
    const TQxRowMap &freshRows = f.Core().EditView().Rows();
    if (freshRows.Count() != rows.Count())
        return QStringLiteral("rows differ from a fresh load: %1 rows, fresh %2")
            .arg(rows.Count())
            .arg(freshRows.Count());
    for (int i = 0; i < rows.Count(); ++i)
        if (rows.Text(i) != freshRows.Text(i) || rows.Continues(i) != freshRows.Continues(i))
            return QStringLiteral("rows differ from a fresh load at row %1: %2 / %3")
                .arg(i)
                .arg(Escape(rows.Text(i)).left(80), Escape(freshRows.Text(i)).left(80));
    if (const QString layout = RowsAreTheLayout(m.Core()); !layout.isEmpty())
        return layout;
    const int count = m.Core().Lines()->Count();
    if (m.Core().Folding().FoldingInForce() != f.Core().Folding().FoldingInForce())
        return QStringLiteral("folding in force %1, fresh %2")
            .arg(m.Core().Folding().FoldingInForce())
            .arg(f.Core().Folding().FoldingInForce());
    TStyle a, b;
    m.Core().States().LineScanner().GetLineStyle(count - 1, a);
    f.Core().States().LineScanner().GetLineStyle(count - 1, b);
    for (int i = 0; i < count; ++i) {
        m.Core().States().LineScanner().GetLineStyle(i, a);
        f.Core().States().LineScanner().GetLineStyle(i, b);
        if (!SameOpenState(a, b))
            return QStringLiteral("line state after line %1 differs from a fresh load: %2 / %3")
                .arg(i)
                .arg(DumpStyle(a), DumpStyle(b));
        if (m.Core().Folding().FoldingInForce()) {
            const QString fm = FoldOf(m.Core(), i), ff = FoldOf(f.Core(), i);
            if (fm != ff)
                return QStringLiteral("fold data of line %1 differs from a fresh load: %2 / %3").arg(i).arg(fm, ff);
        }
        const QString tm = TokensOf(m.Core(), i), tf = TokensOf(f.Core(), i);
        if (tm != tf)
            return QStringLiteral("tokens of line %1 differ from a fresh load: %2 / %3").arg(i).arg(tm, tf);
    }
    return QString();
}

QString TSessionRunner::CheckSaves()
{
    const QStringList text = Logical();
    const auto encoding = M().Core().FileState().Format.Encoding;
    const bool bom = M().Core().FileState().Format.Bom;
    const QString path = FDir.filePath(QStringLiteral("saved.txt"));
    QString fault;
    for (const auto &[code, mark] : kEncodings) {
        M().Core().Document().SetEncoding(*platform::EncodingOfCode(code));
        M().Core().Document().File().Format.Bom = mark;
        try {
            M().Core().SaveToFile(path, true);
        } catch (const std::exception &e) {
            fault = QStringLiteral("save in encoding %1 fails: %2").arg(code).arg(QString::fromUtf8(e.what()));
            break;
        }
        if (code == 1 && M().Core().Lines()->LastSaveLossy())
            continue; // characters the code page lacks were written as "?"
        TQxMemoStrings loaded;
        platform::TTextFormat format{*platform::EncodingOfCode(code), mark};
        try {
            loaded.LoadFromFile(path, format, format.Encoding);
        } catch (const std::exception &e) {
            fault = QStringLiteral("reload in encoding %1 fails: %2").arg(code).arg(QString::fromUtf8(e.what()));
            break;
        }
        QStringList back = loaded.ToStringList();
        if (back.isEmpty())
            back << QString();
        if (back != text) {
            fault = QStringLiteral("save and reload in encoding %1 bom %2 gives another text (%3 lines, %4)")
                        .arg(code)
                        .arg(int(mark))
                        .arg(back.size())
                        .arg(text.size());
            break;
        }
    }
    M().Core().Document().SetEncoding(encoding);
    M().Core().Document().File().Format.Bom = bom;
    return fault;
}

QString TSessionRunner::Check(bool undoRoundTrip)
{
    TQxMemo &m = M();
    const int count = Rows().Count();
    if (count <= 0)
        return QStringLiteral("no rows");
    for (int i = 0; i < count; ++i) {
        const QString row = Rows().Text(i);
        if (row.contains(QLatin1Char('\r')) || row.contains(QLatin1Char('\n')))
            return QStringLiteral("line break inside row %1").arg(i);
    }
    const QString lone = LoneSurrogate(m.Core());
    if (!lone.isEmpty())
        return lone;
    // The rows show every line of the document, no more.
    if (Rows().LineCount() != m.Core().Lines()->Count())
        return QStringLiteral("the rows show %1 lines, the document holds %2")
            .arg(Rows().LineCount())
            .arg(m.Core().Lines()->Count());
    // Caret, selection and the selection's tracking end.
    auto placeFault = [&](const char *what, int col, int line) -> QString {
        if (line < 0 || line >= count || col < 0)
            return QStringLiteral("%1 outside the text at %2:%3").arg(QLatin1String(what)).arg(line).arg(col);
        const QString row = Rows().Text(line);
        if (m.Core().EditOptions().NotepadCursor && col > row.size())
            return QStringLiteral("%1 past the line end at %2:%3").arg(QLatin1String(what)).arg(line).arg(col);
        if (InsidePair(row, col))
            return QStringLiteral("%1 inside a surrogate pair at %2:%3").arg(QLatin1String(what)).arg(line).arg(col);
        return QString();
    };
    QString place = placeFault("caret", m.Core().EditView().Selection().CaretCol,
                               m.Core().EditView().Selection().CaretLine);
    if (place.isEmpty() && m.Core().EditView().HasSelection()) {
        place = placeFault("selection start", m.Core().EditView().Selection().SelStartCol,
                           m.Core().EditView().Selection().SelStartLine);
        if (place.isEmpty())
            place = placeFault("selection end", m.Core().EditView().Selection().SelEndCol,
                               m.Core().EditView().Selection().SelEndLine);
        if (place.isEmpty() && (m.Core().EditView().Selection().TrackLine < 0 ||
                                m.Core().EditView().Selection().TrackLine >= count))
            place = QStringLiteral("selection tracking outside the rows at %1:%2")
                        .arg(m.Core().EditView().Selection().TrackLine)
                        .arg(m.Core().EditView().Selection().TrackCol);
    }
    if (!place.isEmpty())
        return place;
    // Wrapped rows have no free space past their end, whatever the caret.
    if (m.Core().EditView().WrapRows().IsWrapped() &&
        m.Core().EditView().Selection().CaretCol >
            Rows().Length(m.Core().EditView().Selection().CaretLine))
        return QStringLiteral("caret past the line end in wrapped rows at %1:%2")
            .arg(m.Core().EditView().Selection().CaretLine)
            .arg(m.Core().EditView().Selection().CaretCol);
    if (m.Core().EditView().HiddenRows().IsLineHidden(m.Core().EditView().Selection().CaretLine))
        return QStringLiteral("caret on hidden line %1")
            .arg(m.Core().EditView().Selection().CaretLine);
    const QString hidden = HiddenLinesDisagree(m.Core());
    if (!hidden.isEmpty())
        return hidden;
    // Narrower than 16 columns the rows are not wrapped.
    const bool wrapsRows = m.Core().EditView().VisibleMetric(0) > 16;
    if (m.Core().EditView().WrapState().WordWrap && wrapsRows) {
        const int columns = m.Core().EditView().VisibleMetric(0);
        for (int i = 0; i < count; ++i)
            if (m.Core().CharsToColumn({i, Rows().Length(i)}) > columns)
                return QStringLiteral("row %1 of %2 columns in %3")
                    .arg(i)
                    .arg(m.Core().CharsToColumn({i, Rows().Length(i)}))
                    .arg(columns);
    }
    if (m.Core().EditView().WrapState().WordWrap && wrapsRows &&
        m.Core().EditOptions().NotepadCursor && m.Core().EditView().Metrics().HorzScrollBar.Visible)
        return QStringLiteral("horizontal scroll bar shown in soft wrap (range %1, %2 columns)")
            .arg(m.Core().EditView().Metrics().HorzScrollBar.Max)
            .arg(m.Core().EditView().VisibleMetric(0));
    if (m.Core().EditView().Metrics().VertScrollBar.Visible !=
        (m.Core().EditView().HiddenRows().VisibleLineCount() >=
         m.Core().EditView().VisibleMetric(1)))
        return QStringLiteral("vertical scroll bar shown %1 for %2 rows in %3")
            .arg(int(m.Core().EditView().Metrics().VertScrollBar.Visible))
            .arg(m.Core().EditView().HiddenRows().VisibleLineCount())
            .arg(m.Core().EditView().VisibleMetric(1));
    QString fault = CheckFresh();
    if (fault.isEmpty() && undoRoundTrip)
        fault = CheckUndo();
    return fault;
}

QString TSessionRunner::Run()
{
    if (!FDir.isValid())
        return QStringLiteral("no temporary folder");
    Setup();
    FEverFree = !M().Core().EditOptions().NotepadCursor;
    QString fault = Check(true);
    if (!fault.isEmpty())
        return QStringLiteral("after loading: ") + fault;
    for (size_t i = 0; i < S.Actions.size(); ++i) {
        const TSessionAction &a = S.Actions[i];
        const QStringList before = Logical();
        const int recordsBefore = M().Core().UndoList().Count();
        const int undoneBefore = M().Core().UndoList().UndoneCount();
        FEverFree = FEverFree || !M().Core().EditOptions().NotepadCursor;
        FTextReset = false;
        fault = Do(a);
        if (fault.isEmpty() && !FLostKey.isEmpty())
            fault = FLostKey;
        FLostKey.clear();
        FEverFree = FEverFree || !M().Core().EditOptions().NotepadCursor;
        Settle();
        if (fault.isEmpty()) {
            // Records may only go with a change that clears them (a wrap
            // switch); a text change always leaves one.
            if (M().Core().UndoList().Count() == 0) {
                // (Blanks at a line end the caret leaves go without one with
                // the free caret.)
                const auto trimmed = [&](QStringList lines) {
                    if (FEverFree)
                        for (QString &l : lines)
                            l = TrimTrailingSpaces(l);
                    return lines;
                };
                if (trimmed(Logical()) != trimmed(before) && !FTextReset)
                    fault = QStringLiteral("text changed without an undo record");
                FBaseline = Logical();
                FUndoDropped = false;
            }
            // Undone records wait to replay on the text they were undone
            // from: whatever else changes it (blanks the free caret leaves
            // behind, say) without a record must not leave them standing.
            const bool replays = a.Name == QLatin1String("undo") || a.Name == QLatin1String("redo") ||
                                 a.Name == QLatin1String("undomove");
            if (fault.isEmpty() && undoneBefore > 0 && !replays && !FTextReset &&
                M().Core().UndoList().UndoneCount() == undoneBefore &&
                M().Core().UndoList().Count() == recordsBefore && Logical() != before)
                fault = QStringLiteral("text changed under %1 undone records").arg(undoneBefore);
            // A list at its limit dropped its oldest records; it stays short
            // of the start text when new records replace undone ones later.
            if (M().Core().UndoList().Count() >= M().Core().UndoList().Limit())
                FUndoDropped = true;
            if (M().Core().UndoList().UndoneCount() == 0)
                FTip = Logical();
        }
        if (qEnvironmentVariableIsSet("QX_SESSION_TRACE"))
            Trace(i, a);
        if (fault.isEmpty())
            fault = Check(S.Settings.UndoEveryStep);
        if (!fault.isEmpty())
            return QStringLiteral("after action %1 (%2): %3").arg(i).arg(a.Format().left(60), fault);
    }
    if (FMacroLeft > 0)
        fault = EndMacro();
    if (fault.isEmpty())
        fault = Check(true);
    if (fault.isEmpty())
        fault = CheckSaves();
    if (!fault.isEmpty())
        return QStringLiteral("at the end: ") + fault;
    return QString();
}

} // namespace

QString RunSession(const TSessionScript &script)
{
    TSessionRunner runner(script);
    return runner.Run();
}

// ---- shrinking ----------------------------------------------------------------------------

TSessionScript ShrinkSession(const TSessionScript &failing, const QString &fault, int budgetMs)
{
    const QString kind = FaultKind(fault);
    QElapsedTimer clock;
    clock.start();
    TSessionScript best = failing;
    auto stillFails = [&](const TSessionScript &s) {
        const QString f = RunSession(s);
        return !f.isEmpty() && FaultKind(f) == kind;
    };
    // Actions after the failing one never matter.
    static const QRegularExpression at(QStringLiteral("after action (\\d+)"));
    const QRegularExpressionMatch m = at.match(fault);
    if (m.hasMatch()) {
        const size_t keep = m.captured(1).toUInt() + 1;
        if (keep < best.Actions.size()) {
            TSessionScript s = best;
            s.Actions.resize(keep);
            if (stillFails(s))
                best = s;
        }
    }
    // Chunks of actions, then start lines, then single texts made shorter.
    bool progress = true;
    while (progress && clock.elapsed() < budgetMs) {
        progress = false;
        for (size_t chunk = std::max<size_t>(1, best.Actions.size() / 2); chunk >= 1 && clock.elapsed() < budgetMs;
             chunk /= 2) {
            for (size_t from = 0; from < best.Actions.size() && clock.elapsed() < budgetMs;) {
                TSessionScript s = best;
                s.Actions.erase(s.Actions.begin() + long(from),
                                s.Actions.begin() + long(std::min(from + chunk, s.Actions.size())));
                if (stillFails(s)) {
                    best = s;
                    progress = true;
                } else {
                    from += chunk;
                }
            }
            if (chunk == 1)
                break;
        }
        for (int i = 0; i < best.Start.size() && clock.elapsed() < budgetMs;) {
            TSessionScript s = best;
            s.Start.removeAt(i);
            if (stillFails(s)) {
                best = s;
                progress = true;
            } else {
                ++i;
            }
        }
        for (size_t i = 0; i < best.Actions.size() && clock.elapsed() < budgetMs; ++i) {
            for (int t = 0; t < best.Actions[i].Texts.size(); ++t) {
                const QString &text = best.Actions[i].Texts.at(t);
                if (text.size() < 2)
                    continue;
                TSessionScript s = best;
                QString shorter = text.left(text.size() / 2);
                if (shorter.size() && shorter.back().isHighSurrogate())
                    shorter.chop(1);
                s.Actions[i].Texts[t] = shorter;
                if (stillFails(s)) {
                    best = s;
                    progress = true;
                }
            }
        }
        // Settings back to their plain values.
        for (int k = 0; k < 8 && clock.elapsed() < budgetMs; ++k) {
            TSessionScript s = best;
            bool *flags[] = {&s.Settings.Folding, &s.Settings.Overwrite, &s.Settings.AutoIndent,
                             &s.Settings.SmartBackspace, &s.Settings.WordWrap, &s.Settings.UndoEveryStep,
                             &s.Settings.ShowTabs, &s.Settings.TabAsSpaces};
            const bool plain = k == 7; // tabs as spaces is the control's own default
            if (*flags[k] == plain)
                continue;
            *flags[k] = plain;
            if (stillFails(s)) {
                best = s;
                progress = true;
            }
        }
    }
    return best;
}

} // namespace qx::test
