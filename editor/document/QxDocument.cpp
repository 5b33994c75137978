#include "editor/document/QxDocument.h"

#include <algorithm>
#include <limits>

namespace qx {

namespace {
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
    FWatchers.push_back(watcher);
}

void TQxDocument::RemoveWatcher(IQxStoreWatcher *watcher)
{
    FWatchers.erase(std::remove(FWatchers.begin(), FWatchers.end(), watcher), FWatchers.end());
}

// By index: a watcher may change the lines while it hears of a change,
// never the list of watchers.
void TQxDocument::StoreChanging(const TQxStoreChange &change)
{
    for (size_t i = 0; i < FWatchers.size(); ++i)
        FWatchers[i]->StoreChanging(change);
}

void TQxDocument::StoreChanged(const TQxStoreChange &change)
{
    if (change.Kind == TQxStoreChange::TKind::Format)
        FormatFound(change);
    for (size_t i = 0; i < FWatchers.size(); ++i)
        FWatchers[i]->StoreChanged(change);
}

void TQxDocument::StoreReloaded(const TQxStoreChange &change)
{
    if (change.TabsCounted) {
        FFile.TabCount = ClampedInt(change.Tabs);
        FFile.FirstTabLine = ClampedInt(change.FirstTabLine);
    }
    for (size_t i = 0; i < FWatchers.size(); ++i)
        FWatchers[i]->StoreReloaded(change);
}

} // namespace qx
