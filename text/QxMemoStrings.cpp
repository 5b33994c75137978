/*
 * Keeps the lines of a memo in a TQxLineStore, with the editing, loading and saving around it, and
 * tells watchers about changes. An edit alters FLines, sends NotifyChanged and then calls Changed;
 * some edits send NotifyChanging first, while the old lines are still there. Loading has two
 * steps: Decode turns bytes into a separate TDecoded through a decoder, a splitter and a builder,
 * then Commit moves that into the store and reports the format found. Saving goes the other way:
 * Encoded builds the bytes in memory before anything is written. Failures to read, decode or write
 * are thrown as EQxStringsError.
 */
#include "text/QxMemoStrings.h"

#include "text/QxStoreWatchers.h"
#include "text/QxUniUtils.h"
#include "platform/LargeLoadMemory.h"
#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/FileNames.h"
#include "platform/Utf8.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qx {

namespace {

// Files are read in chunks of this many bytes, so a large file never sits
// in memory twice.
constexpr qint64 kChunk = 1 << 20;

// Turns a missing code page into an exception, so callers can use the result without a null check.
std::shared_ptr<const platform::TCodePage> RequirePage(unsigned number)
{
    auto page = platform::TCodePage::Get(number);
    if (!page)
        throw EQxStringsError(QStringLiteral("Code page %1 is not available").arg(number));
    return page;
}

// Random access to the bytes [begin, end) of a seekable device.
class TByteRange
{
public:
    TByteRange(QIODevice &device, qint64 begin, qint64 end)
        : FDevice(device), Begin(begin), End(end)
    {
    }
    // Reads up to `size` bytes at `pos`; returns how many were read.
    qint64 ReadAt(qint64 pos, char *into, qint64 size)
    {
        // Cuts the request at End: 100 bytes asked for 10 bytes before End give 10, and a position
        // at or behind End gives 0.
        size = std::min(size, End - pos);
        if (size <= 0)
            return 0;
        // Reading in sequence leaves the device where the next chunk starts, so a seek happens
        // only after a jump, such as going back to the start after the guess.
        if (FDevice.pos() != pos && !FDevice.seek(pos))
            throw EQxStringsError(FDevice.errorString());
        qint64 done = 0;
        while (done < size) {
            const qint64 got = FDevice.read(into + done, size - done);
            // The size is already cut to the range, so running dry here means the device failed or
            // shrank. It throws instead of returning a short count.
            if (got <= 0)
                throw EQxStringsError(FDevice.errorString().isEmpty() ? QStringLiteral("Read error")
                                                                      : FDevice.errorString());
            done += got;
        }
        return done;
    }
    QByteArray ReadAll(qint64 from)
    {
        QByteArray data(End - from, Qt::Uninitialized);
        ReadAt(from, data.data(), data.size());
        return data;
    }

