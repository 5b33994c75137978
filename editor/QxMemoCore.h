#pragma once

#include "editor/QxMemoStringsHost.h"
#include "editor/QxMemoStyles.h"
#include "editor/QxMemoUndo.h"
#include "editor/QxMemoView.h"
#include "editor/QxSyntaxTarget.h"

#include <QByteArray>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qx {

class TQxMemoStrings;
class TQxMemoCore;

// Colours the control names without a property.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clNavy = 0x800000;
// System colours ($FF000000 + system colour index), resolved at the edge.
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clGradientActiveCaption = 0xFF00001B;

using TIntList = QVector<int>;

enum TScrollMode { smAuto, smStrict };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };
enum TAutoHintParameters { hpAuto, hpManual, hpNone };
enum TAutoHintParameterPosition { hpBelowCode, hpAboveCode };
enum TScrollBarKind { sbHorizontal, sbVertical };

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

// Per-line record of the control. Records move with their lines.
struct TAttribute
{
    bool Bookmarked = false;
    bool Hidden = false;
    bool Modified = false;
    bool Saved = false;
    bool WrapJoin = false;
    int ChangeCount = 0;
    int FoldStart = 0;
    int FoldOpenLine = 0;
    int FoldEnd = 0;
    int FoldLevel = 0;
    int RegionStart = 0;
    int RegionEnd = 0;
    int RegionLevel = 0;
    bool FoldOpenMark = false;
    bool FoldEndMark = false;
    bool FoldCollapsed = false;
    bool RegionCollapsed = false;
    bool RegionStartMark = false;
    bool RegionEndMark = false;
    QByteArray RoundBrackets;
    QByteArray CurlyBrackets;
    QByteArray SquareBrackets;
};

// Gutter geometry and colours as the control keeps them; the widget paints
// from them.
struct TQxGutterState
{
    int Left = 1;
    int Top = 1;
    int Width = 45;
    TColor Color = clBtnFace;
    TColor ColorTo = clWhite;
    TColor TextColor = clBlack;
};

// Scroll bar values the core computes; the widget shows them.
struct TScrollBarState
{
    int Max = 0;
    int PageSize = -1;
    int Position = 0;
    bool Visible = false;
};

using TNotifyEvent = std::function<void(TQxMemoCore *sender)>;
using TAllowEvent = std::function<void(TQxMemoCore *sender, bool &allow)>;
using TUndoChangeEvent = std::function<void(TQxMemoCore *sender, bool canUndo, bool canRedo)>;
using TGutterClickEvent = std::function<void(TQxMemoCore *sender, int lineNo)>;
using TURLClick = std::function<void(TQxMemoCore *sender, const QString &url)>;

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
// Inclusive on all four edges.
bool PointInRect(QPoint p, QRect r);
// Swaps the two positions when the second comes first.
void OrderPositions(int &col1, int &line1, int &col2, int &line2);
// Bounding rectangle, its bottom two pixels lower.
QRect UnionRect(QRect a, QRect b);

// The editor control without a window: the document, per-line records,
// caret, selection, scrolling values, row mapping and find. The widget
// derives from it (after QObject) and forwards its events; tests run it over
// a TQxHeadlessView.
//
// Positions are (column, line), 0-based, the column a UTF-16 index. Offsets
// count a line break as 2 and a soft-wrap join as 0.
class TQxMemoCore : public IQxMemoStringsHost, public IQxSyntaxTarget
{
public:
    // Without a view the core measures with a headless one of its own.
    explicit TQxMemoCore(IQxMemoView *view = nullptr);
    ~TQxMemoCore() override;
    TQxMemoCore(const TQxMemoCore &) = delete;
    TQxMemoCore &operator=(const TQxMemoCore &) = delete;

    IQxMemoView *View() const { return FView; }
    // The widget hands itself in once it exists; metrics are taken again.
    void SetView(IQxMemoView *view);

    // ---- data model -------------------------------------------------------
    // The store that editing and geometry work on: the unwrapped copy while
    // it is active, else Lines.
    TQxMemoStrings *CurrentLines() const;

    bool GetModified() const { return Modified; }
    void SetModified(bool value);
    void LinesChanged(bool repaintGutter);
    virtual bool CanEdit() const { return true; }
    bool HasCaret() const { return CaretCreated; }
    void SetFileDate(double value) { FileDate = value; }

