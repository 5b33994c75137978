/*
 * Fills a table model with one local folder's entries and keeps it current. Read starts a detached
 * thread that lists the folder and posts the result to the main thread, where Take swaps it in
 * with a single model reset. SetFolder, Reload, the watcher's timer and a successful rename all go
 * through Read. A counter shared with the threads numbers the reads, so a result is accepted only
 * while its number is still the latest. FEntries and the type cache are touched on the main thread
 * alone and need no lock.
 */
#include "remote/ui/FolderModel.h"

#include "localfiles/ShellControls.h"
#include "platform/ShellFileOperation.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <thread>

namespace qx {

namespace {

// The root folder already ends in a slash: "/" and "etc" give "/etc", not "//etc".
QString JoinedPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Folders first, then by name in the locale's order with numbers as numbers.
void SortByName(QList<platform::TFolderEntry> &entries, Qt::SortOrder order)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each name's collation key is built once and paired with its index, so the sort compares
    // ready keys. Numeric mode puts "file2" before "file10".
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.emplace_back(collator.sortKey(entries[i].Name), i);
    std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        const bool fa = entries[a.second].IsFolder, fb = entries[b.second].IsFolder;
        // Decided before the order is looked at, so folders stay on top in descending order too.
        if (fa != fb)
            return fa;
        const int c = a.first.compare(b.first);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    // The entries are moved only after the sort, because the comparison above still reads IsFolder
    // from them by index.
    QList<platform::TFolderEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto &k : keys)
        sorted.append(std::move(entries[k.second]));
    entries = std::move(sorted);
}

// Asks the type database once per suffix of the first rows, off the main
// thread: its first use reads the whole database.
void WarmUpTypes(const QList<platform::TFolderEntry> &entries)
{
    static const QMimeDatabase db;
    QSet<QString> seen;
    // The limit of 200 bounds the extra work in a big folder; a suffix first met later is looked
    // up by TypeOf when it is needed.
    for (qsizetype i = 0; i < entries.size() && i < 200; ++i) {
        const QString suffix = QFileInfo(entries[i].Name).suffix();
        if (!seen.contains(suffix)) {
            seen.insert(suffix);
            (void)db.mimeTypeForFile(entries[i].Name, QMimeDatabase::MatchExtension).comment();
        }
    }
}

} // namespace

TFolderModel::TFolderModel(QObject *parent)
    : QAbstractTableModel(parent), FGeneration(std::make_shared<std::atomic<quint64>>(0)),
      FIcons(std::make_unique<TShellIconProvider>())
{
    FWatcher = new QFileSystemWatcher(this);
    FReread = new QTimer(this);
    // Starting a running timer begins its 150 ms anew: changes at 0, 100 and 200 ms lead to one
    // read at about 350 ms.
    FReread->setSingleShot(true);
    FReread->setInterval(150);
    connect(FReread, &QTimer::timeout, this, &TFolderModel::Read);
    // Changes come in bursts (a copy of many files): read once they settle.
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { FReread->start(); });
}

TFolderModel::~TFolderModel()
{
    // Makes the number of any running read stale, so its thread drops the result. The counter is
    // shared, so the thread can still read it after the model is gone.
    ++*FGeneration;
}

void TFolderModel::SetFolder(const QString &folder)
{
    if (!FFolder.isEmpty())
        FWatcher->removePath(FFolder);
    FFolder = folder;
    FLoaded = false;
    // The old rows go at once: FilePath joins a row's name to FFolder, so a row left over would
    // name an item in the wrong folder.
    beginResetModel();
    FEntries.clear();
    endResetModel();
    FWatcher->addPath(folder);
    Read();
}

// Unlike SetFolder, this keeps the present rows until Take replaces them. Before the first
// SetFolder there is nothing to read.
void TFolderModel::Reload()
{
    if (!FFolder.isEmpty())
        Read();
}

