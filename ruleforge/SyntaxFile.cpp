/*
 * Turns the text of a syntax-definition file into the lists of TSyntaxLists and back into text.
 * LoadSyntaxLines walks the lines as a state machine: a section header picks the state, and the
 * lines after it go to that state's list. SyntaxFileLines writes the sections in a fixed order;
 * EncodeSyntax and SaveSyntax carry them to bytes and to disk. The two directions depend on each
 * other: the escaping helpers write what the readers undo, and the helpers for words and group
 * names test a line against the reading rules first. A change to one side needs its match on the
 * other.
 */
#include "ruleforge/SyntaxFile.h"

#include "syntax/QxOptionKeys.h"
#include "syntax/QxSyntax.h"
#include "text/QxWideStrings.h"
#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/TextCodec.h"

#include <cstring>
#include <vector>

namespace qx {

namespace {

const QLatin1Char Quote('"');
const QLatin1Char Backslash('\\');

// Where LoadSyntaxLines stands in the file. None holds before the first header and again after an
// end mark; lines met in it are dropped, apart from the author information ahead of the first
// header.
enum class TState { None, Options, Tags, Keywords, AutoHint, AutoComplete, UserMenu, TagComplete, Sample };

using THeader = TQxSyntax::THeader;


// Accepts "yes" and "y" in either case; other values count as no.
bool IsYes(const QString &v)
{
    const QString l = v.toLower();
    return l == QLatin1String("yes") || l == QLatin1String("y");
}

// Sets entry `offset` of the last group of `size` entries; nothing before
// the first group.
void SetLastEntry(QStringList &list, int size, int offset, const QString &value)
{
    if (list.size() < size)
        return;
    // Integer division finds the last whole group: with 10 entries in groups of 5, offset 3 gives
    // (10 / 5 - 1) * 5 + 3 = 8.
    list[(list.size() / size - 1) * size + offset] = value;
}

// Adds a "->" line to the last list of the menu. An item that comes before any list, or that has
// no caption, is dropped.
void AddItem(TEditMenuList &menu, const QString &line)
{
    if (menu.GetCount() == 0)
        return;
    const QString caption = TQxSyntax::GetItemCaption(line);
    if (caption.isEmpty())
        return;
    // An item without a text of its own takes its caption. ItemLine leaves out a text equal to the
    // caption, so the short form comes back on saving.
    QString text = TQxSyntax::GetItemText(line);
    if (text.isEmpty())
        text = caption;
    const QChar kind = TQxSyntax::GetItemKind(line);
    menu.AddItem(menu.GetCount() - 1, caption, text,
                 TQxSyntax::KindToImageIndex(kind.isNull() ? QLatin1Char('p') : kind));
}

// Stores one "key = value" line of the options section, already stripped of its comment. The key's
// index in OptionKeys is cast to TQxOptionKey, so that list and the enum must keep the same order.
// A line without "=" or with an unknown key is ignored and is therefore gone after the next save.
void StoreOption(TSyntaxLists &lists, const QString &prepared)
{
    if (!prepared.contains(QLatin1Char('=')))
        return;
    const int key = int(TQxSyntax::OptionKeys().indexOf(TQxSyntax::GetKey(prepared).toLower()));
    if (key < 0)
        return;
    const QString v = TQxSyntax::GetValue(prepared);
    const QString yes = QStringLiteral("Yes");
    const TQxOptionRow &row = OptionRow(TQxOptionKey(key));
    switch (row.Key) {
    // This key opens a new group of five, and later block keys fill the group opened last, so the
    // order of lines in the file matters. The second and third entries start as "No" because a
    // "No" in the file stores nothing.
    case TQxOptionKey::BlockName:
        lists.Blocks << v << QStringLiteral("No") << QStringLiteral("No") << QString() << QString();
        return;
    case TQxOptionKey::FoldId:
        lists.Folds << v << QString() << QString() << QString() << QString();
        return;
    default:
        break;
    }
    // Grouped keys that come before the first BlockName or FoldId have no group to go to;
    // SetLastEntry drops them.
    if (row.Group != TQxOptionGroup::Single) {
        QStringList &rules = row.Group == TQxOptionGroup::Block ? lists.Blocks : lists.Folds;
        if (!row.YesNo)
            SetLastEntry(rules, kRuleEntryCount, row.Place, v);
        else if (IsYes(v))
            SetLastEntry(rules, kRuleEntryCount, row.Place, yes);
        return;
    }
    // A caller may pass a shorter list; padding it first makes the places of the single keys valid
    // indexes.
    while (lists.Options.size() < kRuleforgeOptionCount)
        lists.Options.append(QString());
    // A yes-or-no option is set by "Yes" alone. A "No" leaves the entry as it was, so it does not
    // clear a "Yes" stored earlier.
    if (!row.YesNo)
        lists.Options[row.Place] = v;
    else if (IsYes(v))
        lists.Options[row.Place] = yes;
}

} // namespace

const QStringList &RuleforgeOptionKeys()
{
    // Built once, at the first call. The writer pairs entry i with Options[i], so the single keys
    // must come out of the table in the order of their Place.
    static const QStringList keys = [] {
        QStringList out;
        const QStringList &all = TQxSyntax::OptionKeysWritten();
        for (int k = 0; k < all.size(); ++k) {
            if (RuleforgeOptionPosition(k) >= 0)
                out << all.at(k);
        }
        // The writer spells two keys with a lower-case "o".
        out[OptionRow(TQxOptionKey::FoldOptSections).Place] = QStringLiteral("Foldopt_Sections");
        out[OptionRow(TQxOptionKey::FoldOptAutoIdExcludes).Place] = QStringLiteral("Foldopt_AutoIdExcludes");
        return out;
    }();
    return keys;
}

int RuleforgeOptionPosition(int keyTableIndex)
{
    // The range is checked before the cast, because the index is used to look up a table row.
    if (keyTableIndex < 0 || keyTableIndex >= kOptionKeyCount)
        return -1;
    const TQxOptionRow &row = OptionRow(TQxOptionKey(keyTableIndex));
    return row.Group == TQxOptionGroup::Single ? row.Place : -1;
}

// A position that has no row gives false.
bool IsYesNoOption(int position)
{
    const TQxOptionRow *row = SingleOption(position);
    return row && row->YesNo;
}

// For example, 4 gives "m", 12 gives "2" (12 - 10) and 20 gives "-".
QChar ImageIndexToKind(int imageIndex)
{
    static const char kinds[] = "lvpemfotnc";
    if (imageIndex >= 0 && imageIndex <= 9)
        return QLatin1Char(kinds[imageIndex]);
    if (imageIndex >= 10 && imageIndex <= 19)
        return QLatin1Char(char('0' + imageIndex - 10));
    return QLatin1Char('-');
}

// ---- reading ----------------------------------------------------------------

int SaveFilterIndex(platform::TTextEncoding encoding)
{
    // The dialog lists the encodings in the order of their stored codes.
    return platform::EncodingCode(encoding);
}

platform::TTextEncoding EncodingOfSaveFilter(int index)
{
    return platform::EncodingOfCode(index).value_or(platform::TTextEncoding::Utf16BE);
}

// The file is read in full before the lists are touched, so a read that throws leaves them
// unchanged.
platform::TTextEncoding LoadSyntaxForEditing(TSyntaxLists &lists, const QString &fileName)
{
    TQxWideStringList file;
    file.LoadFromFile(fileName);
    LoadSyntaxLines(lists, file.ToStringList());
    return file.FileFormat.Encoding;
}

void LoadSyntaxLines(TSyntaxLists &lists, const QStringList &lines)
{
    // This check must stay ahead of the clearing below, or an empty definition would wipe the
    // lists.
    if (lines.isEmpty())
        return;
    lists.Info.clear();
    lists.Hints.clear();
    lists.Sample.clear();
    lists.Blocks.clear();
    lists.Folds.clear();
    lists.KeywordGroups.ClearAll();
    lists.TagGroups.ClearAll();
    lists.ClassCompletion.ClearAll();
    lists.TagCompletion.ClearAll();
    lists.UserMenu.ClearAll();

    // Options was not cleared above: in a reused TSyntaxLists, options that the new lines do not
    // set keep their old values.
    TState state = TState::None;
    int tagCount = 0;
    int keywordCount = 0;
    // Set by a tag or keyword header. The group itself is created at its first item line, since
    // that line may carry the group's name.
    bool groupPending = false;
    bool headerSeen = false;
    std::vector<bool> content;  // built at the first header that needs it

    for (qsizetype li = 0; li < lines.size(); ++li) {
        const QString &raw = lines.at(li);
        const QString s = TQxSyntax::StripComment(raw);
        // Only a line in brackets can be a header or an end mark.
        const QString h = s.startsWith(QLatin1Char('[')) ? s.toLower() : QString();

        const THeader header = TQxSyntax::HeaderOf(h);
        if (header != THeader::NotHeader) {
            headerSeen = true;
            if (header == THeader::Options) {
                state = TState::Options;
                continue;
            }
            // The entry for the header at line li is li + 1, so the table needs one entry more
            // than there are lines, for a header on the last line. A header without content
            // changes neither the state nor the counters, so an empty group takes up no number in
            // the default names.
            if (content.empty())
                content = TQxSyntax::SectionContentTable(lines);
            // The sample is raw text: lines that start with "{" or ";" are
            // sample lines too, not comments that leave the section empty.
            if (header != THeader::BeginSample && !content[size_t(li) + 1])
                continue;
            switch (header) {
            case THeader::Tags:
                state = TState::Tags;
                groupPending = true;
                ++tagCount;
                break;
            case THeader::Keywords:
                state = TState::Keywords;
                groupPending = true;
                ++keywordCount;
                break;
            case THeader::AutoHint: state = TState::AutoHint; break;
            case THeader::UserMenu: state = TState::UserMenu; break;
            case THeader::AutoComplete: state = TState::AutoComplete; break;
            case THeader::TagComplete: state = TState::TagComplete; break;
            case THeader::BeginSample: state = TState::Sample; break;
            default: break;
            }
            continue;
        }
        // Tested apart from "[end]" because it closes the sample, where "[end]" is ordinary text.
        if (h == QLatin1String("[endsample]")) {
            headerSeen = true;
            state = TState::None;
            continue;
        }

        // Ahead of the first header, brace lines are author information. The test for "{*" skips
        // the frame lines that the writer puts around them.
        if (!headerSeen) {
            if (s.size() > 2 && s.at(0) == QLatin1Char('{') && s.at(1) != QLatin1Char('*'))
                lists.Info.append(TQxSyntax::InfoText(raw));
            continue;
        }

        const bool isEnd = h == QLatin1String("[end]");
        if (isEnd && state != TState::Sample) {
            state = TState::None;
            continue;
        }
        switch (state) {
        case TState::None:
            break;
        case TState::Options:
            StoreOption(lists, s);
            break;
        case TState::Tags:
        case TState::Keywords: {
            const bool tags = state == TState::Tags;
            const QString w = TQxSyntax::GetGroupItem(s);
            if (w.isEmpty())
                break;
            TEditMenuList &groups = tags ? lists.TagGroups : lists.KeywordGroups;
            const bool nameLine = w == QLatin1String(">");
            // The first item line creates the group. A ">" line gives the name; if it is missing
            // or empty the counter does, so the second tag section becomes "Tags 2". A first line
            // that is a word creates the group and is then added to it below.
            if (groupPending) {
                QString name = nameLine ? TQxSyntax::GetValue(s) : QString();
                if (name.isEmpty())
                    name = (tags ? QStringLiteral("Tags ") : QStringLiteral("Keywords "))
                           + QString::number(tags ? tagCount : keywordCount);
                groups.AddList(name);
                groupPending = false;
            }
            // Name lines are not words, and a second ">" line in the same group is ignored.
            if (nameLine || groups.GetCount() == 0)
                break;
            QString word = s;  // keyword lines stay whole, quotes and backslashes included
            if (tags) {
                word = w;
                // One leading backslash is a mark and not part of the word; TagWordLine relies on
                // this to protect words that would be misread when bare.
                if (word.startsWith(Backslash))
                    word.remove(0, 1);
                word = TQxSyntax::Trim(word);
                if (word.isEmpty())
                    break;
            }
            groups.AddItem(groups.GetCount() - 1, word, QString(), 20);
            break;
        }
        case TState::AutoHint: {
            const QString hint = TQxSyntax::GetQuotedValue(s);
            if (!hint.isEmpty())
                lists.Hints.append(hint);
            break;
        }
        case TState::UserMenu:
            // The list is created at the first line inside the section, so a definition without a
            // user menu keeps a menu with no lists.
            if (lists.UserMenu.GetCount() == 0)
                lists.UserMenu.AddList(QStringLiteral("0"));
            if (s.size() >= 3 && s.startsWith(QLatin1String("->")))
                AddItem(lists.UserMenu, s);
            break;
        case TState::AutoComplete:
        case TState::TagComplete: {
            if (s.size() < 3)
                break;
            TEditMenuList &menu =
                state == TState::AutoComplete ? lists.ClassCompletion : lists.TagCompletion;
            // A "->" line belongs to the list named last; other lines of three or more characters
            // start a new list.
            if (s.startsWith(QLatin1String("->"))) {
                AddItem(menu, s);
                break;
            }
            // Names in the class completion end with a dot: "Foo" is stored as "Foo.", while
            // "Foo." stays as it is. Names in the tag completion are not changed.
            QString name = TQxSyntax::GetListName(s);
            if (state == TState::AutoComplete && !name.endsWith(QLatin1Char('.')))
                name += QLatin1Char('.');
            menu.AddList(name);
            break;
        }
        // Takes raw and not s, so that comment marks and indentation in the sample survive.
        case TState::Sample:
            lists.Sample.append(raw);
            break;
        }
    }
}

// ---- writing ----------------------------------------------------------------

namespace {

// 63 characters wide, the same as an author line in SyntaxFileLines: "{ ", 60 characters and "}".
const QString Frame = QLatin1Char('{') + QString(61, QLatin1Char('*')) + QLatin1Char('}');

// Option, block and fold values. A line break cannot live inside one line of
// the file; it becomes a blank.
QString EscapeValue(const QString &v)
{
    // Single quotes are escaped here but not in EscapeQuoted. A CR LF pair becomes two blanks, one
    // for each character.
    QString out;
    out.reserve(v.size() + 4);
    for (QChar c : v) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '\r':
        case '\n': out += QLatin1Char(' '); break;
        default: out += c;
        }
    }
    return out;
}

