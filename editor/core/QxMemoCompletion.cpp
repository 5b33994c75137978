// Completion pop-up, parameter hint and auto-correct: the logic.

#include "editor/core/QxMemoCompletion.h"

#include "editor/core/QxMacroSteps.h"
#include "editor/core/QxMemoCore.h"
#include "editor/core/QxRowMap.h"
#include "editor/core/QxMemo_p.h"
#include "text/QxMemoStrings.h"
#include "syntax/QxScanner.h"

#include <algorithm>

namespace qx {

namespace {

// Decides when a completion list or parameter hint opens, what it holds, and how an accepted entry
// or an auto-correction changes the text; display goes through View, which may be null. A typed
// character is checked by TypedCharStartsTimer, the tick records the caret place and calls
// ShowCompletion, and later keys reach CompletionKeyDown and CompletionKeyPress. CompletionOpen in
// the shared pop-up state tells a typed list from the user menu, so it must be set before
// ShowCompletion runs. Edits record their macro steps by hand first, then run with recording
// switched off so that they are not recorded twice.
bool IsBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The characters that close the list; of them, these go on to the
// control's own typing so that they may open the next aid.
constexpr char16_t kClosingPunctuation[] = u"/<>=;\"@#$&()[]{}\\+*.";

bool IsClosingPunctuation(QChar c)
{
    // The loop ends at the terminator before comparing it, so a null character never matches.
    for (const char16_t *p = kClosingPunctuation; *p; ++p)
        if (c.unicode() == *p)
            return true;
    return false;
}

// Text trimmed of blanks and control characters on both ends.
QString TrimControls(const QString &s)
{
    // The kept part runs from a up to but not including b. The second loop stops at a, so a text
    // of blanks only gives an empty string. For "\t foo " a becomes 2 and b 5, which leaves "foo".
    int a = 0, b = int(s.size());
    while (a < b && s.at(a).unicode() <= 32)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}

} // namespace

TQxCompletion::TQxCompletion(TQxMemoCore &memo) : FMemo(memo)
{
    Font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    Font.setPointSize(8);
}

QString TQxCompletion::CaretLineText() const
{
    return FMemo.EditView().Rows().Text(FMemo.EditView().Selection().CaretLine);
}

void TQxCompletion::RecordStep(int code, int value, const QString &text)
{
    FMemo.RecordMacroStep(code, value, text);
}

void TQxCompletion::SetDelay(int ms)
{
    // Stored before the view is told, so that the view can read the new interval from here.
    Delay = ms;
    if (View)
        View->CompletionDelayChanged();
}

void TQxCompletion::SetAutoHintParameters(TAutoHintParameters value)
{
    // Hiding also drops AnchorCol, so the next hint is anchored afresh at the caret.
    FMemo.EditView().PopupState().AutoHintParameters = value;
    HideParameterHint();
}

TQxCompletion::~TQxCompletion()
{
    if (View)
        View->CompletionLogicGone();
}

// ---- triggers ------------------------------------------------------------------

void TQxCompletion::ShowUserMenu()
{
    if (!Active)
        return;
    // A cleared flag makes ShowCompletion take its user-menu branch instead of asking the host for
    // candidates.
    FMemo.EditView().PopupState().CompletionOpen = false;
    ShowCompletion();
}

void TQxCompletion::ManualParameterHint()
{
    // hpNone switches off the hint asked for by hand as well as the automatic one.
    if (FMemo.EditView().PopupState().AutoHintParameters != hpNone)
        ShowParameterHint();
}

bool TQxCompletion::TypedCharStartsTimer(QChar typed) const
{
    const QString line = CaretLineText();
    // The caret can stand beyond the end of the line; the clamp keeps the look-back within the
    // text. The typed character is already in, so it sits at col - 1 and its predecessor at col -
    // 2.
    const int col = std::min<int>(FMemo.EditView().Selection().CaretCol, int(line.size()));
    if (Active) {
        if (typed == QLatin1Char('.'))
            return true;
        if (FMemo.Document().Syntax().TagMode) {
            if (typed == QLatin1Char('<'))
                return true;
            if (typed == QLatin1Char(' ') && IsCaretInTag())
                return true;
            // For "</" at the line start col is 2, and position 0 must hold the "<". A slash
            // elsewhere in a tag does not start the timer.
            if (typed == QLatin1Char('/') && col >= 2 && line.at(col - 2) == QLatin1Char('<')
                && IsCaretInTag())
                return true;
        }
    }
    // "->" starts it even without Active (the tick then does nothing).
    return typed == QLatin1Char('>') && col >= 2 && line.mid(col - 2, 2) == QLatin1String("->");
}

void TQxCompletion::CompletionTimerTick()
{
    // Stopped before any test, so one typed character leads to at most one tick, even when the
    // list is inactive.
    if (View)
        View->StopCompletionTimer();
    if (!Active)
        return;
    const QString t = TQxMemoWords::TagTokenAtCaret(FMemo);
    // A token of "." alone opens nothing. An empty token is enough only in tag mode with the caret
    // inside a tag, where names or attributes can be offered without a first letter.
    if ((!t.isEmpty() && t != QLatin1String(".")) ||
        (FMemo.Document().Syntax().TagMode && t.isEmpty() && IsCaretInTag())) {
        // The flag and the opening place go in before the call: ShowCompletion reads them to
        // choose the kind of list and the first selection, and Backspace later compares the caret
        // with this column. ShowCompletion clears the flag again if nothing opens.
        FMemo.EditView().PopupState().CompletionOpen = true;
        FMemo.EditView().PopupState().CompletionCol = FMemo.EditView().Selection().CaretCol;
        FMemo.EditView().PopupState().CompletionLine = FMemo.EditView().Selection().CaretLine;
        ShowCompletion();
    }
}

// ---- the pop-up ------------------------------------------------------------------

bool TQxCompletion::ShowCompletion()
{
    TQxMemoCore &m = FMemo;
    const TQxCustomMemoStyles *styles = m.Document().Syntax().Styles.get();
    // Each exit that opens nothing also clears CompletionOpen, so that later keys do not take a
    // list for open.
    if (!Active || m.EditOptions().ReadOnly || !styles || styles->SyntaxName.isEmpty()) {
        m.EditView().PopupState().CompletionOpen = false;
        return false;
    }
    // Read once here: true for a list opened by typing, false for the user menu.
    const bool typed = m.EditView().PopupState().CompletionOpen;
    QString token = TQxMemoWords::BlankWordBeforeCaret(m);
    if (!m.Document().Syntax().CaseSensitive)
        token = token.toLower();

    const QString line = CaretLineText();
    const int col = std::min<int>(m.EditView().Selection().CaretCol, int(line.size()));
    TCompletionKind kind = ckWords;
    QString header;
    bool tagContext = false;
    // The name in front of the caret picks the list. "</" gives the name "/" and the closing tags;
    // a caret right behind "<" gives the tag names with an empty token; "<table " gives the
    // attributes with the token "table".
    if (m.Document().Syntax().TagMode && IsCaretInTag()) {
        QString name = TagNameAtCaret();
        if (!m.Document().Syntax().TagsCaseSensitive)
            name = name.toLower();
        tagContext = true;
        if (name == QLatin1String("/")) {
            kind = ckStopTags;
            header = QStringLiteral("</ ... >");
        } else if (name.isEmpty()) {
            if (col > 0 && line.at(col - 1) == QLatin1Char('<')) {
                kind = ckTagNames;
                header = QStringLiteral("< ... >");
                token.clear();
            } else {
                // Inside a tag but with no name, as after "< ", the list falls back to plain words
                // and the header is taken from the text below.
                tagContext = false;
            }
        } else {
            kind = ckAttributes;
            header = QLatin1Char('<') + name + QStringLiteral(" ... >");
            token = name;
        }
    }
    // Looks one column left, because the caret stands behind the word just typed; max keeps the
    // column from going below 0.
    if (!tagContext)
        header = TQxMemoWords::WordAt(m, {m.EditView().Selection().CaretLine,
                                          std::max(0, m.EditView().Selection().CaretCol - 1)});
    Header = header;
    Token = token;

    bool show = true;
    // The host can only veto here: it gets the token as a constant, and Header and Token are
    // already set even when it refuses.
    if (OnBeforeAutoCompletion)
        OnBeforeAutoCompletion(token, show);
    if (!show) {
        m.EditView().PopupState().CompletionOpen = false;
        return false;
    }

    Items.clear();
    Selected = -1;
    // The user menu overrides the kind worked out above, but the header and token stay as
    // computed.
    if (!typed) {
        kind = ckUserMenu;
        const TMenuList &menu = styles->UserMenu;
        if (menu.GetCount() > 0) {
            const int list = menu.IndexOfList(QStringLiteral("0"), false);
            if (list >= 0) {
                const int count = menu.ItemCountOf(QStringLiteral("0"));
                for (int i = 0; i < count; ++i) {
                    // Starts at the value that draws no picture, in case the menu leaves it alone.
                    int image = kCompletionImageCount;
                    const QString caption = menu.GetItemCaption(list, i, image);
                    Items.append({caption, image});
                }
            }
            // AcceptCompletion relies on this flag to insert the text of the menu item rather than
            // its caption.
            IsUserMenu = true;
            ShowImages = true;
        }
    } else {
        // A pointer to the chosen event avoids copying the function object. An event the host has
        // not assigned leaves Items empty, and then no list opens.
        const std::function<void(const QString &, TCompletionItems &)> *ask = nullptr;
        switch (kind) {
        case ckTagNames: ask = &OnGetTagkeyCompletionList; break;
        case ckStopTags: ask = &OnGetStopTagCompletionList; break;
        case ckAttributes: ask = &OnGetTagCompletionList; break;
        default: ask = &OnGetAutoCompletionList; break;
        }
        if (*ask)
            (*ask)(token, Items);
    }
    if (Items.isEmpty()) {
        m.EditView().PopupState().CompletionOpen = false;
        IsUserMenu = false;
        Kind = ckNone;
        return false;
    }
    Kind = kind;
    // The shared pop-up state receives the captions only; pictures stay in Items.
    m.EditView().PopupState().CompletionItems.clear();
    for (const TCompletionItem &item : std::as_const(Items))
        m.EditView().PopupState().CompletionItems.append(item.Caption);
    if (OnStartAutoCompletion)
        OnStartAutoCompletion();

    // The first candidate, or the one the word at the opening place begins.
    Selected = 0;
    if (typed && kind != ckTagNames) {
        const QString word = TQxMemoWords::TokenAt(
            m, {m.EditView().PopupState().CompletionLine, m.EditView().PopupState().CompletionCol});
        // Upper-cased because SelectCompletionItem compares against upper-cased captions. With no
        // word, the first candidate stays selected.
        if (!word.isEmpty())
            SelectCompletionItem(word.toUpper());
    }
    // Set before the view is called, so that the view already finds the list open.
    ListVisible = true;
    if (View)
        View->ShowCompletionList();
    return true;
}

// Can be called at any time: the view is told only if the list was visible. Items and Selected
// keep their values; only the flags are reset.
void TQxCompletion::HideCompletion()
{
    FMemo.EditView().PopupState().CompletionOpen = false;
    IsUserMenu = false;
    if (ListVisible) {
        ListVisible = false;
        if (View)
            View->HideCompletionList();
    }
}

void TQxCompletion::CancelCompletion()
{
    // The host hears of the cancel while the list is still in place. Escape, Tab and the arrow
    // keys go straight to HideCompletion and raise no such event.
    if (OnCancelAutoCompletion)
        OnCancelAutoCompletion();
    HideCompletion();
}

void TQxCompletion::SelectCompletionItem(const QString &prefix)
{
    if (Items.isEmpty())
        return;
    // An empty prefix or one without a match selects the first candidate, so a filled list always
    // has a selection. With "Copy" and "Cut", the prefix "CU" selects index 1 and "CX" index 0.
    int found = 0;
    if (!prefix.isEmpty()) {
        for (int i = 0; i < Items.size(); ++i) {
            if (Items.at(i).Caption.toUpper().startsWith(prefix)) {
                found = i;
                break;
            }
        }
    }
    Selected = found;
    if (View)
        View->CompletionSelectionChanged();
}

void TQxCompletion::AcceptCompletion()
{
    TQxMemoCore &m = FMemo;
    // Without a valid selection nothing is inserted and the list stays as it is.
    if (Selected < 0 || Selected >= Items.size())
        return;
    QString entry = Items.at(Selected).Caption;
    if (IsUserMenu) {
        const TMenuList *menu =
            m.Document().Syntax().Styles ? &m.Document().Syntax().Styles->UserMenu : nullptr;
        const int list = menu ? menu->IndexOfList(QStringLiteral("0"), false) : -1;
        if (list >= 0) {
            const int count = menu->ItemCountOf(QStringLiteral("0"));
            for (int i = 0; i < count; ++i) {
                int image = 0;
                // The menu item is found by its caption, so of two items with the same caption the
                // first one's text is inserted. Without a match the caption itself goes in.
                if (menu->GetItemCaption(list, i, image) == entry) {
                    entry = menu->GetItemText(list, i);
                    break;
                }
            }
        }
    } else if (IsCaretInTag()) {
        // The host may rewrite the entry here; everything below, including the caret place, works
        // with the rewritten text.
        if (OnInsertTagCompletionEntry)
            OnInsertTagCompletionEntry(entry);
    } else if (OnInsertAutoCompletionEntry) {
        OnInsertAutoCompletionEntry(entry);
    }

    // The word left of the caret gives way to the entry.
    const int wordLength = int(TQxMemoWords::TokenBefore(m, {m.EditView().Selection().CaretLine,
                                                             m.EditView().Selection().CaretCol})
                                   .size());
    // The word is selected so that SetSelText replaces it with the entry. With the caret at 6 and
    // a word of 2 characters, columns 4 to 6 are selected.
    m.EditView().Selection().SelStartCol = m.EditView().Selection().CaretCol - wordLength;
    m.EditView().Selection().SelStartLine = m.EditView().Selection().CaretLine;
    m.EditView().Selection().SelEndCol = m.EditView().Selection().CaretCol;
    m.EditView().Selection().SelEndLine = m.EditView().Selection().CaretLine;
    m.EditView().Selection().TrackCol = m.EditView().Selection().SelStartCol;
    m.EditView().Selection().TrackLine = m.EditView().Selection().CaretLine;
    // Raised with the word selected but before the text changes.
    if (OnAutoCompletion)
        OnAutoCompletion();
    // Recorded as the keys that redo it: the word backspaced away, then the
    // entry as a snippet with its caret place.
    for (int i = 0; i < wordLength; ++i)
        RecordStep(msDelete, -1);

    // The caret goes behind the first quote or "(" (the later of the two),
    // else behind the first ">", else behind the first "["; an entry of
    // several lines leaves it at its end.
    const qsizetype quote = entry.indexOf(QLatin1Char('"'));
    const qsizetype paren = entry.indexOf(QLatin1Char('('));
    qsizetype p = -1;
    // In MsgBox("") the bracket is at 6 and the first quote at 7, so p is 7 and the caret ends up
    // between the quotes.
    if (quote >= 0 || paren >= 0)
        p = std::max(quote, paren);
    else if ((p = entry.indexOf(QLatin1Char('>'))) < 0)
        p = entry.indexOf(QLatin1Char('['));
    const bool oneLine = !entry.contains(QLatin1Char('\n')) && !entry.contains(QLatin1Char('\r'));
    // The step replays with the caret where it ends here.
    RecordStep(msSnippet, p >= 0 && oneLine ? int(p + 1) : int(entry.size()), entry);
    // The old value is kept and put back, because recording may have been off already. The steps
    // above have to be recorded before it is switched off.
    const bool wasRecording = m.EditOptions().MacroRecording;
    m.EditOptions().MacroRecording = false;
    TQxEditOps::SetSelText(m, entry);
    m.EditOptions().MacroRecording = wasRecording;
    if (p >= 0 && oneLine) {
        // Counts back from the end of the entry, where the caret is taken to be after the
        // insertion. For MsgBox("") that is 10 - 8 = 2 columns. It works only within one line,
        // hence the oneLine test.
        m.EditView().SetCaretCol(
            std::max(0, m.EditView().Selection().CaretCol - int(entry.size() - (p + 1))));
        ShowParameterHint();
    }
    // Must come after the entry is chosen, because it clears IsUserMenu.
    HideCompletion();
    if (m.HasCaret())
        m.EditView().ShowCaret(true);
}

// True means the key is used up and must not reach the editor as well. Tab closes the list without
// accepting, unlike Enter and Space.
bool TQxCompletion::CompletionKeyDown(int key)
{
    TQxMemoCore &m = FMemo;
    switch (key) {
    case ckvReturn:
    case ckvSpace:
    case ckvMain5:
        AcceptCompletion();
        return true;
    case ckvTab:
    case ckvEscape:
        HideCompletion();
        m.EditView().ShowCaret(true);
        return true;
    case ckvLeft:
    case ckvRight:
        HideCompletion();
        m.EditView().ShowCaret(true);
        // The caret still moves by one column after the list closes, so the key does its usual
        // work and is recorded as such.
        RecordStep(msMoveColumns, key == ckvLeft ? -1 : 1);
        m.EditView().MoveCaret(key == ckvLeft ? -1 : 1, 0, 0);
        return true;
    case ckvBack: {
        // The key is still used up, but neither text nor macro changes.
        if (m.EditOptions().ReadOnly)
            return true;
        RecordStep(msDelete, -1);
        const bool wasRecording = m.EditOptions().MacroRecording;
        m.EditOptions().MacroRecording = false;
        TQxEditOps::Backspace(m);
        m.EditOptions().MacroRecording = wasRecording;
        const bool typed = m.EditView().PopupState().CompletionOpen;
        // A typed list takes its word from the place where it opened, the user menu from the
        // caret.
        const QString w =
            (typed ? TQxMemoWords::TokenAt(m, {m.EditView().PopupState().CompletionLine,
                                               m.EditView().PopupState().CompletionCol})
                   : TQxMemoWords::TokenAt(m, {m.EditView().Selection().CaretLine,
                                               m.EditView().Selection().CaretCol}))
                .toUpper();
        // Going left of the opening column removes text that was there before the list opened, so
        // the list closes. Opened at column 5, it survives a Backspace to 5 but not one to 4.
        if (typed && m.EditView().Selection().CaretCol < m.EditView().PopupState().CompletionCol)
            HideCompletion();
        else
            SelectCompletionItem(w);
        return true;
    }
    // Delete leaves the selected candidate alone, as it removes text behind the caret.
    case ckvDelete:
        if (!m.EditOptions().ReadOnly) {
            RecordStep(msDelete, 1);
            const bool wasRecording = m.EditOptions().MacroRecording;
            m.EditOptions().MacroRecording = false;
            TQxEditOps::DeleteChar(m, {-1, -1});
            m.EditOptions().MacroRecording = wasRecording;
        }
        return true;
    default:
        return false;
    }
}

void TQxCompletion::InsertTyped(QChar c)
{
    // Tested before recording, so that a macro gets no step for a character that was never
    // inserted.
    if (FMemo.EditOptions().ReadOnly)
        return;
    RecordStep(msTyped, 0, QString(c));
    const bool wasRecording = FMemo.EditOptions().MacroRecording;
    FMemo.EditOptions().MacroRecording = false;
    TQxEditOps::InsertChar(FMemo, c);
    FMemo.EditOptions().MacroRecording = wasRecording;
}

void TQxCompletion::CompletionKeyPress(QChar c)
{
    TQxMemoCore &m = FMemo;
    if (IsClosingPunctuation(c)) {
        // Closes before the character goes on; the other order would close a list or hint that
        // this character has just opened.
        CancelCompletion();
        m.EditView().ShowCaret(true);
        if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('(')) {
            if (View)
                View->ForwardChar(c);
            else
                InsertTyped(c);
        } else {
            InsertTyped(c);
        }
        return;
    }
    // Spaces and control characters are dropped here; Space has its effect as a key in
    // CompletionKeyDown.
    if (c.unicode() < '!')
        return;
    InsertTyped(c);
    const int line = m.EditView().PopupState().CompletionOpen
                         ? m.EditView().PopupState().CompletionLine
                         : m.EditView().Selection().CaretLine;
    // Read after the insertion, so the new character already narrows the selection.
    QString w = TQxMemoWords::TokenBefore(m, {line, m.EditView().Selection().CaretCol}).toUpper();
    // In a closing tag the word may begin with the slash while the captions may not: "/DIV" is
    // searched as "DIV".
    if (m.Document().Syntax().TagMode && w.startsWith(QLatin1Char('/')))
        w.remove(0, 1);
    SelectCompletionItem(w);
}

