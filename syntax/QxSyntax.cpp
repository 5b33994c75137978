/*
 * Reads syntax definition files into a style model, builds a fixed model for showing such
 * definition files themselves, and prints a model as plain text. Both public loaders go through
 * Read, which walks the lines once with a state per section and uses the small line parsers to
 * take keys, values, words and menu items out of each line. The finished model goes to the target
 * through SetStyles as the last step, while group, block and fold names and the list of problems
 * stay in the reader. DumpSyntaxFile runs the options load before the document load, because both
 * write to those same reader lists and the dump prints what the second one left there.
 */
#include "syntax/QxSyntax.h"

#include "syntax/QxOptionKeys.h"
#include "text/QxWideStrings.h"

#include <QFileInfo>

#include <vector>

namespace qx {

namespace {

const QLatin1Char Quote('"');
const QLatin1Char Backslash('\\');
const QString CrLf = QStringLiteral("\r\n");

// Counts all control characters up to the space as blank, so tabs, line ends, form feeds and NUL
// are trimmed as well. A no-break space (U+00A0) is not blank here.
bool IsBlank(QChar c) { return c.unicode() <= 32; }

// Trim without copying: the view of s without blanks at both ends.
QStringView TrimView(QStringView s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && IsBlank(s.at(first)))
        ++first;
    // The bound is first, not 0: for an all-blank text the first loop has already moved first up
    // to last, so this loop does not run and the result is empty.
    while (last > first && IsBlank(s.at(last - 1)))
        --last;
    // The view points into the caller's text, so it may be used only while that text lives and
    // stays unchanged.
    return s.sliced(first, last - first);
}
// Differs from IsBlank only in the form feed, which TrimText must leave in place.
bool IsBlankKeepFormFeed(QChar c) { return c.unicode() <= 32 && c.unicode() != 0x0C; }

// Shared trimming loop for QString; the predicate decides what is blank, so Trim and TrimText
// differ in nothing but that choice.
template <typename Pred>
QString TrimBy(const QString &s, Pred blank)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && blank(s.at(first)))
        ++first;
    while (last > first && blank(s.at(last - 1)))
        --last;
    // With nothing to cut, the same string goes back and shares its data instead of being copied.
    if (first == 0 && last == s.size())
        return s;
    return s.mid(first, last - first);
}

// Item captions and texts keep a form feed at their edges: it is the line
// break of texts typed into the definition editor.
QString TrimText(const QString &s) { return TrimBy(s, IsBlankKeepFormFeed); }

// Removes just one occurrence. Together with DeleteLast it takes off the outer pair of quotes and
// leaves quotes between them alone: "a"b" becomes a"b.
void DeleteFirst(QString &s, QChar c)
{
    const qsizetype at = s.indexOf(c);
    if (at >= 0)
        s.remove(at, 1);
}

// Called after DeleteFirst, so a value with a single quote mark has already lost it and this call
// changes nothing.
void DeleteLast(QString &s, QChar c)
{
    const qsizetype at = s.lastIndexOf(c);
    if (at >= 0)
        s.remove(at, 1);
}

// Keeps the text before the first c and drops c with all that follows; a text without c stays
// whole.
void CutBefore(QString &s, QChar c)
{
    const qsizetype at = s.indexOf(c);
    if (at >= 0)
        s.truncate(at);
}