    QIODevice &FDevice;
    qint64 Begin;
    qint64 End;
};

// Feeds the bytes [from, End) to the decoder in chunks; false on an illegal
// UTF-8 sequence.
bool DecodeRange(TByteRange &range, qint64 from, platform::TTextDecoder &decoder,
                 const platform::TTextDecoder::TSink &sink)
{
    // No bigger than the bytes there are: a small file starts no faster than
    // its buffers are filled.
    const qint64 chunk = std::clamp<qint64>(range.End - from, 1, kChunk);
    // The clamp's lower bound of 1 keeps the buffer from being empty when from equals End; the
    // loop is then skipped and only Finish runs.
    std::vector<char> bytes(static_cast<size_t>(chunk));
    for (qint64 pos = from; pos < range.End;) {
        const qint64 got = range.ReadAt(pos, bytes.data(), chunk);
        pos += got;
        // One decoder takes the chunks in order, because a character may begin in one chunk and
        // end in the next.
        if (!decoder.Feed(QByteArrayView(bytes.data(), got), sink))
            return false;
    }
    return decoder.Finish(sink);
}

bool GuessUtf8(TByteRange &range)
{
    // The guess judges the stream from position 0.
    const qint64 chunk = std::clamp<qint64>(range.End, 1, kChunk);
    std::vector<char> bytes(static_cast<size_t>(chunk));
    platform::TUtf8Guess guess;
    for (qint64 pos = 0; pos < range.End;) {
        const qint64 got = range.ReadAt(pos, bytes.data(), chunk);
        guess.Feed(QByteArrayView(bytes.data(), got));
        pos += got;
    }
    return guess.LooksLikeUtf8();
}

// Decodes [from, End) as UTF-8 into the splitter. False on an illegal
// sequence; `produced` counts the UTF-16 units.
bool DecodeUtf8(TByteRange &range, qint64 from, TTextSplitter &splitter, qint64 &produced)
{
    platform::TTextDecoder decoder(platform::TTextEncoding::Utf8);
    const bool ok = DecodeRange(range, from, decoder,
                                [&](const char16_t *units, qsizetype n) { splitter.Feed(units, n); });
    // Set on failure too. By then the splitter has already been fed the text before the illegal
    // sequence, so a caller that tries another encoding must reset it first.
    produced = decoder.Produced();
    return ok;
}

void DecodeAnsi(TByteRange &range, qint64 from, std::shared_ptr<const platform::TCodePage> page,
                bool glyphs, TTextSplitter &splitter)
{
    platform::TTextDecoder decoder(platform::TTextEncoding::Ansi, std::move(page), glyphs);
    DecodeRange(range, from, decoder, [&](const char16_t *units, qsizetype n) { splitter.Feed(units, n); });
}

} // namespace

// What Decode found, held apart from the store until Commit takes it over. With countOnly the
// counts are filled in while Lines stays empty.
struct TQxMemoStrings::TDecoded
{
    TQxLineStore Lines;
    bool Empty = false; // nothing to read: encoding and mark stay as they were
    platform::TTextEncoding Encoding = platform::TTextEncoding::Ansi;
    bool Bom = false;
    platform::TLineBreak BreakStyle = platform::TLineBreak::CrLf;
    qsizetype Longest = 400;
    qint64 Tabs = 0;
    qint64 FirstTabLine = 0;
    qint64 LineCount = 0;
};

platform::TTextFormat TQxMemoStrings::Format() const
{
    // Without a stored format the defaults of TTextFormat apply.
    return FStored ? FStored->Format : platform::TTextFormat{};
}

TQxMemoStrings::TForce TQxMemoStrings::ForcedEncoding() const
{
    // No value means nothing is forced: Decode then goes by the marks and the UTF-8 guess.
    if (!FStored || FStored->EncodingUnknown)
        return std::nullopt;
    return FStored->Format.Encoding;
}

void TQxMemoStrings::SetTabs(int tabSize, bool preserveTabs)
{
    // Lines already in the store are not expanded again; the new setting counts for text that
    // comes in later.
    FTabSize = tabSize;
    FPreserveTabs = preserveTabs;
}

int TQxMemoStrings::ExpandTabSize() const
{
    if (FPreserveTabs)
        return 0;
    // Zero is taken by "keep the tabs", so a tab size of 0 or less becomes 1 here.
    return std::max(1, FTabSize);
}

// ---------------------------------------------------------------- watchers

namespace {

TQxStoreChange TextChange(int first, int removed, int inserted)
{
    TQxStoreChange change;
    change.First = first;
    change.Removed = removed;
    change.Inserted = inserted;
    return change;
}

TQxStoreChange ReloadDone()
{
    TQxStoreChange change;
    change.Kind = TQxStoreChange::TKind::Reload;
    return change;
}

} // namespace

void TQxMemoStrings::AddWatcher(IQxStoreWatcher *watcher)
{
    AddWatcherTo(FWatchers, watcher);
}

void TQxMemoStrings::RemoveWatcher(IQxStoreWatcher *watcher)
{
    RemoveWatcherFrom(FWatchers, watcher);
}

// Sent before the store is touched, so a watcher can still read the lines that are about to go.
void TQxMemoStrings::NotifyChanging(const TQxStoreChange &change)
{
    TellWatchers(FWatchers, &IQxStoreWatcher::StoreChanging, change);
}