bool TQxCompletion::IsCaretInTag() const
{
    TQxMemoCore &m = FMemo;
    if (!m.Document().Syntax().TagMode)
        return false;
    const TQxRowMap &rows = m.EditView().Rows();
    // Ruled out before the row's text and scanner state are asked for.
    if (m.EditView().Selection().CaretLine < 0 || m.EditView().Selection().CaretLine >= rows.Count())
        return false;
    const QString line = rows.Text(m.EditView().Selection().CaretLine);
    const int col = std::min<int>(m.EditView().Selection().CaretCol, int(line.size()));
    // The state saved for the row start is carried forward by scanning only the text left of the
    // caret, which gives the state at the caret. At column 0 the row's start state already is that
    // state.
    TStyle s = m.States().RowStartState(m.EditView().Selection().CaretLine);
    if (col > 0)
        m.States().LineScanner().ScanPiece(QStringView(line).left(col), s, false);

    const TQxCustomMemoStyles *styles = m.Document().Syntax().Styles.get();
    const QString noTagsStart = styles ? styles->NoTagsStart : QString();
    const QString noTagsEnd = styles ? styles->NoTagsEnd : QString();
    const bool inScript = s.InScript || (!noTagsStart.isEmpty() && line.contains(noTagsStart));
    if (inScript) {
        // A script row counts as outside any tag unless it also holds the end mark.
        if (noTagsEnd.isEmpty() || !line.contains(noTagsEnd))
            return false;
        if (!noTagsStart.isEmpty()) {
            const qsizetype at = line.indexOf(noTagsStart);
            if (at >= 0 && (at + 1) + noTagsStart.size() + 1 < m.EditView().Selection().CaretCol)
                return false;
        }
    }
    // Comes before the tests for "<", so that a "<" inside such a string does not count as a tag.
    if (s.StringKind == 1)
        return false;
    // A tag just begun counts even if the scanner has not reported it as one yet.
    if (col >= 1 && line.at(col - 1) == QLatin1Char('<'))
        return true;
    if (col >= 2 && line.mid(col - 2, 2) == QLatin1String("</"))
        return true;
    return s.InTag;
}

