// Text changes on a 1,000,000-line document, unwrapped and soft-wrapped at
// 80 columns: keystrokes, Enter, a 10,000-line paste and its deletion, undo
// and redo of each; switching soft wrap on for 10 MB; reflow after a resize.
// Each timed step is taken back with the timer paused, so the document stays
// the same from one iteration to the next.

#include "editor/core/QxMemoCore.h"
#include "text/QxMemoStrings.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace qx;

namespace {

// The paste cycle compares the line count with this, and the label of BM_ReflowAfterResize spells
// the number out, so change them together.
constexpr int DocumentLines = 1000000;
constexpr int PasteLines = 10000;

// Code-like lines of about 50 characters; every fourth one runs to about
// 150 so that it wraps at 80 columns.
QStringList MakeLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString line = QStringLiteral("    int value%1 = compute(alpha, beta) + %2;").arg(i).arg(i % 97);
        if (i % 4 == 1)
            line += QStringLiteral(" // a longer comment, so that this row wraps when the window "
                                   "is eighty columns wide, twice over");
        lines << line;
    }
    return lines;
}

struct TDocument
{
    // Two columns wider than the wrap width the benchmarks speak of: 82 goes with 80 columns here,
    // as 62 goes with 60 in the resize benchmark.
    TQxHeadlessView view{8, 16, 82, 40};
    TQxMemoCore memo{&view};
    explicit TDocument(bool wrapped)
    {
        memo.SetLines(MakeLines(DocumentLines));
        if (wrapped)
            memo.EditView().WrapRows().SetWordWrap(true);
        // Comes last, so that nothing the setup may have recorded is left for a benchmark's Undo
        // to take back.
        memo.UndoList().Clear();
    }
};

// Keeps one slot for each wrap mode but at most one of them filled. Asking for the other mode
// destroys the current document, so a reference from an earlier call must not be used after that.
TDocument &Document(bool wrapped)
{
    static std::unique_ptr<TDocument> docs[2];
    auto &doc = docs[wrapped ? 1 : 0];
    if (!doc) {
        docs[wrapped ? 0 : 1].reset(); // one large document at a time
        doc = std::make_unique<TDocument>(wrapped);
    }
    return *doc;
}

// Turns 0, 1 or anything else into the top, middle or last line of the store: with a count of
// 1,000,000 these are 0, 500,000 and 999,999. WhereName has to keep the same numbering.
int LineAt(TQxMemoCore &memo, int where)
{
    const int count = memo.Lines()->Count();
    return where == 0 ? 0 : where == 1 ? count / 2 : count - 1;
}

const char *WhereName(int where)
{
    return where == 0 ? "top" : where == 1 ? "middle" : "end";
}

void BM_Keystroke(benchmark::State &state)
{
    const bool wrapped = state.range(0) != 0;
    TQxMemoCore &memo = Document(wrapped).memo;
    const int line = LineAt(memo, int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        memo.EditView().SetCaretPos({line, 4});
        state.ResumeTiming();
        TQxEditOps::InsertChar(memo, QLatin1Char('x'));
        state.PauseTiming();
        // The undo restores the text, and the Clear after it drops the redo step, so each pass
        // starts with the same text and an empty history.
        memo.UndoList().Undo();
        memo.UndoList().Clear();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(wrapped ? "wrapped " : "unwrapped ") + WhereName(int(state.range(1))));
}
// The count is fixed because paused work is not measured: a count chosen from the short timed part
// alone could repeat the untimed undo very many times.
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);

void BM_Enter(benchmark::State &state)
{
    const bool wrapped = state.range(0) != 0;
    TQxMemoCore &memo = Document(wrapped).memo;
    const int line = LineAt(memo, int(state.range(1)));
    memo.EditOptions().AutoIndent = true;
    for (auto _ : state) {
        state.PauseTiming();
        // In the unwrapped document column 8 lies right behind the indent and "int ", so Enter
        // splits the line before the word "value" instead of adding an empty line.
        memo.EditView().SetCaretPos({line, 8});
        state.ResumeTiming();
        TQxEditOps::InsertLineBreak(memo);
        state.PauseTiming();
        memo.UndoList().Undo();
        memo.UndoList().Clear();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(wrapped ? "wrapped " : "unwrapped ") + WhereName(int(state.range(1))));
}
BENCHMARK(BM_Enter)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

