#pragma once

// The typing aids of the editor control without a window: which completion
// list opens and with what header, choosing and accepting an entry, the
// parameter hint's text, and auto-correct. The pop-up windows are the
// widget's (editor/widget/QxCompletionPopup.h); they read this state and
// forward their keys here.

#include "editor/core/QxMemoCore.h"
#include "syntax/QxMemoStyles.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qx {

class TQxMemoCore;

// One candidate of the pop-up: its caption and picture (20: none).
struct TCompletionItem
{
    QString Caption;
    int ImageIndex = 20;

    bool operator==(const TCompletionItem &) const = default;
};
using TCompletionItems = QList<TCompletionItem>;

// Which list the pop-up shows.
enum TCompletionKind {
    ckNone,
    ckUserMenu,    // Ctrl+Space: the syntax's user menu
    ckWords,       // typed, outside a tag
    ckTagNames,    // typed right after "<"
    ckStopTags,    // typed right after "</"
    ckAttributes,  // typed inside a tag: its attributes
};

// Number of item pictures; an image index of this value draws none.
constexpr int kCompletionImageCount = 20;

// What the pop-up windows do for the logic: the widget implements it.
class IQxCompletionView
{
public:
    virtual ~IQxCompletionView() = default;
    // The list state changed (opened, refilled): show it next to the caret.
    virtual void ShowCompletionList() = 0;
    virtual void HideCompletionList() = 0;
    // The selected candidate changed.
    virtual void CompletionSelectionChanged() {}
    virtual void ShowHintWindow() = 0;
    virtual void HideHintWindow() = 0;
    virtual void StopCompletionTimer() {}
    // Delay changed: the timer takes the new interval.
    virtual void CompletionDelayChanged() {}
    // The control is going: the logic is destroyed and must not be reached.
    virtual void CompletionLogicGone() {}
    // A character the list hands back to the control's own typing (it may
    // start the next aid). Without a view it is inserted plainly.
    virtual void ForwardChar(QChar c) = 0;
};

// Key codes the list's key handler speaks.
enum : int {
    ckvBack = 8,
    ckvTab = 9,
    ckvReturn = 13,
    ckvEscape = 27,
    ckvSpace = 32,
    ckvLeft = 37,
    ckvRight = 39,
    ckvDelete = 46,
    ckvMain5 = 53,  // the 5 key of the main keyboard accepts, as Enter does
};

class TQxCompletion
{
public:
    explicit TQxCompletion(TQxMemoCore &memo);
    ~TQxCompletion();
    TQxCompletion(const TQxCompletion &) = delete;
    TQxCompletion &operator=(const TQxCompletion &) = delete;

    TQxMemoCore &Memo() const { return FMemo; }
    IQxCompletionView *View = nullptr;

    // ---- settings (the control's AutoCompletion) -------------------------
    bool ShowImages = false;
    bool Active = true;
    int Height = 160;
    int Width = 250;
    int Delay = 500;
    TColor Color = 0xFF000005;  // the window colour
    QFont Font;                 // Tahoma, with the toolkit's fallback
    bool SizeDropDown = true;
    bool IsUserMenu = false;

    // ---- auto-correct: old and new values, equal by index ---------------
    QStringList AutoCorrectOld;
    QStringList AutoCorrectNew;

    // ---- events (the host assigns them) -----------------------------------
    std::function<void(const QString &token, bool &show)> OnBeforeAutoCompletion;
    std::function<void(const QString &token, TCompletionItems &list)> OnGetAutoCompletionList;
    std::function<void(const QString &token, TCompletionItems &list)> OnGetTagkeyCompletionList;
    std::function<void(const QString &token, TCompletionItems &list)> OnGetStopTagCompletionList;
    std::function<void(const QString &token, TCompletionItems &list)> OnGetTagCompletionList;
    std::function<void()> OnStartAutoCompletion;
    std::function<void()> OnAutoCompletion;
    std::function<void(QString &entry)> OnInsertAutoCompletionEntry;
    std::function<void(QString &entry)> OnInsertTagCompletionEntry;
    std::function<void()> OnCancelAutoCompletion;
    std::function<void(const QString &currentWord, QString &newWord)> OnWordComplete;
    // Tooltips: the position, the word or token; Show false suppresses it.
    using THintEvent =
        std::function<void(TQxPos pos, const QString &value, QString &hint, bool &show)>;
    THintEvent OnHintForWord;
    THintEvent OnHintForToken;

    // ---- the open list -----------------------------------------------------
    TCompletionKind Kind = ckNone;
    QString Header;
    QString Token;             // what the host was asked with
    TCompletionItems Items;
    int Selected = -1;
    bool ListVisible = false;

    // ---- the parameter hint -------------------------------------------------
    QStringList Entries;       // top entry first, each from its "(" on
    int LongestEntry = 0;
    QString Prefix;
    QString Current;
    QString Suffix;
    int Mode = 0;              // bold part: 0 none, 1 Prefix, 2 Current, 3 Suffix
    int AnchorCol = -1;        // caret column when the hint was first shown
    bool HintVisible = false;

    // Setters with effects: the timer interval follows Delay; a new hint
    // mode hides the hint.
    void SetDelay(int ms);
    void SetAutoHintParameters(TAutoHintParameters value);

    // ---- typing triggers ----------------------------------------------------
    // Ctrl+Space: the user menu.
    void ShowUserMenu();
    // Ctrl+Shift+Space.
    void ManualParameterHint();
    // After a typed character went in: true when the delay timer starts.
    bool TypedCharStartsTimer(QChar typed) const;
    // The delay timer fired.
    void CompletionTimerTick();

    // ---- the pop-up ---------------------------------------------------------
    // Fills and shows the list; false when nothing opens.
    bool ShowCompletion();
    void HideCompletion();
    void CancelCompletion();
    // prefix is upper-cased by the caller.
    void SelectCompletionItem(const QString &prefix);
    void AcceptCompletion();
    // The list's key handler; false for keys the list itself handles
    // (arrows, pages).
    bool CompletionKeyDown(int key);
    void CompletionKeyPress(QChar c);
    bool CompletionOpenNow() const { return ListVisible; }

    bool IsCaretInTag() const;
    QString TagNameAtCaret() const;

    // ---- the parameter hint -------------------------------------------------
    // Position left of the opening character (-1: no call); paramIndex the
    // delimiters met, name the word in front of the opening character.
    int FindCallStart(const QString &line, int col, int &paramIndex, QString &name) const;
    bool PrepareParameterHint();
    void ShowParameterHint();
    void HideParameterHint();

    // ---- auto-correct ------------------------------------------------------
    // Tab, Enter or Space is being typed: the word ending at the caret is
    // replaced (one undo record). True when it was.
    bool WordComplete();

    // ---- tooltips ----------------------------------------------------------
    // The tooltip for pos; false when there is none.
    bool HintFor(TQxPos pos, QString &hint);

    // 1-based position of the first space outside parentheses; 0: none.
    static int FirstTopLevelSpace(const QString &s);

private:
    void InsertTyped(QChar c);
    void RecordStep(int code, int value, const QString &text = QString());
    QString CaretLineText() const;

    TQxMemoCore &FMemo;
};

} // namespace qx