// Walks left from the caret, then up through the rows, to the nearest "<", and reads the name from
// there. Meeting a ">" first means the caret is outside a tag. A slash ends the name but belongs
// to it, so "</div" gives "/" and "<br/" gives "br/".
QString TQxCompletion::TagNameAtCaret() const
{
    const TQxMemoCore &m = FMemo;
    const TQxRowMap &rows = m.EditView().Rows();
    if (!m.Document().Syntax().TagMode || m.EditView().Selection().CaretLine < 0 ||
        m.EditView().Selection().CaretLine >= rows.Count())
        return QString();
    const QString caretLine = rows.Text(m.EditView().Selection().CaretLine);
    const int col = std::min<int>(m.EditView().Selection().CaretCol, int(caretLine.size()));
    // Empty here too, as it is outside a tag; ShowCompletion tells the two apart by looking at the
    // character itself.
    if (col > 0 && caretLine.at(col - 1) == QLatin1Char('<'))
        return QString();
    for (int l = m.EditView().Selection().CaretLine; l >= 0; --l) {
        // The caret's row is cut at the caret, so a half-typed name is returned only as far as it
        // has been typed.
        const QString text =
            l == m.EditView().Selection().CaretLine ? caretLine.left(col) : rows.Text(l);
        // An empty row above ends the search, which keeps it from running through the whole text.
        // The caret's own row may be empty, as it is at column 0.
        if (l != m.EditView().Selection().CaretLine && text.isEmpty())
            return QString();
        for (int i = int(text.size()) - 1; i >= 0; --i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('>'))
                return QString();
            if (c != QLatin1Char('<'))
                continue;
            QString name;
            for (int j = i + 1; j < text.size(); ++j) {
                const QChar n = text.at(j);
                if (IsBlankOrTab(n))
                    break;
                name += n;
                if (n == QLatin1Char('/'))
                    break;
            }
            return name;
        }
    }
    return QString();
}