void TQxMemoStrings::NotifyChanged(const TQxStoreChange &change)
{
    TellWatchers(FWatchers, &IQxStoreWatcher::StoreChanged, change);
}

// Closes a whole-text replacement. It follows the NotifyChanged of ReplaceAll or RebreakLines and
// carries what is known of the new text, such as its longest line or tab count.
void TQxMemoStrings::NotifyReloaded(const TQxStoreChange &change)
{
    TellWatchers(FWatchers, &IQxStoreWatcher::StoreReloaded, change);
}

// The format reaches the watchers inside the change; FStored is not written here. encodingRead
// tells an encoding found while decoding from one merely carried along, as in SetTextStr.
void TQxMemoStrings::NotifyFormat(const platform::TTextFormat &format, bool encodingRead)
{
    TQxStoreChange change;
    change.Kind = TQxStoreChange::TKind::Format;
    change.Format = format;
    change.EncodingRead = encodingRead;
    NotifyChanged(change);
}

// A whole-text replacement that took its lines as they came is complete.
void TQxMemoStrings::NotifyUnmeasured()
{
    // WidthsUnknown stands in for the Longest value that SetTextStr and Commit can give, because
    // no splitter has measured these lines.
    TQxStoreChange done = ReloadDone();
    done.Inserted = Count();
    done.WidthsUnknown = true;
    NotifyReloaded(done);
}

// ---------------------------------------------------------------- line operations

int TQxMemoStrings::Add(const QString &s)
{
    const int tabSize = ExpandTabSize();
    return AddRaw(tabSize ? ExpandTabs(s, tabSize) : s);
}

int TQxMemoStrings::AddRaw(const QString &s)
{
    FLines.Append(s);
    // Count() already includes the new line: appending to 5 lines reports First 5, Removed 0,
    // Inserted 1.
    TQxStoreChange change = TextChange(Count() - 1, 0, 1);
    change.Appended = true;
    NotifyChanged(change);
    Changed();
    return Count() - 1;
}

void TQxMemoStrings::InsertRaw(int index, const QString &s)
{
    // An index out of range is moved to the nearest end: with 3 lines, 9 inserts at 3 and -1 at 0.
    // Put and the delete methods ignore such an index instead.
    index = std::clamp(index, 0, Count());
    FLines.Insert(index, s);
    NotifyChanged(TextChange(index, 0, 1));
    Changed();
}

void TQxMemoStrings::InsertLine(int index, const QString &s)
{
    const int tabSize = ExpandTabSize();
    InsertRaw(index, tabSize ? ExpandTabs(s, tabSize) : s);
}

void TQxMemoStrings::InsertRawLines(int index, const QList<QString> &lines)
{
    if (lines.isEmpty())
        return;
    index = std::clamp(index, 0, Count());
    FLines.InsertLines(index, lines.constData(), lines.size());
    // One change covers the whole run of lines, so watchers and Changed are called once, not once
    // a line.
    NotifyChanged(TextChange(index, 0, int(lines.size())));
    Changed();
}

void TQxMemoStrings::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    DeleteRaw(index);
}

void TQxMemoStrings::DeleteRaw(int index)
{
    DeleteRawLines(index, 1);
}

void TQxMemoStrings::DeleteRawLines(int index, int count)
{
    if (index < 0 || index >= Count() || count <= 0)
        return;
    // Cuts the run at the last line: index 8 and count 5 in a store of 10 lines delete 2.
    // Comparing with Count() - index also avoids the overflow that index + count could have.
    count = std::min(count, Count() - index);
    const TQxStoreChange change = TextChange(index, count, 0);
    NotifyChanging(change);
    FLines.Erase(index, count);
    NotifyChanged(change);
    Changed();
}

void TQxMemoStrings::Put(int index, const QString &s)
{
    if (index < 0 || index >= Count())
        return;
    TQxStoreChange change = TextChange(index, 1, 1);
    // Kind Line marks the same line with new text, as opposed to one line removed and another
    // inserted. The number of lines stays the same.
    change.Kind = TQxStoreChange::TKind::Line;
    NotifyChanging(change);
    FLines.Put(index, s);
    NotifyChanged(change);
    Changed();
}