// Unescape of item texts: "#12" is a line break, "\#12" the three characters.
QString UnescapeItemText(const QString &text)
{
    // A single character is kept as it is, so a lone backslash stands for itself.
    if (text.size() <= 1)
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // The escape is tested before "#12", so a backslash in front of the # keeps the three
        // characters. A backslash at the very end has nothing to escape and is copied by the last
        // branch.
        if (c == Backslash && i + 1 < n) {
            out += text.at(++i);
        } else if (c == QLatin1Char('#') && i + 2 < n && text.at(i + 1) == QLatin1Char('1')
                   && text.at(i + 2) == QLatin1Char('2')) {
            out += CrLf;
            // Skips the "1" and the "2"; the loop's own step passes the "#". So "a#123" gives a, a
            // line break and 3.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Only "yes" and "y" count, in any letter case; every other value, the empty one included, means
// no.
bool IsYes(const QString &v)
{
    const QString l = v.toLower();
    return l == QLatin1String("yes") || l == QLatin1String("y");
}

// "|"-separated values become one entry a line; a trailing "|" gives no
// empty last entry.
QStringList SplitBars(const QString &v)
{
    // Without this test, split would return one empty entry for an empty value.
    if (v.isEmpty())
        return {};
    QStringList parts = v.split(QLatin1Char('|'));
    // Only one trailing empty entry goes: "a|b|" gives a and b, while "a||" gives a and an empty
    // entry.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// The lower-case words that end the search for content after a header. [end] and [endsample]
// belong here although HeaderOf does not treat them as headers: a section whose first real line is
// one of them counts as empty.
const QStringList &SectionWords()
{
    static const QStringList words = {
        QStringLiteral("[options]"),    QStringLiteral("[tags]"),
        QStringLiteral("[keywords]"),   QStringLiteral("[autohint]"),
        QStringLiteral("[end]"),        QStringLiteral("[autocomplete]"),
        QStringLiteral("[usermenu]"),   QStringLiteral("[tagcomplete]"),
        QStringLiteral("[beginsample]"), QStringLiteral("[endsample]"),
    };
    return words;
}

// Where Read stands in the file. None is the stretch between sections; Sample is entered only by
// the options reader, since the document reader passes over the sample in None with a flag of its
// own.
enum class TState { None, Options, Tags, Keywords, AutoHint, AutoComplete, UserMenu, TagComplete, Sample };

using THeader = TQxSyntax::THeader;


QString ProblemText(const char *what, const QString &line)
{
    // Keeps the quoted line to 80 characters at most: a longer one is cut to 77 and gets three
    // dots.
    QString shown = line.size() > 80 ? line.left(77) + QStringLiteral("...") : line;
    return QString::fromLatin1(what) + QStringLiteral(": ") + shown;
}

// A "+" between an item's quotes cuts its caption or text there.
bool ItemCutAtPlus(const QString &s)
{
    // Compares the first plus with the last quote. In ->"a+b"|"c" a quote follows the plus, so the
    // item is cut; in ->"a"|"b"+v the plus comes after the last quote and only introduces the
    // kind.
    const qsizetype plus = s.indexOf(QLatin1Char('+'));
    return plus >= 0 && s.lastIndexOf(Quote) > plus;
}

} // namespace

// Expects text already trimmed and lower-cased, as Read passes it, and compares the whole line, so
// a quoted "[tags]" is no header and can be a word in a group.
TQxSyntax::THeader TQxSyntax::HeaderOf(const QString &h)
{
    // The shortest header, [tags], has six characters, so most ordinary lines leave here after one
    // or two cheap tests. [end] and [endsample] give NotHeader; Read handles them according to its
    // state.
    if (h.size() < 6 || h.at(0) != QLatin1Char('['))
        return THeader::NotHeader;
    if (h == QLatin1String("[options]")) return THeader::Options;
    if (h == QLatin1String("[tags]")) return THeader::Tags;
    if (h == QLatin1String("[keywords]")) return THeader::Keywords;
    if (h == QLatin1String("[autohint]")) return THeader::AutoHint;
    if (h == QLatin1String("[usermenu]")) return THeader::UserMenu;
    if (h == QLatin1String("[autocomplete]")) return THeader::AutoComplete;
    if (h == QLatin1String("[tagcomplete]")) return THeader::TagComplete;
    if (h == QLatin1String("[beginsample]")) return THeader::BeginSample;
    return THeader::NotHeader;
}

const QStringList &TQxSyntax::OptionKeysWritten()
{
    // Built on the first call and kept for the life of the program. The order is that of the
    // option table, and OptionKeys relies on it.
    static const QStringList keys = [] {
        QStringList written;
        for (const TQxOptionRow &row : option_rows::kTable)
            written << QString::fromLatin1(row.Written);
        return written;
    }();
    return keys;
}

const QStringList &TQxSyntax::OptionKeys()
{
    // Lower-case copies in the same order as the table. Read turns an index in this list straight
    // into a TQxOptionKey, so entries must not be sorted, dropped or merged here.
    static const QStringList keys = [] {
        QStringList lower;
        for (const QString &k : OptionKeysWritten())
            lower << k.toLower();
        return lower;
    }();
    return keys;
}

// Gives the 1-based place of the last match and 0 when there is none: "b" in "abcb" gives 4.
int TQxSyntax::LastPos(const QString &sub, const QString &s)
{
    // An empty search text counts as not found; lastIndexOf alone could report a match for it.
    if (sub.isEmpty())
        return 0;
    return int(s.lastIndexOf(sub)) + 1;
}

QString TQxSyntax::Trim(const QString &s)
{
    return TrimBy(s, IsBlank);
}

// Drops each escaping backslash and copies the character after it as it stands, so two backslashes
// give one. Unlike UnescapeItemText it knows no "#12".
QString TQxSyntax::Unescape(const QString &text)
{
    if (text.size() <= 1 || !text.contains(Backslash))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Stepping i inside the append moves past the escaped character, so an escaped backslash
        // cannot start another escape. A backslash at the end of the text is kept.
        if (c == Backslash && i + 1 < n)
            out += text.at(++i);
        else
            out += c;
    }
    return out;
}

QString TQxSyntax::InfoText(const QString &line)
{
    // Takes off the first character without looking at it; Read has already checked that it is an
    // opening brace. "{ some text }" gives "some text", and a missing closing brace does no harm.
    QString info = Trim(line).mid(1);
    if (info.endsWith(QLatin1Char('}')))
        info.chop(1);
    return Trim(info);
}

QString TQxSyntax::StripComment(const QString &line)
{
    const qsizetype q1 = line.indexOf(Quote);
    const qsizetype q2 = line.lastIndexOf(Quote);
    // Quotes protect one stretch, from the first quote to the last on the line. With fewer than
    // two quotes nothing is protected, and a comment mark cuts wherever it stands.
    const bool quoted = q1 >= 0 && q1 < q2;
    auto outside = [&](qsizetype at) { return !quoted || at < q1 || at > q2; };

    // Cut and trimmed as a view; the result shares the line's text when
    // nothing was cut.
    QStringView s(line);
    const qsizetype c = s.indexOf(QLatin1Char(';'));
    if (c >= 0 && outside(c))
        s.truncate(c);
    // Searched in the text already cut at the semicolon. The cut takes only the tail, so positions
    // still match q1 and q2, which were measured on the full line.
    const qsizetype d = s.indexOf(QLatin1String("//"));
    if (d >= 0 && outside(d))
        s.truncate(d);
    s = TrimView(s);
    // Equal sizes mean that neither a comment nor a blank was removed, so the line itself can be
    // returned without a copy.
    return s.size() == line.size() ? line : s.toString();
}

// Returns the text before the first "=", or ">" for a group name line that has no "=". An empty
// result means the line has neither form.
QString TQxSyntax::GetKey(const QString &line)
{
    const QString s = Trim(line);
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq >= 0)
        return Trim(s.left(eq));
    if (s.startsWith(QLatin1Char('>')))
        return QStringLiteral(">");
    return {};
}

QString TQxSyntax::GetValue(const QString &line)
{
    const QString s = Trim(line);
    // Only the first "=" separates key and value; later ones belong to the value, so Symbols =
    // "=>" keeps its equals sign.
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq < 0) {
        // A group name line may do without "=": the text after ">" is the name, and here quotes
        // and backslashes stay as written.
        if (s.startsWith(QLatin1Char('>')))
            return Trim(s.mid(1));
        return {};
    }
    QString v = s.mid(eq + 1);
    // The outer quotes go before unescaping, so an escaped quote inside survives: "\"" loses its
    // outer pair, leaves \" and ends up as one quote character.
    DeleteFirst(v, Quote);
    DeleteLast(v, Quote);
    // Trimmed twice: first for the blanks between "=" and the value or just inside the quotes,
    // then for blanks that unescaping has brought to the edges. A value therefore cannot begin or
    // end with a blank.
    return Trim(Unescape(Trim(v)));
}

// Works like GetValue but on the whole line, for hint lines, where an "=" is part of the text.
QString TQxSyntax::GetQuotedValue(const QString &line)
{
    QString v = Trim(line);
    DeleteFirst(v, Quote);
    DeleteLast(v, Quote);
    return Trim(Unescape(Trim(v)));
}

// Returns one word of a tag or keyword group, or ">" for a line that names the group. A line
// without quotes comes back trimmed, with its backslashes untouched.
QString TQxSyntax::GetGroupItem(const QString &line)
{
    QString s = Trim(line);
    if (s.startsWith(QLatin1Char('>')))
        return QStringLiteral(">");
    // The place of the opening quote is kept after the quote is removed, because the escape test
    // below compares against it.
    const qsizetype q = s.indexOf(Quote) + 1;  // 1-based, 0 when none
    if (q == 0)
        return s;
    s.remove(q - 1, 1);
    DeleteLast(s, Quote);
    s = Trim(s);
    // A backslash after the opening quote's place escapes the next character.
    // One pass; positions and the length are those of the text as the
    // deletions so far have left it.
    QString out;
    out.reserve(s.size());
    qsizetype deleted = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A backslash exactly at the opening quote's place is no escape and stays in the word. So
        // "\>" comes out as \>, which Read can tell from the ">" of a name line; the tags branch
        // of Read then takes the backslash off. Further on escapes work: "a\"b" has q = 1 and its
        // backslash at place 2, and gives a"b.
        if (c == Backslash && i + 1 - deleted > q && s.size() - deleted > 1) {
            ++deleted;
            // A backslash at the very end, past the quote's place, is dropped with nothing to
            // copy; Unescape would keep it.
            if (i + 1 < s.size())
                out += s.at(++i);
            continue;
        }
        out += c;
    }
    return Trim(out);
}