void TFolderModel::Read()
{
    // Taking a new number overtakes every earlier read: if reads 5 and 6 overlap, the thread of 5
    // finds 6 in the counter and its rows are dropped, whichever finishes first.
    const quint64 generation = ++*FGeneration;
    // The thread works on copies of the folder and sort settings, since the members may change on
    // the main thread meanwhile.
    const QString folder = FFolder;
    const int column = FSortColumn;
    const Qt::SortOrder order = FSortOrder;
    auto current = FGeneration;
    QPointer<TFolderModel> self(this);
    std::thread([self, current, generation, folder, column, order] {
        QList<platform::TFolderEntry> entries = platform::ReadFolderEntries(folder);
        if (column == 0)
            SortByName(entries, order);
        // The type database loads on its first use: here, not in the first paint.
        WarmUpTypes(entries);
        // Overtaken by a newer read, or the model (or the program) is gone.
        QCoreApplication *app = QCoreApplication::instance();
        if (current->load() != generation || !app)
            return;
        // Posted to the application object, not the model, because the model may be destroyed
        // while the thread runs. The model is reached through self only in the queued call, on the
        // main thread, where it is also destroyed.
        QMetaObject::invokeMethod(
            app,
            [self, generation, entries = std::move(entries)]() mutable {
                if (self)
                    self->Take(generation, std::move(entries));
            },
            Qt::QueuedConnection);
    }).detach();
}

void TFolderModel::Take(quint64 generation, QList<platform::TFolderEntry> entries)
{
    // Checked a second time because a newer read may have begun while this call waited in the
    // event queue.
    if (FGeneration->load() != generation)
        return;
    // One reset: the view takes the whole folder at once (it keeps its
    // selection by name across it).
    beginResetModel();
    FEntries = std::move(entries);
    // Sorting by type goes through TypeOf, which writes the FTypes cache, so these columns are
    // sorted here and not on the thread.
    if (FSortColumn != 0)
        SortInPlace(FSortColumn, FSortOrder);
    endResetModel();
    FLoaded = true;
    // Sent after the reset has ended, so a receiver already sees the new rows.
    emit FolderLoaded(FFolder);
}

QString TFolderModel::FilePath(const QModelIndex &index) const
{
    return index.isValid() && index.row() < FEntries.size() ? JoinedPath(FFolder, FEntries[index.row()].Name) : QString();
}

QString TFolderModel::FileName(const QModelIndex &index) const
{
    return index.isValid() && index.row() < FEntries.size() ? FEntries[index.row()].Name : QString();
}

bool TFolderModel::IsFolder(const QModelIndex &index) const
{
    return index.isValid() && index.row() < FEntries.size() && FEntries[index.row()].IsFolder;
}

int TFolderModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the root has rows, and a valid parent has none.
    return parent.isValid() ? 0 : int(FEntries.size());
}

int TFolderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QString TFolderModel::TypeOf(const platform::TFolderEntry &entry) const
{
    if (entry.IsFolder)
        return entry.IsLink ? QStringLiteral("Folder link") : QStringLiteral("Folder");
    // Lower case lets "a.JPG" and "b.jpg" share one cache entry. Where the database has only its
    // default type, a suffix "qqz" shows as "QQZ file" and a name without a suffix as "File".
    const QString suffix = QFileInfo(entry.Name).suffix().toLower();
    auto it = FTypes.constFind(suffix);
    if (it == FTypes.constEnd()) {
        // By name only: no file is opened to tell its type.
        static const QMimeDatabase db;
        const QMimeType type = db.mimeTypeForFile(entry.Name, QMimeDatabase::MatchExtension);
        it = FTypes.insert(suffix, type.isDefault() ? (suffix.isEmpty() ? QStringLiteral("File")
                                                                         : suffix.toUpper() + QStringLiteral(" file"))
                                                    : type.comment());
    }
    return *it;
}

QIcon TFolderModel::IconOf(const platform::TFolderEntry &entry) const
{
    if (entry.IsFolder)
        return FIcons->icon(QAbstractFileIconProvider::Folder);
    return FIcons->icon(QFileInfo(JoinedPath(FFolder, entry.Name)));
}

