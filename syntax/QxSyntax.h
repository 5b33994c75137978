#pragma once

#include "syntax/QxMemoStyles.h"
#include "syntax/QxSyntaxTarget.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qx {

// A line of a definition file that the reader passed over. Reading stays
// silent for the user; the list serves tools and tests.
struct TSyntaxProblem
{
    int Line = 0;  // 1-based
    QString Text;
};

// Reader of syntax-definition files (.syx) into a style model.
//
// Escapes. Every quoted value, hint, list name, item caption and item text is
// unescaped left to right: a backslash takes the next character literally
// ("\\" gives "\", "\"" gives a double quote), and a backslash that is the
// last character stays. A text that is a single backslash stays one. In item
// texts "#12" stands for CR LF and "\#12" for the three characters "#12".
// A writer therefore doubles every backslash and puts a backslash before
// every double quote (and may before any other character); the values read
// back unchanged. Group words follow their own rule (GetGroupItem) and are
// written bare.
class TQxSyntax
{
public:
    TQxSyntax() = default;
    TQxSyntax(const TQxSyntax &) = delete;
    TQxSyntax &operator=(const TQxSyntax &) = delete;

    // Reads fileName into a new model for target. The target first loses its
    // model; a missing or empty file leaves it without one. Errors of the
    // file layer reach the caller.
    void LoadSyntax(IQxSyntaxTarget &target, const QString &fileName, const QString &syntaxName);
    // The same for the options dialog's preview: also the sample text and the
    // author-information lines; the model's FileName stays empty.
    void LoadSyntaxForOptions(IQxSyntaxTarget &target, const QString &fileName,
                              const QString &syntaxName, QStringList &sampleLines,
                              QStringList &infoLines);
    // The built-in highlighting of definition files themselves.
    void ApplySynFileStyles(IQxSyntaxTarget &target);
    void ClearNameLists();

    QStringList KeywordGroupNames;
    QStringList TagGroupNames;
    QStringList BlockNames;
    QStringList FoldIds;
    // Lines the last read passed over (unknown keys, stray lines, items
    // without a list, ...).
    QList<TSyntaxProblem> Problems;

    // The forty option keys, lower case, in table order.
    static const QStringList &OptionKeys();
    // The same keys in their written form (as the built-in model lists them).
    static const QStringList &OptionKeysWritten();

    // Line routines; positions are 1-based.
    static int LastPos(const QString &sub, const QString &s);  // 1-based, 0 when none
    static QString Trim(const QString &s);  // removes codes <= 32 at both ends
    static QString StripComment(const QString &line);
    static QString GetKey(const QString &line);
    static QString GetValue(const QString &line);
    static QString GetQuotedValue(const QString &line);
    static QString GetGroupItem(const QString &line);
    static QString GetListName(const QString &line);
    static QString GetItemCaption(const QString &line);
    static QString GetItemText(const QString &line);
    static QChar GetItemKind(const QString &line);  // U+0000 when none
    // The text of an author line "{ text }": without the opening brace and,
    // when the line ends in one, the closing brace; braces inside are text.
    static QString InfoText(const QString &line);
    static bool SectionHasContent(int index, const QStringList &lines);
    // SectionHasContent for every line at once, in one pass: element k + 1
    // is the answer for a header at line k.
    static std::vector<bool> SectionContentTable(const QStringList &lines);
    static int KindToImageIndex(QChar kind);
    // The section a lower-cased, trimmed line opens, if it is a header.
    enum class THeader { NotHeader, Options, Tags, Keywords, AutoHint, UserMenu, AutoComplete, TagComplete, BeginSample };
    static THeader HeaderOf(const QString &line);
    // Left-to-right unescape of a quoted text (see above).
    static QString Unescape(const QString &text);

private:
    enum class TMode { Document, Options };
    void Read(IQxSyntaxTarget &target, const QString &fileName, const QString &syntaxName,
              TMode mode, QStringList *sampleLines, QStringList *infoLines);
};

// Text form of a whole model, for tools and golden tests.
struct TSyntaxDumpInput
{
    const TQxCustomMemoStyles *Styles = nullptr;
    const TQxSyntaxSwitches *Switches = nullptr;
    const TQxSyntax *Reader = nullptr;  // name lists and problems
    QStringList InfoLines;
    QStringList SampleLines;
};
QString DumpSyntaxModel(const TSyntaxDumpInput &input);

// Reads fileName with both entries and dumps the result; an empty fileName
// dumps the built-in SynFile model.
QString DumpSyntaxFile(const QString &fileName);

} // namespace qx
