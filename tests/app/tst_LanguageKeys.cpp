// Every text the program looks up in the language file is in the shipped
// English file. The sources are scanned when the test runs: a lookup is a
// section (a string literal, or a name bound to one, in the file or in a
// header) followed by a key literal, as in Text(QStringLiteral("FTP"),
// QStringLiteral("451"), ...), T(sWizard, "003", ...) or a table row
// {"Hints", "051"}; or a key handed to a wrapper that looks it up in a fixed
// section (Misc("015", ...)), also through another wrapper (SetUp("011", ...)
// handing it to Misc); or a key of a list a loop hands to a lookup.

#include "app/settings/Language.h"
#include "tests/common/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace qx;

namespace {

// Later steps mostly compare Text, and a string literal "(" has the same Text as a real bracket.
// They differ in Kind alone, so code that counts brackets has to test Kind first.
struct TToken
{
    enum TKind { Str, Ident, Punct } Kind;
    // A literal's characters without its quotes, with escapes left as written.
    QString Text;
    int Line;
};

// The tokens of C++ source that matter here: string literals (their
// contents), identifiers and single punctuation; comments and character
// literals are dropped.
QList<TToken> Tokens(const QString &s)
{
    // The scan looks at the character at i and moves i on past what it has read. The branches are
    // tried in order: comments come before the final branch, which would otherwise take their
    // slashes as punctuation.
    QList<TToken> tokens;
    int line = 1;
    const qsizetype n = s.size();
    // Digits count, so a number such as 100 comes out as an Ident token.
    auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (s.mid(i, 2) == QLatin1String("//")) {
            // Stops at the newline without taking it, so that the first branch counts the line.
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            // Searching from i + 2 keeps the opening star from also counting as the closing one.
            // An unclosed comment runs to the end of the source.
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += int(s.mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop;
        } else if (isIdent(c)) {
            qsizetype j = i;
            while (j < n && isIdent(s.at(j)))
                ++j;
            const QString word = s.mid(i, j - i);
            if (j < n && s.at(j) == QLatin1Char('"') && word.endsWith(QLatin1Char('R'))
                && QStringList{QStringLiteral("R"), QStringLiteral("u8R"), QStringLiteral("uR"), QStringLiteral("LR")}
                       .contains(word)) {
                // A raw string: R"delim( ... )delim".
                const qsizetype open = s.indexOf(QLatin1Char('('), j);
                // For R"x(ab)x" the closing text is )x" and the token holds ab. Quotes and plain
                // brackets inside do not end the literal.
                const QString close = QLatin1Char(')') + s.mid(j + 1, open - j - 1) + QLatin1Char('"');
                const qsizetype end = s.indexOf(close, open);
                const qsizetype stop = end < 0 ? n : end + close.size();
                tokens.append({TToken::Str, s.mid(open + 1, end - open - 1), line});
                // Done after the token is added, so the token carries the line where the literal
                // starts while what follows is counted from its last line.
                line += int(s.mid(i, stop - i).count(QLatin1Char('\n')));
                i = stop;
            } else if (j < n && s.at(j) == QLatin1Char('"')
                       && QStringList{QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("L")}
                              .contains(word)) {
                i = j; // a prefixed literal: the literal itself follows
            } else if (j < n && s.at(j) == QLatin1Char('\'') && word.at(0).isDigit()) {
                // In 1'000 this steps over the quote, and 000 becomes a token of its own. Taken as
                // the start of a character literal, the quote would swallow the code up to the
                // next one or the end of the line.
                i = j + 1; // a digit separator
            } else {
                tokens.append({TToken::Ident, word, line});
                i = j;
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString text;
            qsizetype j = i + 1;
            while (j < n && s.at(j) != c && s.at(j) != QLatin1Char('\n')) {
                // A backslash is copied together with the character after it, so an escaped quote
                // does not end the literal. Both stay in the text.
                if (s.at(j) == QLatin1Char('\\') && j + 1 < n)
                    text += s.at(j++);
                text += s.at(j++);
            }
            if (c == QLatin1Char('"'))
                tokens.append({TToken::Str, text, line});
            i = j + 1;
        } else {
            // Punctuation is taken one character at a time, so :: arrives as two colons. IsGlue
            // and LoopLists count on this.
            tokens.append({TToken::Punct, QString(c), line});
            ++i;
        }
    }
    return tokens;
}

// What may stand between a section and its key: commas, brackets and the
// wrappers that make a QString of a literal.
bool IsGlue(const TToken &t)
{
    static const QSet<QString> wrappers = {QStringLiteral("QStringLiteral"), QStringLiteral("QString"),
                                           QStringLiteral("fromLatin1"),     QStringLiteral("fromUtf8"),
                                           QStringLiteral("QLatin1String"),  QStringLiteral("L")};
    // The colon is here for QString::fromLatin1("001"), where two colons lie between the wrapper
    // names. Braces, square brackets and semicolons are not glue, so a section does not pair with
    // a key in the next table row or statement.
    if (t.Kind == TToken::Punct)
        return QStringLiteral(",():").contains(t.Text);
    return t.Kind == TToken::Ident && wrappers.contains(t.Text);
}

// The functions the code looks texts up with.
bool IsLookupCall(const QString &name)
{
    static const QSet<QString> names = {QStringLiteral("Text"), QStringLiteral("LangText"), QStringLiteral("T"),
                                        QStringLiteral("text"), QStringLiteral("lang")};
    return names.contains(name);
}

// The first token after `i` that is not glue, or -1.
qsizetype NextNonGlue(const QList<TToken> &tokens, qsizetype i)
{
    // From Text in Text("FTP", "451") the result is the "FTP" token, and from there "451".
    for (qsizetype j = i + 1; j < tokens.size(); ++j)
        if (!IsGlue(tokens.at(j)))
            return j;
    return -1;
}

struct TBinding
{
    // Header bindings use -1, which lies before the first token, so they hold in the whole file.
    qsizetype At; // the token after which the name holds the value
    QString Value;
};

// Names bound to a string literal: QString s = QStringLiteral("Html");
// const char *sHints = "Hints"; const QString home("Home").
QHash<QString, QList<TBinding>> Bindings(const QList<TToken> &tokens)
{
    // What must stand directly before the name; this tells a declaration from a call or a plain
    // assignment. For const char *const sWizard it is the second const.
    static const QSet<QString> types = {QStringLiteral("QString"), QStringLiteral("auto"), QStringLiteral("char"),
                                        QStringLiteral("QLatin1String"), QStringLiteral("const"),
                                        QStringLiteral("*")};
    QHash<QString, QList<TBinding>> bound;
    for (qsizetype i = 1; i + 2 < tokens.size(); ++i) {
        const TToken &name = tokens.at(i);
        if (name.Kind != TToken::Ident || !types.contains(tokens.at(i - 1).Text))
            continue;
        qsizetype j = i + 1;
        if (tokens.at(j).Text == QLatin1String("[") && j + 2 < tokens.size() && tokens.at(j + 1).Text == QLatin1String("]"))
            j += 2;
        if (!QStringList{QStringLiteral("="), QStringLiteral("("), QStringLiteral("{")}.contains(tokens.at(j).Text))
            continue;
        // The literal must come first. For keys[] = {"041", "042"} the next token is the brace,
        // which is not glue, so this is no binding and is left to Arrays.
        const qsizetype value = NextNonGlue(tokens, j);
        if (value < 0 || tokens.at(value).Kind != TToken::Str)
            continue;
        // The statement must end right after the literal, so "a" + x or a default parameter value
        // before a function body binds nothing.
        const qsizetype after = NextNonGlue(tokens, value);
        if (after >= 0 && QStringList{QStringLiteral(";"), QStringLiteral("}")}.contains(tokens.at(after).Text))
            bound[name.Text].append({value, tokens.at(value).Text});
    }
    return bound;
}

// The value bound to `name` at token `i`, if any.
std::optional<QString> BoundAt(const QHash<QString, QList<TBinding>> &bound, const QString &name, qsizetype i)
{
    // Bindings are stored in token order, so the last one before i wins. Scopes are not tracked:
    // in const QString s = QStringLiteral("Html"); the literal is token 6, and s means Html from
    // token 7 on until a later binding.
    std::optional<QString> value;
    for (const TBinding &b : bound.value(name))
        if (b.At < i)
            value = b.Value;
    return value;
}

// The token that closes the bracket opened at `open`, or -1.
qsizetype Closing(const QList<TToken> &tokens, qsizetype open)
{
    const QString opening = tokens.at(open).Text;
    const QString closing = opening == QLatin1String("(") ? QStringLiteral(")")
                            : opening == QLatin1String("[") ? QStringLiteral("]")
                                                             : QStringLiteral("}");
    // Just brackets of the opening's own kind are counted. For (a(b)c) the depth runs 1, 2, 1, 0,
    // and the index at 0 is returned.
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens.at(i).Kind != TToken::Punct)
            continue;
        if (tokens.at(i).Text == opening)
            ++depth;
        else if (tokens.at(i).Text == closing && --depth == 0)
            return i;
    }
    return -1;
}

