/*
 * Keeps commands sorted by id for binary search, and blocks of items in the order they were added
 * until PlaceItems merges them into one list. The registry stores pointers and spans, not copies,
 * so the tables passed in must outlive it.
 */
#include "app/api/CommandRegistry.h"

#include <algorithm>

namespace qx {

namespace {

bool IdLess(const TQxCommandSpec *command, std::string_view id)
{
    return std::string_view(command->Id) < id;
}

} // namespace

void TQxCommandRegistry::Add(std::span<const TQxCommandSpec> commands)
{
    for (const TQxCommandSpec &command : commands)
        Add(command);
}

void TQxCommandRegistry::Add(const TQxCommandSpec &command)
{
    // Gives the sorted position, or the entry already holding this id, in which case the first
    // registration stays.
    const auto at = std::lower_bound(FCommands.begin(), FCommands.end(), std::string_view(command.Id), IdLess);
    if (at == FCommands.end() || std::string_view((*at)->Id) != command.Id)
        FCommands.insert(at, &command);
}

void TQxCommandRegistry::AddItems(const char *after, std::span<const TQxItemEntry> items)
{
    FBlocks.push_back({after, items});
}

const TQxCommandSpec *TQxCommandRegistry::Find(std::string_view id) const
{
    const auto at = std::lower_bound(FCommands.begin(), FCommands.end(), id, IdLess);
    return at != FCommands.end() && std::string_view((*at)->Id) == id ? *at : nullptr;
}

// With own items A, B and blocks C after A, D after C, the result is A, C, D, B.
std::vector<TQxItemEntry> TQxCommandRegistry::PlaceItems(std::span<const TQxItemEntry> own) const
{
    std::vector<TQxItemEntry> placed;
    std::vector<bool> used(FBlocks.size(), false);
    // An item, then every block placed after it (and after their items).
    auto place = [&](auto &self, const TQxItemEntry &item) -> void {
        placed.push_back(item);
        if (!item.Name || !*item.Name)
            return;
        for (std::size_t i = 0; i < FBlocks.size(); ++i)
            if (!used[i] && FBlocks[i].After && std::string_view(FBlocks[i].After) == item.Name) {
                // Marked before descending, so a block whose items lead back to its own anchor is
                // placed once instead of recursing forever.
                used[i] = true;
                for (const TQxItemEntry &owned : FBlocks[i].Items)
                    self(self, owned);
            }
    };
    for (const TQxItemEntry &item : own)
        place(place, item);
    // Blocks still unplaced follow in the order added, and their items can pull in further blocks.
    for (std::size_t i = 0; i < FBlocks.size(); ++i)
        if (!used[i]) {
            used[i] = true;
            for (const TQxItemEntry &owned : FBlocks[i].Items)
                place(place, owned);
        }
    return placed;
}

} // namespace qx
