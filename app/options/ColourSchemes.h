#pragma once

// The colours of one syntax section and their colour scheme files (.ssx).
//
// A syntax section holds five fixed colours and N numbered elements
// (Color<n>, Bold<n>, Italic<n>, Underline<n>). A colour scheme file is plain
// ANSI text, one value per line, CR LF: BkColor, SelColor, SelBkColor, two
// empty lines, then four lines per element (colour, bold, italic, underline;
// flags "-1" for true and "0" for false).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace qx {

class TSettingsIni;

struct TSyntaxElement
{
    quint32 Color = 0x800000;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TSyntaxElement &) const = default;
};

struct TSyntaxColours
{
    quint32 BkColor = 0xFFFFFF;
    quint32 SelColor = 0xFFFFFF;
    quint32 SelBkColor = 0xF0CAA6;
    quint32 LineHighlightColor = 0xF0FBFF;
    quint32 BraceHighlightColor = 0xC0DCC0;
    QString File;
    std::vector<TSyntaxElement> Elements; // element n at index n - 1
    bool operator==(const TSyntaxColours &) const = default;
};

// The section of the built-in highlighting of syntax files.
inline const QString SynFileSection = QStringLiteral("SynFile");

// N for a section with `keys` keyword groups, `tags` tag groups and `blocks`
// blocks: string, char, symbol, comment, number, text and link, one per group
// and block, and two attribute elements with tag groups. The syntax-file
// section has no link element but two built-in keyword groups.
int SyntaxElementCount(const QString &section, int keys, int tags, int blocks);
// The same from the section's Keys, Tags and Blocks.
int SyntaxElementCount(const TSettingsIni &ini, const QString &section);

// What a document shows for element n of a section without its keys, so
// that opening a syntax in the options changes nothing by itself.
TSyntaxElement DefaultSyntaxElement(const QString &section, int n, int keys, int tags);
// The section's colours; missing keys give what documents show for them.
TSyntaxColours LoadSyntaxColours(const TSettingsIni &ini, const QString &section);
// Writes Keys, Tags, Blocks, the fixed colours, File and every element.
void SaveSyntaxColours(TSettingsIni &ini, const QString &section, const TSyntaxColours &colours,
                       int keys, int tags, int blocks);

// The bytes of a colour scheme file for these colours.
QByteArray ColourSchemeText(const TSyntaxColours &colours);
// Writes the scheme to `path` in one step (the old file stays on failure).
// Empty on success, else why it failed.
QString ExportColourScheme(const QString &path, const TSyntaxColours &colours);

// What reading a colour scheme did.
struct TSchemeImport
{
    bool Applied = false; // the fixed colours (and maybe elements) were taken
    int Records = 0;      // element records taken
    QStringList Problems; // what was not taken, and why
};
// Takes the scheme in `data` into `colours` as far as it is valid: nothing
// with 5 lines or fewer; else the fixed colours, then element records until
// the first bad line or the end of the file. Elements beyond the file's
// records, and records beyond the syntax's elements, are left alone.
// LineHighlightColor and BraceHighlightColor are not part of a scheme.
TSchemeImport ImportColourScheme(const QByteArray &data, TSyntaxColours &colours);
// The same from a file; a missing or unreadable file is a problem.
TSchemeImport ImportColourSchemeFile(const QString &path, TSyntaxColours &colours);

} // namespace qx
