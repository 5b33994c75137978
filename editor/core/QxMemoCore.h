#pragma once

#include "text/QxGapVector.h"
#include "text/QxStoreChange.h"
#include "editor/document/QxDocument.h"
#include "syntax/QxMemoStyles.h"
#include "editor/core/QxMemoUndo.h"
#include "editor/core/QxBookmarks.h"
#include "editor/core/QxPosition.h"
#include "editor/core/QxMemoView.h"
#include "editor/core/QxEditCommands.h"
#include "editor/core/QxEditOps.h"
#include "editor/core/QxMemoBrackets.h"
#include "editor/core/QxMemoExport.h"
#include "editor/core/QxMemoFind.h"
#include "editor/core/QxMemoWords.h"
#include "editor/core/QxSyncEdit.h"
#include "editor/core/QxEditView.h"
#include "editor/core/QxViewLook.h"
#include "editor/core/QxFolding.h"
#include "editor/core/QxLineStates.h"
#include "text/QxStepVector.h"
#include "syntax/QxSyntaxTarget.h"

#include <QByteArray>
#include <QIODevice>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <climits>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qx {

class TQxMemoStrings;
class TQxMemoCore;
class TQxCompletion;
class TMacroHolder;
class TQxLineScanner;
class IQxScanHooks;
struct TQxToken;

using TIntList = QVector<int>;

// Flags of the caret moves.
enum TMoveFlag { mfExtend = 1, mfWord = 4 };

// Option bits of FindText.
enum TFindOption {
    foMatchCase = 0x01,
    foWholeWord = 0x02,
    foNotInTag = 0x04,
    foForward = 0x10,
    foBackward = 0x20,
};

// The one error the control raises itself.
class EQxMemoError : public std::runtime_error
{
public:
    explicit EQxMemoError(const char *message) : std::runtime_error(message) {}
};

// The brackets of one line in the order met, in one word: a run of the six
// bracket characters takes three bits a character, so up to nineteen sit
// in the word; longer runs, runs with other bytes, and any run read as a
// QByteArray live on the heap. Scanning fills one for every line, so most
// lines never allocate.
class TQxLineBytes
{
public:
    TQxLineBytes() = default;
    TQxLineBytes(const TQxLineBytes &other) { *this = other; }
    TQxLineBytes(TQxLineBytes &&other) noexcept : FBits(other.FBits) { other.FBits = 0; }
    ~TQxLineBytes() { clear(); }
    TQxLineBytes &operator=(TQxLineBytes &&other) noexcept
    {
        if (this != &other) {
            clear();
            FBits = other.FBits;
            other.FBits = 0;
        }
        return *this;
    }
    TQxLineBytes &operator=(const TQxLineBytes &other)
    {
        if (this != &other) {
            clear();
            if (other.Heap())
                FBits = reinterpret_cast<std::uintptr_t>(new QByteArray(*other.Heap()));
            else
                FBits = other.FBits;
        }
        return *this;
    }
    TQxLineBytes &operator=(const QByteArray &bytes)
    {
        clear();
        for (char c : bytes)
            append(c);
        return *this;
    }
    const QByteArray &Bytes() const;
    operator const QByteArray &() const { return Bytes(); }
    void append(char c);
    void clear()
    {
        delete Heap();
        FBits = 0;
    }
    bool isEmpty() const { return size() == 0; }
    qsizetype size() const { return Heap() ? Heap()->size() : qsizetype((FBits >> 1) & 0x1F); }
    char at(qsizetype i) const
    {
        return Heap() ? Heap()->at(i) : kCodes[(FBits >> (kFirstShift + 3 * i)) & 7];
    }
    // The bytes that are one of the two given (a bracket kind's pair), in order.
    QByteArray Only(char a, char b) const;
    friend bool operator==(const TQxLineBytes &a, const QByteArray &b) { return a.Equals(b.constData(), b.size()); }
    friend bool operator==(const TQxLineBytes &a, const TQxLineBytes &b)
    {
        if (b.Heap())
            return a == *b.Heap();
        char bytes[kInline];
        for (qsizetype i = 0; i < b.size(); ++i)
            bytes[i] = b.at(i);
        return a.Equals(bytes, b.size());
    }

private:
    static constexpr int kInline = 19;
    static constexpr int kFirstShift = 6;
    // Code 0 is unused so that a wrong read shows; 1-6 the bracket characters.
    static constexpr char kCodes[8] = {0, '(', ')', '{', '}', '[', ']', 0};
    static int Code(char c);
    static const QByteArray &Empty();
    // Low bit set: inline, the length in bits 1-5, three bits a character
    // from bit 6 on. Clear: a heap array or nothing.
    QByteArray *Heap() const { return (FBits & 1) ? nullptr : reinterpret_cast<QByteArray *>(FBits); }
    bool Equals(const char *data, qsizetype size) const;
    mutable std::uintptr_t FBits = 0;
    static_assert(sizeof(std::uintptr_t) == 8, "nineteen codes and a length in one word");
};

