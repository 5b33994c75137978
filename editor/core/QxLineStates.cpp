// The line states of the control (TQxLineStates): the document's scanner
// brought up to date, the painter's tokens, and the states a paint could not
// reach yet.
#include "editor/core/QxLineStates.h"
#include "syntax/QxLineTokens.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxEditView.h"
#include "editor/core/QxRowMap.h"
#include "syntax/QxScanner.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>

namespace qx {

TQxLineStates::TQxLineStates(TQxMemoCore &memo) : FMemo(memo) {}

TQxLineStates::~TQxLineStates() = default;

TQxLineScanner &TQxLineStates::LineScanner()
{
    TQxLineScanner &scanner = FMemo.Document().Scan().Scanner();
    scanner.Follow();
    return scanner;
}

TStyle TQxLineStates::LineStartState(int line)
{
    TStyle state;
    if (line > 0)
        LineScanner().GetLineStyle(line - 1, state);
    return state;
}

void TQxLineStates::LineTokens(int line, std::vector<TQxToken> &tokens, QString *display, TStyle *endState)
{
    auto &style = FMemo.Look().Style();
    tokens.clear();
    QString text;
    const TQxMemoStrings *store = FMemo.CurrentLines();
    TStyle state;
    if (line >= 0 && line < FMemo.EditView().Rows().Count()) {
        store->GetDisplayLine(line, style.ShowTabs, text, style.ShowLineBreak);
        state = LineStartState(line);
        TQxColourSettings colours;
        colours.FontColor = style.FontColor;
        colours.FontStyle = style.FontStyle;
        colours.BkColor = style.BkColor;
        colours.UrlStyle = style.UrlStyle;
        TQxTokenOptions options;
        options.ShowTabs = style.ShowTabs;
        options.ShowLineBreak = style.ShowLineBreak;
        TQxLineTokenizer(LineScanner().Index(), colours).TokeniseLine(text, state, options, tokens);
    }
    if (display)
        *display = text;
    if (endState)
        *endState = state;
}

// ---- the states a paint could not reach ---------------------------------------

bool TQxLineStates::PaintStartState(int line, TStyle &state)
{
    TQxLineScanner &scanner = LineScanner();
    if (line <= 0 || !scanner.Index().Active()) {
        scanner.GetLineStyle(line - 1, state);
        return true;
    }
    const int known = scanner.ColourKnownAtOrBefore(line - 1);
    if (line - 1 - known <= kPaintScanLimit) {
        if (scanner.FullStatesFar(line - 1)) {
            // Coloured from the colour-only states; the full states, and
            // the fold data with them, follow in slices.
            scanner.GetColourStyle(line - 1, state);
            FullStatesPendingUpTo(line - 1);
        } else {
            scanner.GetLineStyle(line - 1, state);
        }
        if (FStatesPendingLine >= 0 && FStatesPendingLine <= line - 1)
            FStatesPendingLine = -1;
        return true;
    }
    state = TStyle();
    FStatesPendingLine = line - 1;
    return false;
}

bool TQxLineStates::CatchUpStates(int budgetMs)
{
    if (FStatesPendingLine < 0)
        return true;
    TQxLineScanner &scanner = LineScanner();
    const int target = std::min(FStatesPendingLine, FMemo.EditView().Rows().Count() - 1);
    if (target < 0 || !scanner.Index().Active()) {
        FStatesPendingLine = -1;
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    // Steps short enough that the clock is read often; each scan starts
    // from the step before, which is valid.
    constexpr int kStep = 2048;
    const bool colourOnly = scanner.FullStatesFar(target);
    int reached = scanner.ColourKnownAtOrBefore(target);
    TStyle state;
    while (reached < target) {
        if (clock.elapsed() >= budgetMs)
            return false;
        reached = std::min(target, reached + kStep);
        if (colourOnly)
            scanner.GetColourOnlyStyle(reached, state);
        else
            scanner.GetLineStyle(reached, state);
    }
    if (colourOnly)
        FullStatesPendingUpTo(target);
    FStatesPendingLine = -1;
    if (BracketsPending) {
        BracketsPending = false;
        TQxMemoBrackets::UpdateBracketPair(FMemo, FMemo.EditView().Selection().CaretLine,
                                           FMemo.EditView().Selection().CaretLine, false);
    }
    return true;
}

bool TQxLineStates::CatchUpFullStates(int budgetMs)
{
    if (FFullStatesPendingLine < 0)
        return true;
    TQxLineScanner &scanner = LineScanner();
    const int target = std::min(FFullStatesPendingLine, FMemo.EditView().Rows().Count() - 1);
    if (target < 0 || !scanner.ColourStatesApart()) {
        FFullStatesPendingLine = -1;
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    constexpr int kStep = 512;
    int reached = scanner.Cache().LastValidAtOrBefore(target);
    TStyle state;
    while (reached < target) {
        if (clock.elapsed() >= budgetMs)
            return false;
        reached = std::min(target, reached + kStep);
        scanner.GetLineStyle(reached, state);
    }
    FFullStatesPendingLine = -1;
    return true;
}

} // namespace qx
