/*
 * Builds the text that replaces one regular expression match. AppendReplacement walks the template
 * from left to right, copying plain runs and resolving sequences that start with a backslash or a
 * dollar sign, and ChangeCase alters the case of a group where asked. Group numbers and names are
 * settled against the TQxRegex, the group's text is cut from the subject by the TQxRegexMatch, so
 * all three must belong to the same search.
 */
#include "workspace/ReplaceText.h"

namespace qx {

namespace {

// ASCII digits only: QChar::isDigit also accepts digits of other scripts, for which subtracting
// '0' would give a wrong number.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void AppendGroup(QString &out, const TQxRegexMatch &match, QStringView subject, int group)
{
    out += match.Group(subject, group); // unset or unknown groups give nothing
}

// Group number of "d" or "dd" at `i` (i points at the first digit); advances i.
int ReadGroupDigits(QStringView r, qsizetype &i, int groupCount)
{
    int n = r[i].unicode() - '0';
    ++i;
    if (i < r.size() && IsDigit(r[i])) {
        // The second digit is taken only if such a group exists. With 12 groups "12" is group 12;
        // with 3 groups it is group 1, and the "2" stays in the template as plain text.
        const int two = n * 10 + (r[i].unicode() - '0');
        if (two <= groupCount) {
            n = two;
            ++i;
        }
    }
    return n;
}

// The group a "{...}" or "<...>" name refers to: a decimal number or a name; -1 for none.
int NamedGroup(QStringView name, const TQxRegex &regex)
{
    if (name.isEmpty())
        return -1;
    // Unlike bare digits, a number in brackets is taken whole: ${12} with 3 groups gives nothing.
    // This makes ${1}2 the way to put a digit right after a group.
    bool number = true;
    for (QChar c : name)
        number = number && IsDigit(c);
    if (number) {
        bool ok = false;
        const int n = name.toInt(&ok);
        // A number too large for int counts as no group.
        return ok ? n : -1;
    }
    return regex.GroupNumber(name);
}

} // namespace

// Any other letter in `how` returns the text unchanged.
QString ChangeCase(QStringView text, QChar how)
{
    switch (how.unicode()) {
    case 'U': return text.toString().toUpper();
    case 'L': return text.toString().toLower();
    case 'F': {
        QString s = text.toString().toLower();
        if (!s.isEmpty()) {
            // The first character may be a surrogate pair.
            const qsizetype n = NextCharacter(s, 0);
            // The upper-case form may be longer than what it replaces, as "ß" becomes "SS";
            // replace() lets the string grow.
            s.replace(0, n, s.left(n).toUpper());
        }
        return s;
    }
    case 'I': {
        QString s = text.toString().toLower();
        QString out;
        out.reserve(s.size());
        // A word starts after anything that is neither letter nor number: "don't stop2go" gives
        // "Don'T Stop2go", since the apostrophe ends a word and the digit does not.
        bool wordStart = true;
        for (qsizetype i = 0; i < s.size();) {
            const qsizetype n = NextCharacter(s, i);
            const QStringView ch = QStringView(s).mid(i, n - i);
            // The code point serves only the letter test; what is appended comes from the text
            // itself.
            const char32_t cp = ch.toUcs4().value(0);
            const bool letter = QChar::isLetterOrNumber(cp);
            out += (letter && wordStart) ? ch.toString().toUpper() : ch.toString();
            wordStart = !letter;
            i = n;
        }
        return out;
    }
    }
    return text.toString();
}

// Adds to what `out` already holds. Each turn of the loop moves `i` past whatever it consumed, so
// inserted group text is never scanned for references again.
void AppendReplacement(QString &out, QStringView r, const TQxRegex &regex, const TQxRegexMatch &match,
                       QStringView subject)
{
    const int groups = regex.GroupCount();
    qsizetype i = 0;
    const qsizetype n = r.size();
    while (i < n) {
        const QChar c = r[i];
        if (c != QLatin1Char('\\') && c != QLatin1Char('$')) {
            // Copy the run up to the next special character at once.
            qsizetype j = i + 1;
            while (j < n && r[j] != QLatin1Char('\\') && r[j] != QLatin1Char('$'))
                ++j;
            out += r.mid(i, j - i);
            i = j;
            continue;
        }
        // A backslash or dollar sign at the very end has nothing to act on and is copied.
        if (i + 1 >= n) {
            out += c;
            ++i;
            continue;
        }
        const QChar d = r[i + 1];
        // The pair is consumed as a whole, so the digit in \\1 is plain text and the result is a
        // backslash and "1".
        if (c == QLatin1Char('\\') && d == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            i += 2;
        } else if (d == QLatin1Char('$')) { // \$ and $$
            out += QLatin1Char('$');
            i += 2;
        } else if (IsDigit(d)) {
            // Moves to the digit; ReadGroupDigits then advances `i` past the one or two digits it
            // used.
            i += 1;
            AppendGroup(out, match, subject, ReadGroupDigits(r, i, groups));
        } else if (c == QLatin1Char('$') && d == QLatin1Char('{')) {
            const qsizetype close = r.indexOf(QLatin1Char('}'), i + 2);
            // Without a closing brace only "${" is copied and scanning goes on behind it, so in
            // "${$1" the $1 still works.
            if (close < 0) {
                out += r.mid(i, 2);
                i += 2;
                continue;
            }
            // For "${name}" at i = 0 the brace is at 6, which gives the 4 characters from index 2.
            AppendGroup(out, match, subject, NamedGroup(r.mid(i + 2, close - i - 2), regex));
            i = close + 1;
        } else if (c == QLatin1Char('\\') && d == QLatin1Char('g') && i + 2 < n && r[i + 2] == QLatin1Char('<')) {
            const qsizetype close = r.indexOf(QLatin1Char('>'), i + 3);
            if (close < 0) {
                out += r.mid(i, 3);
                i += 3;
                continue;
            }
            // An unknown name drops the whole sequence.
            AppendGroup(out, match, subject, NamedGroup(r.mid(i + 3, close - i - 3), regex));
            i = close + 1;
        } else if (c == QLatin1Char('\\') && QStringLiteral("ULFI").contains(d) && i + 2 < n && IsDigit(r[i + 2])) {
            // Takes a single digit whatever the group count: \U12 is group 1 in upper case
            // followed by "2".
            const int group = r[i + 2].unicode() - '0';
            out += ChangeCase(match.Group(subject, group), d);
            i += 3;
        } else {
            // Unknown sequences keep both characters; \n stays a backslash and an "n", not a line
            // break.
            out += c;
            out += d;
            i += 2;
        }
    }
}

QString ExpandReplacement(QStringView replacement, const TQxRegex &regex, const TQxRegexMatch &match,
                          QStringView subject)
{
    QString out;
    AppendReplacement(out, replacement, regex, match, subject);
    return out;
}

} // namespace qx