// ---- the parameter hint ------------------------------------------------------------

int TQxCompletion::FindCallStart(const QString &line, int col, int &paramIndex, QString &name) const
{
    // Scans left from the caret, counting delimiters until the opening character. With "(" and
    // ",", the text "x = Foo(a, b" gives position 7, the name "Foo" and paramIndex 1.
    paramIndex = 0;
    name.clear();
    const TQxCustomMemoStyles *styles = FMemo.Document().Syntax().Styles.get();
    if (!styles)
        return -1;
    const THintParameter &h = styles->HintParameter;
    const QChar open = QLatin1Char(h.HintCharStart);
    const QChar close = QLatin1Char(h.HintCharEnd);
    int spaces = 0;
    for (int i = std::min<int>(col, int(line.size())) - 1; i >= 0; --i) {
        const QChar c = line.at(i);
        if (c == open) {
            int a = i;
            // The name reaches back to a space, a bracket or the line start.
            while (a > 0) {
                const QChar n = line.at(a - 1);
                if (n == QLatin1Char(' ') || n == open || n == close)
                    break;
                --a;
            }
            name = line.mid(a, i - a);
            return i;
        }
        // A closing character left of the caret ends the search, so no hint is found behind a
        // finished call, even one nested in another.
        if (c == close)
            return -1;
        if (c == QLatin1Char(' ')) {
            // Five spaces in a row count as a gap that no longer belongs to the call.
            if (++spaces >= 5)
                return -1;
        } else {
            spaces = 0;
        }
        if (c == h.HintCharWriteDelimiter)
            ++paramIndex;
    }
    // The line start was reached without a call. This gives 0, not -1, and callers have to
    // recognise it by the empty name.
    return 0;
}