// The fold and region line numbers of one line (-1 when unset; line 0 is a
// real start).
struct TQxFoldLine
{
    int FoldStart = -1;
    int FoldOpenLine = -1;
    int FoldEnd = -1;
    int FoldLevel = -1;
    int RegionStart = -1;
    int RegionEnd = -1;
    int RegionLevel = -1;
    bool operator==(const TQxFoldLine &) const = default;
};

// The per-line records are packed to 4-byte alignment: a record is then 12
// bytes, not 16, and a fold scan of a big text writes a quarter fewer fresh
// pages (x86 reads the word at any address).
#pragma pack(push, 4)

// A line's TQxFoldLine in one word. Most lines have none, and most lines
// that have one lie inside one region (a start and a level) or start one
// (its end and begin word close behind): those sit in the word; the rest
// go on the heap.
class TQxFoldWord
{
public:
    TQxFoldWord() = default;
    TQxFoldWord(const TQxFoldWord &other) { *this = other; }
    TQxFoldWord(TQxFoldWord &&other) noexcept : FBits(other.FBits) { other.FBits = 0; }
    ~TQxFoldWord() { clear(); }
    TQxFoldWord &operator=(TQxFoldWord &&other) noexcept
    {
        if (this != &other) {
            clear();
            FBits = other.FBits;
            other.FBits = 0;
        }
        return *this;
    }
    TQxFoldWord &operator=(const TQxFoldWord &other)
    {
        if (this != &other)
            Set(other.Get());
        return *this;
    }
    TQxFoldLine Get() const;
    void Set(const TQxFoldLine &line);
    void clear()
    {
        delete Heap();
        FBits = 0;
    }
    bool isEmpty() const { return FBits == 0; }
    // Single fields without unpacking the rest.
    int FoldStart() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->FoldStart : -1;
        const std::uint64_t form = FBits & kFormMask;
        return form == kFoldInside ? Bits(3, 31) - 1 : form == kFoldStart ? Bits(3, 30) - 1 : -1;
    }
    int FoldLevel() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->FoldLevel : -1;
        const std::uint64_t form = FBits & kFormMask;
        return form == kFoldInside ? Bits(34, 30) - 1 : form == kFoldStart ? Bits(56, 8) - 1 : -1;
    }
    int FoldEnd() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->FoldEnd : -1;
        return (FBits & kFormMask) == kFoldStart ? Bits(3, 30) - 1 + Bits(33, 20) : -1;
    }
    int FoldOpenLine() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->FoldOpenLine : -1;
        if ((FBits & kFormMask) != kFoldStart || Bits(53, 3) == 0)
            return -1;
        return Bits(3, 30) - 1 + Bits(53, 3) - 1;
    }
    int RegionStart() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->RegionStart : -1;
        return (FBits & kFormMask) == kRegionInside ? Bits(3, 31) - 1 : -1;
    }
    int RegionLevel() const
    {
        if (!(FBits & 1))
            return FBits ? Heap()->RegionLevel : -1;
        return (FBits & kFormMask) == kRegionInside ? Bits(34, 30) - 1 : -1;
    }
    int RegionEnd() const { return Heap() && FBits ? Heap()->RegionEnd : -1; }
    // Lines from `from` on moved by delta (lines inserted or removed there),
    // done in place where the word holds it: true when the word needs no
    // change or was moved whole (every line it names lies behind the lines
    // removed, none past size - 1); false leaves it to the caller.
    Q_ALWAYS_INLINE bool ShiftInPlace(int from, int delta, int size)
    {
        if (!(FBits & 1))
            return FBits == 0;
        const bool start = (FBits & kFormMask) == kFoldStart;
        const int first = start ? Bits(3, 30) - 1 : Bits(3, 31) - 1;
        const int last = start ? first + Bits(33, 20) : first;
        if (last < from)
            return true;
        if (first < from || first < from - delta || std::int64_t(last) + delta > size - 1
            || std::int64_t(first) + delta + 1 >= (std::int64_t(1) << (start ? 30 : 31)))
            return false;
        // The start sits in the low field; ends and begin words are held as
        // distances from it.
        FBits = std::uintptr_t(std::int64_t(FBits) + (std::int64_t(delta) << 3));
        return true;
    }

