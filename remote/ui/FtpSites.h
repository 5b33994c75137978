#pragma once

#include "remote/FtpProfileRules.h"
#include "remote/RemoteContext.h"

#include <optional>

class QWidget;

namespace qx {

// The way into the remote-site dialogs: shows the profile manager modally
// over `parent` with the profiles under `context.DataFolder`. Returns the
// profile the user connects to (with its client certificate and, for an SSH
// tunnel, after the tunnel wizard said Done), or nothing when the user
// cancelled. The profiles are saved whenever the manager closes.
std::optional<TFtpConnectResult> ChooseFtpProfile(QWidget *parent, const TRemoteContext &context);

} // namespace qx