bool TQxCompletion::PrepareParameterHint()
{
    TQxMemoCore &m = FMemo;
    const TQxCustomMemoStyles *styles = m.Document().Syntax().Styles.get();
    const TQxRowMap &rows = m.EditView().Rows();
    if (!styles || styles->SyntaxName.isEmpty() || rows.Count() == 0)
        return false;
    const bool fold = !m.Document().Syntax().CaseSensitive;
    QString line = rows.Text(m.EditView().Selection().CaretLine);
    // The line and the names from the syntax are both upper-cased, so that the comparison below
    // ignores case.
    if (fold)
        line = line.toUpper();
    int paramIndex = 0;
    QString name;
    if (FindCallStart(line, m.EditView().Selection().CaretCol, paramIndex, name) < 0) {
        HideParameterHint();
        return false;
    }
    name = name.trimmed();
    if (name.isEmpty())
        return false;

    const THintParameter &h = styles->HintParameter;
    Entries.clear();
    for (const QString &param : h.Parameters) {
        // "Foo(a, b)" is split into the name "Foo" and the entry "(a, b)". Several entries with
        // the same name are all kept, as overloads.
        const qsizetype open = param.indexOf(QLatin1Char('('));
        if (open < 0)
            continue;
        QString head = TrimControls(param.left(open));
        if (fold)
            head = head.toUpper();
        if (head == name)
            Entries.append(param.mid(open));
    }
    if (Entries.isEmpty()) {
        HideParameterHint();
        return false;
    }
    int top = 0;
    // Starts below zero so that an entry without commas can win. Only a larger count replaces it,
    // so with 1, 3 and 3 commas the second entry comes to the top.
    qsizetype most = -1;
    for (int i = 0; i < Entries.size(); ++i) {
        const qsizetype commas = Entries.at(i).count(QLatin1Char(','));
        if (commas > most) {
            most = commas;
            top = i;
        }
    }
    if (most == 0)
        top = 0;
    Entries.move(top, 0);
    // Worked out after the move, because the move changes the indexes.
    LongestEntry = 0;
    for (int i = 1; i < Entries.size(); ++i)
        if (Entries.at(i).size() > Entries.at(LongestEntry).size())
            LongestEntry = i;

    // The top entry between its brackets, cut at the delimiters around the
    // current parameter.
    QString t = Entries.first();
    // If the opening character is absent the index is -1, and mid(0) keeps the whole text.
    const qsizetype start = t.indexOf(QLatin1Char(h.HintCharStart));
    t = t.mid(start + 1);
    const qsizetype end = t.indexOf(QLatin1Char(h.HintCharEnd));
    if (end >= 0)
        t.truncate(end);
    // The declaration is cut at either delimiter, while FindCallStart counts only the write
    // delimiter in the typed line.
    auto isDelimiter = [&h](QChar c) { return c == h.HintCharWriteDelimiter || c == h.HintCharDelimiter; };
    std::vector<int> delims;
    for (int i = 0; i < t.size(); ++i)
        if (isDelimiter(t.at(i)))
            delims.push_back(i);
    const int k = paramIndex;
    // Each part keeps the delimiter that ends it. For "a, b, c" and k = 1 the cuts lie at 2 and 5,
    // giving "a,", " b," and " c". With more parameters typed than declared, the whole text
    // becomes Prefix and Current is empty.
    const int prefixEnd = k == 0 ? 0 : (k - 1 < int(delims.size()) ? delims[k - 1] + 1 : int(t.size()));
    const int currentEnd = k < int(delims.size()) ? delims[k] + 1 : int(t.size());
    Prefix = t.left(prefixEnd);
    Current = t.mid(prefixEnd, std::max(0, currentEnd - prefixEnd));
    Suffix = t.mid(std::max(prefixEnd, currentEnd));
    Mode = Current.isEmpty() ? 1 : 2;
    return true;
}

