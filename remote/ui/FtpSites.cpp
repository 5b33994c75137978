/*
 * Runs the profile manager modally and reads its result before the dialog object goes out of
 * scope.
 */
#include "remote/ui/FtpSites.h"

#include "remote/ui/FtpConnect.h"

namespace qx {

std::optional<TFtpConnectResult> ChooseFtpProfile(QWidget *parent, const TRemoteContext &context)
{
    TFTPConnect manager(context, parent);
    if (manager.exec() != QDialog::Accepted)
        return std::nullopt;
    return manager.Result();
}

} // namespace qx