void TQxMemoStrings::PutExpanded(int index, const QString &s)
{
    const int tabSize = ExpandTabSize();
    Put(index, tabSize ? ExpandTabs(s, tabSize) : s);
}

void TQxMemoStrings::ReplaceIn(int index, int col, int count, const QString &text)
{
    qsizetype from = col;
    qsizetype removed = count;
    // Works on the range cut to the line: in a line of 5 units, column 3 and count 10 become 3 and
    // 2. If nothing is then removed or inserted, no watcher is told.
    if (!FLines.ClampRange(index, from, removed) || (removed == 0 && text.isEmpty()))
        return;
    TQxStoreChange change = TextChange(index, 1, 1);
    change.Kind = TQxStoreChange::TKind::Line;
    // The columns must be those after the cut, since watchers use them to follow the edit. The
    // same change object is sent before and after it.
    change.Column = int(from);
    change.ColumnRemoved = int(removed);
    change.ColumnInserted = int(text.size());
    NotifyChanging(change);
    FLines.Replace(index, from, removed, text);
    NotifyChanged(change);
    Changed();
}

void TQxMemoStrings::ReplaceAll(TQxLineStore &&lines, bool fromFile)
{
    TQxStoreChange change;
    change.Kind = TQxStoreChange::TKind::Reload;
    // Must be read before the move, while the store still holds the old lines; Inserted is read
    // after it.
    change.Removed = Count();
    FLines = std::move(lines);
    change.Inserted = Count();
    change.FromFile = fromFile;
    // No NotifyChanging and no NotifyReloaded come from here. Callers that finish a reload, such
    // as SetTextStr and Commit, send the latter themselves once their figures are ready.
    NotifyChanged(change);
    Changed();
}

void TQxMemoStrings::ReplaceAll(const QList<QString> &lines)
{
    TQxLineStore::TBuilder builder;
    for (const QString &line : lines)
        builder.AddLine(reinterpret_cast<const char16_t *>(line.constData()), line.size());
    ReplaceAll(builder.Finish());
}

void TQxMemoStrings::Clear()
{
    ReplaceAll(TQxLineStore());
}

void TQxMemoStrings::SetUpdateState(bool updating)
{
    // Updates nest by count. An end without a begin leaves the count at 0 instead of making it
    // negative.
    if (updating)
        ++UpdateCount;
    else if (UpdateCount > 0)
        --UpdateCount;
}

void TQxMemoStrings::Changed()
{
    // While Commit brings in a file the base class is not called. Watchers still hear of the
    // change, because they are told through NotifyChanged.
    if (!FNotifyDetached)
        TWideStrings::Changed();
}

void TQxMemoStrings::Assign(const TWideStrings &source)
{
    if (&source == this)
        return;
    const int tabSize = ExpandTabSize();
    // Expansion works on this list, so the source keeps its tabs.
    QList<QString> lines = source.Lines();
    if (tabSize) {
        for (QString &s : lines)
            s = ExpandTabs(s, tabSize);
    }
    BeginUpdate();
    ReplaceAll(lines);
    EndUpdate();
}

void TQxMemoStrings::AssignLines(const TWideStrings &source)
{
    // Needed before the Clear below, which would empty the source if it were this object.
    if (&source == this)
        return;
    Clear();
    if (Count() > 0) {
        // A watcher kept one empty line after the clear: add behind it, then drop it.
        InsertRawLines(Count(), source.Lines());
        DeleteRaw(0);
    } else {
        InsertRawLines(0, source.Lines());
    }
    NotifyUnmeasured();
}

void TQxMemoStrings::ReplaceLines(std::vector<QString> &&lines)
{
    {
        TQxLineStore::TBuilder builder;
        for (const QString &line : lines)
            builder.AddLine(reinterpret_cast<const char16_t *>(line.constData()), line.size());
        // Frees the strings before the store is replaced and watchers run, so the text is not held
        // in this extra form any longer than needed.
        std::vector<QString>().swap(lines);
        ReplaceAll(builder.Finish());
    }
    NotifyUnmeasured();
}