// The arguments (or parameters) between the brackets at `open` and `close`:
// the token ranges between top-level commas.
QList<std::pair<qsizetype, qsizetype>> Arguments(const QList<TToken> &tokens, qsizetype open, qsizetype close)
{
    // Ranges are half open: the first number is the first token, the second the comma or closing
    // bracket after it. f("a", g(b, c)) gives two ranges, since the inner comma lies at depth 1.
    QList<std::pair<qsizetype, qsizetype>> args;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QString &t = tokens.at(i).Text;
        if (tokens.at(i).Kind != TToken::Punct)
            continue;
        // Angle brackets count too, so the comma in QHash<A, B> does not split a parameter.
        if (t == QLatin1String("(") || t == QLatin1String("[") || t == QLatin1String("{") || t == QLatin1String("<"))
            ++depth;
        else if (t == QLatin1String(")") || t == QLatin1String("]") || t == QLatin1String("}") || t == QLatin1String(">"))
            --depth;
        else if (t == QLatin1String(",") && depth == 0) {
            args.append({start, i});
            start = i + 1;
        }
    }
    if (start < close)
        args.append({start, close});
    return args;
}

// A function or lambda that looks a text up in a fixed section with the key
// it is given: Misc("015", ...), Element("002", ...), radio("rbYes", "150", ...);
// a wrapper may hand on several of its parameters (SetUp("011", ..., "018")).
struct THelper
{
    // Indices count from 0. The map is sorted by index, so the lookups of one call come out in
    // parameter order; for radio("rbYes", "150", ...) the entry is 1 with section FTP.
    QMap<int, QString> Keys; // the parameter's index, the section it is looked up in
};