    void SetStyles(std::shared_ptr<TQxCustomMemoStyles> styles) override;
    void SetCaseSensitive(bool value) override;
    void SetTagsCaseSensitive(bool value) override;
    void SetUrlAware(bool value) override;
    void SetTagMode(bool value) override;
    void SetCompletionShowImages(bool value) override { CompletionShowImages = value; }

    void SetOverwrite(bool value);
    void SetExtraLineSpacing(int pixels);
    void SetShowRuler(bool value);
    void SetTabOptions(bool preserveTabs, bool tabAsSpaces);
    void PlaceGutter();
    void SetFont(const QFont &value);
    void FontChanged();

    void Undo() { UndoList.Undo(); }
    void Redo() { UndoList.Redo(); }
    bool CanUndo() const { return UndoList.UndoneCount() < UndoList.Count(); }
    bool CanRedo() const { return UndoList.UndoneCount() > 0; }
    void ClearUndo() { UndoList.Clear(); }
    void UndoChanged();

    // Property setters: store, then repaint or re-lay out as each needs.
    void SetIndexedColor(int index, TColor value); // 0 BkColor, 1 SelColor, 2 SelBkColor
    void SetHighlightLine(bool value);
    void SetRightMargin(int value);
    void SetRightMarginColor(TColor value);
    void SetLineNumbers(bool value);
    void SetLineNumberStart(int value);
    void SetUrlStyle(const TCharStyle &value);
    void SetGutterColor(TColor value);
    TColor GetGutterColor() const { return Gutter.Color; }
    void SetGutterColorTo(TColor value);
    TColor GetGutterColorTo() const { return Gutter.ColorTo; }
    void SetGutterTextColor(TColor value);
    TColor GetGutterTextColor() const { return Gutter.TextColor; }
    void SetGutterWidth(int value);
    void SetThemeDark(TColor value) { ThemeDark = value; }
    void SetThemeLight(TColor value) { ThemeLight = value; }
    void SetUndoLimit(int value);
    void SetScrollBars(TScrollStyle value);
    void SetBorderStyle(TBorderStyle value);
    void SetCtl3D(bool value);
    // Clears the store and takes every line of `source`.
    void SetLines(const QStringList &source);

    // ---- bookmarks --------------------------------------------------------
    int GetBookmark(int index) const;
    void SetBookmark(int index, int line);
    void GotoBookmark(int index);
    void ClearBookmarks();
    bool HasBookmarks() const;
    bool HasBookmarkFlag(int line) const;
    void SetBookmarkFlag(int line, bool on);

    // ---- per-line records and row mapping ---------------------------------
    // The record of a line, or nullptr outside the array.
    TAttribute *Attribute(int line);
    const TAttribute *Attribute(int line) const;
    bool IsWrapJoin(int line) const;
    // Sets a line's soft-wrap join (offsets depend on it).
    void SetWrapJoin(int line, bool on);
    bool IsWrapped() const { return WordWrap || LongLineWrap; }
    bool IsLineHidden(int line) const;
    void SetLineHidden(int line, bool hidden);
    void ShiftAttributesDown(int line);
    void ShiftAttributesUp(int line);
    int CharsToColumn(int line, int count) const;

    // Without folding a row is a line; the folding code overrides these.
    virtual int MaxTopLine() const;
    virtual int RowToLine(int row) const;
    virtual int LineBelow(int from, int target) const;
    virtual int LineAbove(int from, int target) const;
    virtual int LineToRow(int line) const;
    virtual int VisibleLinesBetween(int a, int b) const;
    virtual int RowDistance(int from, int to) const;
    int VisibleLineCount() const;

    // ---- hooks for later parts (base behaviour) ---------------------------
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
    bool IsSeparator(QChar c) const;
    void MarkLinesSaved();

    // ---- offsets and selection --------------------------------------------
    qint64 PosToOffset(int col, int line) const;
    void OffsetToPos(qint64 offset, int &col, int &line) const;
    qint64 GetSelStart() const;
    void SetSelStart(qint64 offset);
    void SetSelLength(qint64 length);
    qint64 GetSelLength();
    QString GetSelText() const;
    bool HasSelection() const;
    void SelectAll();
    void ClearSelection(bool notify);
    void ExtendSelectionToCaret();
    void SetSelectionRange(int startCol, int startLine, int endLine);

