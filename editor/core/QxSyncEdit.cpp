// Synchronised editing: one word edited at every whole-word occurrence in a
// range of lines, the whole edit one undo step.

#include "editor/core/QxSyncEdit.h"

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

#include <algorithm>

namespace qx {

using namespace memo_p;

// Ending works by dropping the flag first: Update reads SyncEditActive to tell a start from an
// end, so calling it with the flag still set would start a new edit over the current selection.
// Only the caret's line is tested here; columns outside the range are dealt with in
// CollectOccurrences.
void TQxSyncEdit::Refresh(TQxMemoCore &memo)
{
    if (!SyncEditActive)
        return;
    const int caretLine = memo.EditView().Selection().CaretLine;
    if (caretLine < SyncStartLine || caretLine > SyncEndLine) {
        SyncEditActive = false;
        Update(memo);
        return;
    }
    CollectOccurrences(memo);
}

void TQxSyncEdit::Clear()
{
    SyncEdited = false;
    SyncOriginalText.clear();
    SyncWord.clear();
    SyncWordBefore.clear();
    SyncRows.clear();
}

// SyncEditActive must be set or dropped before the call. With it off, a non-empty SyncOriginalText
// marks an edit still to be closed; Clear empties it, so a further call only repaints.
void TQxSyncEdit::Update(TQxMemoCore &memo)
{
    if (SyncEditActive) {
        const TQxSelRange range = memo.EditView().Selection().SelRange();
        const TQxPos first = range.First(), last = range.Last();
        SyncStartCol = first.Col;
        SyncStartLine = first.Line;
        SyncEndCol = last.Col;
        SyncEndLine = last.Line;
        // Clear also empties SyncOriginalText, so it has to run before the selected text is
        // stored, and that text has to be read before the selection is cleared.
        Clear();
        SyncOriginalText = memo.EditView().GetSelText();
        memo.EditView().ClearSelection(true);
    } else if (!SyncOriginalText.isEmpty()) {
        if (SyncEdited) {
            TQxSelection &sel = memo.EditView().Selection();
            sel.SelStartCol = SyncStartCol;
            sel.SelStartLine = SyncStartLine;
            sel.SelEndCol = SyncEndCol;
            sel.SelEndLine = SyncEndLine;
            // The range is kept in rows while the undo record takes places in the document's
            // lines. Apply has moved SyncEndCol along with the edits, so start to end spans the
            // text as it is now, which the record pairs with the text from before the first
            // change.
            const TQxPos start = memo.EditView().Rows().FilePos({SyncStartLine, SyncStartCol});
            const TQxPos end = memo.EditView().Rows().FilePos({SyncEndLine, SyncEndCol});
            auto record = std::make_unique<TReplaceUndo>(start, end, SyncOriginalText, 0);
            record->Memo = &memo;
            record->SetSelection(start, end);
            memo.PushUndo(std::move(record));
        }
        memo.EditView().ClearSelection(false);
        SyncStartCol = SyncStartLine = SyncEndCol = SyncEndLine = 0;
        Clear();
    }
    TState::RepaintAll(memo);
}

void TQxSyncEdit::CollectOccurrences(const TQxMemoCore &memo)
{
    int start = 0;
    const QString word = TQxMemoWords::WordAroundCaret(memo, start);
    const int caretLine = memo.EditView().Selection().CaretLine;
    // `start` is 1-based and the range's columns are 0-based. With SyncStartCol 4, a word at
    // column 3 has start 4 and is refused, while one at column 4 has start 5 and passes. A word
    // reaching beyond either end of the range leaves nothing to edit.
    if ((caretLine == SyncStartLine && start <= SyncStartCol)
        || (caretLine == SyncEndLine && start - 1 + word.size() > SyncEndCol) || word.isEmpty()) {
        SyncWord.clear();
        SyncRows.clear();
        return;
    }
    // After typing, SyncWord is already the new word and Apply has moved the columns, so the
    // collected rows still hold.
    if (word == SyncWord)
        return;
    SyncRows.clear();
    SyncWord = word;
    const TQxMemoStrings *store = memo.CurrentLines();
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
            // The neighbours are looked up in the whole line, not in the clipped part, so a range
            // that cuts through a longer word does not turn its piece into a whole word.
            const bool before = at == 0 || memo.IsWordBreak(text[at - 1]);
            const bool after = at + len >= text.size() || memo.IsWordBreak(text[at + len]);
            if (before && after)
                row.AddColumn(int(at) + 1);
            const qsizetype next = i + len + 1;
            i = next < part.size() ? part.indexOf(word, next) : -1;
        }
        // A row may go in without columns, when its matches were all inside longer words or the
        // range starts partway into the line; Apply skips such rows.
        if (found || from > 0)
            SyncRows.push_back(std::move(row));
    }
}