QString PasteText()
{
    // The closing line break makes the paste whole lines: it ends at column 0, and the line that
    // stood at the caret moves down unsplit.
    return MakeLines(PasteLines).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Steps of the paste cycle: 0 paste, 1 delete the pasted lines, 2 undo the
// paste, 3 redo it, 4 undo the delete, 5 redo it.
void BM_Paste10k(benchmark::State &state)
{
    const bool wrapped = state.range(0) != 0;
    const int step = int(state.range(1));
    TQxMemoCore &memo = Document(wrapped).memo;
    const QString text = PasteText();
    const int line = LineAt(memo, 1);
    auto paste = [&] {
        memo.EditView().SetCaretPos({line, 0});
        TQxEditOps::SetSelText(memo, text);
    };
    // Selects from the start of the paste to the caret, so it must run directly after paste(),
    // while the caret still stands at the end of the inserted text.
    auto removePasted = [&] {
        TQxSelection &selState = memo.EditView().Selection();
        selState.SelStartCol = 0;
        selState.SelStartLine = line;
        selState.SelEndCol = selState.CaretCol;
        selState.SelEndLine = selState.CaretLine;
        TQxEditOps::DeleteSelection(memo, true, true, false);
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Empties the history first, so the undo and redo calls below meet just the steps of this
        // pass.
        memo.UndoList().Clear();
        // Each case is entered with the timer paused, resumes it for one action, and must leave it
        // paused with the pasted lines gone again; the ResumeTiming after the switch and the next
        // pass depend on both.
        switch (step) {
        case 0:
            state.ResumeTiming();
            paste();
            state.PauseTiming();
            memo.UndoList().Undo();
            break;
        case 1:
            paste();
            state.ResumeTiming();
            removePasted();
            state.PauseTiming();
            // Two steps to take back: the first undo returns the deleted lines, the second removes
            // the paste.
            memo.UndoList().Undo();
            memo.UndoList().Undo();
            break;
        case 2:
            paste();
            state.ResumeTiming();
            memo.UndoList().Undo();
            state.PauseTiming();
            break;
        case 3:
            paste();
            memo.UndoList().Undo();
            state.ResumeTiming();
            memo.UndoList().Redo();
            state.PauseTiming();
            memo.UndoList().Undo();
            break;
        case 4:
            paste();
            removePasted();
            state.ResumeTiming();
            memo.UndoList().Undo();
            state.PauseTiming();
            memo.UndoList().Undo();
            break;
        // Step 5 needs a delete that has been undone before it can time the redo; the text then
        // has two steps to take back, as in step 1.
        default:
            paste();
            removePasted();
            memo.UndoList().Undo();
            state.ResumeTiming();
            memo.UndoList().Redo();
            state.PauseTiming();
            memo.UndoList().Undo();
            memo.UndoList().Undo();
            break;
        }
        // Fewer lines than the document was built with means a delete or undo removed too much,
        // and later passes would measure a different text.
        if (memo.Lines()->Count() < DocumentLines)
            state.SkipWithError("the paste cycle lost lines");
        state.ResumeTiming();
    }
    // Indexed by step, so the order has to follow the cases above.
    static const char *names[] = {"paste", "delete", "undo paste", "redo paste", "undo delete",
                                  "redo delete"};
    state.SetLabel(std::string(wrapped ? "wrapped " : "unwrapped ") + names[step]);
}
BENCHMARK(BM_Paste10k)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// About 10 MB of text as a file of 8-bit characters with CR LF line ends.
void BM_SetWordWrap10MB(benchmark::State &state)
{
    TQxHeadlessView view(8, 16, 82, 40);
    TQxMemoCore memo(&view);
    QStringList lines = MakeLines(140000);
    qint64 bytes = 0;
    // The generated text is ASCII, so a character counts as one byte; the 2 is for CR LF.
    for (const QString &l : lines)
        bytes += l.size() + 2;
    memo.SetLines(lines);
    for (auto _ : state) {
        memo.EditView().WrapRows().SetWordWrap(true);
        state.PauseTiming();
        // Switched off with the timer paused, so each pass wraps the text from the unwrapped
        // state.
        memo.EditView().WrapRows().SetWordWrap(false);
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 MB, %2 lines").arg(bytes / 1e6, 0, 'f', 1).arg(lines.size()).toStdString());
}
BENCHMARK(BM_SetWordWrap10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReflowAfterResize(benchmark::State &state)
{
    TDocument &doc = Document(true);
    bool narrow = false;
    for (auto _ : state) {
        // The width starts at 82 and changes on each pass: 62, 82, 62, 82. The reported time is
        // thus a mean over narrowing and widening.
        narrow = !narrow;
        doc.view.SetTextSize(narrow ? 62 : 82, 40);
        doc.memo.EditView().WrapRows().ReflowAfterResize();
    }
    // Whatever the number of passes, the shared document goes back to its normal width for the
    // next benchmark that asks for it.
    doc.view.SetTextSize(82, 40);
    doc.memo.EditView().WrapRows().ReflowAfterResize();
    state.SetLabel("1,000,000 lines, 80 <-> 60 columns");
}
BENCHMARK(BM_ReflowAfterResize)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

BENCHMARK_MAIN();
