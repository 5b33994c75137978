#include "remote/RemoteCommandTable.h"

#include "app/api/CommandRegistry.h"

namespace qx {

void RegisterRemoteCommands(TQxCommandRegistry &commands)
{
    using enum TQxEnabledWhen;
    // Id, caption, caption text, hint text, key, second key, keyboard category,
    // picture, enabled when, checkable, listed.
    static const TQxCommandSpec rows[] = {
        {cmd::remote::SBUpload, "SBUpload", {}, {}, "", "", "SideBar", IconOf(QStyle::SP_ArrowUp), ByOwner, false, true},
    };
    static const TQxItemEntry sideButtons[] = {
        {"ElToolBar1", "LTBUpload", "Up", cmd::remote::SBUpload, TQxItemEntry::Item},
    };
    commands.Add(rows);
    commands.AddItems("LTBInsert", sideButtons);
}

} // namespace qx