const TSyncRow *TQxSyncEdit::RowOf(int line) const
{
    for (const TSyncRow &r : SyncRows)
        if (r.Line == line)
            return &r;
    return nullptr;
}

// The first character gives 1: a word at column 4 has start 5, and the caret at 4 gives 4 - 5 + 2
// = 1. Behind a three-letter word the result is 4, where InsertChar still appends but DeleteChar
// refuses. Callers check the range themselves.
int TQxSyncEdit::PlaceInWord(const TQxMemoCore &memo) const
{
    int start = 0;
    TQxMemoWords::WordAroundCaret(memo, start);
    return memo.EditView().Selection().CaretCol - start + 2;
}

void TQxSyncEdit::InsertChar(TQxMemoCore &memo, QChar ch)
{
    if (memo.IsWordBreak(ch) || SyncWord.isEmpty())
        return;
    const int caretCol = memo.EditView().Selection().CaretCol;
    // The collected occurrences that start at or before the caret move it
    // (each grows by one in front of it); uncollected text stays as it is.
    int n = 0;
    if (const TSyncRow *row = RowOf(memo.EditView().Selection().CaretLine))
        for (int c : row->Columns)
            n += c - 1 <= caretCol ? 1 : 0;
    const int k = PlaceInWord(memo);
    if (k < 1 || k > SyncWord.size() + 1)
        return;
    SyncWordBefore = SyncWord;
    SyncWord.insert(k - 1, ch);
    Apply(memo);
    // In "foo bar foo" with the caret at 9, both occurrences (columns 1 and 9) start before it, so
    // n is 2 and the caret goes to 11, behind the new character in the second word. It moves by
    // one even when no occurrence was counted.
    memo.EditView().SetCaretCol(memo.EditView().Selection().CaretCol + std::max(n, 1));
    SyncEdited = true;
}

void TQxSyncEdit::DeleteChar(TQxMemoCore &memo)
{
    if (SyncWord.isEmpty())
        return;
    const int caretCol = memo.EditView().Selection().CaretCol;
    const int k = PlaceInWord(memo);
    // Only a character of the word right of the caret is deleted.
    if (k < 1 || k > SyncWord.size())
        return;
    const int len = int(SyncWord.size());
    int n = 0;
    // Only occurrences that end at or before the caret pull it left; the one it stands in loses a
    // character to its right. In "foo bar foo" with the caret at 9, n is 1 and the caret goes to
    // 8.
    if (const TSyncRow *row = RowOf(memo.EditView().Selection().CaretLine))
        for (int c : row->Columns)
            n += (c - 1) + len <= caretCol ? 1 : 0;
    SyncWordBefore = SyncWord;
    SyncWord.remove(k - 1, 1);
    Apply(memo);
    memo.EditView().SetCaretCol(memo.EditView().Selection().CaretCol - n);
    SyncEdited = true;
}

// Callers set SyncWordBefore and SyncWord first, and count their caret shift before the call,
// because the columns are rewritten here.
void TQxSyncEdit::Apply(TQxMemoCore &memo)
{
    const int d = int(SyncWord.size() - SyncWordBefore.size());
    const qsizetype oldLen = SyncWordBefore.size();
    TQxMemoStrings *store = memo.CurrentLines();
    for (TSyncRow &row : SyncRows) {
        if (row.Columns.isEmpty() || row.Line < 0 || row.Line >= StoreCount(store))
            continue;
        QString text = StoreCopy(store, row.Line);
        for (int i = 0; i < row.Columns.size(); ++i) {
            // Each replacement before this one on the line has moved the text by d, so the columns
            // must be ascending. With columns 1 and 9 and d = 1, the second word is replaced at 8
            // + 1 = 9 and its column becomes 10.
            const int at = row.Columns[i] - 1 + i * d;
            if (at < 0 || at > text.size())
                continue;
            text.replace(at, oldLen, SyncWord);
            row.Columns[i] = at + 1;
        }
        StorePut(store, row.Line, text);
        memo.LineModified(row.Line);
        // The range's end stays behind the same text, for the next collection and for the undo
        // record. SyncStartCol needs no such step, as no occurrence starts before it.
        if (row.Line == SyncEndLine)
            SyncEndCol += int(row.Columns.size()) * d;
    }
    memo.EditView().ClearSelection(true);
    TState::RepaintAll(memo);
}

} // namespace qx