QString TQxSyntax::GetListName(const QString &line)
{
    QString v = Trim(line);
    DeleteFirst(v, Quote);
    DeleteLast(v, Quote);
    return Trim(Unescape(Trim(v)));
}

// Takes the text between the quotes of the part before the first bar. The "->" disappears because
// everything up to and including the first quote is removed.
QString TQxSyntax::GetItemCaption(const QString &line)
{
    QString s = Trim(line);
    CutBefore(s, QLatin1Char('|'));
    // A plus inside the quotes also cuts, and the closing quote goes with it: ->"a+b" leaves ->"a,
    // and the caption is a. ParseItemLine notes such lines in CutAtPlus.
    CutBefore(s, QLatin1Char('+'));
    const qsizetype q1 = s.indexOf(Quote);
    if (q1 >= 0)
        s.remove(0, q1 + 1);
    // Looked up after the opening quote is gone, so a hit here is a later quote. When the cut at
    // the plus took the closing quote, there is no hit and the rest is kept.
    const qsizetype q2 = s.lastIndexOf(Quote);
    if (q2 >= 0)
        s.truncate(q2);
    // TrimText on both sides of unescaping keeps a form feed next to the quotes, which Trim would
    // remove.
    return TrimText(Unescape(TrimText(s)));
}

QString TQxSyntax::GetItemText(const QString &line)
{
    const QString s = Trim(line);
    const qsizetype bar = s.indexOf(QLatin1Char('|'));
    // No bar means no text of its own; ParseItemLine then uses the caption for both.
    if (bar < 0)
        return {};
    QString t = s.mid(bar + 1);
    CutBefore(t, QLatin1Char('+'));
    DeleteFirst(t, Quote);
    DeleteLast(t, Quote);
    // Trimming again after "#12" was replaced also removes line breaks that landed at the edges of
    // the text, since CR and LF count as blank here.
    return TrimText(UnescapeItemText(TrimText(t)));
}

QChar TQxSyntax::GetItemKind(const QString &line)
{
    QString s = Trim(line);
    const qsizetype q = s.lastIndexOf(Quote);
    // Starting at the last quote keeps a plus inside the caption or text from being read as the
    // kind mark: ->"a+b"|"c"+v gives v.
    if (q >= 0)
        s = s.mid(q);
    const qsizetype plus = s.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return QChar();
    const QString kind = Trim(s.mid(plus + 1));
    // Exactly one character is a kind. Nothing or several characters after the plus give a null
    // character, the same as no plus at all.
    return kind.size() == 1 ? kind.at(0) : QChar();
}

// Maps a kind character to a picture number. Letters must be lower case, digits 0 to 9 take 10 to
// 19 ('7' gives 17), and anything else, a null character included, gives 20.
int TQxSyntax::KindToImageIndex(QChar kind)
{
    switch (kind.unicode()) {
    case 'l': return 0;
    case 'v': return 1;
    case 'p': return 2;
    case 'e': return 3;
    case 'm': return 4;
    case 'f': return 5;
    case 'o': return 6;
    case 't': return 7;
    case 'n': return 8;
    case 'c': return 9;
    default:
        if (kind >= QLatin1Char('0') && kind <= QLatin1Char('9'))
            return 10 + (kind.unicode() - '0');
        return 20;
    }
}

// Computed backwards, so a file of many headers inside an unclosed brace
// stretch costs one pass, not one pass per header.
std::vector<bool> TQxSyntax::SectionContentTable(const QStringList &lines)
{
    const qsizetype n = lines.size();
    // Entry k answers whether real content follows from line k on, before the next section word or
    // the end of the file. The extra entry n stays false and stands for the end of the file.
    std::vector<bool> outside(size_t(n) + 1, false);  // scan from k outside braces
    std::vector<bool> inside(size_t(n) + 1, false);   // scan from k inside braces
    for (qsizetype k = n - 1; k >= 0; --k) {
        const QStringView s = TrimView(lines.at(k));
        const bool closes = s.contains(QLatin1Char('}'));
        inside[k] = closes ? outside[k + 1] : inside[k + 1];
        // Text behind a closing brace on the same line is not looked at; such a line counts as
        // comment from end to end.
        if (s.startsWith(QLatin1Char('{')))
            outside[k] = closes ? outside[k + 1] : inside[k + 1];
        else if (s.isEmpty() || s.startsWith(QLatin1Char('>')) || s.startsWith(QLatin1Char(';'))
                 || s.startsWith(QLatin1String("//")))
            outside[k] = outside[k + 1];
        else
            outside[k] = !(s.at(0) == QLatin1Char('[')
                           && SectionWords().contains(s.toString().toLower()));
    }
    return outside;
}

namespace {

// One "->" line of a completion list or the user menu. The text defaults to
// the caption and the picture to a plain item; an empty caption is no item.
struct TItemLine
{
    QString Caption;
    QString Text;
    int Image = 0;
    // Set when a plus inside the quotes shortened the item; the item is still usable, and Read
    // only records a problem for it.
    bool CutAtPlus = false;
};

TItemLine ParseItemLine(const QString &s)
{
    TItemLine item;
    item.Caption = TQxSyntax::GetItemCaption(s);
    // Stops before the other fields are filled, so callers must test Caption before they use the
    // rest.
    if (item.Caption.isEmpty())
        return item;
    item.CutAtPlus = ItemCutAtPlus(s);
    item.Text = TQxSyntax::GetItemText(s);
    if (item.Text.isEmpty())
        item.Text = item.Caption;
    const QChar kind = TQxSyntax::GetItemKind(s);
    // A line without a kind is read as 'p' and gets picture 2. The 0 that Image starts with is
    // reached only through an explicit 'l'.
    item.Image = TQxSyntax::KindToImageIndex(kind.isNull() ? QLatin1Char('p') : kind);
    return item;
}

} // namespace