struct TLookup
{
    QString Section;
    QString Key;
    QString Where;
};

// The helpers defined in `tokens`: definitions NAME(params) {body} or
// NAME = [...](params) {body} whose body looks up a fixed section with one of
// the parameters as the key, or hands one of them to a helper of `known` as
// its key (a wrapper of a wrapper).
QHash<QString, THelper> Helpers(const QList<TToken> &tokens, const QHash<QString, QList<TBinding>> &bound,
                                const QSet<QString> &sections, const QHash<QString, THelper> &known = {})
{
    static const QSet<QString> qualifiers = {QStringLiteral("const"), QStringLiteral("mutable"),
                                             QStringLiteral("override"), QStringLiteral("noexcept")};
    QHash<QString, THelper> helpers;
    for (qsizetype open = 1; open < tokens.size(); ++open) {
        if (tokens.at(open).Text != QLatin1String("(") || tokens.at(open).Kind != TToken::Punct)
            continue;
        const qsizetype close = Closing(tokens, open);
        if (close < 0)
            continue;
        qsizetype body = close + 1;
        // After these words a body must follow. An ordinary call such as Misc("015", x); has a
        // semicolon there and is passed over.
        while (body < tokens.size() && qualifiers.contains(tokens.at(body).Text))
            ++body;
        if (body >= tokens.size() || tokens.at(body).Text != QLatin1String("{"))
            continue;
        QString name;
        if (tokens.at(open - 1).Kind == TToken::Ident) {
            name = tokens.at(open - 1).Text;
        } else if (tokens.at(open - 1).Text == QLatin1String("]")) {
            // For radio = [&](...) the walk goes back from ] to the nearest [, then expects = and
            // the name before it. A lambda passed straight to a call has no such name and is
            // skipped below.
            for (qsizetype b = open - 2; b >= 2; --b)
                if (tokens.at(b).Text == QLatin1String("[")) {
                    if (tokens.at(b - 1).Text == QLatin1String("=") && tokens.at(b - 2).Kind == TToken::Ident)
                        name = tokens.at(b - 2).Text;
                    break;
                }
        }
        // if (x) { ... } has the same shape as a function definition, so keywords are ruled out by
        // name.
        static const QSet<QString> keywords = {QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
                                               QStringLiteral("switch"), QStringLiteral("catch")};
        if (name.isEmpty() || keywords.contains(name))
            continue;
        QStringList parameters;
        // The last identifier before any default value is the parameter's name: key for const char
        // *key. One entry is added for each parameter, so a position in the list is the argument's
        // position in a call.
        for (const auto &[from, to] : Arguments(tokens, open, close)) {
            QString last;
            for (qsizetype i = from; i < to && tokens.at(i).Text != QLatin1String("="); ++i)
                if (tokens.at(i).Kind == TToken::Ident)
                    last = tokens.at(i).Text;
            parameters << last;
        }
        // This is -1 for an unclosed body, in which case the loop does not run.
        const qsizetype end = Closing(tokens, body);
        for (qsizetype i = body; i + 1 < end; ++i) {
            if (tokens.at(i).Kind != TToken::Ident || tokens.at(i + 1).Text != QLatin1String("("))
                continue;
            // A call of another known helper: the argument at its key's position is searched for
            // one of this function's parameters. With Misc keyed at 0, SetUp(header, checkText)
            // calling Misc(header, ...) and Misc(checkText, ...) gets 0 and 1, both for section
            // Misc.
            if (const auto inner = known.constFind(tokens.at(i).Text);
                inner != known.constEnd() && tokens.at(i).Text != name) {
                const qsizetype innerClose = Closing(tokens, i + 1);
                const auto args = innerClose < 0 ? QList<std::pair<qsizetype, qsizetype>>() : Arguments(tokens, i + 1, innerClose);
                for (auto key = inner->Keys.cbegin(); key != inner->Keys.cend(); ++key) {
                    if (key.key() >= args.size())
                        continue;
                    const auto [from, to] = args.at(key.key());
                    for (qsizetype j = from; j < to; ++j)
                        if (tokens.at(j).Kind == TToken::Ident && parameters.contains(tokens.at(j).Text)) {
                            helpers[name].Keys.insert(int(parameters.indexOf(tokens.at(j).Text)), key.value());
                            break;
                        }
                }
                continue;
            }
            if (!IsLookupCall(tokens.at(i).Text))
                continue;
            const qsizetype first = NextNonGlue(tokens, i);
            if (first < 0 || first >= end)
                continue;
            std::optional<QString> section;
            if (tokens.at(first).Kind == TToken::Str)
                section = tokens.at(first).Text;
            else
                section = BoundAt(bound, tokens.at(first).Text, first);
            const qsizetype second = NextNonGlue(tokens, first);
            // A literal as the key makes no helper; the main scan in Lookups finds it on its own.
            if (!section || !sections.contains(section->toCaseFolded()) || second < 0
                || tokens.at(second).Kind != TToken::Ident)
                continue;
            // This is -1 for a key that is a local or loop variable rather than a parameter.
            const qsizetype parameter = parameters.indexOf(tokens.at(second).Text);
            if (parameter >= 0)
                helpers[name].Keys.insert(int(parameter), *section);
        }
    }
    return helpers;
}

