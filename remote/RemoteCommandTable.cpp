/*
 * Gives the registry one command and one tool bar entry tied to it by the shared id; both tables
 * are static, so references to their rows outlast the call.
 */
#include "remote/RemoteCommandTable.h"

#include "app/api/CommandRegistry.h"

namespace qx {

void RegisterRemoteCommands(TQxCommandRegistry &commands)
{
    using enum TQxEnabledWhen;
    static const TQxCommandSpec rows[] = {
        {.Id = cmd::remote::SBUpload, .Caption = "SBUpload", .Category = "SideBar", .Icon = IconOf(QStyle::SP_ArrowUp), .Enabled = ByOwner},
    };
    static const TQxItemEntry sideButtons[] = {
        {"ElToolBar1", "LTBUpload", "Up", cmd::remote::SBUpload, TQxItemEntry::Item},
    };
    commands.Add(rows);
    commands.AddItems("LTBInsert", sideButtons);
}

} // namespace qx