// Forward scan with the same rules as SectionContentTable: for a header at line index it gives
// what the table holds at index + 1. Read uses the table, so a change to the rules must be made in
// both places.
bool TQxSyntax::SectionHasContent(int index, const QStringList &lines)
{
    bool inBraces = false;
    for (qsizetype i = qsizetype(index) + 1; i < lines.size(); ++i) {
        const QString s = Trim(lines.at(i));
        if (inBraces) {
            if (s.contains(QLatin1Char('}')))
                inBraces = false;
            continue;
        }
        // A brace comment that closes on its own line must not open a block, or the lines after it
        // would be skipped up to the next closing brace.
        if (s.startsWith(QLatin1Char('{'))) {
            inBraces = !s.contains(QLatin1Char('}'));
            continue;
        }
        if (s.isEmpty() || s.startsWith(QLatin1Char('>')) || s.startsWith(QLatin1Char(';'))
            || s.startsWith(QLatin1String("//")))
            continue;
        if (s.at(0) == QLatin1Char('[') && SectionWords().contains(s.toLower()))
            return false;
        return true;
    }
    return false;
}

// Empties the group and block names; FoldIds and Problems keep what the last load wrote.
void TQxSyntax::ClearNameLists()
{
    KeywordGroupNames.clear();
    TagGroupNames.clear();
    BlockNames.clear();
}

// Full load for a document: hints, completion lists and user menu are read, and the sample is
// skipped.
void TQxSyntax::LoadSyntax(IQxSyntaxTarget &target, const QString &fileName,
                           const QString &syntaxName)
{
    Read(target, fileName, syntaxName, TMode::Document, nullptr, nullptr);
}

// Load for the options view: also returns the sample and the info lines from the top of the file,
// and passes over hints, completion lists and the user menu.
void TQxSyntax::LoadSyntaxForOptions(IQxSyntaxTarget &target, const QString &fileName,
                                     const QString &syntaxName, QStringList &sampleLines,
                                     QStringList &infoLines)
{
    Read(target, fileName, syntaxName, TMode::Options, &sampleLines, &infoLines);
}

