/*
 * Relays the line store's reports to the document's own watchers, having registered itself as the
 * store's watcher. A format report or a counted reload updates FFile first, so a watcher reading
 * File() during its call sees the new values. The store also holds a pointer to FFile until the
 * destructor clears it.
 */
#include "editor/document/QxDocument.h"
#include "text/QxStoreWatchers.h"

#include <algorithm>
#include <limits>

namespace qx {

namespace {
// 3000000000 comes out as 2147483647; only the upper end is bounded, so -1 stays -1.
int ClampedInt(qint64 value)
{
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}
} // namespace

TQxDocument::TQxDocument(std::unique_ptr<TQxMemoStrings> lines)
    : FLines(lines ? std::move(lines) : std::make_unique<TQxMemoStrings>())
{
    FLines->AddWatcher(this);
    FLines->SetStoredFormat(&FFile);
}

TQxDocument::~TQxDocument()
{
    // FLines is declared first and so destroyed last, after FFile and FWatchers: the store must
    // drop both pointers here.
    FLines->RemoveWatcher(this);
    FLines->SetStoredFormat(nullptr);
}

void TQxDocument::SetTextFormat(const platform::TTextFormat &format, bool encodingUnknown)
{
    FFile.Format = format;
    FFile.EncodingUnknown = encodingUnknown;
}

void TQxDocument::SetEncoding(platform::TTextEncoding encoding)
{
    FFile.Format.Encoding = encoding;
    FFile.EncodingUnknown = false;
}

void TQxDocument::FormatFound(const TQxStoreChange &change)
{
    SetTextFormat(change.Format, change.EncodingRead ? false : FFile.EncodingUnknown);
}

void TQxDocument::AddWatcher(IQxStoreWatcher *watcher)
{
    AddWatcherTo(FWatchers, watcher);
}

void TQxDocument::RemoveWatcher(IQxStoreWatcher *watcher)
{
    RemoveWatcherFrom(FWatchers, watcher);
}

void TQxDocument::StoreChanging(const TQxStoreChange &change)
{
    TellWatchers(FWatchers, &IQxStoreWatcher::StoreChanging, change);
}

void TQxDocument::StoreChanged(const TQxStoreChange &change)
{
    if (change.Kind == TQxStoreChange::TKind::Format)
        FormatFound(change);
    TellWatchers(FWatchers, &IQxStoreWatcher::StoreChanged, change);
}

void TQxDocument::StoreReloaded(const TQxStoreChange &change)
{
    // A reload without a count leaves the earlier tab figures standing.
    if (change.TabsCounted) {
        FFile.TabCount = ClampedInt(change.Tabs);
        FFile.FirstTabLine = ClampedInt(change.FirstTabLine);
    }
    TellWatchers(FWatchers, &IQxStoreWatcher::StoreReloaded, change);
}

} // namespace qx
