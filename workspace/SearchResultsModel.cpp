/*
 * Serves the search results tree from three lists: file nodes, the top row of each file, and the
 * top rows themselves, which also hold summaries. New hits go to the last file node and stay
 * waiting there; they become rows only when Reveal raises that node's count of shown rows, and
 * index and rowCount go by that count. A hit's line text comes either from the node's own texts
 * or, through a cache, from the file on disk when data asks for it.
 */
#include "workspace/SearchResultsModel.h"

#include "platform/CodePages.h"
#include "platform/FileNames.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QStyle>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace qx {

namespace {

// Child rows carry their file's top row + 1; top rows carry 0.
constexpr quintptr TopRowId = 0;

// The style reads its icons from files on each call: made once, shared by every row.
const QIcon &StyleIcon(QStyle::StandardPixmap which)
{
    // The returned reference points into this hash, and a later insert can move its entries, so
    // callers copy the icon at once.
    static QHash<int, QIcon> icons;
    auto it = icons.find(int(which));
    if (it == icons.end())
        it = icons.insert(int(which), QApplication::style()->standardIcon(which));
    return *it;
}
const QIcon &FileIcon() { return StyleIcon(QStyle::SP_FileIcon); }
const QIcon &FoundIcon() { return StyleIcon(QStyle::SP_ArrowRight); }
const QIcon &ReplacedIcon() { return StyleIcon(QStyle::SP_DialogApplyButton); }

// Characters of lines kept decoded for the rows being shown.
constexpr int CachedCharacters = 1 << 22;

// The bytes of the line at `where` in the open file `fd`, up to its break.
QByteArray ReadLineBytes(int fd, qint64 where, bool utf16)
{
    QByteArray line;
    char chunk[4096];
    for (;;) {
        // The offset counts the bytes already kept, so the second round of a long line starts at
        // `where` + 4096. End of file and a read error both end the line with what was gathered.
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, off_t(where + line.size()));
        if (got <= 0)
            return line;
        qsizetype n = qsizetype(got);
        if (utf16) {
            // Drops an odd last byte so that only whole two-byte units are examined: 4095 bytes
            // become 4094.
            n &= ~qsizetype(1);
            for (qsizetype i = 0; i < n; i += 2) {
                const auto a = uchar(chunk[i]), b = uchar(chunk[i + 1]);
                // Either byte order: the break units are 00 0D and 00 0A.
                if ((a == 0 && (b == '\r' || b == '\n')) || (b == 0 && (a == '\r' || a == '\n'))) {
                    line.append(chunk, i);
                    return line;
                }
            }
        } else if (const void *end = std::memchr(chunk, '\n', size_t(n))) {
            n = static_cast<const char *>(end) - chunk;
            // A carriage return before the line feed ends the line earlier: "ab\rcd\n" gives "ab",
            // and "ab\r\n" loses both break characters.
            if (const void *cr = std::memchr(chunk, '\r', size_t(n)))
                n = static_cast<const char *>(cr) - chunk;
            line.append(chunk, n);
            return line;
        } else if (const void *cr = std::memchr(chunk, '\r', size_t(n))) {
            line.append(chunk, static_cast<const char *>(cr) - chunk);
            return line;
        }
        line.append(chunk, n);
        // A read that did not fill the buffer is taken as the end of the file. The test uses
        // `got`, since `n` may have been rounded down.
        if (got < qsizetype(sizeof chunk))
            return line;
    }
}

} // namespace

TQxSearchResultsModel::TQxSearchResultsModel(QObject *parent) : QAbstractItemModel(parent), FLines(CachedCharacters)
{
}

void TQxSearchResultsModel::Clear()
{
    beginResetModel();
    FFiles.clear();
    FFileRow.clear();
    FRows.clear();
    FPending = 0;
    FFirstPending = 0;
    // The cache keys hold file numbers, which start again at 0 after a clear; a kept entry could
    // answer for a different file of the next run.
    FLines.clear();
    endResetModel();
}

void TQxSearchResultsModel::AddFile(const QString &fileName, const QString &caption,
                                    platform::TTextEncoding encoding)
{
    const int row = int(FRows.size());
    beginInsertRows({}, row, row);
    TFileNode node;
    node.FileName = fileName;
    node.Caption = caption;
    node.Encoding = encoding;
    FFiles.push_back(std::move(node));
    FFileRow.push_back(row);
    // The file number and the row number differ once summary rows exist: after two files and two
    // summaries, the next file is number 2 in row 4.
    FRows.push_back({int(FFiles.size()) - 1, {}});
    endInsertRows();
}

