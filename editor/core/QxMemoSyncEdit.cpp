// Synchronised editing: one word edited at every whole-word occurrence in a
// range of lines, the whole edit one undo step.

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

void TQxMemoCore::SyncEditRefresh()
{
    if (!SyncEditActive)
        return;
    if (CaretLine < SyncStartLine || CaretLine > SyncEndLine) {
        // UpdateSyncEdit goes by this flag: cleared first, it makes the call close the session
        // instead of opening one.
        SyncEditActive = false;
        UpdateSyncEdit();
        return;
    }
    CollectSyncOccurrences();
}

// The caller sets SyncEditActive beforehand. When on, the selection becomes the range of a new
// session; when off, a session still open, known by its kept original text, is closed.
void TQxMemoCore::UpdateSyncEdit()
{
    if (SyncEditActive) {
        const TQxPos first = SelRange().First(), last = SelRange().Last();
        SyncStartCol = first.Col;
        SyncStartLine = first.Line;
        SyncEndCol = last.Col;
        SyncEndLine = last.Line;
        // The range and its text are taken before ClearSelection below collapses the selection.
        SyncOriginalText = GetSelText();
        SyncEdited = false;
        SyncWord.clear();
        SyncWordBefore.clear();
        SyncRows.clear();
        ClearSelection(true);
    } else if (!SyncOriginalText.isEmpty()) {
        if (SyncEdited) {
            SelStartCol = SyncStartCol;
            SelStartLine = SyncStartLine;
            SelEndCol = SyncEndCol;
            SelEndLine = SyncEndLine;
            // One record with the range's original text stands for the whole session. Its end is
            // the range's present end, which ApplySyncEdit keeps up to date, so undo replaces
            // exactly the edited text.
            auto record = std::make_unique<TReplaceUndo>(0, 0, TQxPos{SyncStartLine, SyncStartCol},
                                                         TQxPos{SyncEndLine, SyncEndCol},
                                                         SyncOriginalText, 0);
            record->Memo = this;
            record->SetSelection({SyncStartLine, SyncStartCol}, {SyncEndLine, SyncEndCol}, 0, 0);
            PushUndo(std::move(record));
        }
        ClearSelection(false);
        SyncStartCol = SyncStartLine = SyncEndCol = SyncEndLine = 0;
        SyncEdited = false;
        SyncOriginalText.clear();
        SyncWord.clear();
        SyncWordBefore.clear();
        SyncRows.clear();
    }
    RepaintAll();
}

void TQxMemoCore::CollectSyncOccurrences()
{
    int start = 0;
    const QString word = WordAroundCaret(start);
    // start is 1-based, the range columns are 0-based: with SyncStartCol 4, a word at column 4 has
    // start 5 and is taken, one at column 3 has start 4 and is refused. A word must lie wholly
    // inside the range.
    if ((CaretLine == SyncStartLine && start <= SyncStartCol)
        || (CaretLine == SyncEndLine && start - 1 + word.size() > SyncEndCol) || word.isEmpty()) {
        SyncWord.clear();
        SyncRows.clear();
        return;
    }
    // After an edit the word at the caret equals SyncWord and the columns are already moved along.
    // Collecting again would draw in strangers: "foo" typed on to "food" would pick up a "food"
    // that stood there before.
    if (word == SyncWord)
        return;
    SyncRows.clear();
    SyncWord = word;
    const TQxMemoStrings *store = CurrentLines();
    const int last = std::min(SyncEndLine, StoreCount(store) - 1);
    const qsizetype len = word.size();
    for (int line = SyncStartLine; line <= last; ++line) {
        const QString &text = StoreCopy(store, line);
        const qsizetype from = line == SyncStartLine ? std::min<qsizetype>(SyncStartCol, text.size()) : 0;
        const qsizetype to = line == SyncEndLine ? std::min<qsizetype>(SyncEndCol, text.size()) : text.size();
        const QStringView part = QStringView(text).mid(from, std::max<qsizetype>(0, to - from));
        TSyncRow row;
        row.Line = line;
        bool found = false;
        for (qsizetype i = part.indexOf(word); i >= 0;) {
            found = true;
            const qsizetype at = from + i;
            // Neighbours are looked up in the whole line, not in the part: a range starting at
            // column 3 of "barfoo" does not make "foo" a whole word.
            const bool before = at == 0 || IsWordBreak(text[at - 1]);
            const bool after = at + len >= text.size() || IsWordBreak(text[at + len]);
            if (before && after)
                row.AddColumn(int(at) + 1);
            // A whole word needs a break in front of it, so the next one starts at least one
            // character behind this match.
            const qsizetype next = i + len + 1;
            i = next < part.size() ? part.indexOf(word, next) : -1;
        }
        // A row may be kept without columns; ApplySyncEdit passes over it.
        if (found || from > 0)
            SyncRows.push_back(std::move(row));
    }
}