// The one reader behind both loaders. The two list pointers are used in Options mode only and must
// not be null there; Document mode passes null.
void TQxSyntax::Read(IQxSyntaxTarget &target, const QString &fileName,
                     const QString &syntaxName, TMode mode, QStringList *sampleLines,
                     QStringList *infoLines)
{
    auto model = std::make_shared<TQxCustomMemoStyles>();
    // The target lets go of its old model first, so after a missing or empty file it has no model
    // at all instead of a stale one.
    target.SetStyles(nullptr);
    Problems.clear();

    if (!QFileInfo(fileName).isFile())
        return;
    TQxWideStringList file;
    file.LoadFromFile(fileName);
    const QStringList lines = file.ToStringList();
    if (lines.isEmpty())
        return;

    // Reached only when there are lines to read, so an early return above leaves the names of the
    // previous load in place.
    KeywordGroupNames.clear();
    TagGroupNames.clear();
    BlockNames.clear();
    FoldIds.clear();
    model->FoldWords.Clear();
    model->CharDelimiter = QChar();
    model->StringDelimiter = QChar();
    model->Symbols.clear();
    model->Numbers.clear();
    model->StringOnLine = false;
    model->AutoCompleteTags = false;
    // Both switches start at off because the option lines below can only turn them on.
    target.SetCaseSensitive(false);
    target.SetTagsCaseSensitive(false);
    if (mode == TMode::Options) {
        sampleLines->clear();
        infoLines->clear();
    }

    const bool forOptions = mode == TMode::Options;
    TState state = TState::None;
    int tagCount = 0;
    int keywordCount = 0;
    bool groupPending = false;
    bool headerSeen = false;
    bool inSample = false;  // the document reader skips the sample in state none
    bool inBraces = false;  // a brace comment block in state none (only for Problems)
    // Points to a group owned by the model. The vector holds unique_ptrs, so the group stays at
    // its address when later groups make the vector grow.
    TKeyWord *group = nullptr;

    // Line numbers in problems count from 1, while li counts from 0.
    auto problem = [&](int lineIndex, const char *what, const QString &line) {
        Problems.append({lineIndex + 1, ProblemText(what, line)});
    };

    const QStringList &keys = OptionKeys();
    std::vector<bool> content;  // built at the first header that needs it

    for (int li = 0; li < lines.size(); ++li) {
        const QString &raw = lines.at(li);
        // Headers, keys and words are read from s, without comment and edge blanks. raw is kept
        // for sample lines, info lines and problem texts, where the full line matters.
        const QString s = StripComment(raw);
        const QString h = s.toLower();

        // Tested before the state, so a new header starts its section even when the one before had
        // no [end].
        const THeader header = HeaderOf(h);
        if (header != THeader::NotHeader) {
            headerSeen = true;
            // Options needs no look ahead: an empty options section simply sets nothing.
            if (header == THeader::Options) {
                state = TState::Options;
                inSample = false;
                continue;
            }
            // The table has one entry more than the file has lines, so empty() can only mean that
            // it has not been built yet.
            if (content.empty())
                content = SectionContentTable(lines);
            // The sample is raw text: lines that start with "{" or ";" are
            // sample lines too, not comments that leave the section empty.
            if (header != THeader::BeginSample && !content[size_t(li) + 1])
                continue;
            inSample = false;
            switch (header) {
            case THeader::Tags:
                state = TState::Tags;
                ++tagCount;
                // The group is not created yet: its first line may be a ">" line that carries the
                // name.
                groupPending = true;
                break;
            case THeader::Keywords:
                state = TState::Keywords;
                ++keywordCount;
                groupPending = true;
                break;
            case THeader::AutoHint: state = TState::AutoHint; break;
            case THeader::UserMenu: state = TState::UserMenu; break;
            case THeader::AutoComplete: state = TState::AutoComplete; break;
            case THeader::TagComplete: state = TState::TagComplete; break;
            case THeader::BeginSample:
                state = forOptions ? TState::Sample : TState::None;
                // The document reader goes to None with this flag set, so sample lines are neither
                // kept nor reported as lines outside a section.
                inSample = !forOptions;
                break;
            default: break;
            }
            continue;
        }

        // Brace lines before the first header are the info lines. Those that start with "{*" are
        // left out, and so are lines of one or two characters such as "{}".
        if (forOptions && !headerSeen && h.size() > 2 && h.at(0) == QLatin1Char('{')
            && h.at(1) != QLatin1Char('*')) {
            // Passes raw, not s: StripComment would cut an info text at the first "//" or ";".
            infoLines->append(InfoText(raw));
            continue;
        }

        const bool isEnd = h == QLatin1String("[end]");
        switch (state) {
        case TState::None:
            if (inSample) {
                if (Trim(raw).toLower() == QLatin1String("[endsample]"))
                    inSample = false;
            } else if (inBraces) {
                inBraces = !s.contains(QLatin1Char('}'));
            } else if (s.startsWith(QLatin1Char('{'))) {
                inBraces = !s.contains(QLatin1Char('}'));
            } else if (!s.isEmpty() && !isEnd && !s.startsWith(QLatin1Char('>'))
                       && h != QLatin1String("[endsample]")) {
                problem(li, "line outside any section", raw);
            }
            break;

        case TState::Options: {
            if (isEnd) {
                state = TState::None;
                break;
            }
            if (s.isEmpty())
                break;
            if (!s.contains(QLatin1Char('='))) {
                problem(li, "option line without '='", raw);
                break;
            }
            // The position in the key list is also the enum value; letter case in the file does
            // not matter.
            const int key = int(keys.indexOf(GetKey(s).toLower()));
            if (key < 0) {
                problem(li, "unknown option key", raw);
                break;
            }
            const QString v = GetValue(s);
            // Fetched anew for every line, since adding a block or node may move the vector's
            // elements. Block and fold keys apply to the entry opened last.
            TBlock *block = model->Blocks.empty() ? nullptr : &model->Blocks.back();
            TNodes *node = model->Nodes.empty() ? nullptr : &model->Nodes.back();
            const TQxOptionRow &row = OptionRow(TQxOptionKey(key));
            // Rows with Place 0 may come at any time; those with a higher Place describe an entry
            // that must exist already. After this check, block and node are not null in the cases
            // that use them.
            const bool needsBlock = row.Group == TQxOptionGroup::Block && row.Place > 0;
            const bool needsNode = row.Group == TQxOptionGroup::Fold && row.Place > 0;
            if ((needsBlock && !block) || (needsNode && !node)) {
                problem(li, needsBlock ? "block key before any BlockName"
                                       : "fold key before any Fold_Id", raw);
                break;
            }
            using enum TQxOptionKey;
            // A key given twice overwrites plain text values, while BlockName and Fold_Id open a
            // further entry each time.
            switch (row.Key) {
            case LineCommentA: model->LineCommentA = v; break;
            case LineCommentB: model->LineCommentB = v; break;
            case CommentStartA: model->CommentStartA = v; break;
            case CommentEndA: model->CommentEndA = v; break;
            case CommentStartB: model->CommentStartB = v; break;
            case CommentEndB: model->CommentEndB = v; break;
            case BlockName:
                BlockNames.append(v);
                // The new entry is reached through back() and not through block, which was taken
                // before push_back and may no longer be valid.
                model->Blocks.push_back(TBlock{});
                model->Blocks.back().Name = v;
                break;
            // Switches of this form can only be turned on; a later "no" does not undo an earlier
            // "yes".
            case BlockOnLine: if (IsYes(v)) block->OnLine = true; break;
            case BlockAsString: if (IsYes(v)) block->AsString = true; break;
            case BlockStart: block->BlockStart = v; break;
            case BlockEnd: block->BlockEnd = v; break;
            case FoldId:
                FoldIds.append(v);
                model->Nodes.push_back(TNodes{});
                model->Nodes.back().Name = v;
                model->FoldWords.Add(v);
                break;
            case FoldBegin: node->FoldBegin = v; model->FoldWords.Add(v); break;
            case FoldEnd: node->FoldEnd = v; model->FoldWords.Add(v); break;
            case FoldSection: node->FoldSection = v; break;
            // Assigned both ways, unlike the other yes/no keys, so here a later "no" does take
            // effect.
            case FoldNoParentOfId: node->NoParentOfId = IsYes(v); break;
            // Only the first character of the value is used, and an empty value means there is no
            // delimiter.
            case Char: model->CharDelimiter = v.isEmpty() ? QChar() : v.at(0); break;
            case String: model->StringDelimiter = v.isEmpty() ? QChar() : v.at(0); break;
            case StringOnLine: if (IsYes(v)) model->StringOnLine = true; break;
            case HexIdentifier: model->HexIdentifier = v; break;
            case Escape: model->Escape = v; break;
            case Symbols: model->Symbols = v; break;
            case Numbers: model->Numbers = v; break;
            case CaseSensitive: if (IsYes(v)) target.SetCaseSensitive(true); break;
            case TagsCaseSensitive: if (IsYes(v)) target.SetTagsCaseSensitive(true); break;
            case NoTagsStart: model->NoTagsStart = v; break;
            case NoTagsEnd: model->NoTagsEnd = v; break;
            case HighlightUrl: if (IsYes(v)) target.SetUrlAware(true); break;
            case BlockEsc: model->BlockEscape = v; break;
            case CommentEsc: model->CommentEscape = v; break;
            case FoldOptAsBegin:
                // Giving the key again replaces this list, but words already put into FoldWords
                // stay there.
                model->FoldAsBegin = SplitBars(v);
                for (const QString &w : model->FoldAsBegin)
                    model->FoldWords.Add(w);
                break;
            case FoldOptSeparators: model->FoldSeparators = v; break;
            case FoldOptSections:
                model->FoldSections = SplitBars(v);
                for (const QString &w : model->FoldSections)
                    model->FoldWords.Add(w);
                break;
            case FoldOptAutoIdExcludes: model->FoldAutoIdExcludes = SplitBars(v); break;
            case FoldOptCase: if (IsYes(v)) model->FoldCase = true; break;
            case FoldOptFoldAllTags: if (IsYes(v)) model->FoldAllTags = true; break;
            case RgnStart: model->RegionStart = v; model->FoldWords.Add(v); break;
            case RgnEnd: model->RegionEnd = v; model->FoldWords.Add(v); break;
            case RgnCommentStart: model->RegionCommentStart = v; break;
            case AutoCompleteTags: if (IsYes(v)) model->AutoCompleteTags = true; break;
            default: break;
            }
            break;
        }

        case TState::Tags:
        case TState::Keywords: {
            const bool tags = state == TState::Tags;
            QString w = GetGroupItem(s);
            // Blank lines end here, before the pending group is created, so they may stand between
            // a header and its name line.
            if (w.isEmpty())
                break;
            if (groupPending) {
                const int counter = tags ? tagCount : keywordCount;
                QString name;
                if (w == QLatin1String(">"))
                    name = GetValue(s);
                // Without a name line, or with an empty one, the group is named after its number:
                // the second keyword section becomes "Keywords 2" with GroupId "Keywords2". Tags
                // and keywords are counted apart.
                if (name.isEmpty())
                    name = (tags ? QStringLiteral("Tags ") : QStringLiteral("Keywords "))
                           + QString::number(counter);
                (tags ? TagGroupNames : KeywordGroupNames).append(name);
                auto created = std::make_unique<TKeyWord>();
                created->Name = name;
                created->GroupId = (tags ? QStringLiteral("Tags") : QStringLiteral("Keywords"))
                                   + QString::number(counter);
                group = created.get();
                (tags ? model->Tags : model->KeyWords).push_back(std::move(created));
                groupPending = false;
                if (tags) {
                    target.SetTagMode(true);
                    if (!forOptions)
                        target.SetCompletionShowImages(true);
                }
            }
            // A name line is never a word. A tag that is ">" itself must be written "\>", which
            // arrives here as \> and passes this test.
            if (w == QLatin1String(">") || !group)
                break;
            if (tags) {
                // Takes off the backslash that GetGroupItem leaves at the front of a word.
                // Keywords skip this step and keep theirs.
                if (w.startsWith(Backslash))
                    w.remove(0, 1);
                w = Trim(w);
                if (w.isEmpty())
                    break;
            }
            // Taken from the whole line, so a quoted "[end]" is added as a word and does not close
            // the group.
            if (isEnd) {
                // Sorted once when the section closes, not after every added word.
                group->Words.Sort();
                state = TState::None;
            } else {
                group->Words.Add(w);
            }
            break;
        }

        case TState::AutoHint:
            // The options reader ignores the section together with its [end] and stays in this
            // state until the next header; the completion and menu sections do the same.
            if (forOptions)
                break;
            if (isEnd) {
                state = TState::None;
            } else {
                const QString hint = GetQuotedValue(s);
                if (!hint.isEmpty())
                    model->HintParameter.Parameters.append(hint);
            }
            break;

        case TState::AutoComplete:
        case TState::TagComplete: {
            if (forOptions)
                break;
            if (isEnd) {
                state = TState::None;
                break;
            }
            // Drops blank lines and a bare "->" without noting a problem.
            if (s.size() <= 2)
                break;
            TMenuList &lists = state == TState::AutoComplete ? model->AutoCompleteLists
                                                             : model->TagCompleteLists;
            if (s.startsWith(QLatin1String("->"))) {
                const TItemLine item = ParseItemLine(s);
                if (item.Caption.isEmpty()) {
                    problem(li, "item without a caption", raw);
                    break;
                }
                // Only a note: the shortened item is still added to its list below.
                if (item.CutAtPlus)
                    problem(li, "item cut at a '+' inside its quotes", raw);
                if (lists.GetCount() == 0) {
                    problem(li, "item before any list name", raw);
                    break;
                }
                // An item belongs to the list named last, so the order of lines in the file
                // decides where it goes.
                lists.AddItem(lists.GetCount() - 1, item.Caption, item.Text, item.Image);
                // Picture 0 alone does not turn pictures on. An item without a kind has picture 2
                // and does.
                if (item.Image != 0)
                    target.SetCompletionShowImages(true);
            } else {
                QString name = GetListName(s);
                // Names from [autocomplete] always end in a dot, so "str" and "str." give the same
                // name; names from [tagcomplete] stay as written. Both kinds go into
                // CompletionListNames.
                if (state == TState::AutoComplete && !name.endsWith(QLatin1Char('.')))
                    name += QLatin1Char('.');
                model->CompletionListNames.append(name);
                lists.AddList(name);
            }
            break;
        }

        case TState::UserMenu: {
            if (forOptions)
                break;
            if (isEnd) {
                state = TState::None;
                break;
            }
            // The user menu has no name lines, so a single list called "0" is made at the first
            // line and takes all items.
            if (model->UserMenu.GetCount() == 0)
                model->UserMenu.AddList(QStringLiteral("0"));
            if (s.size() > 2 && s.startsWith(QLatin1String("->"))) {
                const TItemLine item = ParseItemLine(s);
                if (item.Caption.isEmpty()) {
                    problem(li, "item without a caption", raw);
                    break;
                }
                if (item.CutAtPlus)
                    problem(li, "item cut at a '+' inside its quotes", raw);
                model->UserMenu.AddItem(model->UserMenu.GetCount() - 1, item.Caption, item.Text,
                                        item.Image);
            } else if (!s.isEmpty()) {
                problem(li, "user-menu line that is not an item", raw);
            }
            break;
        }

        case TState::Sample:
            if (Trim(raw).toLower() == QLatin1String("[endsample]"))
                state = TState::None;
            else
                sampleLines->append(raw);
            // Sample lines are kept raw, with indentation, blank lines and comment marks; only the
            // closing [endsample] is compared trimmed and in lower case.
            break;
        }
    }

    // Only a document load records where the model came from; in Options mode FileName is not set
    // here.
    if (!forOptions)
        model->FileName = fileName;
    model->SyntaxName = syntaxName;
    // Handed over last, so the target receives a fully filled model, and the local pointer is
    // given up with the move.
    target.SetStyles(std::move(model));
}