// String arrays: const char *keys[] = {"041", "042"}.
QHash<QString, QStringList> Arrays(const QList<TToken> &tokens)
{
    QHash<QString, QStringList> arrays;
    for (qsizetype i = 0; i + 4 < tokens.size(); ++i) {
        if (tokens.at(i).Kind != TToken::Ident || tokens.at(i + 1).Text != QLatin1String("[")
            || tokens.at(i + 2).Text != QLatin1String("]") || tokens.at(i + 3).Text != QLatin1String("=")
            || tokens.at(i + 4).Text != QLatin1String("{"))
            continue;
        const qsizetype close = Closing(tokens, i + 4);
        QStringList values;
        // Anything but literals and commas inside the braces, such as nested rows, disqualifies
        // the list, and so does a missing closing brace.
        bool plain = close > 0;
        for (qsizetype j = i + 5; plain && j < close; ++j) {
            if (tokens.at(j).Kind == TToken::Str)
                values << tokens.at(j).Text;
            else
                plain = tokens.at(j).Text == QLatin1String(",");
        }
        // Arrays are kept by name alone; of two with one name in a file, the later replaces the
        // earlier.
        if (plain && !values.isEmpty())
            arrays.insert(tokens.at(i).Text, values);
    }
    return arrays;
}

// Loop variables over a braced list of literals, with the tokens of the loop
// they hold in: for (const char *key : {"491", "492"}) ... Text("FTP", key).
struct TLoopList
{
    // From is the closing brace of the list and To the last token of the loop's statement.
    qsizetype From, To;
    QStringList Values;
};