    // ---- caret -------------------------------------------------------------
    void SetCaretPos(int col, int line);
    void SetCaretCol(int value);
    void SetCaretLine(int value);
    void MoveCaret(int deltaCol, int deltaLine, int flags);
    void MoveWordLeft();
    void MoveWordRight();
    void MovePage(int direction, int flags);
    void MoveHome(int flags);
    void MoveEnd(int flags);
    void GotoLineCol(int line, int col);
    void MoveCaretTo(int line, int col);
    void MoveCaretToPoint(int x, int y);
    void Clear();
    void ShowCaret(bool show);

    // ---- words at a position ----------------------------------------------
    QString WordAt(int col, int line) const;
    QString TokenAt(int col, int line) const;
    QString TokenBefore(int col, int line) const;
    // Start is the word's first column counted from 1.
    QString WordAroundCaret(int &start) const;
    QString WordAtCaret() const;
    QString BlankWordBeforeCaret() const;
    QString TagTokenAtCaret() const;

    // ---- geometry and scrolling -------------------------------------------
    int VisibleMetric(int kind);
    void EnsureCaretVisible(bool horizontal, bool vertical);
    void SetTopLine(int line);
    void SetLeftCol(int col);
    void ScrollBy(TScrollBarKind bar, int delta);
    void ScrollPages(TScrollBarKind bar, int count);
    // The scroll bars' events: `requested` is the position the user asked
    // for (page codes already applied by the caller).
    void ScrollBarScrolled(TScrollBarKind bar, int requested);
    // A bar's position changed: clamped as the bars do it, the horizontal
    // one then sets LeftCol.
    void ScrollBarChanged(TScrollBarKind bar, int position);
    void LayoutScrollBars(bool repaintGutter);
    void UpdateMaxLineWidth(bool joined);
    int ColumnToCharIndex(int line, int visualColumn) const;
    int ColumnToX(int line, int col, bool printing) const;
    void PointToPos(int x, int y, bool printing, int &col, int &line);
    void XToPos(int x, int y, bool printing, int &col, int &line);
    QRect PosToRect(int col, int line);
    QRect LineRect(int line);
    QRect LinesRect(int line1, int line2);

    // ---- find --------------------------------------------------------------
    // 1 + the offset of the hit's start, or -1.
    int FindText(const QString &text, int options);
    void FindSelectionNext();
    void FindSelectionPrev();

    // ---- host interface of the line store ---------------------------------
    int HostEncoding() const override { return Encoding; }
    void HostSetEncoding(int code) override { Encoding = code; }
    bool HostSaveWithBom() const override { return SaveWithBom; }
    void HostSetSaveWithBom(bool value) override { SaveWithBom = value; }
    bool HostPreserveTabs() const override { return PreserveTabs; }
    int HostTabSize() const override { return TabSize; }
    int HostCaretCol() const override { return CaretCol; }
    int HostCaretLine() const override { return CaretLine; }
    void HostSetCaretCol(int col) override { SetCaretCol(col); }
    void HostSetCaretLine(int line) override { SetCaretLine(line); }
    void HostSetMaxLineWidth(int width) override;
    void HostRecomputeMaxLineWidth() override;
    void HostShiftAttributesDown(int line) override { ShiftAttributesDown(line); }
    void HostShiftAttributesDownBy(int line, int count) override;
    void HostAttributesDeleted(int line, int count) override;
    void HostLinesReplaced() override;
    bool HostIsLineHidden(int line) const override { return IsLineHidden(line); }
    int HostRowDistanceToEnd() const override;
    void HostDeleteLineUndoable(int line) override;
    void HostClearSelection() override { ClearSelection(true); }
    void HostClearUndo() override { UndoList.Clear(); }
    void HostSuspendCaretTracking(bool suspend) override;
    void HostLinesChanged() override;
    void HostRebuild() override;
    void HostRefresh() override;
    bool HostWordWrap() const override { return IsWrapped(); }
    bool HostIsWrapContinuation(int line) const override { return IsWrapJoin(line); }

