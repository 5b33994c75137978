#include "app/api/WebKitHelper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace qx {

QString WebKitHelperPath()
{
    const QString named = qEnvironmentVariable("SCRIVO_WEBKIT_HELPER");
    if (!named.isEmpty())
        return named;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kWebKitHelperName);
}

bool WebKitControlInstalled()
{
    // The helper's windows are X11 windows, embedded by the window system.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const QFileInfo helper(WebKitHelperPath());
    if (!helper.isFile() || !helper.isExecutable())
        return false;
    // The library the helper was built with (its file, which the helper
    // cannot start without).
    const QString library = QStringLiteral(QX_WEBKIT_LIBRARY);
    return !library.isEmpty() && QFileInfo(library).isFile();
}

} // namespace qx
