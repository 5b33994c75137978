/*
 * Works out how many colour elements a syntax has, loads and saves them in the settings, and
 * exchanges them with scheme files. A section's Keys, Tags and Blocks counts fix the number and
 * order of its elements; the element list does not say which is which, so SyntaxElementCount and
 * DefaultSyntaxElement have to agree on one layout. A scheme file carries three colours and then
 * four lines per element, without names, line highlight, brace highlight or File. Import therefore
 * matches elements by position alone and changes a TSyntaxColours in memory; SaveSyntaxColours is
 * what writes it to the settings.
 */
#include "app/options/ColourSchemes.h"

#include "app/settings/Settings.h"
#include "platform/AtomicFile.h"

#include <QFile>

#include <optional>

namespace qx {

namespace {

const QString sKeys = QStringLiteral("Keys");
const QString sTags = QStringLiteral("Tags");
const QString sBlocks = QStringLiteral("Blocks");

constexpr int FixedLines = 5;                        // three colours and two empty lines
constexpr int RecordLines = 4;                       // colour, bold, italic, underline
constexpr qsizetype MaxSchemeSize = 4 * 1024 * 1024; // far above any real scheme

// A whole number as the program writes it: decimal with an optional sign, or
// "$" and hex digits. Anything else, or a value outside 32 bits, is none.
std::optional<qint64> Number(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value =
        text.startsWith('$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    // The range joins signed and unsigned 32-bit numbers, since both spellings are accepted for
    // one value: -1 and 4294967295 have the same bits.
    if (!ok || value < -qint64(0x80000000LL) || value > qint64(0xFFFFFFFFLL))
        return std::nullopt;
    return value;
}

// A colour value: $00BBGGRR or a system colour $FF0000nn.
bool IsColour(quint32 value)
{
    return value <= 0xFFFFFF || (value & 0xFFFFFF00u) == 0xFF000000u;
}

std::optional<quint32> Colour(const QByteArray &line)
{
    const std::optional<qint64> value = Number(line);
    if (!value)
        return std::nullopt;
    // The cast folds a negative number to its 32 bits, so -16777211 becomes $FF000005 and passes,
    // while -1 becomes $FFFFFFFF and is refused.
    const auto colour = static_cast<quint32>(*value);
    if (!IsColour(colour))
        return std::nullopt;
    return colour;
}

QByteArray Flag(bool on)
{
    return on ? QByteArrayLiteral("-1") : QByteArrayLiteral("0");
}

QString Problem(int line, const char *what, const QByteArray &text)
{
    const QByteArray shown = text.size() > 40 ? text.left(40) + "..." : text;
    return QStringLiteral("Line %1: %2 (\"%3\")")
        .arg(line)
        .arg(QLatin1String(what), QString::fromLatin1(shown));
}

} // namespace

int SyntaxElementCount(const QString &section, int keys, int tags, int blocks)
{
    keys = qMax(0, keys);
    tags = qMax(0, tags);
    blocks = qMax(0, blocks);
    // Seven elements do not depend on the counts: three before the tag and keyword groups, three
    // from the comment to the text, and the web addresses. Tags bring two more, for attribute
    // names and values. Keys 2, Tags 1 and Blocks 1 give 2 + 1 + 1 + 7 + 2 = 13.
    int n = keys + blocks + tags + 7;
    if (tags > 0)
        n += 2;
    // With all three counts at 0 this section gets 8, which is where DefaultSyntaxElement puts its
    // text, the last element.
    if (section == SynFileSection && n == 7)
        n = 8;
    return n;
}

int SyntaxElementCount(const TSettingsIni &ini, const QString &section)
{
    return SyntaxElementCount(section, ini.ReadInteger(section, sKeys, 0),
                              ini.ReadInteger(section, sTags, 0),
                              ini.ReadInteger(section, sBlocks, 0));
}

TSyntaxElement DefaultSyntaxElement(const QString &section, int n, int keys, int tags)
{
    constexpr TSyntaxElement green{0x008000, false, true, false};   // italic
    constexpr TSyntaxElement magenta{0xFF00FF, true, false, false}; // bold
    constexpr TSyntaxElement blue{0xFF0000, false, false, false};
    const bool synFile = section == SynFileSection;
    // Fixed at two groups whatever the settings say: `comment` is then 6 and the text 8.
    keys = synFile ? 2 : qMax(0, keys);
    tags = synFile ? 0 : qMax(0, tags);
    if (n == 1)
        return green;
    if (n == 2 || n == 3)
        return magenta;
    // With keys 2 and tags 1 this is 7: the groups are 4 to 6, the text 9, the web addresses 10,
    // the attributes 11 and 12, and blocks start at 13.
    const int comment = 4 + tags + keys;
    if (n < comment)
        return blue; // tag and keyword groups
    if (n == comment)
        return green;
    if (n == comment + 1)
        return magenta;
    if (n == comment + 2)
        return {0x000000, false, false, false}; // the text
    const int afterText = comment + (synFile ? 3 : 4);
    if (n < afterText)
        return blue; // web addresses
    if (tags > 0 && n == afterText)
        return {0x0000FF, true, false, false}; // attribute names
    if (tags > 0 && n == afterText + 1)
        return {0xFF0000, true, false, false}; // attribute values
    return blue;                               // blocks
}

TSyntaxColours LoadSyntaxColours(const TSettingsIni &ini, const QString &section)
{
    TSyntaxColours c;
    const int keys = ini.ReadInteger(section, sKeys, 0);
    const int tags = ini.ReadInteger(section, sTags, 0);
    // Negative counts are treated as 0 here and in the defaults below, so a damaged section still
    // gives at least 7 elements.
    const int count = SyntaxElementCount(section, keys, tags, ini.ReadInteger(section, sBlocks, 0));
    c.BkColor = ini.ReadColour(section, QStringLiteral("BkColor"), 0xFFFFFF);
    c.SelColor = ini.ReadColour(section, QStringLiteral("SelColor"), 0xFFFFFF);
    c.SelBkColor = ini.ReadColour(section, QStringLiteral("SelBkColor"), 0xF0CAA6);
    c.LineHighlightColor = ini.ReadColour(section, QStringLiteral("LineHighlightColor"), 0xF0FBFF);
    c.BraceHighlightColor =
        ini.ReadColour(section, QStringLiteral("BraceHighlightColor"), 0xC0DCC0);
    c.File = ini.ReadString(section, QStringLiteral("File"), QString());
    c.Elements.reserve(size_t(count));
    for (int n = 1; n <= count; ++n) {
        const QString suffix = QString::number(n);
        const TSyntaxElement def = DefaultSyntaxElement(section, n, keys, tags);
        TSyntaxElement e;
        e.Color = ini.ReadColour(section, QStringLiteral("Color") + suffix, def.Color);
        e.Bold = ini.ReadBool(section, QStringLiteral("Bold") + suffix, def.Bold);
        e.Italic = ini.ReadBool(section, QStringLiteral("Italic") + suffix, def.Italic);
        e.Underline = ini.ReadBool(section, QStringLiteral("Underline") + suffix, def.Underline);
        c.Elements.push_back(e);
    }
    return c;
}

void SaveSyntaxColours(TSettingsIni &ini, const QString &section, const TSyntaxColours &c, int keys,
                       int tags, int blocks)
{
    // Loading derives the number of elements from these counts, so they must belong to c.Elements;
    // entries beyond that number would be written but not read back.
    ini.WriteInteger(section, sKeys, keys);
    ini.WriteInteger(section, sTags, tags);
    ini.WriteInteger(section, sBlocks, blocks);
    ini.WriteColour(section, QStringLiteral("BkColor"), c.BkColor);
    ini.WriteColour(section, QStringLiteral("SelColor"), c.SelColor);
    ini.WriteColour(section, QStringLiteral("SelBkColor"), c.SelBkColor);
    ini.WriteColour(section, QStringLiteral("LineHighlightColor"), c.LineHighlightColor);
    ini.WriteColour(section, QStringLiteral("BraceHighlightColor"), c.BraceHighlightColor);
    ini.WriteString(section, QStringLiteral("File"), c.File);
    for (size_t i = 0; i < c.Elements.size(); ++i) {
        const QString suffix = QString::number(i + 1);
        const TSyntaxElement &e = c.Elements[i];
        ini.WriteColour(section, QStringLiteral("Color") + suffix, e.Color);
        ini.WriteBool(section, QStringLiteral("Bold") + suffix, e.Bold);
        ini.WriteBool(section, QStringLiteral("Italic") + suffix, e.Italic);
        ini.WriteBool(section, QStringLiteral("Underline") + suffix, e.Underline);
    }
}

QByteArray ColourSchemeText(const TSyntaxColours &c)
{
    // Colours as signed 32-bit numbers: system colours read back the same.
    auto colour = [](quint32 value) { return QByteArray::number(static_cast<qint32>(value)); };
    QList<QByteArray> lines = {colour(c.BkColor), colour(c.SelColor), colour(c.SelBkColor), {}, {}};
    for (const TSyntaxElement &e : c.Elements)
        lines << colour(e.Color) << Flag(e.Bold) << Flag(e.Italic) << Flag(e.Underline);
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + "\r\n";
    return text;
}

QString ExportColourScheme(const QString &path, const TSyntaxColours &colours)
{
    return platform::WriteFileAtomically(path, ColourSchemeText(colours));
}

TSchemeImport ImportColourScheme(const QByteArray &data, TSyntaxColours &colours)
{
    TSchemeImport result;
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // At least one line past the fixed part is needed. With 6 to 8 lines the three colours are
    // taken but no element.
    if (lines.size() <= FixedLines) {
        result.Problems
            << QStringLiteral("The file holds no colour scheme (%1 lines).").arg(lines.size());
        return result;
    }
    // Everything is checked before anything is taken: a bad fixed colour
    // leaves the colours as they were.
    quint32 fixed[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::optional<quint32> value = Colour(lines[i]);
        if (!value) {
            result.Problems << Problem(i + 1, "not a colour", lines[i]);
            return result;
        }
        fixed[i] = *value;
    }
    colours.BkColor = fixed[0];
    colours.SelColor = fixed[1];
    colours.SelBkColor = fixed[2];
    result.Applied = true;

    // Up to three lines left over at the end are ignored: 19 lines give (19 - 5) / 4 = 3 elements.
    const int available = int((lines.size() - FixedLines) / RecordLines);
    for (int r = 0; r < available; ++r) {
        const int first = FixedLines + r * RecordLines; // 0-based line of the colour
        TSyntaxElement e;
        const std::optional<quint32> colour = Colour(lines[first]);
        // Reading stops at the first bad element, since a missing or extra line would shift all
        // that follows; the elements before it stay taken.
        if (!colour) {
            result.Problems << Problem(first + 1, "not a colour", lines[first]);
            break;
        }
        e.Color = *colour;
        bool *flags[] = {&e.Bold, &e.Italic, &e.Underline};
        bool bad = false;
        for (int f = 0; f < 3 && !bad; ++f) {
            const std::optional<qint64> value = Number(lines[first + 1 + f]);
            if (!value) {
                result.Problems << Problem(first + 2 + f, "not a flag", lines[first + 1 + f]);
                bad = true;
            } else {
                *flags[f] = *value != 0;
            }
        }
        if (bad)
            break;
        // Stored only once all four lines are good, so a bad flag leaves this element as it was.
        // Elements beyond the syntax are still checked and counted.
        if (size_t(r) < colours.Elements.size())
            colours.Elements[size_t(r)] = e;
        ++result.Records;
    }
    // A file of 12 elements for a syntax of 10 reports 2 left out and ends with Records at 10.
    // When the file holds fewer, the remaining elements keep their colours.
    if (result.Records > int(colours.Elements.size())) {
        result.Problems
            << QStringLiteral(
                   "%1 of the file's elements are beyond this syntax's %2 and were left out.")
                   .arg(result.Records - int(colours.Elements.size()))
                   .arg(colours.Elements.size());
        result.Records = int(colours.Elements.size());
    }
    return result;
}

TSchemeImport ImportColourSchemeFile(const QString &path, TSyntaxColours &colours)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TSchemeImport result;
        result.Problems << QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    // Tested before readAll, so an oversized file is not loaded into memory.
    if (file.size() > MaxSchemeSize) {
        TSchemeImport result;
        result.Problems
            << QStringLiteral("%1: the file is too large for a colour scheme.").arg(path);
        return result;
    }
    return ImportColourScheme(file.readAll(), colours);
}

} // namespace qx