    // ---- state -------------------------------------------------------------
    // Fields keep the names the rest of the program uses; setters with
    // effects are the Set* operations above.
    bool Modified = false;
    bool InRewrap = false;
    bool StatesDirty = false;
    bool TagMode = false;
    bool BackspaceMove = false;
    bool CaretShown = false;
    bool AutoIndent = true;
    bool CaseSensitive = false;
    bool TagsCaseSensitive = false;
    bool CenterOnScroll = false;
    bool WordWrap = false;
    bool LongLineWrap = false;
    bool SyncEditActive = false;
    QString Password;
    QString FileName;
    int Encoding = 1;
    int GutterLineStyle = 0;
    TColor GutterLineColor = clGray;
    int HintParamIndex = -1;
    int ExtraLineSpacing = 0;
    int PrintRowCount = 0;
    int AutoScrollInterval = 0;
    TIntList JoinedLines;
    std::vector<TStyle> LineStates;
    std::vector<TAttribute> Attributes;
    std::shared_ptr<TQxCustomMemoStyles> Styles;
    TBorderStyle BorderStyle = bsSingle;
    int TextMargin = 4;
    int CharWidth = 0;
    int LineHeight = 0;
    int CaretCol = 0;
    int CaretLine = 0;
    int LeftCol = 0;
    int TopLine = 0;
    int TabSize = 4;
    QFont Font;
    TColor BkColor = clWhite;
    TColor SelColor = clWhite;
    TColor SelBkColor = clNavy;
    bool ReadOnly = false;
    bool DelErase = true;
    int SelStartCol = 0;
    int SelStartLine = 0;
    int SelEndCol = 0;
    int SelEndLine = 0;
    int TrackCol = 0;
    int TrackLine = 0;
    TScrollStyle ScrollBars = ssBoth;
    TQxGutterState Gutter;
    TScrollBarState VertScrollBar;
    TScrollBarState HorzScrollBar;
    int GutterWidth = 32;
    bool MouseSelecting = false;
    TScrollMode ScrollMode = smAuto;
    TQxUndoList UndoList;
    int UndoLimit = 100;
    TAutoHintParameters AutoHintParameters = hpAuto;
    TCharStyle UrlStyle{0xFF0000, 0xFFFFFF, fsUnderline};
    bool UrlAware = false;
    bool Ctl3D = false;
    int MaxLineWidth = 400;
    bool KeyDownSeen = false;
    bool ShowingParamHint = false;
    int DoubleClickTime = 500;
    int LastDoubleClickTick = 0;
    TAutoHintParameterPosition AutoHintParameterPosition = hpBelowCode;
    int LastCaretX = 0;
    int LastCaretY = 0;
    bool LineNumbers = false;
    int LineNumberStart = 1;
    bool Overwrite = false;
    int HintCol = -1;
    int HintLine = -1;
    bool WantTab = true;
    TIntList Bookmarks;
    bool CompletionOpen = false;
    QStringList CompletionItems;
    bool CompletionShowImages = false;
    int CompletionCol = 0;
    int CompletionLine = 0;
    bool ParamHintOpen = false;
    bool DragDropEnabled = true;
    bool AllowFolding = false;
    QString Separators;
    int RightMargin = 80;
    TColor RightMarginColor = 0xE2E2E2;
    int MouseY = 0;
    int MouseX = 0;
    bool UnwrappedActive = false;
    TColor BraceHighlightColor = clSilver;
    TColor ThemeDark = clGradientActiveCaption;
    TColor ThemeLight = clWhite;
    bool PrintInColor = false;
    bool PrintWordWrap = false;
    bool ClickInSelection = false;
    int HScrollMargin = 10;
    bool Undoing = false;
    bool ResetUndo = false;
    bool Dragging = false;
    bool HighlightLine = true;
    TColor LineHighlightColor = 0xF0FBFF;
    bool Remote = false;
    bool SmartBackspace = false;
    bool SmartPaste = false;
    bool SmartTab = false;
    bool SysColors = false;
    bool CaretCreated = false;
    bool HighlightBraces = true;
    bool HighlightLineBorder = true;
    bool Oem = false;
    QPoint BracePos1{-1, -1}; // column + 1, line
    TColor RulerTextColor = clGray;
    bool NotepadCursor = false;
    bool MacroRecording = false;
    bool SaveWithBom = false;
    bool FoldingAvailable = false;
    TColor CollapsedTextColor = clGray;
    TColor CollapsedFrameColor = clGray;
    QPoint BracePos2{-1, -1};
    bool SkipNextFoldWord = false;
    int FoldEventLine = -1;
    TColor FaceColor = clBtnFace;
    bool SavedAllowFolding = false;
    bool PreserveTabs = true;
    bool ShowRuler = false;
    int RulerHeight = 20;
    QString RemoteFolder;
    bool ShowLineBreak = false;
    bool ShowTabs = false;
    bool TabAsSpaces = true;
    bool ColumnMode = false;
    bool InTextUpdate = false;
    bool CaretTracking = true;
    QString CurrentSpan;
    // On while FindText searches.
    bool PageMoving = false;