QHash<QString, QList<TLoopList>> LoopLists(const QList<TToken> &tokens)
{
    QHash<QString, QList<TLoopList>> lists;
    for (qsizetype i = 0; i + 3 < tokens.size(); ++i) {
        // The colon must be a single one before a brace, which marks a range loop over a
        // written-out list. A name that itself follows a colon is ruled out.
        if (tokens.at(i).Kind != TToken::Ident || tokens.at(i + 1).Text != QLatin1String(":")
            || tokens.at(i + 2).Text != QLatin1String("{") || (i > 0 && tokens.at(i - 1).Text == QLatin1String(":")))
            continue;
        const qsizetype close = Closing(tokens, i + 2);
        QStringList values;
        bool plain = close > 0;
        for (qsizetype j = i + 3; plain && j < close; ++j) {
            if (tokens.at(j).Kind == TToken::Str)
                values << tokens.at(j).Text;
            else
                plain = tokens.at(j).Text == QLatin1String(",");
        }
        if (!plain || values.isEmpty() || close + 1 >= tokens.size() || tokens.at(close + 1).Text != QLatin1String(")"))
            continue;
        // The loop's statement: a block, or up to its semicolon.
        qsizetype end = close + 2;
        if (end < tokens.size() && tokens.at(end).Text == QLatin1String("{"))
            end = Closing(tokens, end);
        else
            while (end >= 0 && end < tokens.size() && tokens.at(end).Text != QLatin1String(";"))
                ++end;
        if (end > close)
            lists[tokens.at(i).Text].append({close, end, values});
    }
    return lists;
}

// The values of the loop variable `name` at token `i`, inside its loop.
QStringList LoopValuesAt(const QHash<QString, QList<TLoopList>> &lists, const QString &name, qsizetype i)
{
    // One name may serve several loops; the range picks the loop around the token. Past the loop
    // the name has no values.
    for (const TLoopList &loop : lists.value(name))
        if (loop.From < i && i <= loop.To)
            return loop.Values;
    return {};
}