void TQxSearchResultsModel::AddHits(TQxFileHits &&hits)
{
    // Without a file node to hold them, the hits are dropped.
    if (FFiles.empty() || hits.Spots.empty())
        return;
    TFileNode &node = FFiles.back();
    // Counted before the move below empties the incoming list. No row signals are sent here,
    // because waiting hits are not rows yet.
    FPending += hits.Spots.size();
    if (node.Spots.empty() && node.Texts.empty()) {
        node.Spots = std::move(hits.Spots);
        node.Texts = std::move(hits.Texts);
        return;
    }
    // A negative place names a text of the node: -1 is the first, -2 the second. With three texts
    // already there, an incoming -1 becomes -4, the fourth. Places of zero and up are file offsets
    // and stay as they are.
    const qint64 shift = qint64(node.Texts.size());
    for (size_t i = 0; i < hits.Spots.size(); ++i) {
        TQxHitSpot spot = hits.Spots[i];
        if (spot.Where < 0)
            spot.Where -= shift;
        node.Spots.push_back(spot);
    }
    for (QString &text : hits.Texts)
        node.Texts.push_back(std::move(text));
}

void TQxSearchResultsModel::AddHit(const QString &lineText, const TQxHitSpot &spot)
{
    if (FFiles.empty())
        return;
    TFileNode &node = FFiles.back();
    if (node.Texts.empty() || node.Texts.back() != lineText)
        node.Texts.push_back(lineText);
    TQxHitSpot carried = spot;
    // Points at the text just stored or shared, whatever place the caller passed: with one text in
    // the node this is -1.
    carried.Where = -qint64(node.Texts.size());
    node.Spots.push_back(carried);
    ++FPending;
}

size_t TQxSearchResultsModel::Reveal(size_t count, size_t perFile, QDeadlineTimer until)
{
    size_t done = 0;
    // The deadline counts only after something was shown, so a call with a nonzero `count` makes
    // progress even when the time is already up.
    for (size_t f = FFirstPending; f < FFiles.size() && done < count && !(done > 0 && until.hasExpired()); ++f) {
        TFileNode &node = FFiles[f];
        const size_t waiting = node.Spots.size() - size_t(node.Shown);
        if (waiting == 0) {
            // The start mark moves past a finished file but never past the last one, which can
            // still receive hits.
            if (f == FFirstPending && f + 1 < FFiles.size())
                ++FFirstPending;
            continue;
        }
        const size_t n = std::min({waiting, count - done, perFile});
        const int row = FFileRow[f];
        // The row range is inclusive: with 200 shown and 50 more to come it is 200 to 249. The
        // shown count must change between the begin and end calls, since rowCount reports it to
        // the view.
        beginInsertRows(createIndex(row, 0, TopRowId), node.Shown, node.Shown + int(n) - 1);
        node.Shown += int(n);
        endInsertRows();
        done += n;
        if (size_t(node.Shown) == node.Spots.size() && f == FFirstPending && f + 1 < FFiles.size())
            ++FFirstPending;
    }
    FPending -= done;
    return done;
}

void TQxSearchResultsModel::CloseLastFile(int hits)
{
    if (FFiles.empty())
        return;
    TFileNode &node = FFiles.back();
    // The count is added to the caption in place, so this is to be called once per file.
    node.Caption += QString::number(hits) + QLatin1Char(')');
    const QModelIndex at = createIndex(FFileRow.back(), 0, TopRowId);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

void TQxSearchResultsModel::AddSummaryRow(const QString &text)
{
    const int row = int(FRows.size());
    beginInsertRows({}, row, row);
    FRows.push_back({-1, text});
    endInsertRows();
}

QModelIndex TQxSearchResultsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(FRows.size()) ? createIndex(row, 0, TopRowId) : QModelIndex();
    if (parent.internalId() != TopRowId)
        return {};
    // Summary rows have no file and so no children. Hits still waiting get no index, as the limit
    // is the shown count and not the number of spots.
    const int file = FRows[size_t(parent.row())].File;
    if (file < 0 || row >= FFiles[size_t(file)].Shown)
        return {};
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex TQxSearchResultsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == TopRowId)
        return {};
    // Undoes the numbering of index: a hit under top row 4 carries 5, which leads back to row 4.
    return createIndex(int(child.internalId() - 1), 0, TopRowId);
}

int TQxSearchResultsModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(FRows.size());
    if (parent.internalId() != TopRowId)
        return 0;
    const int file = FRows[size_t(parent.row())].File;
    return file < 0 ? 0 : FFiles[size_t(file)].Shown;
}

int TQxSearchResultsModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TQxSearchResultsModel::hasChildren(const QModelIndex &parent) const
{
    // A file node whose hits are all still waiting reports no children until Reveal shows the
    // first.
    return rowCount(parent) > 0;
}

Qt::ItemFlags TQxSearchResultsModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QString TQxSearchResultsModel::Prefix(const TFileNode &node, const TQxHitSpot &spot) const
{
    const qsizetype slash = node.FileName.lastIndexOf(QLatin1Char('/'));
    return node.FileName.mid(slash + 1) + QStringLiteral(" (") + QString::number(spot.Line + 1) + QStringLiteral("): ");
}

QString TQxSearchResultsModel::ReadLine(const TFileNode &node, qint64 where) const
{
    // O_NONBLOCK keeps the open from waiting when the name now belongs to a pipe without a writer.
    // If the file cannot be opened the text is empty, and the row shows just its prefix.
    const int fd = ::open(platform::EncodeFileName(node.FileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    const bool utf16 = platform::IsUtf16(node.Encoding);
    const QByteArray bytes = ReadLineBytes(fd, where, utf16);
    ::close(fd);
    std::shared_ptr<const platform::TCodePage> page;
    if (node.Encoding == platform::TTextEncoding::Ansi)
        page = platform::TCodePage::Get(platform::SystemAnsiCodePage());
    QString text;
    platform::DecodeText(bytes, node.Encoding, page, text, platform::TUtf8Mode::Reporting);
    // One space for one tab keeps the length, so character positions in the line still hold.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

QString TQxSearchResultsModel::LineText(int file, const TQxHitSpot &spot) const
{
    const TFileNode &node = FFiles[size_t(file)];
    if (spot.Where < 0)
        return node.Texts[size_t(-spot.Where - 1)];
    const std::pair<int, qint64> key{file, spot.Where};
    if (const QString *cached = FLines.object(key))
        return *cached;
    QString text = ReadLine(node, spot.Where);
    // The cache owns its own copy and may delete it during the insert if it is too large, so the
    // local string is returned. The cost is the length, at least 1 so that empty lines count
    // towards the limit too.
    FLines.insert(key, new QString(text), std::max<qsizetype>(1, text.size()));
    return text;
}

QVariant TQxSearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == TopRowId) {
        const TTopRow &row = FRows[size_t(index.row())];
        if (row.File < 0) {
            switch (role) {
            case Qt::DisplayRole: return row.Text;
            case rrKind: return int(rkSummary);
            }
            return {};
        }
        const TFileNode &node = FFiles[size_t(row.File)];
        switch (role) {
        case Qt::DisplayRole: return node.Caption;
        case Qt::DecorationRole: return FileIcon();
        case rrKind: return int(rkFile);
        case rrFileName: return node.FileName;
        case rrLine:
        case rrColumn: return 0;
        }
        return {};
    }
    // The id leads to a top row, and that row to the file; the two numbers part ways when summary
    // rows stand in between.
    const int file = FRows[size_t(index.internalId() - 1)].File;
    const TFileNode &node = FFiles[size_t(file)];
    const TQxHitSpot &spot = node.Spots[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return Prefix(node, spot) + LineText(file, spot);
    case Qt::DecorationRole: return spot.Replaced ? ReplacedIcon() : FoundIcon();
    case rrKind: return int(rkHit);
    case rrFileName: return node.FileName;
    // Counted from 0 as stored, unlike the number in the prefix.
    case rrLine: return spot.Line;
    case rrColumn: return spot.Column;
    case rrHitLength: return int(spot.Length);
    case rrPrefix: return Prefix(node, spot);
    case rrLineText: return LineText(file, spot);
    case rrReplaced: return bool(spot.Replaced);
    }
    return {};
}

} // namespace qx
