#pragma once

// The commands of the main window and where their items go, gathered from
// their owners before the window builds anything: the window registers its
// own, each feature its table (IQxFeature::RegisterCommands).

#include "app/api/CommandSpec.h"

#include <span>
#include <string_view>
#include <vector>

namespace qx {

class TQxCommandRegistry
{
public:
    // An owner's commands; a row whose id is taken already is left out.
    void Add(std::span<const TQxCommandSpec> commands);
    void Add(const TQxCommandSpec &command);
    // An owner's menu and tool-bar items, placed right after the item named
    // `after` (the window's or another owner's); null, or a name no item
    // has: after all the others.
    void AddItems(const char *after, std::span<const TQxItemEntry> items);

    // The command `id`; null when no owner registered it.
    const TQxCommandSpec *Find(std::string_view id) const;
    // Every command, by id: the order of the window's action list.
    const std::vector<const TQxCommandSpec *> &Commands() const { return FCommands; }
    // The window's own items `own` with the owners' placed among them.
    std::vector<TQxItemEntry> PlaceItems(std::span<const TQxItemEntry> own) const;

private:
    struct TBlock
    {
        const char *After;
        std::span<const TQxItemEntry> Items;
    };
    std::vector<const TQxCommandSpec *> FCommands;
    std::vector<TBlock> FBlocks;
};

} // namespace qx