// The lookups of a set of sources (file name, text).
QList<TLookup> Lookups(const QList<std::pair<QString, QString>> &files, const QStringList &knownSections)
{
    // The two lists here run parallel to files and share its indices. Three passes follow: names
    // bound in headers, then the tokens, bindings and sections of each file, then the lookups. The
    // sections must be complete before the third pass, since a table row may use a section that
    // another file names in a lookup call.
    QList<QList<TToken>> tokensOf;
    QList<QHash<QString, QList<TBinding>>> boundOf;
    QSet<QString> sections;
    for (const QString &section : knownSections)
        sections.insert(section.toCaseFolded());
    // Names a header binds (inline const QString sMessages = ...) hold in
    // every file, after the file's own; one bound to two values holds none.
    QHash<QString, QString> headerBound;
    QSet<QString> ambiguous;
    for (const auto &[name, text] : files) {
        if (!name.endsWith(QLatin1String(".h")))
            continue;
        const auto bound = Bindings(Tokens(text));
        for (auto it = bound.cbegin(); it != bound.cend(); ++it)
            for (const TBinding &b : it.value()) {
                if (headerBound.contains(it.key()) && headerBound.value(it.key()) != b.Value)
                    ambiguous.insert(it.key());
                headerBound.insert(it.key(), b.Value);
            }
    }
    // Removed after the headers have been read; dropped at once, a name could be bound anew by a
    // later header and seem unambiguous.
    for (const QString &name : std::as_const(ambiguous))
        headerBound.remove(name);
    // Sections are the file's and every first argument of a lookup call.
    for (const auto &[name, text] : files) {
        tokensOf.append(Tokens(text));
        boundOf.append(Bindings(tokensOf.last()));
        for (auto it = headerBound.cbegin(); it != headerBound.cend(); ++it)
            if (!boundOf.last().contains(it.key()))
                boundOf.last()[it.key()].append({-1, it.value()});
        const QList<TToken> &tokens = tokensOf.last();
        for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
            if (tokens.at(i).Kind != TToken::Ident || !IsLookupCall(tokens.at(i).Text)
                || tokens.at(i + 1).Text != QLatin1String("("))
                continue;
            const qsizetype first = NextNonGlue(tokens, i);
            if (first < 0)
                continue;
            // A section named in a lookup call counts even if eng.ini lacks it, so its keys are
            // reported as missing instead of being overlooked.
            if (tokens.at(first).Kind == TToken::Str)
                sections.insert(tokens.at(first).Text.toCaseFolded());
            else if (const auto value = BoundAt(boundOf.last(), tokens.at(first).Text, first))
                sections.insert(value->toCaseFolded());
        }
    }
    // Two to four digits, or m and two digits: "05", "451" and "m00" are keys, "Name" is not.
    static const QRegularExpression key(QStringLiteral("^(\\d{2,4}|m\\d\\d)$"));
    // A section needs a letter, so in {"002", "003"} the first number is not taken for one.
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    QList<TLookup> lookups;
    for (qsizetype f = 0; f < files.size(); ++f) {
        const QList<TToken> &tokens = tokensOf.at(f);
        // Wrappers of wrappers, as deep as they go.
        QHash<QString, THelper> helpers = Helpers(tokens, boundOf.at(f), sections);
        auto keyCount = [](const QHash<QString, THelper> &all) {
            qsizetype n = 0;
            for (const THelper &h : all)
                n += h.Keys.size();
            return n;
        };
        // No count is -1, so at least one round runs. In the SetUp test the count goes from 1, for
        // Misc, to 3 after the first round; the second adds nothing and the loop ends. Keys are
        // added and not removed, so the count cannot fall.
        for (qsizetype found = -1; found != keyCount(helpers);) {
            found = keyCount(helpers);
            const QHash<QString, THelper> more = Helpers(tokens, boundOf.at(f), sections, helpers);
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                for (auto key = it->Keys.cbegin(); key != it->Keys.cend(); ++key)
                    helpers[it.key()].Keys.insert(key.key(), key.value());
        }
        const QHash<QString, QStringList> arrays = Arrays(tokens);
        const auto loops = LoopLists(tokens);
        auto add = [&](const QString &section, const QString &keyText, int line) {
            // Callers may pass whatever literal they meet; what does not look like a key is
            // dropped here.
            if (key.match(keyText).hasMatch())
                lookups.append({section, keyText, files.at(f).first + QLatin1Char(':') + QString::number(line)});
        };
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const TToken &t = tokens.at(i);
            // A helper's call: the literal it is given as the key.
            if (t.Kind == TToken::Ident && helpers.contains(t.Text) && i + 1 < tokens.size()
                && tokens.at(i + 1).Text == QLatin1String("(")) {
                const qsizetype close = Closing(tokens, i + 1);
                const auto args = close < 0 ? QList<std::pair<qsizetype, qsizetype>>() : Arguments(tokens, i + 1, close);
                const THelper helper = helpers.value(t.Text);
                for (auto key = helper.Keys.cbegin(); key != helper.Keys.cend(); ++key) {
                    if (key.key() >= args.size())
                        continue;
                    const auto [from, to] = args.at(key.key());
                    // Every literal in the argument is tried, so flag ? "011" : "012" gives both
                    // keys. A loop variable gives the values of its list.
                    for (qsizetype j = from; j < to; ++j)
                        if (tokens.at(j).Kind == TToken::Str)
                            add(key.value(), tokens.at(j).Text, t.Line);
                        else if (tokens.at(j).Kind == TToken::Ident)
                            for (const QString &value : LoopValuesAt(loops, tokens.at(j).Text, j))
                                add(key.value(), value, t.Line);
                }
                // Just this token is finished. The scan goes on inside the call's brackets, so a
                // helper's call nested in an argument is found as well.
                continue;
            }
            // Any other literal or bound name is tried as a section; the test below keeps those
            // that are one. This needs no lookup call in front, so table rows are seen as well.
            std::optional<QString> section;
            if (t.Kind == TToken::Str)
                section = t.Text;
            else if (t.Kind == TToken::Ident)
                section = BoundAt(boundOf.at(f), t.Text, i);
            if (!section || !section->contains(letter) || !sections.contains(section->toCaseFolded()))
                continue;
            const qsizetype next = NextNonGlue(tokens, i);
            if (next < 0)
                continue;
            if (tokens.at(next).Kind == TToken::Str)
                add(*section, tokens.at(next).Text, t.Line);
            else if (tokens.at(next).Kind == TToken::Ident && arrays.contains(tokens.at(next).Text)
                     && next + 1 < tokens.size() && tokens.at(next + 1).Text == QLatin1String("["))
                for (const QString &value : arrays.value(tokens.at(next).Text))
                    add(*section, value, t.Line);
            else if (tokens.at(next).Kind == TToken::Ident)
                for (const QString &value : LoopValuesAt(loops, tokens.at(next).Text, next))
                    add(*section, value, t.Line);
        }
    }
    return lookups;
}