QVariant TFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= FEntries.size())
        return {};
    const platform::TFolderEntry &e = FEntries[index.row()];
    // The edit role returns the same text, so an in-place editor opens with the current name.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case 0: return e.Name;
        case 1: return e.IsFolder ? QString() : QLocale().formattedDataSize(e.Size);
        case 2: return TypeOf(e);
        case 3: return QLocale().toString(QDateTime::fromMSecsSinceEpoch(e.ModifiedMs), QLocale::ShortFormat);
        }
    } else if (role == Qt::DecorationRole && index.column() == 0) {
        return IconOf(e);
    } else if (role == Qt::TextAlignmentRole && index.column() == 1) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant TFolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *names[] = {"Name", "Size", "Type", "Date Modified"};
    return section >= 0 && section < 4 ? QString::fromLatin1(names[section]) : QVariant();
}

Qt::ItemFlags TFolderModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the list itself: it carries the drop flag, while the rows can
    // only be dragged.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TFolderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != 0 || index.row() >= FEntries.size())
        return false;
    const QString name = value.toString();
    // An empty or unchanged name ends the edit without a file operation or an error message.
    if (name.isEmpty() || name == FEntries[index.row()].Name)
        return false;
    const platform::TShellOperationReport report =
        platform::ShellRename(FilePath(index), name, platform::ShellNoErrorUi);
    if (report.Code != platform::ShellOk) {
        emit RenameFailed(report.Message);
        return false;
    }
    // FEntries is not changed here; the row shows its old name until the new read arrives through
    // Take.
    Read();
    return true;
}

void TFolderModel::sort(int column, Qt::SortOrder order)
{
    FSortColumn = column;
    FSortOrder = order;
    emit layoutAboutToBeChanged();
    // Fetched after the signal above, since views may create persistent indexes in answer to it.
    // The names are noted before the sort, while the rows still match, and each index then moves
    // to its name's new row: with files a and b turned to descending, the index of b goes from row
    // 1 to row 0.
    const QModelIndexList before = persistentIndexList();
    QStringList names;
    for (const QModelIndex &i : before)
        names << FileName(i);
    SortInPlace(column, order);
    QHash<QString, int> rowOf;
    for (int r = 0; r < FEntries.size(); ++r)
        rowOf.insert(FEntries[r].Name, r);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int r = rowOf.value(names[i], -1);
        after << (r < 0 ? QModelIndex() : index(r, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void TFolderModel::SortInPlace(int column, Qt::SortOrder order)
{
    if (column == 0) {
        SortByName(FEntries, order);
    } else {
        std::stable_sort(FEntries.begin(), FEntries.end(), [&](const platform::TFolderEntry &a, const platform::TFolderEntry &b) {
            if (a.IsFolder != b.IsFolder)
                return a.IsFolder;
            // Both directions are worked out because equal values must give false either way.
            // Negating less for descending order would put two files of 10 bytes each before the
            // other, which std::stable_sort does not allow.
            bool less = false, greater = false;
            if (column == 1) {
                less = a.Size < b.Size;
                greater = b.Size < a.Size;
            } else if (column == 2) {
                const int c = TypeOf(a).compare(TypeOf(b), Qt::CaseInsensitive);
                less = c < 0;
                greater = c > 0;
            } else {
                less = a.ModifiedMs < b.ModifiedMs;
                greater = b.ModifiedMs < a.ModifiedMs;
            }
            return order == Qt::AscendingOrder ? less : greater;
        });
    }
}

QStringList TFolderModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *TFolderModel::mimeData(const QModelIndexList &indexes) const
{
    QList<QUrl> urls;
    // A selected row comes as one index per column; taking column 0 alone gives one URL per item
    // instead of four.
    for (const QModelIndex &i : indexes)
        if (i.column() == 0)
            urls << QUrl::fromLocalFile(FilePath(i));
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

} // namespace qx
