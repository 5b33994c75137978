// Construction, the per-line records, bookmarks, LinesChanged and the
// property setters of the control core.

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"
#include "text/QxUniUtils.h"
#include "syntax/QxScanner.h"
#include "platform/CodePages.h"

#include <QElapsedTimer>
#include <QFont>

#include <algorithm>
#include <utility>
#include <cmath>

namespace qx {

using namespace memo_p;

// The document store of a control: its Insert, Delete and Assign are the
// control's own edits of its lines.
class TQxMemoLineStore final : public TQxMemoStrings
{
public:
    explicit TQxMemoLineStore(TQxMemoCore *core) : FCore(core) {}

    void Insert(int index, const QString &s) override
    {
        FCore->EditView().ClearSelection(true);
        InsertLine(index, s);
        // Set again so that they are clamped and announced.
        FCore->EditView().SetCaretCol(FCore->EditView().Selection().CaretCol);
        FCore->EditView().SetCaretLine(FCore->EditView().Selection().CaretLine);
        FCore->RepaintAll();
    }

    // The line goes through the control's undoable deletion; the caret
    // stays where it was in the text.
    void Delete(int index) override
    {
        if (index < 0 || index >= Count())
            return;
        const int col = FCore->EditView().Selection().CaretCol;
        const int line = FCore->EditView().Selection().CaretLine;
        const int newLine = line > index ? line - 1 : line;
        const int newCol = Count() == 1 ? 0 : col;
        FCore->EditView().SetCaretLine(index);
        FCore->DeleteLineUndoable(index);
        FCore->EditView().SetCaretCol(newCol);
        FCore->EditView().SetCaretLine(newLine);
    }

    // The control's Lines setter: the lines replaced, then measured and
    // rebuilt, and painted.
    void Assign(const TWideStrings &source) override
    {
        if (&source == this)
            return;
        TQxMemoStrings::Assign(source);
        FCore->RepaintAll();
        FCore->RecomputeMaxLineWidth();
        FCore->RebuildAfterReload();
        FCore->RepaintAll();
        FCore->EditView().HiddenRows().VisibleCount = Count();
    }
    using TQxMemoStrings::Assign;

private:
    TQxMemoCore *FCore;
};

// What the control hears of its document, or of its export buffer.
class TQxStoreWatch final : public IQxStoreWatcher
{
public:
    TQxStoreWatch(TQxMemoCore *core, bool document) : C(core), FDocument(document) {}