QString ShippedEnglish()
{
    return qx::test::SourceDir() + QStringLiteral("/data/Language/eng.ini");
}

} // namespace

class TestLanguageKeys : public QObject
{
    Q_OBJECT
private slots:
    void scanFindsLookups_data();
    void scanFindsLookups();
    void shippedEnglishHasEveryText();
};

// Qt Test fills the rows here before scanFindsLookups runs on them. The found column lists the
// pairs in the order the scan meets them, so the order is tested too; an empty one means that
// nothing may be found.
void TestLanguageKeys::scanFindsLookups_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("found"); // section|key, ...
    QTest::newRow("literals") << R"(x = Text(QStringLiteral("FTP"), QStringLiteral("451"), QStringLiteral("Edit file"));)"
                              << "FTP|451";
    QTest::newRow("plain literals and m keys") << R"(LangText("Menu", "m00"); T("Buttons","100","OK");)"
                                               << "Menu|m00,Buttons|100";
    QTest::newRow("table rows") << R"({"Hints", "051", "tbCSS", true}, {"Options Side", "035"})"
                                << "Hints|051,Options Side|035";
    QTest::newRow("bound section")
        << R"(const QString s = QStringLiteral("RemoveTags"); setWindowTitle(host.Text(s, "05", "x"));)"
        << "RemoveTags|05";
    QTest::newRow("bound char pointer")
        << R"(const char *const sWizard = "Options New Syntax"; T(sWizard, "003", "Name:");)"
        << "Options New Syntax|003";
    QTest::newRow("rebinding takes the later value")
        << R"(const QString s = QStringLiteral("Html"); Text(s, "621"); }
              void f() { const QString s = QStringLiteral("RemoveTags"); Text(s, "01"); })"
        << "Html|621,RemoveTags|01";
    // Each piece fails a different test: Macro is no section, 002 has no letter, and
    // ElPanelMessage does not have the form of a key though Messages is a section.
    QTest::newRow("not sections") << R"({"Macro", "Name"}; {"002", "003"}; Obj("Messages", "ElPanelMessage");)"
                                  << "";
    // If the quote in '"' opened a string, the Text call after it would be swallowed and Html|101
    // lost.
    QTest::newRow("comments and characters") << "// Text(\"Html\", \"999\")\n/* T(\"Html\", \"998\") */ c = '\"'; "
                                                "Text(\"Html\", \"101\");"
                                             << "Html|101";
    QTest::newRow("helper with the key as a parameter")
        << R"(QString Element(const char *key, const char *def) { return LangText(QStringLiteral("Options Elements"), L(key), L(def)); }
              row(Element("002", "Background"));)"
        << "Options Elements|002";
    QTest::newRow("lambda helper")
        << R"(const auto radio = [&](const char *name, const char *key, const char *def) {
                  auto *button = new QRadioButton(text("FTP", key, def), this); };
              rbYes = radio("rbYes", "150", "Overwrite");)"
        << "FTP|150";
    QTest::newRow("array of keys")
        << R"(const char *keys[] = {"041", "042"}; for (int i = 0; i < 2; ++i) LangText(QStringLiteral("Misc"), QString::fromLatin1(keys[i]));)"
        << "Misc|041,Misc|042";
    QTest::newRow("raw strings") << "const char s[] = R\"(Text(\"Html\", \"997\"))\"; Text(\"Html\", \"102\");"
                                 << "Html|102";
    QTest::newRow("wrapper of a wrapper")
        << R"(QString Misc(const char *key, const QString &def) { return Text(QStringLiteral("Misc"), QString::fromLatin1(key), def); }
              void SetUp(const char *header, const char *checkText) { lbl->setText(Misc(header, {})); cb->setText(Misc(checkText, QString())); }
              SetUp("011", "018"); Misc("015", x);)"
        << "Misc|011,Misc|018,Misc|015";
    QTest::newRow("section bound in a header")
        << QStringLiteral("header.h:inline const QString sMessages = QStringLiteral(\"Messages\");|"
                          "Text(sMessages, QStringLiteral(\"021\"), QStringLiteral(\"Message\"));")
        << "Messages|021";
    // The second loop hands its variable to a helper. The key inside t lies past the first loop's
    // semicolon, so it does not take on 491 and 492.
    QTest::newRow("loop over a list of keys")
        << R"(for (const char *key : {"491", "492"}) box->addItem(Text("FTP", key));
              const auto t = [&](const char *key) { return Text("Buttons", key); }; for (const char *k : {"100", "101"}) t(k);)"
        << "FTP|491,FTP|492,Buttons|100,Buttons|101";
}