void TQxCompletion::ShowParameterHint()
{
    TQxMemoCore &m = FMemo;
    if (!m.Document().Syntax().Styles || m.Document().Syntax().Styles->SyntaxName.isEmpty())
        return;
    // With the caret scrolled out of view nothing is shown, and a hint already open is left as it
    // is.
    if (m.EditView().Selection().CaretLine < m.EditView().Metrics().TopLine ||
        m.EditView().Selection().CaretLine >
            m.EditView().Metrics().TopLine + m.EditView().HiddenRows().VisibleLineCount())
        return;
    if (!PrepareParameterHint()) {
        HideParameterHint();
        return;
    }
    // Kept while the hint is refreshed, so that it stays in place as parameters are typed;
    // HideParameterHint resets it.
    if (AnchorCol < 0)
        AnchorCol = m.EditView().Selection().CaretCol;
    m.EditView().PopupState().ParamHintOpen = true;
    HintVisible = true;
    if (View)
        View->ShowHintWindow();
}

void TQxCompletion::HideParameterHint()
{
    FMemo.EditView().PopupState().ParamHintOpen = false;
    AnchorCol = -1;
    // PrepareParameterHint and ShowParameterHint may both hide on one failure; the test lets the
    // view hear of it once.
    if (HintVisible) {
        HintVisible = false;
        if (View)
            View->HideHintWindow();
    }
}

