#pragma once

#include "text/QxStoreChange.h"

#include <algorithm>
#include <vector>

namespace qx {

// A list of watchers told of changes one after another.
using TQxStoreWatchers = std::vector<IQxStoreWatcher *>;

// By index: a watcher may change the lines while it hears of a change,
// never the list of watchers.
inline void TellWatchers(const TQxStoreWatchers &watchers,
                         void (IQxStoreWatcher::*tell)(const TQxStoreChange &),
                         const TQxStoreChange &change)
{
    for (size_t i = 0; i < watchers.size(); ++i)
        (watchers[i]->*tell)(change);
}

// A watcher is in a list once; null is none.
inline void AddWatcherTo(TQxStoreWatchers &watchers, IQxStoreWatcher *watcher)
{
    if (watcher && std::find(watchers.begin(), watchers.end(), watcher) == watchers.end())
        watchers.push_back(watcher);
}

inline void RemoveWatcherFrom(TQxStoreWatchers &watchers, IQxStoreWatcher *watcher)
{
    watchers.erase(std::remove(watchers.begin(), watchers.end(), watcher), watchers.end());
}

} // namespace qx