void TQxMemoStrings::ReplaceLines(TQxLineStore &&lines)
{
    ReplaceAll(std::move(lines));
    NotifyUnmeasured();
}

bool TQxMemoStrings::RebreakLines(const std::vector<std::uint32_t> &lengths)
{
    // Taken before Rebreak, which changes the number of lines in place. Lengths that do not add up
    // to the text leave the store alone, and nobody is notified.
    const int before = Count();
    if (!FLines.Rebreak(lengths.data(), qsizetype(lengths.size())))
        return false;
    // As ReplaceLines does after a replacement.
    TQxStoreChange change = ReloadDone();
    change.Removed = before;
    change.Inserted = Count();
    // Sent as a Reload although the characters are the same: line numbers kept by a watcher no
    // longer fit.
    NotifyChanged(change);
    Changed();
    NotifyUnmeasured();
    return true;
}

void TQxMemoStrings::SetTextStr(const QString &text)
{
    BeginUpdate();
    platform::TTextFormat found = Format();
    if (text.isEmpty()) {
        // With no line break to count, an empty text falls back to CR LF. The encoding and mark in
        // found stay as they were.
        found.LineBreak = platform::TLineBreak::CrLf;
        NotifyFormat(found, false);
        ReplaceAll(TQxLineStore());
        EndUpdate();
        return;
    }
    TQxLineStore::TBuilder builder;
    TTextSplitter splitter(builder, true, ExpandTabSize());
    splitter.Feed(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    // The splitter must finish before builder.Finish, so that the last line is handed over even
    // without a break behind it. It also has to precede the reading of the break counts.
    splitter.Finish();
    found.LineBreak = platform::MajorityLineBreak(splitter.CrEnds, splitter.LfEnds, splitter.CrLfEnds);
    // The format goes out before the lines here, while Commit sends it after them.
    NotifyFormat(found, false);
    ReplaceAll(builder.Finish());
    TQxStoreChange done = ReloadDone();
    done.Inserted = Count();
    done.Longest = splitter.LongestLine;
    NotifyReloaded(done);
    EndUpdate();
}

void TQxMemoStrings::SetTextRaw(const QString &text)
{
    TQxLineStore::TBuilder builder;
    // A tab size of 0 keeps the tabs, whatever FPreserveTabs says. The format is not reported, so
    // the line breaks found in text have no effect on it.
    TTextSplitter splitter(builder, false, 0);
    splitter.Feed(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    splitter.Finish();
    ReplaceAll(builder.Finish());
}

QString TQxMemoStrings::JoinLines(platform::TLineBreak lineBreak) const
{
    const QLatin1StringView br = platform::LineBreakText(lineBreak);
    QString text;
    // Exact room, since a break follows every line including the last: "ab" and "c" with CR LF
    // take 3 + 4 = 7 units.
    text.reserve(FLines.TotalUnits() + br.size() * qsizetype(Count()));
    FLines.ForEach([&](QStringView s) {
        text += s;
        text += br;
    });
    return text;
}

void TQxMemoStrings::GetDisplayLine(int index, bool tabMark, QString &dest, bool showPilcrow) const
{
    // Tabs are expanded for display even when FPreserveTabs keeps them in the store. The stored
    // line does not change.
    dest = ExpandTabs(Get(index), std::max(1, FTabSize), tabMark);
    if (!showPilcrow)
        return;
    dest += QChar(0x00B6);
}

// ---------------------------------------------------------------- loading

TQxMemoStrings::TDecoded TQxMemoStrings::Decode(QIODevice &stream, const platform::TTextFormat &format,
                                                TForce force, bool countOnly) const
{
    TDecoded result;
    if (stream.isSequential()) {
        // Decoding needs to seek, for the mark and again after the guess, which a pipe or socket
        // cannot do. The bytes are collected first and decoded from a buffer, which is not
        // sequential, so this recurses once.
        QByteArray all = stream.readAll();
        QBuffer buffer(&all);
        buffer.open(QIODevice::ReadOnly);
        return Decode(buffer, format, force, countOnly);
    }
    const qint64 start = stream.pos();
    // Counts from the current position, so a stream may carry other data in front of the text. A
    // position beyond the end gives a negative size and is refused.
    const qint64 size = stream.size() - start;
    if (size < 0)
        throw EQxStringsError(QString::fromLatin1(kInvalidStreamHeader));
    if (size == 0) {
        result.Empty = true;
        return result;
    }
    TByteRange range(stream, start, start + size);
    TQxLineStore::TBuilder builder;
    // In counting mode the splitter gets no builder, so lines are counted without being stored.
    TTextSplitter splitter =
        countOnly ? TTextSplitter(true) : TTextSplitter(builder, true, ExpandTabSize());
    auto finish = [&] {
        splitter.Finish();
        result.Lines = builder.Finish();
        result.LineCount = splitter.LineCount;
        result.BreakStyle = platform::MajorityLineBreak(splitter.CrEnds, splitter.LfEnds, splitter.CrLfEnds);
        result.Longest = splitter.LongestLine;
        result.Tabs = splitter.Tabs;
        result.FirstTabLine = splitter.FirstTabLine;
        // The move is required: result is captured by reference and the store inside it cannot be
        // copied. It leaves result emptied, so finish may run once per Decode.
        return std::move(result);
    };

    unsigned char head[3] = {0, 0, 0};
    range.ReadAt(start, reinterpret_cast<char *>(head), std::min<qint64>(size, 3));
    // Puts the first two bytes together low byte first: FF FE gives 0xFEFF, the little-endian
    // mark, and FE FF gives 0xFFFE, the big-endian one. A single byte cannot be a mark.
    const unsigned mark = size >= 2 ? unsigned(head[0] | (head[1] << 8)) : 0;
    const bool utf16Mark = mark == 0xFEFF || mark == 0xFFFE;

    // UTF-16: forced, or by its mark. A forced UTF-16 BE is not forced: only
    // its mark tells it from LE.
    if (force == platform::TTextEncoding::Utf16LE || utf16Mark) {
        result.Encoding = platform::TTextEncoding::Utf16LE;
        qint64 from = start;
        if (utf16Mark) {
            result.Bom = true;
            from += 2;
        }
        if (mark == 0xFFFE)
            result.Encoding = platform::TTextEncoding::Utf16BE;
        // An odd last byte stays in the decoder's tail: it is ignored.
        platform::TTextDecoder decoder(result.Encoding);
        bool atStart = true;
        DecodeRange(range, from, decoder, [&](const char16_t *units, qsizetype n) {
            qsizetype skip = 0;
            if (atStart) {
                // Drops further marks behind the first. atStart stays true only while a chunk held
                // nothing else, so marks running into the next chunk go too; units FEFF, FEFF, 'a'
                // feed just 'a'.
                while (skip < n && (units[skip] == 0xFEFF || units[skip] == 0xFFFE))
                    ++skip;
                atStart = skip == n;
            }
            splitter.Feed(units + skip, n - skip);
        });
        return finish();
    }

    // Tested before the forced ANSI below, so a file with this mark is read as UTF-8 even then.
    const bool utf8Mark = size > 2 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
    if (force == platform::TTextEncoding::Utf8 || utf8Mark) {
        result.Encoding = platform::TTextEncoding::Utf8;
        const qint64 from = utf8Mark ? start + 3 : start;
        result.Bom = utf8Mark;
        qint64 produced = 0;
        // Forced or marked UTF-8 has no fallback: an illegal sequence is an error here, while a
        // mere guess further down falls back to ANSI.
        if (!DecodeUtf8(range, from, splitter, produced))
            throw EQxStringsError(QString::fromLatin1(kIllegalUtf8Message));
        if (produced == 0) {
            // Nothing decodable (a cut-off sequence): read the bytes as ANSI.
            DecodeAnsi(range, from, RequirePage(platform::SystemAnsiCodePage()), false, splitter);
        }
        return finish();
    }

    // ANSI text is decoded straight through the store's code page; OEM pages
    // other than the system's show their control glyphs.
    auto ansi = [&] {
        result.Encoding = platform::TTextEncoding::Ansi;
        // Compares the page asked for with the system's own, so glyphs is false when both are the
        // same.
        const bool glyphs = format.CodePage != platform::SystemAnsiCodePage();
        DecodeAnsi(range, start, RequirePage(format.CodePage), glyphs, splitter);
        return finish();
    };
    if (force == platform::TTextEncoding::Ansi)
        return ansi();
    // The guess reads the range in a pass of its own; decoding then seeks back to start.
    if (GuessUtf8(range)) {
        qint64 produced = 0;
        if (DecodeUtf8(range, start, splitter, produced)) {
            result.Encoding = platform::TTextEncoding::Utf8;
            return finish();
        }
        // Not UTF-8 after all: start over as ANSI.
        splitter.Reset();
    }
    return ansi();
}

void TQxMemoStrings::Commit(TDecoded &decoded, platform::TTextFormat &format, bool fromFile)
{
    TQxStoreChange done = ReloadDone();
    done.FromFile = fromFile;
    // Only a load from a file is announced beforehand. Nothing has been replaced yet, so watchers
    // still see the old text.
    if (fromFile)
        NotifyChanging(done);
    // Stays set until EndUpdate has returned, so Changed is held back for the replacement and for
    // the end of the update.
    FNotifyDetached = fromFile;
    BeginUpdate();
    ReplaceAll(std::move(decoded.Lines), fromFile);
    // An empty input still clears the lines but leaves the caller's format untouched.
    if (!decoded.Empty) {
        format.Encoding = decoded.Encoding;
        format.Bom = decoded.Bom;
        format.LineBreak = decoded.BreakStyle;
        NotifyFormat(format, true);
        if (Count() > 0)
            done.Longest = decoded.Longest;
    }
    EndUpdate();
    FNotifyDetached = false;
    // Read after the watchers have run, since one of them may have kept an empty line in the
    // store.
    done.Inserted = Count();
    done.TabsCounted = true;
    done.Tabs = decoded.Tabs;
    done.FirstTabLine = decoded.FirstTabLine;
    NotifyReloaded(done);
}

void TQxMemoStrings::LoadFromStream(QIODevice &stream, platform::TTextFormat &format, TForce force)
{
    // Decode first: a failure leaves the store as it was.
    TDecoded decoded = Decode(stream, format, force);
    // format works both ways: Decode takes the code page from it, and Commit writes the encoding,
    // mark and line break found back into it.
    Commit(decoded, format, false);
}

void TQxMemoStrings::LoadFromStream(QIODevice &stream, TForce force)
{
    // A local copy: the caller learns of the format found through the watchers, not from a return
    // value.
    platform::TTextFormat format = Format();
    LoadFromStream(stream, format, force);
}

TQxTextInfo TQxMemoStrings::DetectFile(const QString &fileName, const platform::TTextFormat &format,
                                       TForce force) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EQxStringsError(file.errorString());
    // Counts without building lines, so the store and its watchers are not involved.
    const TDecoded decoded = Decode(file, format, force, true);
    TQxTextInfo info;
    info.Empty = decoded.Empty;
    // An empty file says nothing about its format, so the one passed in is reported back.
    info.Encoding = decoded.Empty ? format.Encoding : decoded.Encoding;
    info.Bom = decoded.Empty ? format.Bom : decoded.Bom;
    info.BreakStyle = decoded.Empty ? format.LineBreak : decoded.BreakStyle;
    info.LineCount = decoded.LineCount;
    return info;
}

TQxTextInfo TQxMemoStrings::DetectFile(const QString &fileName) const
{
    const platform::TTextFormat format = Format();
    return DetectFile(fileName, format, ForcedEncoding());
}

void TQxMemoStrings::LoadFromFile(const QString &fileName, platform::TTextFormat &format, TForce force)
{
    // A missing file is no error: the lines and format stay as they are, and no watcher is told.
    if (platform::FileKindOf(fileName) == platform::TFileKind::Missing)
        return;
    // By the name's bytes: a name outside UTF-8 is the file it names.
    QFile file;
    QString error;
    if (!platform::OpenFileForReading(file, fileName, &error))
        throw EQxStringsError(error);
    // The text of a big file, as 8-bit lines, takes about the file's size.
    const platform::TLargeLoadMemory room(file.size());
    TDecoded decoded = Decode(file, format, force);
    // Closed before the commit, so watchers that react to the new text do not find the file still
    // open here.
    file.close();
    Commit(decoded, format, true);
}

void TQxMemoStrings::LoadFromFile(const QString &fileName, TForce force)
{
    platform::TTextFormat format = Format();
    LoadFromFile(fileName, format, force);
}

void TQxMemoStrings::LoadFromFile(const QString &fileName)
{
    LoadFromFile(fileName, ForcedEncoding());
}

// ---------------------------------------------------------------- saving

bool TQxMemoStrings::EncodingHoldsText(const platform::TTextFormat &format) const
{
    if (platform::IsUnicode(format.Encoding))
        return true;
    const auto page = platform::TCodePage::Get(format.CodePage);
    if (!page)
        return true; // nothing is written at all: the save reports the missing page
    bool lossy = false;
    QByteArray scratch;
    QString buffer;
    // Stops at the first line that does not fit. Read widens into buffer, so checking a large text
    // leaves no UTF-16 copies in the store.
    for (int i = 0, count = Count(); i < count && !lossy; ++i) {
        scratch.clear();
        page->Encode(Read(i, buffer), scratch, &lossy);
    }
    return !lossy;
}

QByteArray TQxMemoStrings::Encoded(const platform::TTextFormat &format)
{
    using platform::TTextEncoding;
    // Cleared for each encoding run and set by AppendEncoded when a character cannot be written,
    // so it describes the latest run.
    FLastSaveLossy = false;
    const TTextEncoding encoding = format.Encoding;
    const QString br = platform::LineBreakText(format.LineBreak);
    // Breaks are ASCII: in UTF-8 and in the code page they are written as they are.
    const QByteArray brBytes = platform::IsUtf16(encoding)
        ? platform::EncodeText(br, {encoding, false}, nullptr)
        : br.toLatin1();
    const int count = Count();

    std::shared_ptr<const platform::TCodePage> page;
    bool mark = format.Bom;
    qsizetype room = 0; // room for a break after every line
    switch (encoding) {
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        // Two bytes a unit, breaks included: a single line "ab" with CR LF needs (2 + 2) * 2 = 8.
        room = (FLines.TotalUnits() + br.size() * qsizetype(count)) * 2;
        break;
    case TTextEncoding::Utf8:
        // A text that begins with U+FEFF carries its mark already.
        mark = mark && !FLines.IsEmpty() && !FLines.View(0).startsWith(QChar(0xFEFF));
        FLines.ForEach([&](QStringView s) { room += platform::Utf8Length(s) + br.size(); });
        break;
    case TTextEncoding::Ansi:
        // Throws here, before any output exists, when the page is not available.
        page = RequirePage(format.CodePage);
        mark = false;
        // An estimate of one byte a unit; a page that needs more makes out grow by itself.
        room = FLines.TotalUnits() + br.size() * qsizetype(count) + 16;
        break;
    }
    QByteArray out;
    if (mark)
        out = platform::MarkOf(encoding).toByteArray();
    out.reserve(out.size() + room);
    // A break follows the last line too, as in JoinLines.
    FLines.ForEach([&](QStringView s) {
        platform::AppendEncoded(s, encoding, page.get(), out, &FLastSaveLossy);
        out += brBytes;
    });
    return out;
}

void TQxMemoStrings::SaveToStream(QIODevice &stream, const platform::TTextFormat &format)
{
    // Encoding comes first, so a missing code page throws before a byte reaches the stream.
    const QByteArray bytes = Encoded(format);
    if (stream.write(bytes) != bytes.size())
        throw EQxStringsError(stream.errorString());
}

void TQxMemoStrings::SaveToFile(const QString &fileName, const platform::TTextFormat &format)
{
    // Encode in memory, write beside the file, rename over it; the old file
    // stays untouched when anything fails.
    const QString error = platform::WriteFileAtomically(fileName, Encoded(format));
    if (!error.isEmpty())
        throw EQxStringsError(error);
}

} // namespace qx