    // The line store of the document; the unwrapped copy of a wrapped text;
    // the buffer of an HTML export. All three are owned by the control.
    TQxMemoStrings *Lines = nullptr;
    TQxMemoStrings *UnwrappedLines = nullptr;
    TQxMemoStrings *ExportLines = nullptr;

    // Of the instantiated control.
    bool KeepInnerCollapsed = false;
    double FileDate = 0;
    QString SyntaxName;
    int FirstTabLine = 0;
    int TabCount = 0;

    TNotifyEvent OnChange;
    TNotifyEvent OnStatusChange;
    TNotifyEvent OnSelectionChange;
    TUndoChangeEvent OnUndoChange;
    TAllowEvent OnOverwriteToggle;
    TGutterClickEvent OnGutterClick;
    TURLClick OnURLClick;

    // Text changed from `line` on (line count, lengths or soft-wrap joins):
    // drops the cached offsets and widths from there. The stores report
    // their own changes; code that writes Attributes[i].WrapJoin directly
    // instead of through SetWrapJoin must call it.
    void TextChangedFrom(int line);

protected:
    void EnsureAttributes(int lineCount);
    void RepaintAll();
    int TextWidth();
    int TextHeight();
    int LineLength(int line) const;
    QString LineText(int line) const;
    int DisplayLength(int line) const;
    int ComputeMaxLineWidth(bool joined) const;
    // Long lines force soft wrap on or off; the wrap code does the work.
    virtual void LongLineWrapChanged(bool on) { (void)on; }
    // Refreshes of later parts: a running synchronised edit after a caret
    // move, and the parameter hint after a caret column change.
    virtual void SyncEditRefresh() {}
    virtual void RefreshParamHint() {}
    virtual void HideParamHint() { ShowingParamHint = false; }
    void PushScrollBars();
    int VisibleRows() const;

private:
    friend class TQxMemoLineStore;
    void BeginLinePut(const TQxMemoStrings *store, int index);
    void EndLinePut(const TQxMemoStrings *store, int index, int oldLength);
    const std::vector<qint64> &LineStarts() const;
    QString ColumnSelText() const;
    QString StreamSelText() const;
    void MoveLeftPastStart();
    int FindInLine(QStringView line, const QString &needle, int options, int from) const;
    void MeasureMetrics();
    void ShowCaretIfAllowed();

    std::unique_ptr<TQxHeadlessView> FOwnView;
    IQxMemoView *FView = nullptr;
    std::unique_ptr<TQxMemoStrings> FLines;
    std::unique_ptr<TQxMemoStrings> FUnwrappedLines;
    std::unique_ptr<TQxMemoStrings> FExportLines;
    // One binding per store: only the store that is current reaches the
    // per-line records, caret and rebuild.
    std::unique_ptr<IQxMemoStringsHost> FLinesHost;
    std::unique_ptr<IQxMemoStringsHost> FUnwrappedHost;
    std::unique_ptr<IQxMemoStringsHost> FExportHost;

    // Cumulative offsets of line starts, valid for the first FStartsValid
    // entries; rebuilt lazily from there.
    mutable std::vector<qint64> FLineStarts;
    mutable int FStartsValid = 0;
    mutable const TQxMemoStrings *FStartsStore = nullptr;
    mutable const TQxMemoStrings *FWidthCacheStore = nullptr;
    mutable int FWidthCacheRevision = -1;
    mutable bool FWidthCacheJoined = false;
    mutable int FWidthCache = 400;
    // Extent of the lines before each line (unjoined), valid for the first
    // FExtentValid entries. After a single-line replacement the entries
    // behind it are still right as long as the extent reaching them is the
    // same, so the walk stops where it meets the old value again.
    mutable std::vector<int> FExtentBefore;
    mutable int FExtentValid = 0;
    mutable bool FExtentTailValid = false;
    mutable const TQxMemoStrings *FExtentStore = nullptr;
    int ExtentUnjoined() const;
    int FTextRevision = 0;
    // A single line is being replaced (see TQxMemoLineStore).
    bool FInLinePut = false;
    int FPutSavedValid = 0;
    int FTrackingSuspended = 0;
    bool FSavedTracking = true;
};

} // namespace qx