// Hints, list names and item captions: the readers undo each backslash.
QString EscapeQuoted(const QString &v)
{
    QString out;
    out.reserve(v.size() + 4);
    for (QChar c : v) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\r':
        case '\n': out += QLatin1Char(' '); break;
        default: out += c;
        }
    }
    return out;
}

// Item texts: CR LF (or a lone CR or LF) is "#12"; the three characters
// "#12" themselves are written "\#12". A form feed stays as it is.
QString EscapeItemText(const QString &v)
{
    QString out;
    out.reserve(v.size() + 4);
    const qsizetype n = v.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = v.at(i);
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        // Skipping the LF makes a CR LF pair one break, so "a", CR, LF, "b" is written as "a#12b".
        case '\r':
            if (i + 1 < n && v.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("#12");
            break;
        case '\n': out += QLatin1String("#12"); break;
        case '#':
            if (i + 2 < n && v.at(i + 1) == QLatin1Char('1') && v.at(i + 2) == QLatin1Char('2'))
                out += Backslash;
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

// A value a"b under the key K gives the line K = "a\"b", indented by two blanks.
void AddValueLine(QStringList &out, const QString &key, const QString &value)
{
    out << QStringLiteral("  ") + key + QStringLiteral(" = \"") + EscapeValue(value) + Quote;
}

// Builds the line that AddItem takes apart: the caption in quotes, the text after "|" if it
// differs from the caption, and the kind character after "+". With image still at 20, the kind is
// "-".
QString ItemLine(const TMenuList &menu, int list, int item)
{
    int image = 20;
    const QString caption = menu.GetItemCaption(list, item, image);
    const QString text = menu.GetItemText(list, item);
    QString line = QStringLiteral("->\"") + EscapeQuoted(caption) + Quote;
    if (!text.isEmpty() && text != caption)
        line += QStringLiteral(" | \"") + EscapeItemText(text) + Quote;
    return line + QStringLiteral(" + ") + ImageIndexToKind(image);
}

// Expects h in lower case; the callers convert it first.
bool IsSectionWord(const QString &h)
{
    return TQxSyntax::HeaderOf(h) != THeader::NotHeader || h == QLatin1String("[end]")
           || h == QLatin1String("[endsample]");
}

// What the editing reader makes of a word line inside a tag group; empty
// when the line would be no word.
QString ReadTagWordLine(const QString &line)
{
    // Follows the steps of the tag branch in LoadSyntaxLines and must change together with it, or
    // TagWordLine would accept lines that load as something else.
    const QString s = TQxSyntax::StripComment(line);
    if (s.startsWith(QLatin1Char('{')) || IsSectionWord(s.toLower()))
        return {};
    QString w = TQxSyntax::GetGroupItem(s);
    if (w == QLatin1String(">"))
        return {};
    if (w.startsWith(Backslash))
        w.remove(0, 1);
    return TQxSyntax::Trim(w);
}

// A tag word as bare text when it reads back so (the usual case); else with
// a leading backslash, which the tag reader drops, or quoted with escapes.
QString TagWordLine(const QString &word)
{
    const QString bare = QStringLiteral("  ") + word;
    if (word.isEmpty() || ReadTagWordLine(bare) == word)
        return bare;
    const QString marked = QStringLiteral("  \\") + word;
    if (ReadTagWordLine(marked) == word)
        return marked;
    // The backslash after the opening quote is the mark that the tag reader drops. The word a"b
    // becomes "\a\"b" here.
    QString quoted = QStringLiteral("  \"\\");
    for (QChar c : word) {
        if (c == Backslash || c == Quote)
            quoted += Backslash;
        quoted += c;
    }
    quoted += Quote;
    // If no form reads back as the word, the bare one is written.
    return ReadTagWordLine(quoted) == word ? quoted : bare;
}

// What the readers make of a keyword line: the word, or empty when the line
// would be no word (a comment, a header, a name line, a brace stretch).
QString ReadKeywordLine(const QString &line, QString *kept)
{
    // kept is filled before the early return, since a loaded keyword group stores the stripped
    // line itself and not the word.
    const QString s = TQxSyntax::StripComment(line);
    if (kept)
        *kept = s;
    if (s.isEmpty() || s.startsWith(QLatin1Char('{')) || IsSectionWord(s.toLower()))
        return {};
    const QString w = TQxSyntax::GetGroupItem(s);
    return w == QLatin1String(">") ? QString() : w;
}

// A group's name line: ">" and the name when that reads back; a name that a
// comment mark or "=" would cut is written as the value ">="..."".
QString GroupNameLine(const QString &name)
{
    const QString bare = QLatin1Char('>') + name;
    auto readsBack = [&name](const QString &line) {
        const QString s = TQxSyntax::StripComment(line);
        return TQxSyntax::GetGroupItem(s) == QLatin1String(">") && TQxSyntax::GetValue(s) == name;
    };
    // An empty name is written as ">" alone, and the reader then supplies a numbered name.
    if (name.isEmpty() || readsBack(bare))
        return bare;
    const QString quoted = QStringLiteral(">=\"") + EscapeQuoted(name) + Quote;
    return readsBack(quoted) ? quoted : bare;
}

// Writes one section per group. Tag words are stored as plain words and need TagWordLine, while
// keyword entries are already file lines and go out unchanged. Escaping them again would alter
// them at each save.
void AddGroups(QStringList &out, const TEditMenuList &groups, const QString &header, bool tags)
{
    for (int g = 0; g < groups.GetCount(); ++g) {
        out << QString() << header << GroupNameLine(groups.GetListName(g)) << QString();
        const int count = int(groups.Lists[g]->Items.size());
        for (int i = 0; i < count; ++i) {
            const QString word = groups.GetGroupWord(g, i);
            out << (tags ? TagWordLine(word) : QStringLiteral("  ") + word);
        }
        // A group without words still counts as one when it is read back.
        if (count == 0)
            out << QStringLiteral("  \"\"");
        out << QString() << QStringLiteral("[End]") << QString();
    }
}

void AddCompletion(QStringList &out, const TMenuList &menu, const QString &header)
{
    // A header without lists would be skipped by the reader, so none is written.
    if (menu.GetCount() == 0)
        return;
    out << QString() << header;
    for (int l = 0; l < menu.GetCount(); ++l) {
        QString name = EscapeQuoted(menu.GetListName(l));
        // A list-name line needs three characters to count as one.
        if (name.isEmpty())
            name = QStringLiteral(" ");
        out << QString() << QStringLiteral("  \"") + name + Quote;
        for (int i = 0; i < menu.Lists[l]->Items.size(); ++i)
            out << QStringLiteral("    ") + ItemLine(menu, l, i);
    }
    out << QString() << QStringLiteral("[End]") << QString();
}

} // namespace

QString KeywordOfLine(const QString &line)
{
    return TQxSyntax::GetGroupItem(line);
}

// Tries several spellings, the plainest first, and returns the first one that the reader turns
// back into the word. The word is trimmed first, and a blank word gives an empty line.
QString KeywordLine(const QString &word)
{
    const QString w = TQxSyntax::Trim(word);
    if (w.isEmpty())
        return w;
    // With quotes false only backslashes are doubled, which the last candidate needs to keep its
    // inner quotes as they are.
    auto escaped = [](const QString &text, bool quotes) {
        QString out;
        for (QChar c : text) {
            if (c == Backslash || (quotes && c == Quote))
                out += Backslash;
            out += c;
        }
        return out;
    };
    // Bare when that reads back, else quoted; a backslash right after the
    // opening quote is taken literally, so a leading one is written bare.
    // A word that begins or ends with a double quote keeps its quotes inside
    // the outer pair ("q" as ""q""): the reader drops only the outermost ones.
    const QStringList candidates = {
        w, Quote + escaped(w, true) + Quote,
        w.startsWith(Backslash) ? QStringLiteral("\"\\") + escaped(w.mid(1), true) + Quote : QString(),
        Quote + escaped(w, false) + Quote};
    // Two things must hold: the line reads as the word, and stripping comments leaves the line as
    // it is. Without the second, the stored line would differ from the one found after a reload.
    for (const QString &line : candidates) {
        QString kept;
        if (!line.isEmpty() && ReadKeywordLine(line, &kept) == w && kept == line)
            return line;
    }
    return w;
}

// Builds the whole file in memory, with the sample as the last section. Lists without content get
// no section, but the options section is written even when no option is set.
QStringList SyntaxFileLines(const TSyntaxLists &lists)
{
    QStringList out;
    out << Frame;
    for (const QString &info : lists.Info) {
        // An info of 10 characters gets 50 blanks, so the closing braces line up. Above 60 the
        // padding is 0 and the brace moves to the right.
        const qsizetype pad = info.size() <= 60 ? 60 - info.size() : 0;
        QString text = info;
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out << QStringLiteral("{ ") + text + QString(pad, QLatin1Char(' ')) + QLatin1Char('}');
    }
    out << Frame << QString() << QString();

    out << QStringLiteral("[Options]") << QString();
    const QStringList &keys = RuleforgeOptionKeys();
    for (int i = 0; i < kRuleforgeOptionCount && i < lists.Options.size(); ++i) {
        // An empty entry means not set, so its key is left out and not written with an empty
        // value.
        if (!lists.Options.at(i).isEmpty())
            AddValueLine(out, keys.at(i), lists.Options.at(i));
    }
    out << QString();
    const auto written = [](TQxOptionGroup rule, int entry) {
        return QString::fromLatin1(OptionRow(RuleEntryKey(rule, entry)).Written);
    };
    // Only whole groups are written: with 12 entries the loop runs for b = 0 and b = 5, and the
    // last two entries are left out.
    for (qsizetype b = 0; b + kBlockEntryCount <= lists.Blocks.size(); b += kBlockEntryCount) {
        out << QString();
        // Written even when the name is empty, because this line opens the group when StoreOption
        // reads it. Without it the entries below would land in the block before.
        AddValueLine(out, written(TQxOptionGroup::Block, 0), lists.Blocks.at(b));
        for (int e = 1; e < kBlockEntryCount; ++e) {
            if (!lists.Blocks.at(b + e).isEmpty())
                AddValueLine(out, written(TQxOptionGroup::Block, e), lists.Blocks.at(b + e));
        }
    }
    // Works as for the blocks: the identifier line comes first and opens the fold rule.
    for (qsizetype f = 0; f + kFoldEntryCount <= lists.Folds.size(); f += kFoldEntryCount) {
        out << QString();
        AddValueLine(out, written(TQxOptionGroup::Fold, 0), lists.Folds.at(f));
        for (int e = 1; e < kFoldEntryCount; ++e) {
            if (!lists.Folds.at(f + e).isEmpty())
                AddValueLine(out, written(TQxOptionGroup::Fold, e), lists.Folds.at(f + e));
        }
    }
    // Blocks and fold rules belong to the options section, so a single end mark closes all three.
    out << QString() << QStringLiteral("[End]") << QString();

    AddGroups(out, lists.TagGroups, QStringLiteral("[Tags]"), true);
    AddGroups(out, lists.KeywordGroups, QStringLiteral("[Keywords]"), false);

    if (!lists.Hints.isEmpty()) {
        out << QString() << QStringLiteral("[AutoHint]") << QString();
        for (const QString &hint : lists.Hints)
            out << QStringLiteral("  \"") + EscapeQuoted(hint) + Quote;
        out << QString() << QStringLiteral("[End]") << QString();
    }

    // A user menu without items would not read back as one.
    QStringList menuLines;
    // Items from several lists are joined here, since the reader puts the user menu into one list.
    for (int l = 0; l < lists.UserMenu.GetCount(); ++l) {
        for (int i = 0; i < lists.UserMenu.Lists[l]->Items.size(); ++i)
            menuLines << QStringLiteral("  ") + ItemLine(lists.UserMenu, l, i);
    }
    if (!menuLines.isEmpty()) {
        out << QString() << QStringLiteral("[UserMenu]") << menuLines;
        out << QString() << QStringLiteral("[End]") << QString();
    }

    AddCompletion(out, lists.ClassCompletion, QStringLiteral("[AutoComplete]"));
    AddCompletion(out, lists.TagCompletion, QStringLiteral("[TagComplete]"));

    if (!lists.Sample.isEmpty()) {
        // No blank line follows the header, as it would be read as a line of the sample.
        out << QString() << QStringLiteral("[BeginSample]");
        for (const QString &line : lists.Sample) {
            QString one = line;
            one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            out << one;
        }
        out << QStringLiteral("[EndSample]");
    }
    return out;
}

// Joins the lines and encodes them. lossy may be null; otherwise it is set to false at once, so it
// has a value even if the code page is missing and the call throws.
QByteArray EncodeSyntax(const QStringList &lines, platform::TTextEncoding encoding, bool *lossy)
{
    if (lossy)
        *lossy = false;
    QString text;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    // Stays null for the Unicode encodings. The shared pointer holds the code page until
    // EncodeText has returned.
    std::shared_ptr<const platform::TCodePage> page;
    if (encoding == platform::TTextEncoding::Ansi) {
        page = platform::TCodePage::Get(platform::SystemAnsiCodePage());
        if (!page)
            throw EQxStringsError(QStringLiteral("The system code page %1 is not available.")
                                      .arg(platform::SystemAnsiCodePage()));
    }
    // Every Unicode encoding is written with its mark.
    return platform::EncodeText(text, {encoding, true}, page.get(), lossy);
}

// The bytes are complete before the write begins, so a missing code page throws while the old file
// is still untouched. lossy is not asked for here; a caller who wants to warn of replaced
// characters must call EncodeSyntax first.
void SaveSyntax(const TSyntaxLists &lists, const QString &fileName, platform::TTextEncoding encoding)
{
    const QString error =
        platform::WriteFileAtomically(fileName, EncodeSyntax(SyntaxFileLines(lists), encoding));
    if (!error.isEmpty())
        throw EQxStringsError(error);
}

} // namespace qx