namespace {

// The occurrences collected on line, 0-based starts.
const TSyncRow *RowOf(const std::vector<TSyncRow> &rows, int line)
{
    for (const TSyncRow &r : rows)
        if (r.Line == line)
            return &r;
    return nullptr;
}

} // namespace

void TQxMemoCore::SyncInsertChar(QChar ch)
{
    if (IsWordBreak(ch) || SyncWord.isEmpty())
        return;
    // The collected occurrences that start at or before the caret move it
    // (each grows by one in front of it); uncollected text stays as it is.
    int n = 0;
    // Counted before ApplySyncEdit, which rewrites the columns. These are stored 1-based, hence c
    // - 1.
    if (const TSyncRow *row = RowOf(SyncRows, CaretLine))
        for (int c : row->Columns)
            n += c - 1 <= CaretCol ? 1 : 0;
    int start = 0;
    WordAroundCaret(start);
    // The caret's 1-based place in the word, from 1 before its first letter to size + 1 behind its
    // last. In "foo foo" with the caret at 6, start is 5 and k is 3; both words grow, and the
    // caret goes to 8.
    const int k = CaretCol - start + 2;
    if (k < 1 || k > SyncWord.size() + 1)
        return;
    SyncWordBefore = SyncWord;
    SyncWord.insert(k - 1, ch);
    ApplySyncEdit();
    SetCaretCol(CaretCol + std::max(n, 1));
    SyncEdited = true;
}

void TQxMemoCore::SyncDeleteChar()
{
    if (SyncWord.isEmpty())
        return;
    int start = 0;
    WordAroundCaret(start);
    const int k = CaretCol - start + 2;
    // Only a character of the word right of the caret is deleted.
    if (k < 1 || k > SyncWord.size())
        return;
    const int len = int(SyncWord.size());
    int n = 0;
    if (const TSyncRow *row = RowOf(SyncRows, CaretLine))
        for (int c : row->Columns)
            n += (c - 1) + len <= CaretCol ? 1 : 0;
    SyncWordBefore = SyncWord;
    SyncWord.remove(k - 1, 1);
    ApplySyncEdit();
    SetCaretCol(CaretCol - n);
    SyncEdited = true;
}

// Needs the old word in SyncWordBefore and the new one in SyncWord: their lengths give the text to
// replace and the shift d.
void TQxMemoCore::ApplySyncEdit()
{
    const int d = int(SyncWord.size() - SyncWordBefore.size());
    const qsizetype oldLen = SyncWordBefore.size();
    TQxMemoStrings *store = CurrentLines();
    for (TSyncRow &row : SyncRows) {
        if (row.Columns.isEmpty() || row.Line < 0 || row.Line >= StoreCount(store))
            continue;
        QString text = StoreCopy(store, row.Line);
        for (int i = 0; i < row.Columns.size(); ++i) {
            // The columns ascend and refer to the line before this edit, so each has moved by d
            // for every replacement in front of it. Columns 1 and 5 with d = 1 become 1 and 6.
            const int at = row.Columns[i] - 1 + i * d;
            if (at < 0 || at > text.size())
                continue;
            text.replace(at, oldLen, SyncWord);
            row.Columns[i] = at + 1;
        }
        StorePut(store, row.Line, text);
        LineModified(row.Line);
        // Each replacement on the last line lies inside the range, so the range's end moves with
        // them; its start stays.
        if (row.Line == SyncEndLine)
            SyncEndCol += int(row.Columns.size()) * d;
    }
    ClearSelection(true);
    RepaintAll();
}

} // namespace qx