// Gives the target a fixed model under which a definition file can itself be shown: section words
// and option keys are the keywords, and each section folds up to its [end]. No file is read, and
// the reader's name lists and problems are not touched.
void TQxSyntax::ApplySynFileStyles(IQxSyntaxTarget &target)
{
    target.SetStyles(nullptr);
    auto model = std::make_shared<TQxCustomMemoStyles>();

    model->LineCommentA = QStringLiteral(";");
    model->LineCommentB = QStringLiteral("//");
    model->CommentStartA = QStringLiteral("{");
    model->CommentEndA = QStringLiteral("}");
    // The sample text shows as a comment.
    model->CommentStartB = QStringLiteral("[BeginSample]");
    model->CommentEndB = QStringLiteral("[EndSample]");
    model->CommentStyle = TCharStyle{0x008000, 0xFFFFFF, 0};
    model->NumberStyle = TCharStyle{0x0000FF, 0xFFFFFF, 0};
    model->Escape = QStringLiteral("\\");
    model->HexIdentifier.clear();
    model->Numbers.clear();
    model->StringOnLine = true;
    model->AutoCompleteTags = false;
    model->CharDelimiter = QChar();
    model->CharLiteralStyle.TextColor = 0xFF0000;
    model->CharLiteralStyle.Style = 0;
    model->StringDelimiter = QLatin1Char('"');
    model->StringStyle.TextColor = 0xFF00FF;
    model->StringStyle.Style = 0;
    model->Symbols = QStringLiteral("=>");
    model->SymbolStyle.TextColor = 0x0000FF;
    model->SymbolStyle.Style = 0;

    model->FoldWords.Clear();
    // The sample pair is absent because it is set as a comment above, not as a section that folds
    // to [end].
    static const char *const sections[] = {"[options]", "[keywords]", "[tags]", "[autocomplete]",
                                           "[tagcomplete]", "[usermenu]", "[autohint]"};
    for (const char *name : sections) {
        TNodes node;
        node.Name = QString::fromLatin1(name);
        node.FoldEnd = QStringLiteral("[end]");
        model->Nodes.push_back(node);
        model->FoldWords.Add(node.Name);
    }
    // All nodes share one end word, so it is added once, after the loop.
    model->FoldWords.Add(QStringLiteral("[end]"));

    target.SetCaseSensitive(false);
    target.SetTagsCaseSensitive(false);
    target.SetUrlAware(true);

    // Fills and sorts the group before it moves into the model; after the move, group is null and
    // must not be used.
    auto addGroup = [&](const QString &groupId, TColor color, const QStringList &words) {
        auto group = std::make_unique<TKeyWord>();
        group->GroupId = groupId;
        group->Color = color;
        group->Style = 0;
        for (const QString &w : words)
            group->Words.Add(w);
        group->Words.Sort();
        model->KeyWords.push_back(std::move(group));
    };
    addGroup(QStringLiteral("SynFile Keywords"), 0xFF0000,
             {QStringLiteral("[autocomplete]"), QStringLiteral("[autohint]"),
              QStringLiteral("[end]"), QStringLiteral("[keywords]"),
              QStringLiteral("[options]"), QStringLiteral("[tagcomplete]"),
              QStringLiteral("[tags]"), QStringLiteral("[usermenu]")});
    // Uses the keys in their written form from the option table, so a new table row shows up here
    // without further work.
    addGroup(QStringLiteral("SynFile Options"), 0x008080, OptionKeysWritten());

    model->UserMenu.AddList(QStringLiteral("Line Breaks"));
    // Index 0 is the list added just above, as the model is new. The inserted text is a form feed,
    // the character that TrimText keeps at the edges of captions and texts.
    model->UserMenu.AddItem(0, QStringLiteral("Insert line break"), QString(QChar(0x000C)), 0);

    model->SyntaxName = QStringLiteral("SynFile");
    target.SetStyles(std::move(model));
}