// ---- auto-correct ------------------------------------------------------------------

bool TQxCompletion::WordComplete()
{
    TQxMemoCore &m = FMemo;
    if (!OnWordComplete && AutoCorrectOld.isEmpty())
        return false;
    int start = 0;
    // start counts from 1. For "teh" at the line start it is 1, and 1 - 1 + 3 = 3 is the caret
    // column that allows a replacement.
    const QString word = TQxMemoWords::WordAroundCaret(m, start);
    if (word.isEmpty())
        return false;
    // Only a word that ends at the caret is replaced: inside a word the
    // replacement would cover other characters than the word's.
    if (start - 1 + word.size() != m.EditView().Selection().CaretCol)
        return false;
    QString newWord = word;
    // Stops at the shorter of the two lists, so an old value without a partner is ignored. The
    // comparison respects case, and the first match wins.
    for (int i = 0; i < AutoCorrectOld.size() && i < AutoCorrectNew.size(); ++i) {
        if (AutoCorrectOld.at(i) == word) {
            newWord = AutoCorrectNew.at(i);
            break;
        }
    }
    // The host sees the original word and gets the list's suggestion in newWord, which it may
    // replace or set back to the word to prevent the change.
    if (OnWordComplete)
        OnWordComplete(word, newWord);
    if (newWord == word)
        return false;
    // One undo record for the replacement, so that later undos stay in step
    // with the text.
    m.EditView().Selection().SelStartCol = start - 1;
    m.EditView().Selection().SelStartLine = m.EditView().Selection().CaretLine;
    m.EditView().Selection().SelEndCol = m.EditView().Selection().CaretCol;
    m.EditView().Selection().SelEndLine = m.EditView().Selection().CaretLine;
    m.EditView().Selection().TrackCol = m.EditView().Selection().SelStartCol;
    m.EditView().Selection().TrackLine = m.EditView().Selection().CaretLine;
    // The replay deletes the word and inserts the new one, so the macro does not depend on a
    // selection.
    for (int i = 0; i < word.size(); ++i)
        RecordStep(msDelete, -1);
    RecordStep(msInsertText, 0, newWord);
    const bool wasRecording = m.EditOptions().MacroRecording;
    m.EditOptions().MacroRecording = false;
    TQxEditOps::SetSelText(m, newWord);
    m.EditOptions().MacroRecording = wasRecording;
    return true;
}

