#pragma once

// Undo records of the editing commands, and the text routines behind the
// commands (pure functions, so that they can be tested on their own).

#include "editor/core/QxMemoUndo.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qx {

// A record that swaps a run of whole lines: lines First .. First + count - 1
// hold NewLines after the command and OldLines before it. Undo and redo put
// the other run in place and restore the caret and selection the control
// had before (undo) or after (redo) the command, so a round trip is exact
// whatever the lines held (padding, short rows, tabs).
//
// Used only while soft wrap is off: the commands that push it refuse to run
// under soft wrap, and rows stay lines then.
class TLineRunUndo : public TUndo
{
public:
    TLineRunUndo(int first, const QStringList &oldLines, const QStringList &newLines,
                 const QString &text, int columnMode);

    void Undo() override;
    void Redo() override;

    // Caret and selection before and after the command.
    struct TPlace
    {
        int CaretCol = 0;
        int CaretLine = 0;
        int SelStartCol = 0;
        int SelStartLine = 0;
        int SelEndCol = 0;
        int SelEndLine = 0;
    };
    static TPlace PlaceOf(const TQxMemoCore &memo);

    int First;
    QStringList OldLines;
    QStringList NewLines;
    TPlace Before;
    TPlace After;

protected:
    void DoUndo() override;
    void DoRedo() override;
    // Absorbs a column insert of the low half of a pair whose high half this
    // record typed on the same lines: an input method sends such a character
    // as two key presses, and they are one change.
    bool MergeLowHalf(const TUndo &newer);

private:
    void Swap(const QStringList &from, const QStringList &to, const TPlace &place, bool undoing);
};

// Column inserts: nothing was selected (Text is the inserted text) or a
// block was replaced (Text is the old block). AddedLines counts the empty
// lines appended below the text; FillRows the fill flag.
class TColPasteUndo : public TLineRunUndo
{
public:
    using TLineRunUndo::TLineRunUndo;
    bool Merge(const TUndo &newer) override { return MergeLowHalf(newer); }
    const char *ClassName() const override { return "TColPasteUndo"; }
};

class TColReplaceUndo : public TLineRunUndo
{
public:
    using TLineRunUndo::TLineRunUndo;
    bool Merge(const TUndo &newer) override { return MergeLowHalf(newer); }
    const char *ClassName() const override { return "TColReplaceUndo"; }
};

// Text: the inserted line; First its index.
class TInsertLineUndo : public TLineRunUndo
{
public:
    using TLineRunUndo::TLineRunUndo;
    const char *ClassName() const override { return "TInsertLineUndo"; }
};

// Text: the marker put before (or taken from) each line.
class TBlockCommentUndo : public TLineRunUndo
{
public:
    using TLineRunUndo::TLineRunUndo;
    const char *ClassName() const override { return "TBlockCommentUndo"; }
};

class TBlockUnCommentUndo : public TLineRunUndo
{
public:
    using TLineRunUndo::TLineRunUndo;
    const char *ClassName() const override { return "TBlockUnCommentUndo"; }
};

// Text: "$" for a tab, else the number of spaces put before each line.
class TBlockIndentUndo : public TLineRunUndo
{
public:
    using TLineRunUndo::TLineRunUndo;
    const char *ClassName() const override { return "TBlockIndentUndo"; }
};

// Text: one entry per line, each ended by ";": the spaces removed, "$" for
// a tab, "0" for nothing.
class TBlockUnIndentUndo : public TLineRunUndo
{
public:
    using TLineRunUndo::TLineRunUndo;
    const char *ClassName() const override { return "TBlockUnIndentUndo"; }
};

// The whole text before and after joining its lines. Text: the 1-based
// positions of the blanks that replaced line breaks, each followed by "|".
// Works under soft wrap too: the logical lines are swapped and rewrapped.
class TRemoveLineBreaksUndo : public TUndo
{
public:
    TRemoveLineBreaksUndo(const QStringList &oldLines, const QString &joined,
                          const QString &positions);
    const char *ClassName() const override { return "TRemoveLineBreaksUndo"; }
    QStringList OldLines;
    QString Joined;

protected:
    void DoUndo() override;
    void DoRedo() override;
};

namespace commands {

enum TCaseKind
{
    ckUpper,
    ckLower,
    ckCapitalize
};

// One UTF-16 unit to one unit (a surrogate pair to a pair), so positions in
// the changed text are the positions in the old one.
QString UpperSimple(const QString &text);
QString LowerSimple(const QString &text);
// The first character and every character after a delimiter upper-cased;
// the rest stays.
QString CapitalizeSimple(const QString &text, const std::function<bool(QChar)> &isDelimiter);

// Case-insensitive and stable: equal lines keep their order in both
// directions.
QStringList SortedLines(QStringList lines, bool descending);

// Widens [start, end) of `line` so that no surrogate pair is cut at either
// edge: a pair the span cuts into goes with it.
void WidenOverPairs(const QString &line, int &start, int &end);

// Every line break of `text` (CR LF, LF alone or CR alone) as CR LF, the
// form the insertion primitives split at.
QString CrLfBreaks(const QString &text);

// Splits like a text list does: CR LF, LF or CR end a line, and a break at
// the very end gives no empty last line.
QStringList SplitListLines(const QString &text);

// Removes everything from "<" up to and including the next ">"; `inTag`
// carries over between lines.
QString StripTagsFromLine(const QString &line, bool &inTag);

QString CenterLine(const QString &line, int width);
QString AlignLineLeft(const QString &line, int indent);
QString AlignLineRight(const QString &line, int width);

// Flows `text` into lines of at most `width - indent` characters (plus the
// indent), breaking after one of " ,.:;=)}>".
QStringList ReflowText(const QString &text, int indent, int width);

// Splits every line of at least `width` characters (width at least 16).
QStringList HardWrapLines(const QStringList &lines, int width);

} // namespace commands

} // namespace qx
