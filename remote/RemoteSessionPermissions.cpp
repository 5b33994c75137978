// Changing the permissions of remote entries (SITE CHMOD).
#include "remote/RemoteSession.h"

#include "remote/PermissionRules.h"

namespace qx {

// Returns lines saying what went wrong, so an empty list also stands for no rows or a number that
// gives no mode. Refused names are sorted out first, the rest is sent from another thread, and the
// folder is listed anew at the end.
QStringList TRemoteSession::ChangePermissions(const QList<TRemoteRow> &rows, const QString &number)
{
    const std::optional<unsigned> mode = PermissionModeOfNumber(number);
    if (rows.isEmpty() || number.isEmpty() || !mode)
        return {};
    if (FBusy || FConnectThread)
        return {QStringLiteral("The connection is busy; nothing was changed.")};
    if (!EnsureFtpConnection())
        return {QStringLiteral("There is no connection to the server; nothing was changed.")};
    QStringList failed;
    QList<TRemoteRow> send;
    // Rows that already show the wanted mode are not sent; a permission text of nine characters or
    // fewer is not compared, and its row is sent.
    for (const TRemoteRow &row : rows) {
        if (const QString why = RefusedName(row.Name); !why.isEmpty())
            failed << row.Name + QStringLiteral(": ") + why;
        else if (row.Permissions.size() <= 9 || PermissionModeOfText(row.Permissions) != *mode)
            send << row;
    }
    // Always three digits, so no server takes "64" for a decimal number.
    const QString digits = QStringLiteral("%1").arg(*mode, 3, 8, QLatin1Char('0'));
    FBusy = true;
    // The lambda writes to failed by reference, so this relies on RunOffMainThread coming back
    // after it has run.
    RunOffMainThread([&] {
        for (const TRemoteRow &row : send) {
            try {
                // Asked before each row, so after a lost connection every row left gets its own
                // line.
                if (!FClient->Connected())
                    throw EQxFtpError(QStringLiteral("the connection was lost"));
                FClient->Site(QStringLiteral("CHMOD %1 %2").arg(digits, row.Name));
            } catch (const std::exception &e) {
                failed << row.Name + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
            }
        }
    });
    FBusy = false;
    ListRemoteFolder(FRemoteFolder);
    return failed;
}

} // namespace qx