// ---- tooltips ------------------------------------------------------------------------

bool TQxCompletion::HintFor(TQxPos pos, QString &hint)
{
    // The position is stored even when no tooltip results.
    FMemo.EditView().PopupState().HintCol = pos.Col;
    FMemo.EditView().PopupState().HintLine = pos.Line;
    // Show starts true and passes from the word's event to the token's.
    bool show = true;
    if (OnHintForWord) {
        const QString word = TQxMemoWords::WordAt(FMemo, pos);
        if (!word.isEmpty()) {
            hint = word;
            OnHintForWord(pos, word, hint, show);
            // A word whose hint is shown settles the matter: if the host emptied the hint, there
            // is no tooltip and the token event is not asked.
            if (show)
                return !hint.isEmpty();
        }
    }
    if (OnHintForToken) {
        const QString token = TQxMemoWords::TokenAt(FMemo, pos);
        if (!token.isEmpty()) {
            // Overwrites whatever the refused word event left in hint.
            hint = token;
            OnHintForToken(pos, token, hint, show);
            return show && !hint.isEmpty();
        }
    }
    return false;
}

// For "f(a, b) c" the space inside the brackets is skipped and the one at index 7 gives 8. A
// surplus ")" makes the depth negative, which still counts as outside.
int TQxCompletion::FirstTopLevelSpace(const QString &s)
{
    int depth = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(' ') && depth <= 0)
            return i + 1;
    }
    return 0;
}

// ---- the control's side ------------------------------------------------------------

TQxCompletion &TQxMemoCore::Completion()
{
    // Created on first use and kept from then on, so references stay valid as long as FCompletion
    // holds the object.
    if (!FCompletion)
        FCompletion = std::make_shared<TQxCompletion>(*this);
    return *FCompletion;
}

void TQxMemoCore::RefreshParamHint()
{
    Completion().ShowParameterHint();
}

void TQxMemoCore::HideParamHint()
{
    EditView().PopupState().ShowingParamHint = false;
    // Reads the member rather than calling Completion(), so that hiding does not create the object
    // just to find nothing open.
    if (FCompletion)
        FCompletion->HideParameterHint();
}

} // namespace qx