    void StoreChanging(const TQxStoreChange &change) override
    {
        if (FDocument)
            C->DocumentChanging(change);
    }
    void StoreChanged(const TQxStoreChange &change) override
    {
        if (FDocument) {
            if (change.Kind != TQxStoreChange::TKind::Format)
                C->EditView().Caches().LinePutDone = false;
            C->DocumentChanged(change);
        } else if (change.Kind == TQxStoreChange::TKind::Format)
            C->Document().FormatFound(change);
    }
    void StoreReloaded(const TQxStoreChange &change) override
    {
        if (FDocument)
            C->DocumentReloaded(change);
    }

private:
    TQxMemoCore *C;
    bool FDocument;
};

namespace {
// Past this many columns a line forces soft wrap.
constexpr int LongLineLimit = 2048;
constexpr int LongLineExtent = 612;
} // namespace

QByteArray WideToAnsiCP(const QString &text, unsigned codePage)
{
    QByteArray out;
    if (text.isEmpty() || !platform::EncodeCodePage(codePage, text, out))
        return QByteArray();
    return out;
}

QString AnsiToWideCP(const QByteArray &text, unsigned codePage)
{
    QString out;
    if (text.isEmpty() || !platform::DecodeCodePage(codePage, text, out, true))
        return QString();
    return out;
}

QString TrimLeadingSpaces(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString TrimTrailingSpaces(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}

QString TrimSpaces(const QString &s)
{
    return TrimLeadingSpaces(TrimTrailingSpaces(s));
}

TColor LightenColor(TColor color)
{
    auto lighten = [](int c) { return c + int(std::lround((255 - c) / 10.0 * 6)); };
    const int r = lighten(color & 0xFF);
    const int g = lighten((color >> 8) & 0xFF);
    const int b = lighten((color >> 16) & 0xFF);
    return TColor(r | (g << 8) | (b << 16));
}

void OrderPositions(TQxPos &first, TQxPos &second)
{
    if (second < first)
        std::swap(first, second);
}

QRect UnionRect(QRect a, QRect b)
{
    // Rectangles here are (left, top, right, bottom) exclusive, as the
    // painter uses them.
    const int left = std::min(a.left(), b.left());
    const int top = std::min(a.top(), b.top());
    const int right = std::max(a.left() + a.width(), b.left() + b.width());
    const int bottom = std::max(a.top() + a.height(), b.top() + b.height()) + 2;
    return QRect(left, top, right - left, bottom - top);
}

namespace {

QFont &StartFont()
{
    static QFont font = [] {
        QFont courier(QStringLiteral("COURIER NEW"));
        courier.setPixelSize(13);
        return courier;
    }();
    return font;
}

} // namespace

void TQxMemoCore::SetStartFont(const QFont &font)
{
    StartFont() = font;
}

TQxMemoCore::TQxMemoCore(IQxMemoView *view)
{
    FEditView.SetWindow(view);

    EditView().Metrics().Font = StartFont();

    FDocument = std::make_unique<TQxDocument>(std::make_unique<TQxMemoLineStore>(this));
    FDocument->Syntax().Separators = QStringLiteral("!\"#\u00A4%&/()=?@\u00A3${}[]*;:,.<>|\\-+~_'");
    FExportLines = std::make_unique<TQxMemoStrings>();
    FLinesWatch = std::make_unique<TQxStoreWatch>(this, true);
    FExportWatch = std::make_unique<TQxStoreWatch>(this, false);
    FDocument->AddWatcher(FLinesWatch.get());
    FEditView.Watch(FDocument.get());
    ExportLines()->AddWatcher(FExportWatch.get());
    ExportLines()->SetStoredFormat(&FDocument->File());
    for (TQxMemoStrings *store : {Lines(), ExportLines()})
        store->SetTabs(EditOptions().TabSize, EditOptions().PreserveTabs);
    StoreAddRaw(Lines(), QString());
    // Every change of the document store drops the cached offsets; what is
    // not a single-line edit also rebuilds (LinesChanged does nothing while
    // caret tracking is off).
    Lines()->OnChange = [this] {
        // Inserted and removed lines were reported through the records'
        // hooks, which moved the caches along.
        const bool shifted = std::exchange(FEditView.Caches().RowsShifted, false);
        const bool put = std::exchange(FEditView.Caches().LinePutDone, false);
        if (!put && !shifted)
            TextChangedFrom(0);
        LinesChanged(false);
    };

    UndoList().SetApplier(&FUndoReplay);
    UndoList().Changed = [this] {
        if (Events().OnUndoChange)
            Events().OnUndoChange(this, UndoList().CanUndo(), UndoList().CanRedo());
    };
    FDocument->Records().Ensure(StoreCount(Lines()));
    // The document's scans tell the fold and bracket code of each line, and
    // the fold code scans with the document's scanner: one cache for both.
    FDocument->Scan().SetHooks(&FFolding.FoldHooks());
    FFolding.SetFoldScanner(&FDocument->Scan().Scanner());
    FEditView.MeasureMetrics();
}

TQxMemoCore::~TQxMemoCore()
{
    UndoList().Changed = nullptr;
    UndoList().SetApplier(nullptr);
    FEditView.Watch(nullptr);
    FDocument->RemoveWatcher(FLinesWatch.get());
    ExportLines()->RemoveWatcher(FExportWatch.get());
    ExportLines()->SetStoredFormat(nullptr);
    for (TQxMemoStrings *store : {Lines(), ExportLines()})
        store->OnChange = nullptr;
}

void TQxMemoCore::SetView(IQxMemoView *view)
{
    FEditView.SetWindow(view);
    FEditView.MeasureMetrics();
}

TQxMemoStrings *TQxMemoCore::CurrentLines() const
{
    return Lines();
}

void TQxMemoCore::SetModified(bool value)
{
    FDocument->File().Modified = value;
    if (!value)
        UndoList().Saved();
}

void TQxMemoCore::TextChangedFrom(int line)
{
    auto &caches = EditView().Caches();
    ++caches.Revision;
    caches.StartsValid = std::min(caches.StartsValid, std::max(0, line));
    caches.StartsAnchor = -1;
    caches.ExtentValid = std::min(caches.ExtentValid, std::max(1, line));
    caches.ExtentTailValid = false;
}

void TQxMemoCore::BeginLinePut(int index)
{
    auto &caches = EditView().Caches();
    const TQxMemoStrings *store = Lines();
    caches.PutOldLength = int(store->Length(index));
    ++caches.Revision;
    // The scanner hears of the edit before the store reports its change:
    // what runs on that report (the bracket match of the caret moved) may
    // scan the line, and must not store its new state over the old one
    // the fold refresh compares with.
    if (store == Lines())
        FDocument->Scan().LineEdited(index);
    caches.PutSavedValid = caches.StartsStore == store ? caches.StartsValid : 0;
    if (caches.StartsStore == store)
        caches.StartsValid = std::min(caches.StartsValid, index + 1);
    // The entries behind the line move by its change of length: a common
    // shift only while the line stands before the anchor.
    if (caches.StartsAnchor >= 0 && index >= caches.StartsAnchor)
        caches.StartsAnchor = -1;
    if (caches.ExtentStore == store) {
        // Only this line changes: what lies behind it stays usable.
        caches.ExtentTailValid = caches.ExtentValid == StoreCount(store) + 1;
        caches.ExtentValid = std::min(caches.ExtentValid, index + 1);
    }
}

void TQxMemoCore::EndLinePut(int index)
{
    auto &caches = EditView().Caches();
    const TQxMemoStrings *store = Lines();
    caches.LinePutDone = true;
    const int count = StoreCount(store);
    // Only when the index was whole before and nobody touched it meanwhile:
    // the starts after the line move by the change of its length.
    if (caches.StartsStore != store || caches.PutSavedValid != count + 1 ||
        caches.StartsValid != std::min(caches.PutSavedValid, index + 1) ||
        caches.LineStarts.size() != size_t(count) + 1)
        return;
    const qint64 delta = qint64(store->Length(index)) - caches.PutOldLength;
    caches.LineStarts.AddFrom(size_t(index) + 1, delta);
    caches.StartsValid = count + 1;
}

TQxLineChars TQxMemoCore::RowChars(int row) const
{
    return FEditView.Rows().Chars(row);
}

int TQxMemoCore::LineLength(int line) const
{
    return int(RowChars(line).Size);
}

void TQxMemoCore::Clear()
{
    auto &selection = EditView().Selection();
    selection.CaretCol = selection.CaretLine = 0;
    EditView().Metrics().LeftCol = EditView().Metrics().TopLine = 0;
    {
        TTrackingOff off(this);
        CurrentLines()->Clear();
        RepaintAll();
        selection.CaretCol = selection.CaretLine = 0;
        selection.SelStartCol = selection.SelStartLine = selection.SelEndCol =
            selection.SelEndLine = 0;
        selection.TrackCol = selection.TrackLine = 0;
    }
    selection.CaretTracking = true;
    // A new text starts with fresh records.
    TQxLineRecords &records = FDocument->Records();
    records.Attributes.AssignDefault(records.Attributes.size());
    BookmarkList().Clear();
    TextChangedFrom(0);
    LinesChanged(false);
}

QString TQxMemoCore::LineText(int line) const
{
    return FEditView.Rows().Text(line);
}

int TQxMemoCore::DisplayLength(int line) const
{
    return ColumnsOf(RowChars(line));
}

int TQxMemoCore::DocumentLineColumns(int line) const
{
    const TQxMemoStrings *s = CurrentLines();
    return line >= 0 && line < StoreCount(s) ? ColumnsOf(StoreChars(s, line)) : 0;
}

int TQxMemoCore::ColumnsOf(const TQxLineChars &text) const
{
    // A byte line holds no wide character: its tabs alone are counted.
    if (!text.Contains(u'\t'))
        return int(text.Size) + (text.IsWide() ? WideCharCount(QStringView(text.Units, text.Size)) : 0);
    return int(std::min<qint64>(CellsBefore(text, int(text.Size)), std::numeric_limits<int>::max()));
}

qint64 TQxMemoCore::CellsBefore(const TQxLineChars &text, int count) const
{
    const int tab = EditOptions().TabSize > 0 ? EditOptions().TabSize : 1;
    qint64 col = 0;
    const int n = std::min<int>(count, int(text.Size));
    text.Visit([&](const auto *p, qsizetype) {
        for (int i = 0; i < n; ++i) {
            if (p[i] == '\t')
                col = (col / tab + 1) * tab;
            else
                col += CellsOf(QChar(char16_t(p[i])));
        }
    });
    return col;
}

int TQxMemoCore::CharsToColumn(TQxPos pos) const
{
    const auto [line, count] = pos;
    if (count <= 0)
        return count;
    const TQxLineChars text = RowChars(line);
    const int n = std::min<int>(count, int(text.Size));
    return int(std::min<qint64>(CellsBefore(text, n) + (count - n), std::numeric_limits<int>::max()));
}

void TQxMemoCore::LinesChanged(bool repaintGutter)
{
    TQxLineRecords &records = FDocument->Records();
    auto &selection = EditView().Selection();
    if (!selection.CaretTracking)
        return;
    // Every change reported itself to the caches (line puts, the records'
    // hooks, the store's change event, TextChangedFrom).
    ++FEditView.Caches().Revision;
    if (Events().OnChange)
        Events().OnChange(this);
    FDocument->Syntax().StatesDirty = true;

    const int count = StoreCount(CurrentLines());
    FEditView.WrapRows().ReportedRows = count;
    records.Ensure(count);

    // The extent over the document's lines, and the longest line itself.
    // Unwrapped, the extent is the cached one, and it bounds
    // the longest line: above 400 the longest is at most the extent and at
    // least the extent - 100. Only in between the limits is it measured.
    int extent = 400;
    int longest = 0;
    bool measured = false;
    if (FEditView.WrapRows().WordWrap) {
        // Under the user's wrap the rows are what shows, and the long-line
        // switch changes nothing: the cached extent of the rows will do.
        extent = FEditView.ComputeMaxLineWidth(false);
        longest = FEditView.WrapRows().LongLineWrap ? LongLineLimit + 1 : 0;
    } else if (!FEditView.WrapRows().IsWrapped()) {
        extent = FEditView.ComputeMaxLineWidth(false);
        if (extent < LongLineLimit)
            longest = extent == 400 ? 0 : extent - 100;
        else if (extent - 100 > LongLineLimit)
            longest = extent - 100;
        else
            measured = true;
    } else {
        measured = true;
    }
    if (measured) {
        const TQxMemoStrings *s = CurrentLines();
        extent = 400;
        for (int i = 0; i < StoreCount(s); ++i) {
            const int run = DocumentLineColumns(i);
            longest = std::max(longest, run);
            if (run > extent)
                extent = run + 100;
        }
    }
    EditView().Metrics().MaxLineWidth = extent;

    if (longest > LongLineLimit) {
        EditView().Metrics().MaxLineWidth = LongLineExtent;
        if (!FEditView.WrapRows().LongLineWrap && !FEditView.WrapRows().LongWrapApplying) {
            FEditView.WrapRows().LongLineWrap = true;
            LongLineWrapChanged(true);
        }
    } else if (longest < LongLineLimit && FEditView.WrapRows().LongLineWrap &&
               !FEditView.WrapRows().LongWrapApplying) {
        FEditView.WrapRows().LongLineWrap = false;
        LongLineWrapChanged(false);
    }

    EditView().LayoutScrollBars(repaintGutter);
    EditView().SetCaretCol(selection.CaretCol);
    EditView().SetCaretLine(selection.CaretLine);
    FDocument->Syntax().StatesDirty = false;
}

bool TQxMemoCore::LineOfColumnsIn(int firstLine, int lastLine, int columns) const
{
    const int count = StoreCount(CurrentLines());
    for (int line = std::clamp(firstLine, 0, count); line <= std::min(lastLine, count - 1); ++line)
        if (DocumentLineColumns(line) >= columns)
            return true;
    return false;
}

bool TQxMemoCore::LongLineIn(int firstLine, int lastLine) const
{
    return LineOfColumnsIn(firstLine, lastLine, LongLineLimit + 1);
}

bool TQxMemoCore::LongWrapLineIn(int firstLine, int lastLine) const
{
    return LineOfColumnsIn(firstLine, lastLine, LongLineLimit);
}

void TQxMemoCore::NoteLongLineEdited(const TQxStoreChange &change)
{
    // Only a long line changed or taken out can end the long-line wrap:
    // an edit weighs the switch once it is done, when one was.
    const auto &wrap = FEditView.WrapRows();
    if (!wrap.LongLineWrap || wrap.WordWrap || FLongLineEdited)
        return;
    const bool line = change.Kind == TQxStoreChange::TKind::Line;
    const int removed = line ? 1 : change.Kind == TQxStoreChange::TKind::Text ? change.Removed : 0;
    FLongLineEdited = removed > 0 && LongWrapLineIn(change.First, change.First + removed - 1);
}

void TQxMemoCore::LongLineShortened()
{
    auto &wrapRows = FEditView.WrapRows();
    if (!wrapRows.LongLineWrap || wrapRows.WordWrap || wrapRows.LongWrapApplying ||
        LongWrapLineIn(0, StoreCount(CurrentLines()) - 1))
        return;
    wrapRows.LongLineWrap = false;
    LongLineWrapChanged(false);
}

void TQxMemoCore::FontChanged()
{
    FEditView.MeasureMetrics();
    if (EditView().PaintState().CaretShown) {
        FEditView.Window()->HideCaret();
        EditView().ShowCaret(true);
    }
    EditView().LayoutScrollBars(false);
    RepaintAll();
}

void TQxMemoCore::SetFont(const QFont &value)
{
    EditView().Metrics().Font = value;
    FEditView.MeasureMetrics();
    if (EditView().PaintState().CaretShown) {
        FEditView.Window()->HideCaret();
        EditView().ShowCaret(true);
    }
    RepaintAll();
}

void TQxMemoCore::RepaintAll()
{
    FEditView.Window()->InvalidateAll();
}

void TQxMemoCore::SetStyles(std::shared_ptr<TQxCustomMemoStyles> styles)
{
    FDocument->Syntax().Styles = std::move(styles);
    FDocument->Scan().SyntaxChanged();
    FFolding.UpdateFoldingAvailable();
    RepaintAll();
}

void TQxMemoCore::SetCaseSensitive(bool value)
{
    if (FDocument->Syntax().CaseSensitive == value)
        return;
    FDocument->Syntax().CaseSensitive = value;
    RepaintAll();
}

void TQxMemoCore::SetTagsCaseSensitive(bool value)
{
    if (FDocument->Syntax().TagsCaseSensitive == value)
        return;
    FDocument->Syntax().TagsCaseSensitive = value;
    RepaintAll();
}

void TQxMemoCore::SetUrlAware(bool value)
{
    if (FDocument->Syntax().UrlAware == value)
        return;
    FDocument->Syntax().UrlAware = value;
    RepaintAll();
}

void TQxMemoCore::SetTagMode(bool value)
{
    FDocument->Syntax().TagMode = value;
}

void TQxMemoCore::SetOverwrite(bool value)
{
    EditOptions().Overwrite = value;
    // The caret's shape follows the mode.
    if (EditView().PaintState().CaretShown) {
        FEditView.Window()->HideCaret();
        EditView().ShowCaret(true);
    }
}

void TQxMemoCore::SetNotepadCursor(bool value)
{
    auto &selection = EditView().Selection();
    EditOptions().NotepadCursor = value;
    if (!value)
        return;
    const bool tracking =
        selection.TrackCol == selection.CaretCol && selection.TrackLine == selection.CaretLine;
    EditView().ClampSelectionToRows();
    EditView().SetCaretCol(selection.CaretCol);
    if (tracking)
        selection.TrackCol = selection.CaretCol;
}

void TQxMemoCore::SetTabOptions(bool preserveTabs, bool tabAsSpaces)
{
    SetPreserveTabs(preserveTabs);
    EditOptions().TabAsSpaces = preserveTabs ? tabAsSpaces : true;
}

void TQxMemoCore::SetPreserveTabs(bool value)
{
    auto &options = EditOptions();
    options.PreserveTabs = value;
    for (TQxMemoStrings *store : {Lines(), ExportLines()})
        store->SetTabs(options.TabSize, options.PreserveTabs);
}

void TQxMemoCore::SetTabSize(int value)
{
    auto &options = EditOptions();
    options.TabSize = value;
    for (TQxMemoStrings *store : {Lines(), ExportLines()})
        store->SetTabs(options.TabSize, options.PreserveTabs);
}

void TQxMemoCore::SetScrollBars(TScrollStyle value)
{
    EditView().Metrics().ScrollBars = value;
    EditView().LayoutScrollBars(false);
    RepaintAll();
}

void TQxMemoCore::SetBorderStyle(TBorderStyle value)
{
    EditView().Metrics().BorderStyle = value;
    FLook.PlaceGutter();
    RepaintAll();
}

void TQxMemoCore::SetCtl3D(bool value)
{
    EditView().Metrics().Ctl3D = value;
    FLook.PlaceGutter();
    RepaintAll();
}

void TQxMemoCore::SetLines(const QStringList &source)
{
    const bool longWrapped = FEditView.WrapRows().LongLineWrap && !FEditView.WrapRows().WordWrap;
    {
        TTrackingOff off(this);
        Lines()->BeginUpdate();
        Lines()->Clear();
        Lines()->AddStrings(source);
        if (StoreCount(Lines()) == 0)
            StoreAddRaw(Lines(), QString());
        Lines()->EndUpdate();
    }
    TextChangedFrom(0);
    LinesChanged(false);
    // The lines come in whole: with the long-line wrap already in force
    // (no switch to make) they are wrapped here.
    if (longWrapped && FEditView.WrapRows().LongLineWrap && !FEditView.WrapRows().WordWrap)
        FEditView.WrapRows().WrapAll();
    RepaintAll();
    DoSelectionChange();
}

int TQxMemoCore::RecordsMoveFrom(int line) const
{
    // A line split at its start moves down whole, record and region lines
    // and all.
    return std::max(0, EditView().Selection().CaretCol == 0 ? line - 1 : line);
}

void TQxMemoCore::ShiftAttributesDown(int line)
{
    TQxLineRecords &records = FDocument->Records();
    const int count = StoreCount(CurrentLines());
    records.Ensure(count);
    if (line >= int(records.Attributes.size()))
        records.Resize(size_t(line) + 100);
    if (line < 0)
        line = 0;
    const int from = RecordsMoveFrom(line);
    const int size = int(records.Attributes.size());
    if (from < size - 1) {
        // The records from `from` on move down one place; the last one (a
        // spare behind the text) drops off. The copy left at `from` keeps
        // its own fields and gets the spare's bracket strings.
        TAttribute spare = std::move(records.Attributes.back());
        records.Attributes.pop_back();
        TAttribute copy = records.Attributes[size_t(from)];
        records.Attributes.insert(size_t(from), std::move(copy));
        TQxLineBytes spareBrackets = std::move(records.Brackets.back());
        records.Brackets.pop_back();
        records.Brackets.insert(size_t(from), std::move(spareBrackets));
        // Markers behind `from` are taken down; only bookmarked lines carry
        // one. The copy left behind keeps its marker only until the
        // bookmarks are moved below.
        for (int b : FBookmarks.Slots())
            if (b >= from && b + 1 < size)
                records.Attributes[size_t(b) + 1].Bookmarked = false;
        if (count - 1 <= 1)
            for (int i = from + 1; i < size; ++i)
                records.Attributes[size_t(i)].Bookmarked = false;
    }
    TAttribute &fresh = records.Attributes[size_t(line)];
    fresh.ChangeCount = 0;
    ShiftTextCaches(line, 1, std::max(0, from - 1));
    FEditView.HiddenRows().ShiftFoldLines(from, 1);

    // The store calls this with the new line already in place.
    if (count - 1 > 1) {
        const int first = EditView().Selection().CaretCol == 0 ? line - 1 : line;
        // All lines are moved at once, so a bookmark never meets one that
        // has not moved yet.
        for (int i = 0; i < TQxBookmarks::kCount; ++i) {
            int &b = FBookmarks.Slots()[i];
            if (b >= 0 && b >= first) {
                if (TAttribute *old = records.Attribute(b))
                    old->Bookmarked = false;
                ++b;
            }
        }
        for (int b : FBookmarks.Slots())
            if (b >= 0)
                FBookmarks.SetFlag(b, true);
    }
}

void TQxMemoCore::ShiftAttributesUp(int line)
{
    TQxLineRecords &records = FDocument->Records();
    records.Ensure(StoreCount(CurrentLines()));
    const int from = std::max(1, EditView().Selection().CaretCol > 0 ? line + 1 : line);
    const int size = int(records.Attributes.size());
    if (from < size) {
        // The record at from - 1 goes; a blank spare keeps the size.
        records.Attributes.erase(size_t(from) - 1, size_t(from));
        records.Attributes.insert(records.Attributes.size(), TAttribute());
        records.Brackets.erase(size_t(from) - 1, size_t(from));
        records.Brackets.insert(records.Brackets.size(), TQxLineBytes());
        for (int b : FBookmarks.Slots())
            if (b >= from && b - 1 < size - 1)
                records.Attributes[size_t(b) - 1].Bookmarked = false;
    }
    TextChangedFrom(std::max(0, from - 2));
    FEditView.HiddenRows().ShiftFoldLines(from - 1, -1);

    const int last = StoreCount(CurrentLines()) - 1;
    for (int i = 0; i < TQxBookmarks::kCount; ++i) {
        int &b = FBookmarks.Slots()[i];
        if (b < 0)
            continue;
        if (TAttribute *old = records.Attribute(b))
            old->Bookmarked = false;
        if (b >= line && b > 0)
            --b;
        else if (b < line && b == last && EditView().Selection().CaretCol == 0)
            b = -1;
    }
    for (int b : FBookmarks.Slots())
        if (b >= 0)
            FBookmarks.SetFlag(b, true);
}

void TQxMemoCore::MarkLinesSaved()
{
    FDocument->Records().MarkSaved();
    RepaintAll();
}

void TQxMemoCore::LineModified(int line)
{
    TQxLineRecords &records = FDocument->Records();
    // The store has reported the change itself (offsets, widths).
    SetModified(true);
    TAttribute *a = records.Attribute(line);
    if (!a)
        return;
    if (FEditView.WrapRows().WordWrap) {
        a->Modified = false;
        a->ChangeCount = 0;
        return;
    }
    const int count = std::min(a->ChangeCount + (UndoList().Undoing ? -1 : 1), int(TAttribute::kMaxChangeCount));
    if (count > 0) {
        records.ChangeMarksMaybe = true;
        a->Modified = true;
        a->Saved = false;
        a->ChangeCount = count;
    } else {
        a->Modified = false;
        a->ChangeCount = 0;
    }
}

// ---- hooks with their base behaviour ------------------------------------------

void TQxMemoCore::RepaintLine(int line)
{
    FEditView.Window()->InvalidateLines(line, line);
}

void TQxMemoCore::RedrawLine(int line)
{
    FEditView.Window()->InvalidateLines(line, line);
}

void TQxMemoCore::UpdateBracketHighlight(int oldLine, int newLine, bool flag)
{
    if (FDocument->Syntax().Styles) {
        TQxMemoBrackets::UpdateBracketPair(*this, oldLine, newLine, flag);
        return;
    }
    (void)oldLine;
    if (flag)
        RepaintLine(newLine);
    else
        RedrawLine(newLine);
}

bool TQxMemoCore::MatchBracket()
{
    if (FDocument->Syntax().Styles)
        return TQxMemoBrackets::MatchBracketPair(*this);
    EditView().PaintState().BracePos1 = QPoint(-1, -1);
    EditView().PaintState().BracePos2 = QPoint(-1, -1);
    return false;
}

void TQxMemoCore::DoSelectionChange()
{
    if (Events().OnSelectionChange)
        Events().OnSelectionChange(this);
}

void TQxMemoCore::DoStatusChange()
{
    if (Events().OnStatusChange)
        Events().OnStatusChange(this);
}

bool TQxMemoCore::IsBlank(QChar c) const
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool TQxMemoCore::IsDelimiter(QChar c) const
{
    static const char16_t set[] = u" ()[]{},.;\"=<>+-/\\?!\u00A4%&\u00B4`^*#$'\t";
    return InSet(c, set);
}

bool TQxMemoCore::IsWordBreak(QChar c) const
{
    static const char16_t set[] = u" ()[]{},.:;\"<>=+-/\\?!\u00A4%&*\u00B4`^'\t";
    return InSet(c, set);
}

bool TQxMemoCore::IsSeparator(QChar c) const
{
    return FDocument->Syntax().Separators.contains(c);
}

// ---- what the document store reports ----------------------------------------------

void TQxMemoCore::DocumentChanging(const TQxStoreChange &change)
{
    NoteLongLineEdited(change);
    if (change.Kind == TQxStoreChange::TKind::Line) {
        BeginLinePut(change.First);
        return;
    }
    if (change.Kind == TQxStoreChange::TKind::Reload && change.FromFile) {
        // A file's text: what held for the old one goes.
        EditView().ClearSelection(true);
        UndoList().Clear();
        EditView().SetCaretCol(0);
        EditView().SetCaretLine(0);
        FEditView.SuspendCaretTracking(true);
    }
}

void TQxMemoCore::DocumentChanged(const TQxStoreChange &change)
{
    if (change.Kind == TQxStoreChange::TKind::Format)
        return;
    // The rows follow first: whatever the handlers below ask of rows is of
    // the changed text.
    FEditView.WrapRows().FollowChange(change);
    if (change.Kind == TQxStoreChange::TKind::Line) {
        EndLinePut(change.First);
        return;
    }
    if (change.Kind == TQxStoreChange::TKind::Reload) {
        LinesReplaced();
        return;
    }
    // The line-change rebuild covers lines added at the end.
    if (change.Appended)
        return;
    if (change.Inserted > 0)
        LinesInserted(change.First, change.Inserted);
    if (change.Removed > 0)
        LinesRemoved(change.First, change.Removed);
}

void TQxMemoCore::DocumentReloaded(const TQxStoreChange &change)
{
    if (change.Longest >= 0)
        EditView().Metrics().MaxLineWidth = int(std::max<qint64>(change.Longest + 100, 500));
    if (change.FromFile) {
        EditView().SetCaretCol(0);
        EditView().SetCaretLine(0);
        FEditView.SuspendCaretTracking(false);
        RebuildAfterReload();
        RepaintAll();
    }
    if (change.WidthsUnknown)
        RecomputeMaxLineWidth();
}

void TQxMemoCore::DeleteLineUndoable(int line)
{
    // The line goes through the control's own line deletion, so that it has
    // its undo record (the store puts the caret back afterwards).
    TQxMemoStrings *s = CurrentLines();
    if (line < 0 || line >= StoreCount(s))
        return;
    if (CanEdit() && !FSyncEdit.SyncEditActive) {
        EditView().SetCaretLine(line);
        TQxEditOps::DeleteCurrentLine(*this);
        return;
    }
    // Where the control edits nothing the line still goes; the records
    // would replay against the wrong lines then, so they go too.
    {
        TTrackingOff off(this);
        s->DeleteRaw(line);
        if (StoreCount(s) == 0)
            StoreAddRaw(s, QString());
    }
    UndoList().Clear();
    LineModified(std::min(line, StoreCount(s) - 1));
    LinesChanged(false);
}

void TQxMemoCore::LinesInserted(int line, int count)
{
    TQxLineRecords &records = FDocument->Records();
    if (count == 1) {
        FDocument->Scan().LinesInserted(line, 1, RecordsMoveFrom(line));
        ShiftAttributesDown(line);
        return;
    }
    FDocument->Scan().LinesInserted(line, count);
    if (count <= 0)
        return;
    // A block of lines came in at once: fresh records for them, the rest
    // and the bookmarks move down together.
    const int lines = StoreCount(CurrentLines());
    line = std::clamp(line, 0, std::max(0, lines - count));
    records.Ensure(lines - count);
    records.Insert(size_t(line), size_t(count));
    records.Ensure(lines);
    FBookmarks.LinesInserted(line, count);
    ShiftTextCaches(line, count, line);
    FEditView.HiddenRows().ShiftFoldLines(line, count);
}

void TQxMemoCore::LinesRemoved(int line, int count)
{
    TQxLineRecords &records = FDocument->Records();
    if (count <= 0 || line < 0)
        return;
    FDocument->Scan().LinesRemoved(line, count);
    const size_t first = std::min<size_t>(size_t(line), records.Attributes.size());
    const size_t last = std::min<size_t>(first + size_t(count), records.Attributes.size());
    records.Erase(first, last);
    records.Ensure(StoreCount(CurrentLines()));
    FBookmarks.LinesRemoved(line, count);
    ShiftTextCaches(line, -count, line);
    FEditView.HiddenRows().ShiftFoldLines(line, -count);
}

void TQxMemoCore::LinesReplaced()
{
    TQxLineRecords &records = FDocument->Records();
    // A new text: fresh records; bookmarks whose lines still exist stay.
    const int count = StoreCount(CurrentLines());
    records.Attributes.AssignDefault(size_t(count) + 100);
    records.Brackets.AssignDefault(size_t(count) + 100);
    for (int &b : FBookmarks.Slots()) {
        if (b >= count)
            b = -1;
        else if (b >= 0)
            records.Attributes[size_t(b)].Bookmarked = true;
    }
    TextChangedFrom(0);
    FDocument->Scan().TextReplaced();
}

void TQxMemoCore::RecomputeMaxLineWidth()
{
    TextChangedFrom(0);
    FEditView.UpdateMaxLineWidth(false);
}

void TQxMemoCore::RebuildAfterReload()
{
    TextChangedFrom(0);
    LinesChanged(false);
    // Replacing the lines already dropped the cached offsets and widths
    // (LinesReplaced): the widths the line-change rebuild just measured stay
    // good.
    FEditView.UpdateMaxLineWidth(false);
    LinesChanged(false);
}

} // namespace qx