// ---- text dump -------------------------------------------------------------

namespace {

// Quotes a string so that each character can be seen and an item stays on one line: line ends,
// tabs and other controls are written as escapes.
QString Q(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case 0x0C: out += QStringLiteral("\\f"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()
                || c.category() == QChar::Other_Format)
                out += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString YesNo(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

// Six hex digits, padded with zeros and in upper case: 0x8000 gives $008000.
QString Colour(TColor c) { return QStringLiteral("$%1").arg(c, 6, 16, QLatin1Char('0')).toUpper(); }

// The style is a set of bits, so several names can be joined, as in bold+italic; "-" means none is
// set.
QString FontStyle(TFontStyles s)
{
    QStringList parts;
    if (s & fsBold) parts << QStringLiteral("bold");
    if (s & fsItalic) parts << QStringLiteral("italic");
    if (s & fsUnderline) parts << QStringLiteral("underline");
    if (s & fsStrikeOut) parts << QStringLiteral("strikeout");
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char('+'));
}

// The word none has no quotes, so it cannot be mistaken for a real character, which Q always
// quotes.
QString CharOf(QChar c) { return c.isNull() ? QStringLiteral("none") : Q(QString(c)); }

// Prints the count with the title, so an empty list still leaves a line with (0).
void DumpList(QStringList &out, const QString &title, const QStringList &items)
{
    out << QStringLiteral("%1 (%2)").arg(title).arg(items.size());
    for (const QString &item : items)
        out << QStringLiteral("  ") + Q(item);
}

void DumpGroups(QStringList &out, const char *kind,
                const std::vector<std::unique_ptr<TKeyWord>> &groups)
{
    // Groups appear in model order and are numbered from 1.
    for (size_t i = 0; i < groups.size(); ++i) {
        const TKeyWord &g = *groups[i];
        out << QString();
        out << QStringLiteral("[%1 %2] Name=%3 GroupId=%4 Color=%5 Style=%6 words=%7")
                   .arg(QString::fromLatin1(kind)).arg(i + 1).arg(Q(g.Name), Q(g.GroupId),
                                                                 Colour(g.Color), FontStyle(g.Style))
                   .arg(g.Words.Count());
        for (int w = 0; w < g.Words.Count(); ++w)
            out << QStringLiteral("  ") + Q(g.Words.Get(w));
    }
}

void DumpMenu(QStringList &out, const char *title, const TMenuList &menu)
{
    out << QString();
    out << QStringLiteral("[%1] lists=%2 TagList=%3")
               .arg(QString::fromLatin1(title)).arg(menu.GetCount()).arg(YesNo(menu.TagList));
    for (int l = 0; l < menu.GetCount(); ++l) {
        const auto &items = menu.Lists[l]->Items;
        out << QStringLiteral("  list %1 (%2 items)").arg(Q(menu.Lists[l]->Name)).arg(items.size());
        for (int i = 0; i < items.size(); ++i) {
            // The -1 shows in the dump if the call below does not set a picture number.
            int image = -1;
            const QString caption = menu.GetItemCaption(l, i, image);
            out << QStringLiteral("    %1 | %2 image=%3")
                       .arg(Q(caption), Q(menu.GetItemText(l, i))).arg(image);
        }
    }
}

} // namespace

// Prints the parts in a fixed order, so two dumps can be compared line by line. Switches, Styles
// and Reader may each be null: a missing model prints "model: none", and the other two parts are
// left out.
QString DumpSyntaxModel(const TSyntaxDumpInput &in)
{
    QStringList out;
    const TQxCustomMemoStyles *m = in.Styles;
    if (in.Switches) {
        const TQxSyntaxSwitches &w = *in.Switches;
        out << QStringLiteral("switches: CaseSensitive=%1 TagsCaseSensitive=%2 UrlAware=%3 "
                              "TagMode=%4 ShowImages=%5")
                   .arg(YesNo(w.CaseSensitive), YesNo(w.TagsCaseSensitive), YesNo(w.UrlAware),
                        YesNo(w.TagMode), YesNo(w.ShowImages));
    }
    if (!m) {
        out << QStringLiteral("model: none");
    } else {
        out << QStringLiteral("SyntaxName = %1").arg(Q(m->SyntaxName));
        // Only the name without its folder is printed, so the dump does not depend on where the
        // file lies.
        out << QStringLiteral("FileName = %1").arg(Q(QFileInfo(m->FileName).fileName()));
        out << QString() << QStringLiteral("[options]");
        auto opt = [&](const char *name, const QString &v) {
            // Name and value go in through one arg call, so a "%1" or "%2" inside a value is
            // printed as it is and not replaced.
            out << QStringLiteral("  %1 = %2").arg(QString::fromLatin1(name), v);
        };
        opt("LineCommentA", Q(m->LineCommentA));
        opt("LineCommentB", Q(m->LineCommentB));
        opt("CommentStartA", Q(m->CommentStartA));
        opt("CommentEndA", Q(m->CommentEndA));
        opt("CommentStartB", Q(m->CommentStartB));
        opt("CommentEndB", Q(m->CommentEndB));
        opt("CharDelimiter", CharOf(m->CharDelimiter));
        opt("StringDelimiter", CharOf(m->StringDelimiter));
        opt("StringOnLine", YesNo(m->StringOnLine));
        opt("HexIdentifier", Q(m->HexIdentifier));
        opt("Escape", Q(m->Escape));
        opt("Symbols", Q(m->Symbols));
        opt("Numbers", Q(m->Numbers));
        opt("NoTagsStart", Q(m->NoTagsStart));
        opt("NoTagsEnd", Q(m->NoTagsEnd));
        opt("BlockEscape", Q(m->BlockEscape));
        opt("CommentEscape", Q(m->CommentEscape));
        opt("FoldCase", YesNo(m->FoldCase));
        opt("FoldAllTags", YesNo(m->FoldAllTags));
        opt("FoldSeparators", Q(m->FoldSeparators));
        opt("RegionStart", Q(m->RegionStart));
        opt("RegionEnd", Q(m->RegionEnd));
        opt("RegionCommentStart", Q(m->RegionCommentStart));
        opt("AutoCompleteTags", YesNo(m->AutoCompleteTags));
        DumpList(out, QStringLiteral("  FoldAsBegin"), m->FoldAsBegin);
        DumpList(out, QStringLiteral("  FoldSections"), m->FoldSections);
        DumpList(out, QStringLiteral("  FoldAutoIdExcludes"), m->FoldAutoIdExcludes);

        out << QString() << QStringLiteral("[styles]");
        // Must stay in the order of the kinds that StyleOfKind takes, which count from 1; the name
        // is looked up at kind - 1.
        static const char *const slotNames[] = {"CommentStyle", "NumberStyle", "AttributeNameStyle",
                                            "AttributeValueStyle", "CharLiteralStyle",
                                            "StringStyle", "SymbolStyle"};
        for (int kind = 1; kind <= 7; ++kind) {
            // The const is cast away only to make the call; the style is read and not changed.
            const TCharStyle *st = const_cast<TQxCustomMemoStyles *>(m)->StyleOfKind(kind);
            out << QStringLiteral("  %1 %2 text=%3 back=%4 style=%5")
                       .arg(kind).arg(QString::fromLatin1(slotNames[kind - 1]), Colour(st->TextColor),
                                      Colour(st->BkColor), FontStyle(st->Style));
        }

        out << QString() << QStringLiteral("[blocks] (%1)").arg(m->Blocks.size());
        for (size_t i = 0; i < m->Blocks.size(); ++i) {
            const TBlock &b = m->Blocks[i];
            out << QStringLiteral("  %1 Name=%2 Start=%3 End=%4 AsString=%5 OnLine=%6")
                       .arg(i + 1).arg(Q(b.Name), Q(b.BlockStart), Q(b.BlockEnd),
                                       YesNo(b.AsString), YesNo(b.OnLine));
        }
        out << QString() << QStringLiteral("[folds] (%1)").arg(m->Nodes.size());
        for (size_t i = 0; i < m->Nodes.size(); ++i) {
            const TNodes &n = m->Nodes[i];
            out << QStringLiteral("  %1 Name=%2 Begin=%3 End=%4 Section=%5 NoParentOfId=%6")
                       .arg(i + 1).arg(Q(n.Name), Q(n.FoldBegin), Q(n.FoldEnd), Q(n.FoldSection),
                                       YesNo(n.NoParentOfId));
        }
        QStringList foldWords;
        for (int i = 0; i < m->FoldWords.Count(); ++i)
            foldWords << m->FoldWords.Get(i);
        DumpList(out, QStringLiteral("  FoldWords"), foldWords);

        DumpGroups(out, "Keywords", m->KeyWords);
        DumpGroups(out, "Tags", m->Tags);

        out << QString() << QStringLiteral("[hint] TextColor=%1 BkColor=%2 Start=%3 End=%4 "
                                           "Delimiter=%5 WriteDelimiter=%6")
                                .arg(Colour(m->HintParameter.TextColor),
                                     Colour(m->HintParameter.BkColor),
                                     Q(QString(QLatin1Char(m->HintParameter.HintCharStart))),
                                     Q(QString(QLatin1Char(m->HintParameter.HintCharEnd))),
                                     Q(QString(m->HintParameter.HintCharDelimiter)),
                                     Q(QString(m->HintParameter.HintCharWriteDelimiter)));
        DumpList(out, QStringLiteral("  Parameters"), m->HintParameter.Parameters);

        out << QString();
        DumpList(out, QStringLiteral("[completion names]"), m->CompletionListNames);
        DumpMenu(out, "usermenu", m->UserMenu);
        DumpMenu(out, "autocomplete", m->AutoCompleteLists);
        DumpMenu(out, "tagcomplete", m->TagCompleteLists);
    }
    if (in.Reader) {
        out << QString() << QStringLiteral("[reader name lists]");
        DumpList(out, QStringLiteral("  KeywordGroupNames"), in.Reader->KeywordGroupNames);
        DumpList(out, QStringLiteral("  TagGroupNames"), in.Reader->TagGroupNames);
        DumpList(out, QStringLiteral("  BlockNames"), in.Reader->BlockNames);
        DumpList(out, QStringLiteral("  FoldIds"), in.Reader->FoldIds);
    }
    out << QString();
    // Printed with or without a model; both lists have a count of 0 when nothing was loaded into
    // them.
    DumpList(out, QStringLiteral("[info]"), in.InfoLines);
    out << QString();
    DumpList(out, QStringLiteral("[sample]"), in.SampleLines);
    if (in.Reader) {
        out << QString() << QStringLiteral("[problems] (%1)").arg(in.Reader->Problems.size());
        for (const TSyntaxProblem &p : in.Reader->Problems)
            out << QStringLiteral("  line %1: %2").arg(p.Line).arg(p.Text);
    }
    // Lines are joined by a plain LF, with one more at the end.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString DumpSyntaxFile(const QString &fileName)
{
    TQxSyntax reader;
    TSyntaxDumpInput input;
    TQxSyntaxSwitches switches;
    // An empty name asks for the built-in model. Reader stays unset in that case, so the dump has
    // no name lists and no problems.
    if (fileName.isEmpty()) {
        reader.ApplySynFileStyles(switches);
        input.Styles = switches.Styles.get();
        input.Switches = &switches;
        return DumpSyntaxModel(input);
    }
    // The options entry gives the sample and author lines; the document entry
    // gives the model and its problems.
    TQxSyntaxSwitches preview;
    reader.LoadSyntaxForOptions(preview, fileName, QFileInfo(fileName).completeBaseName(),
                                input.SampleLines, input.InfoLines);
    // Must come second: it clears the problems and name lists of the options load, so the dump
    // shows those of the document load. The syntax name is the file name without its last suffix,
    // so a.b.txt gives a.b.
    reader.LoadSyntax(switches, fileName, QFileInfo(fileName).completeBaseName());
    // A plain pointer into the model that switches holds; it is valid here because switches lives
    // until the dump is done. After a failed load it is null.
    input.Styles = switches.Styles.get();
    input.Switches = &switches;
    input.Reader = &reader;
    return DumpSyntaxModel(input);
}

} // namespace qx