private:
    // Low bit set: inline, bits 1-2 the form. Inside a region (fold or
    // marked): the start plus one in 31 bits from bit 3, the level plus one
    // in 30 bits from bit 34. A fold start line: the start plus one in 30
    // bits from bit 3, the end's distance in 20 bits from bit 33, the begin
    // word's distance plus one in 3 bits from bit 53 (0: none), the level
    // plus one in 8 bits from bit 56. Low bit clear: a heap record or nothing.
    static constexpr std::uint64_t kFormMask = 6;
    static constexpr std::uint64_t kFoldInside = 0, kRegionInside = 2, kFoldStart = 4;
    int Bits(int from, int count) const { return int((FBits >> from) & ((std::uint64_t(1) << count) - 1)); }
    TQxFoldLine *Heap() const { return (FBits & 1) ? nullptr : reinterpret_cast<TQxFoldLine *>(FBits); }
    std::uintptr_t FBits = 0;
};

// Per-line record of the control. Records move with their lines. The flags
// share one word with ChangeCount; the fold and region fields, which most
// lines never set, sit in a TQxFoldWord and are read through the accessors
// of the same names and written with SetFold (or the setters). A line's
// brackets live beside the records (TQxLineRecords::Brackets), so that a
// colouring pass, which collects them for every line, never touches the
// records' pages.
struct TAttribute
{
    TQxFoldWord Folds;
    bool Bookmarked : 1 = false;
    bool Hidden : 1 = false;
    bool Modified : 1 = false;
    bool Saved : 1 = false;
    bool WrapJoin : 1 = false;
    bool FoldOpenMark : 1 = false;
    bool FoldEndMark : 1 = false;
    bool FoldCollapsed : 1 = false;
    bool RegionCollapsed : 1 = false;
    bool RegionStartMark : 1 = false;
    bool RegionEndMark : 1 = false;
    // Changes to the line not undone yet; kept within kMaxChangeCount.
    int ChangeCount : 21 = 0;
    static constexpr int kMaxChangeCount = (1 << 20) - 1;

    int FoldStart() const { return Folds.FoldStart(); }
    int FoldOpenLine() const { return Folds.FoldOpenLine(); }
    int FoldEnd() const { return Folds.FoldEnd(); }
    int FoldLevel() const { return Folds.FoldLevel(); }
    int RegionStart() const { return Folds.RegionStart(); }
    int RegionEnd() const { return Folds.RegionEnd(); }
    int RegionLevel() const { return Folds.RegionLevel(); }
    TQxFoldLine Fold() const { return Folds.Get(); }
    void SetFold(const TQxFoldLine &fold) { Folds.Set(fold); }
    void SetFoldStart(int v) { SetOne(&TQxFoldLine::FoldStart, v); }
    void SetFoldOpenLine(int v) { SetOne(&TQxFoldLine::FoldOpenLine, v); }
    void SetFoldEnd(int v) { SetOne(&TQxFoldLine::FoldEnd, v); }
    void SetFoldLevel(int v) { SetOne(&TQxFoldLine::FoldLevel, v); }
    void SetRegionStart(int v) { SetOne(&TQxFoldLine::RegionStart, v); }
    void SetRegionEnd(int v) { SetOne(&TQxFoldLine::RegionEnd, v); }
    void SetRegionLevel(int v) { SetOne(&TQxFoldLine::RegionLevel, v); }
    void SetFoldFields(int start, int open, int end, int level)
    {
        TQxFoldLine f = Folds.Get();
        f.FoldStart = start;
        f.FoldOpenLine = open;
        f.FoldEnd = end;
        f.FoldLevel = level;
        Folds.Set(f);
    }
    void SetRegionFields(int start, int end, int level)
    {
        TQxFoldLine f = Folds.Get();
        f.RegionStart = start;
        f.RegionEnd = end;
        f.RegionLevel = level;
        Folds.Set(f);
    }
    // Every fold and region field and mark back to unset (Hidden stays).
    void ClearFold()
    {
        Folds.clear();
        FoldOpenMark = FoldEndMark = FoldCollapsed = false;
        RegionStartMark = RegionEndMark = RegionCollapsed = false;
    }

private:
    void SetOne(int TQxFoldLine::*field, int v)
    {
        TQxFoldLine f = Folds.Get();
        f.*field = v;
        Folds.Set(f);
    }
};
#pragma pack(pop)
static_assert(sizeof(TAttribute) == 12);

