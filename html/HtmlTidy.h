#pragma once

// Format, repair and validate HTML with libtidy. The text goes in and comes
// out as UTF-8 (a raw-in, Latin-1-out setup turns the UTF-8 bytes 0x80-0x9F
// into entities and so breaks every non-ASCII character). The library runs in
// the helper program scrivo-tidy, never in this process: it ends the process
// it runs in when its document tree breaks, and that must not take the
// editor's unsaved documents with it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qx {

// The options of one Format/Repair or Validate run.
struct TTidyOptions
{
    enum TIndent { IndentAuto, IndentYes, IndentNo };
    enum TOutput { OutputHtml, OutputXhtml, OutputXml };
    TIndent Indent = IndentAuto;
    int IndentSpaces = 1;
    bool IndentAttributes = false;
    bool UppercaseTags = false;
    bool UppercaseAttributes = false;
    int Wrap = 0; // 0: no wrapping
    bool ForceOutput = false;
    TOutput Output = OutputHtml;
    int AccessibilityLevel = -1; // 0..3 for Validate; -1 leaves it unset
};

// What one run of the library gave.
struct TTidyResult
{
    QByteArray Output;          // UTF-8; empty when the library wrote nothing
    QStringList Lines;          // diagnostic lines, in the order they came
    QStringList ConfigMessages; // configuration problems, shown in a box
    int Status = 0;             // the library's status: 0 clean, 1 warnings, 2 errors, <0 failed
};

// Runs parse, clean and repair, diagnostics and, with keepOutput, the save,
// in the helper beside the running executable. A helper that cannot start or
// ends before its reply (the library's panic, a crash) gives a "Fatal: " line
// with the reason after the lines reported so far, a status below 0 and no
// output.
TTidyResult RunTidy(const QByteArray &utf8, const TTidyOptions &options, bool keepOutput);
// The same through the helper program `helper`.
TTidyResult RunTidyWith(const QString &helper, const QByteArray &utf8, const TTidyOptions &options, bool keepOutput);
// scrivo-tidy beside the running executable.
QString TidyHelperPath();

// The message list line for one report of the library; empty for a level
// that adds no line.
QString TidyReportLine(int level, unsigned line, unsigned column, const QString &message);

// Line and column (1-based) of a diagnostic line "L:C Kind: ..."; nothing
// for a line without a place (info, bad document, fatal).
std::optional<std::pair<int, int>> TidyJumpTarget(const QString &text);

// The 0-based index in `line` of Tidy's 1-based `column`: Tidy counts a tab
// to the next multiple of its tab size (8 unless set) and a character outside
// the basic plane as one column. A column beyond the line's end lies as far
// behind it.
int TidyColumnToIndex(QStringView line, int column, int tabSize = 8);

} // namespace qx