void TestLanguageKeys::scanFindsLookups()
{
    QFETCH(QString, source);
    QFETCH(QString, found);
    QStringList pairs;
    // These take the place of eng.ini's sections; the others in the rows are learned from lookup
    // calls.
    const QStringList known{QStringLiteral("Messages"), QStringLiteral("Hints"), QStringLiteral("Options Side")};
    // "name:text|" before the source is a file of its own.
    QList<std::pair<QString, QString>> files;
    QString rest = source;
    if (const qsizetype bar = rest.indexOf(QLatin1Char('|')); rest.startsWith(QLatin1String("header.h:")) && bar > 0) {
        // "header.h:" is nine characters long, so the header's text runs from 9 up to the bar.
        files.append({QStringLiteral("header.h"), rest.mid(9, bar - 9)});
        rest = rest.mid(bar + 1);
    }
    files.append({QStringLiteral("a.cpp"), rest});
    for (const TLookup &lookup : Lookups(files, known))
        pairs << lookup.Section + QLatin1Char('|') + lookup.Key;
    QCOMPARE(pairs.join(QLatin1Char(',')), found);
}

void TestLanguageKeys::shippedEnglishHasEveryText()
{
    TMemIniFileW english;
    QVERIFY2(english.Load(ShippedEnglish()).isEmpty(), qPrintable(ShippedEnglish()));
    QList<std::pair<QString, QString>> files;
    // The program's code: what the window and its features show.
    for (const char *folder : {"app", "browser", "editor", "hexedit", "html", "localfiles", "platform", "program",
                               "remote", "syntax", "text", "workspace", "zip"}) {
        // Headers are needed as well: names they bind serve as sections in the .cpp files.
        QDirIterator it(qx::test::SourceDir() + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            files.append({file.fileName().mid(qx::test::SourceDir().size() + 1), QString::fromUtf8(file.readAll())});
        }
    }
    const QList<TLookup> lookups = Lookups(files, english.ReadSections());
    // The walk sees the lookups; a scan that finds few has stopped working.
    QVERIFY2(lookups.size() > 1300, qPrintable(QString::number(lookups.size())));
    QStringList missing;
    for (const TLookup &lookup : lookups) {
        QString text;
        // A key whose value is empty counts as missing too, because LangText returns false for it.
        if (!LangText(english, lookup.Section, lookup.Key, QString(), text))
            missing << QStringLiteral("[%1] %2 (%3)").arg(lookup.Section, lookup.Key, lookup.Where);
    }
    missing.removeDuplicates();
    // Each gap is printed before the check fails, so one run shows the full list; the failure
    // itself gives just the number.
    for (const QString &line : missing)
        qWarning("missing from eng.ini: %s", qPrintable(line));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 texts missing from eng.ini").arg(missing.size())));
}

QTEST_GUILESS_MAIN(TestLanguageKeys)
#include "tst_LanguageKeys.moc"