// Every field of a fresh record is zero: the records of a new text come
// from zeroed memory and cost no page until a line sets one.
template <>
struct TQxZeroDefault<TAttribute> : std::true_type
{
};
// The same for a line's brackets: lines without any never touch a page.
template <>
struct TQxZeroDefault<TQxLineBytes> : std::true_type
{
};

// The records of rows built aside (soft wrap and its undoing), with each
// row's brackets beside them, as the per-line tables keep them.
struct TQxRowRecords
{
    TQxGapStorage<TAttribute> Records;
    TQxGapStorage<TQxLineBytes> Brackets;
    void Reserve(std::size_t count)
    {
        Records.reserve(count);
        Brackets.reserve(count);
    }
    void Resize(std::size_t count)
    {
        Records.resize(count);
        Brackets.resize(count);
    }
    std::size_t Size() const { return Records.size(); }
    std::size_t Capacity() const { return Records.capacity(); }
    void Push(TAttribute &&record, const TQxLineBytes &brackets = TQxLineBytes())
    {
        Records.push_back(std::move(record));
        Brackets.push_back(brackets);
    }
};

} // namespace qx
// Moved bytewise by the per-line tables.
Q_DECLARE_TYPEINFO(qx::TAttribute, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(qx::TQxLineBytes, Q_RELOCATABLE_TYPE);
namespace qx {

using TNotifyEvent = std::function<void(TQxMemoCore *sender)>;
using TAllowEvent = std::function<void(TQxMemoCore *sender, bool &allow)>;
using TUndoChangeEvent = std::function<void(TQxMemoCore *sender, bool canUndo, bool canRedo)>;
using TGutterClickEvent = std::function<void(TQxMemoCore *sender, int lineNo)>;
using TURLClick = std::function<void(TQxMemoCore *sender, const QString &url)>;

// The control's events; set in place through the control's Events().
struct TQxMemoEvents
{
    TNotifyEvent OnChange;
    TNotifyEvent OnStatusChange;
    TNotifyEvent OnSelectionChange;
    TUndoChangeEvent OnUndoChange;
    TAllowEvent OnOverwriteToggle;
    TGutterClickEvent OnGutterClick;
    TURLClick OnURLClick;
};

// The syntax the text is coloured with and its switches.
struct TQxSyntaxState
{
    std::shared_ptr<TQxCustomMemoStyles> Styles;
    QString SyntaxName;
    bool CaseSensitive = false;
    bool TagsCaseSensitive = false;
    bool TagMode = false;
    bool UrlAware = false;
    QString Separators;
    bool StatesDirty = false;
};

// The switches that change what typing and the editing keys do.
struct TQxEditOptions
{
    bool AutoIndent = true;
    bool BackspaceMove = false;
    bool CenterOnScroll = false;
    bool ReadOnly = false;
    bool DelErase = true;
    bool Overwrite = false;
    bool WantTab = true;
    bool SmartBackspace = false;
    bool SmartPaste = false;
    bool SmartTab = false;
    bool NotepadCursor = false;
    bool PreserveTabs = true;
    bool TabAsSpaces = true;
    int TabSize = 4;
    bool MacroRecording = false;
    bool SysColors = false;
    bool Oem = false;
};

// The per-line records and each line's brackets beside them, always of one
// size (spares behind the text); under soft wrap each row has its own.
struct TQxLineRecords
{
    TQxGapVector<TAttribute> Attributes;
    // Each line's brackets, moved with the records; read through
    // LineBrackets.
    TQxGapVector<TQxLineBytes> Brackets;

    // The record of a line, or nullptr outside the array.
    TAttribute *Attribute(int line);
    const TAttribute *Attribute(int line) const;
    // The brackets of all three kinds on a line, in the order met (empty
    // past the records).
    const TQxLineBytes &LineBrackets(int line) const;
    // A line's brackets to write (null past the records).
    TQxLineBytes *BracketsOf(int line);
    // Empties them, as a new scan of the line starts.
    void ClearLineBrackets(int line);
    void Resize(size_t count);
    // Room for `lineCount` lines and the spares behind them.
    void Ensure(int lineCount);
    // Joins among the records first..last - 1; fresh blocks are not read.
    int JoinsIn(int first, int last) const;
    // `count` fresh records at `line`; the records first..last - 1 gone.
    void Insert(size_t line, size_t count);
    void Erase(size_t first, size_t last);
    // Every line changed since the last save shows as saved.
    void MarkSaved();
};

// Code-page conversions of the editor unit; a page that is not available
// gives an empty result.
QByteArray WideToAnsiCP(const QString &text, unsigned codePage);
// Control bytes come out as their glyph characters.
QString AnsiToWideCP(const QByteArray &text, unsigned codePage);

// Trimming of code-32 spaces only (tabs stay).
QString TrimLeadingSpaces(const QString &s);
QString TrimTrailingSpaces(const QString &s);
QString TrimSpaces(const QString &s);
// Each channel 60 % of the way towards white.
TColor LightenColor(TColor color);
// Swaps the two positions when the second comes first.
void OrderPositions(TQxPos &first, TQxPos &second);
// Bounding rectangle, its bottom two pixels lower.
QRect UnionRect(QRect a, QRect b);

namespace memo_p {
struct TState;
}

// The editor control without a window: the document, the per-line records
// and find, with its parts: the view (EditView(): caret, selection,
// metrics, scrolling and the row map of soft wrap and folding, which it
// holds), the look (Look()), folding and the line states. The widget holds one (TQxCustomMemo::Core(),
// which adds its repaints through the overridable reactions below); tests
// run it over a TQxHeadlessView.
//
// Positions are TQxPos (line, column), 0-based, the column a UTF-16 index. Offsets
// count a line break as 2 and a soft-wrap join as 0.
class TQxMemoCore : public IQxSyntaxTarget
{
public:
    // Without a view the core measures with a headless one of its own.
    explicit TQxMemoCore(IQxMemoView *view = nullptr);
    ~TQxMemoCore() override;
    TQxMemoCore(const TQxMemoCore &) = delete;
    TQxMemoCore &operator=(const TQxMemoCore &) = delete;

    // How far beyond the end of its line the free caret may stand, in
    // characters: typing there pads the line up to the caret, so a column
    // from a macro file or a message must not take it further.
    static constexpr int kMaxFreeColumns = 1 << 16;

    IQxMemoView *View() const { return FView; }
    // The widget hands itself in when it is created; metrics are taken again.
    void SetView(IQxMemoView *view);

    // ---- data model -------------------------------------------------------
    // The store that editing and geometry work on: Lines.
    TQxMemoStrings *CurrentLines() const;

    bool GetModified() const { return FileState().Modified; }
    // Moves on with every change of the text or its rows (caches key on it).
    int TextRevision() const { return FTextRevision; }
    void SetModified(bool value);
    void LinesChanged(bool repaintGutter);
    virtual bool CanEdit() const { return true; }
    bool HasCaret() const { return EditView().PaintState().CaretCreated; }

    void SetStyles(std::shared_ptr<TQxCustomMemoStyles> styles) override;
    void SetCaseSensitive(bool value) override;
    void SetTagsCaseSensitive(bool value) override;
    void SetUrlAware(bool value) override;
    void SetTagMode(bool value) override;
    void SetCompletionShowImages(bool value) override
    {
        EditView().PopupState().CompletionShowImages = value;
    }

    void SetOverwrite(bool value);
    // On: no free space beyond the line ends, so the caret and the
    // selection come into their lines.
    void SetNotepadCursor(bool value);
    void SetTabOptions(bool preserveTabs, bool tabAsSpaces);
    void SetFont(const QFont &value);
    void FontChanged();

    // The look of the text area (TQxViewLook): its colours, gutter and
    // margins, set with a repaint or a new layout.
    TQxViewLook &Look() { return FLook; }
    const TQxViewLook &Look() const { return FLook; }
    void SetScrollBars(TScrollStyle value);
    void SetBorderStyle(TBorderStyle value);
    void SetCtl3D(bool value);
    // Clears the store and takes every line of `source`.
    void SetLines(const QStringList &source);

    // ---- bookmarks --------------------------------------------------------
    TQxBookmarks &BookmarkList() { return FBookmarks; }
    const TQxBookmarks &BookmarkList() const { return FBookmarks; }

    // ---- per-line records and row mapping ---------------------------------
    // The record of a line, or nullptr outside the array.
    bool IsWrapJoin(int line) const;
    // Sets a line's soft-wrap join (offsets depend on it).
    void SetWrapJoin(int line, bool on);
    // How many records carry a soft-wrap join, kept by every write of one.
    int JoinCount() const { return FJoinCount; }
    // The same number counted from the records themselves.
    int CountJoins() const { return FRecords.JoinsIn(0, int(FRecords.Attributes.size())); }
    void ShiftAttributesDown(int line);
    void ShiftAttributesUp(int line);
    // Where the records start moving down when one line goes in at `line`.
    int RecordsMoveFrom(int line) const;
    // The display column of pos: tabs and wide characters counted in cells.
    int CharsToColumn(TQxPos pos) const;

    // ---- overridable reactions (base behaviour) ----------------------------
    virtual void RepaintLine(int line);
    virtual void RedrawLine(int line);
    virtual void LineModified(int line);
    virtual void UpdateBracketHighlight(int oldLine, int newLine, bool flag);
    virtual bool MatchBracket();
    virtual void DoSelectionChange();
    virtual void DoStatusChange();
    virtual bool IsBlank(QChar c) const;
    virtual bool IsDelimiter(QChar c) const;
    virtual bool IsWordBreak(QChar c) const;
    // The parameter hint follows the caret, or closes (the widget's keys
    // and clicks).
    virtual void RefreshParamHint();
    virtual void HideParamHint();
    bool IsSeparator(QChar c) const;
    void MarkLinesSaved();

    // ---- typing aids and keyboard macros (QxMemoCompletion.cpp,
    // QxMacroRecorder.cpp) ----------------------------------------------------
    // The completion pop-up, parameter hint and auto-correct logic.
    TQxCompletion &Completion();
    // The control's macro holder; made on first use over the macro folder.
    TMacroHolder &Macros();
    void SetMacroFolder(const QString &folder);
    // Appends one step while MacroRecording is on.
    void RecordMacroStep(int code, int value, const QString &text = QString());

    // ---- folding (TQxFolding) ----------------------------------------------
    TQxFolding &Folding() { return FFolding; }
    const TQxFolding &Folding() const { return FFolding; }

    // ---- bracket and tag matching (TQxMemoBrackets) ----------------------
    // The scanner's bracket hook: brackets met in code, per line and kind.
    void CollectBrackets(QChar c, int line);

    // ---- caret, selection, offsets and scrolling (TQxEditView) -----------
    TQxEditView &EditView() { return FEditView; }
    const TQxEditView &EditView() const { return FEditView; }
    void Clear();

    // ---- state groups ------------------------------------------------------
    // The view's are its own (EditView().Selection(), ...). The rest of the
    // state, read through these and written in place through the mutable
    // ones (stored only); the setters among them do more.
    const TQxMemoEvents &Events() const { return FEvents; }
    TQxMemoEvents &Events() { return FEvents; }
    const TQxFileState &FileState() const { return FDocument->File(); }
    const TQxSyntaxState &Syntax() const { return FSyntax; }
    TQxSyntaxState &Syntax() { return FSyntax; }
    const TQxEditOptions &EditOptions() const { return FOptions; }
    TQxEditOptions &EditOptions() { return FOptions; }
    void SetPreserveTabs(bool value);
    void SetTabSize(int value);
    const TQxFoldState &FoldState() const { return FFolding; }
    const TQxSyncEdit &SyncState() const { return FSyncEdit; }
    TQxSyncEdit &SyncState() { return FSyncEdit; }
    // Starts a synchronised edit over the selection, or ends the one running.
    void SetSyncEditActive(bool value)
    {
        FSyncEdit.SyncEditActive = value;
        FSyncEdit.Update(*this);
    }
    const TQxLineRecords &LineRecords() const { return FRecords; }
    TQxLineRecords &LineRecords() { return FRecords; }

    // ---- undo ----------------------------------------------------------------
    // Pushes a record onto the undo list (merged or dropped: -1).
    int PushUndo(std::unique_ptr<TUndo> record);
    // Runs an undo record's replay on the unwrapped lines while the
    // long-line wrap is on (the record was made before it switched on).
    void ReplayOnLines(const std::function<void()> &replay);

    // Saves the unwrapped text; without keepMarks the changed lines are
    // marked saved afterwards.
    void SaveToFile(const QString &fileName, bool keepMarks = false);
    void SaveToStream(QIODevice &stream);
    // Every row followed by CR LF (the wrapped rows while wrapped).
    QString GetAllText() const;

    // ---- line states and colouring (TQxLineStates) ----------------------
    TQxLineStates &States() { return FStates; }
    const TQxLineStates &States() const { return FStates; }

    // ---- line stores ------------------------------------------------------
    // The document (its lines, its file) and the buffer of an HTML export,
    // both owned by the control.
    TQxDocument &Document() const { return *FDocument; }
    TQxMemoStrings *Lines() const { return &FDocument->Lines(); }
    // The document's undo list, whose records replay on this control.
    TQxUndoList &UndoList() const { return FDocument->UndoList(); }
    TQxMemoStrings *ExportLines() const { return FExportLines.get(); }

    // Text changed from `line` on (line count, lengths or soft-wrap joins):
    // drops the cached offsets and widths from there. The stores report
    // their own changes; code that writes Attributes[i].WrapJoin directly
    // instead of through SetWrapJoin must call it.
    void TextChangedFrom(int line);
    // Soft-wrap joins of rows first..last changed, nothing else.
    void JoinsChangedFrom(int first, int last);

protected:
    void RepaintAll();
    int LineLength(int line) const;
    QString LineText(int line) const;
    int DisplayLength(int line) const;
    // The column after line's text when the text starts at column `col`: a
    // row that continues a logical line goes on from where the row above
    // ended, and its tabs stop where they do in the whole line.
    int ColumnAfter(int line, int col) const;
    static constexpr int MeasuredLinesLimit = 5000;
    // Long lines force soft wrap on or off; the row map does the work.
    virtual void LongLineWrapChanged(bool on)
    {
        (void)on;
        FEditView.WrapRows().LongLineWrapChanged();
    }
    // Refreshes after the caret moves: a running synchronised edit, and
    // the parameter hint after a caret column change.
    virtual void SyncEditRefresh() { FSyncEdit.Refresh(*this); }
    // The line-change rebuild after a load or an assignment replaced the
    // lines.
    virtual void RebuildAfterReload();

private:
    friend class TQxMemoLineStore;
    // The core's own parts (QxMemo_p.h) repaint the whole text area.
    friend struct memo_p::TState;
    // The editing commands and primitives work on the control as its
    // methods did.
    friend struct TQxEditCommands;
    friend struct TQxEditOps;
    friend struct TQxMemoFind;
    friend struct TQxMemoBrackets;
    // The row maps work on the control's rows, records and caches.
    friend class TQxWrapRows;
    friend class TQxHiddenRows;
    // The view moves the caret and selection and scrolls; the look repaints.
    friend class TQxEditView;
    friend class TQxViewLook;
    TQxSyncEdit FSyncEdit;
    // Typing aids and the macro holder, made on first use.
    std::shared_ptr<TQxCompletion> FCompletion;
    std::shared_ptr<TMacroHolder> FMacros;
    QString FMacroFolder;
    // One editing primitive: a long-line wrap switch that LinesChanged asks
    // for meanwhile waits until the change and its undo record are complete.
    struct TEditGuard;
    int FEditDepth = 0;
    // The row count LinesChanged last laid out.
    int FReportedRows = -1;
    bool FLongWrapPending = false;
    // On while the switch reflows the rows: the text stays as it is, so the
    // LinesChanged the reflow calls never switches back.
    bool FLongWrapApplying = false;
    void PutLine(TQxMemoStrings *store, int line, const QString &text);
    // `count` lines were inserted (negative: removed) at `line`: the cached
    // extents behind them move along; offsets are measured again from
    // `startsFrom`.
    void ShiftTextCaches(int line, int count, int startsFrom);
    bool FRowsShifted = false;
    // Blanks cut from a line end while a primitive runs belong to the record
    // it pushes; others to the newest record.
    void NoteTrim(TQxPos at, const QString &blanks);
    QList<TUndo::TTrim> FPendingTrims;
    // Some row may carry a soft-wrap join (LinesChanged must walk them).
    bool FJoinsMaybe = false;
    // Records with a soft-wrap join: while none has one, no record is read
    // to answer for a join (reading them first touches all their pages).
    int FJoinCount = 0;
    // Some record may carry a change mark: set by the one write of a mark,
    // cleared only where every record's marks are.
    bool FChangeMarksMaybe = false;
    void ClearChangeMarks();
    // Records replaced or moved as a whole: the count follows them.
    void RecountJoins() { FJoinCount = FRecords.JoinsIn(0, int(FRecords.Attributes.size())); }
    void ReplaceRecord(TAttribute &into, TAttribute &&from);
    // The rows are soft wrapped now: a long-line switch asked for during an
    // edit changes the flag at once and the rows when the edit ends.
    bool RowsWrapped() const
    {
        return FEditView.WrapRows().WordWrap ||
               FEditView.WrapRows().LongLineWrap != FLongWrapPending;
    }

    // A line of the document replaced in place (a Line change).
    void BeginLinePut(int index);
    void EndLinePut(int index);

    // ---- what the document store reports (QxMemoCore.cpp) ----------------
    friend class TQxStoreWatch;
    void DocumentChanging(const TQxStoreChange &change);
    void DocumentChanged(const TQxStoreChange &change);
    void DocumentReloaded(const TQxStoreChange &change);
    // The per-line records, bookmarks, caches and rows follow `count`
    // lines inserted or removed at `line`.
    void LinesInserted(int line, int count);
    void LinesRemoved(int line, int count);
    // A new text: fresh records.
    void LinesReplaced();
    void RecomputeMaxLineWidth();
    // The control's undoable deletion of one whole line (TQxMemoLineStore::Delete).
    void DeleteLineUndoable(int line);
    void MeasureMetrics();

    // The caret, selection, offsets and scrolling with the rest of the
    // view's state (TQxEditView), and the look of the text area
    // (TQxViewLook). First, so that every other part may read them while it
    // is made and unmade.
    TQxEditView FEditView{*this};
    TQxViewLook FLook{*this};
    // The control's events, its syntax and the editing switches.
    TQxMemoEvents FEvents;
    TQxSyntaxState FSyntax;
    TQxEditOptions FOptions;

    std::unique_ptr<TQxHeadlessView> FOwnView;
    IQxMemoView *FView = nullptr;
    std::unique_ptr<TQxDocument> FDocument;
    std::unique_ptr<TQxMemoStrings> FExportLines;
    // What the control hears of the document and of the export buffer: only
    // the document's changes reach the per-line records, caret and rebuild;
    // a format the buffer found is the document's too. Soft wraps break the
    // document's lines only.
    std::unique_ptr<IQxStoreWatcher> FLinesWatch;
    std::unique_ptr<IQxStoreWatcher> FExportWatch;
    std::unique_ptr<IQxSoftBreaks> FSoftBreaks;

    int FTextRevision = 0;
    // The last change of the document replaced a line in place: the caches
    // moved along, so the change event that follows measures nothing again.
    bool FLinePutDone = false;
    int FPutOldLength = 0;
    // The fold data and what builds it (TQxFolding).
    friend class TQxFolding;
    TQxFolding FFolding{*this};
    // The line states and the colouring (TQxLineStates).
    friend class TQxLineStates;
    TQxLineStates FStates{*this};
    // The bracket pair at the caret waits for the line states (see
    // MatchBracketPair).
    bool FBracketsPending = false;
    // Records a whole-row replacement brings along (ReplaceAllRows).
    TQxRowRecords *FPendingRecords = nullptr;
    // Replays the records of the document's undo list (TQxUndoReplay).
    TQxUndoReplay FUndoReplay{this};
    // The per-line records (TQxLineRecords).
    TQxLineRecords FRecords;
    // The numbered bookmarks (TQxBookmarks), which read and flag the records.
    friend class TQxBookmarks;
    TQxBookmarks FBookmarks{*this};
};

} // namespace qx
