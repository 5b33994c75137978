#pragma once

// Unix permissions of a remote entry as the permissions dialog handles
// them: nine bits (owner, group, world; read, write, execute each), the
// text a listing shows them in and the three-digit number SITE CHMOD takes.

#include <QString>

#include <optional>

namespace qx {

// The bit of box `index`: 0 Owner Read, 1 Owner Write, 2 Owner Execute,
// 3 to 5 Group, 6 to 8 World.
constexpr unsigned PermissionBit(int index)
{
    return 0400u >> index;
}

// The nine bits of a listed permission text ("drwxr-x---" -> 0750): only a
// text longer than nine characters carries them, in its characters 2 to
// 10; anything shorter gives 0. "s" and "t" (execute with a special bit)
// count as execute, "S" and "T" do not.
unsigned PermissionModeOfText(const QString &listed);

// The number for `mode` as the dialog shows it: its octal digits without
// leading zeros ("750", "64", "0").
QString PermissionNumberText(unsigned mode);

// The bits of a typed number read from the right (the last digit World,
// the one before Group, the one before that Owner; missing digits count
// 0); nothing when it has more than three characters or one that is no
// digit from 0 to 7.
std::optional<unsigned> PermissionModeOfNumber(const QString &number);

} // namespace qx
