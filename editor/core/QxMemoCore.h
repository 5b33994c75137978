#pragma once

#include "platform/TextCodec.h"
#include "text/QxGapVector.h"
#include "text/QxLineStore.h"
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

// The editor control without a window: its document (with the per-line
// records, which the control keeps in step with the lines it edits) and
// its parts: the view (EditView(): caret, selection, metrics, scrolling and
// the row map of soft wrap and folding, which it holds), the look (Look()),
// folding and the line states. The widget holds one
// (TQxCustomMemo::Core(), which adds its repaints through the overridable
// reactions below); tests run it over a TQxHeadlessView.
//
// Positions are TQxPos (line, column), 0-based, the column a UTF-16 index. Offsets
// count a line break as 2 and nothing between the rows of one line.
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

    // The widget hands itself in when it is created (EditView().Window());
    // metrics are taken again.
    void SetView(IQxMemoView *view);

    // ---- data model -------------------------------------------------------
    // The store that editing and geometry work on: Lines.
    TQxMemoStrings *CurrentLines() const;

    bool GetModified() const { return FileState().Modified; }
    void SetModified(bool value);
    void LinesChanged(bool repaintGutter);
    // A document line among firstLine..lastLine is past the long-line limit.
    bool LongLineIn(int firstLine, int lastLine) const;
    // A document line among firstLine..lastLine keeps the long-line wrap
    // on: past the limit, or at it once the wrap is on.
    bool LongWrapLineIn(int firstLine, int lastLine) const;
    // A change took a line back from beyond the long-line limit: the
    // long-line wrap goes off unless a line is still beyond it or at it
    // exactly, as the line-change rebuild keeps it: the same text reached
    // by an edit or by its redo shows the same rows.
    void LongLineShortened();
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
    // The font a new core starts with until it is given its own (Courier
    // New of 13 pixels unless a program names one). A program that gives
    // every editor its font names that one here first: a new editor then
    // loads and measures no font it never shows.
    static void SetStartFont(const QFont &font);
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

    // ---- keeping the document's records in step ---------------------------
    // A line inserted or removed at `line`: the records, bookmarks and
    // caches behind it move along.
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

    // ---- undo ----------------------------------------------------------------
    // Pushes a record onto the undo list (merged or dropped: -1).
    int PushUndo(std::unique_ptr<TUndo> record);

    // Saves the unwrapped text; without keepMarks the changed lines are
    // marked saved afterwards.
    void SaveToFile(const QString &fileName, bool keepMarks = false);
    // The same with the text in `format`, which need not be the document's.
    void SaveToFile(const QString &fileName, const platform::TTextFormat &format, bool keepMarks = false);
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

    // Text changed from `line` on (line count or lengths): drops the cached
    // offsets and widths from there. The stores report their own changes.
    void TextChangedFrom(int line);

protected:
    void RepaintAll();
    // A row's characters, read in place (rows are lines while no wrap lays
    // them out, and while an edit runs); none outside the rows.
    TQxLineChars RowChars(int row) const;
    int ColumnsOf(const TQxLineChars &text) const;
    // The columns the first `count` characters of `text` take.
    qint64 CellsBefore(const TQxLineChars &text, int count) const;
    int LineLength(int line) const;
    QString LineText(int line) const;
    int DisplayLength(int line) const;
    // The columns a line of the document takes, whatever rows show it.
    int DocumentLineColumns(int line) const;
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
public:
    // One editing primitive: it works on the document's lines (the view
    // shows lines meanwhile), and a long-line wrap switch that LinesChanged
    // asks for meanwhile waits until the change and its undo record are
    // complete.
    struct TEditGuard
    {
        explicit TEditGuard(TQxMemoCore *memo);
        ~TEditGuard();
        TEditGuard(const TEditGuard &) = delete;
        TEditGuard &operator=(const TEditGuard &) = delete;
        TQxMemoCore *M;
        // Rows shown when the edit began.
        int Shown;
    };
    // A command made of editing primitives, or the replay of a record,
    // works on the document's lines as a whole: the view shows lines until
    // it ends (each primitive keeps its own edit guard).
    struct TLineEdit
    {
        explicit TLineEdit(TQxMemoCore &memo);
        ~TLineEdit();
        TLineEdit(const TLineEdit &) = delete;
        TLineEdit &operator=(const TLineEdit &) = delete;
        TQxMemoCore &M;
    };

private:
    int FEditDepth = 0;
    // A line that kept the long-line wrap on changed or went during the edit.
    bool FLongLineEdited = false;
    void NoteLongLineEdited(const TQxStoreChange &change);
    // A document line among firstLine..lastLine is `columns` wide or wider.
    bool LineOfColumnsIn(int firstLine, int lastLine, int columns) const;
    void PutLine(TQxMemoStrings *store, int line, const QString &text);
    // `count` lines were inserted (negative: removed) at `line`: the cached
    // extents behind them move along; offsets are measured again from
    // `startsFrom`.
    void ShiftTextCaches(int line, int count, int startsFrom);
    // Blanks cut from a line end (at rowPos) while a primitive runs belong
    // to the record it pushes; others to the newest record.
    void NoteTrim(TQxPos rowPos, const QString &blanks);
    QList<TUndo::TTrim> FPendingTrims;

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

    // The caret, selection, offsets and scrolling with the rest of the
    // view's state (TQxEditView), and the look of the text area
    // (TQxViewLook). First, so that every other part may read them while it
    // is made and unmade.
    TQxEditView FEditView{*this};
    TQxViewLook FLook{*this};
    // The control's events, its syntax and the editing switches.
    TQxMemoEvents FEvents;
    TQxEditOptions FOptions;

    std::unique_ptr<TQxDocument> FDocument;
    std::unique_ptr<TQxMemoStrings> FExportLines;
    // What the control hears of the document and of the export buffer: only
    // the document's changes reach the per-line records, caret and rebuild;
    // a format the buffer found is the document's too.
    std::unique_ptr<IQxStoreWatcher> FLinesWatch;
    std::unique_ptr<IQxStoreWatcher> FExportWatch;

    // The fold data and what builds it (TQxFolding).
    friend class TQxFolding;
    TQxFolding FFolding{*this};
    // The line states and the colouring (TQxLineStates).
    friend class TQxLineStates;
    TQxLineStates FStates{*this};
    // Replays the records of the document's undo list (TQxUndoReplay).
    TQxUndoReplay FUndoReplay{this};
    // The numbered bookmarks (TQxBookmarks), which read and flag the records.
    friend class TQxBookmarks;
    TQxBookmarks FBookmarks{*this};
};

} // namespace qx
