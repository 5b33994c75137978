/*
 * Tests file URLs and browser extensions, and takes the update address and the pass phrase from
 * the installation's values.
 */
#include "app/settings/ScrivoConstants.h"

#include "app/settings/Settings.h"

namespace qx {

// Each signature is 2 leading bytes, 19 characters of text and 6 closing bytes.
static_assert(kEncryptedSignature.size() == 27 && kEncryptedLineSignature.size() == 27);

bool IsFileUrl(QStringView text)
{
    return text.startsWith(u"file:", Qt::CaseInsensitive);
}

bool IsBrowserExtension(QStringView ext)
{
    // The size test must come first, because ext[0] may not be read on an empty view.
    if (ext.size() < 2 || ext[0] != QLatin1Char('.'))
        return false;
    for (const QStringView known : QStringView(kBrowserExtensions).tokenize(u' ')) {
        if (known.compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString UpdateCheckUrl(const QString &server)
{
    QString host = server.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // A setting of only blanks or slashes is empty by now and gives no address, rather than a bare
    // path.
    if (host.isEmpty())
        return QString();
    if (!host.contains(QLatin1String("://")))
        host.prepend(QLatin1String("http://"));
    return host + QLatin1String(kUpdateCheckPath);
}

QString UpdateCheckUrl(const TSettingsIni &settings)
{
    return UpdateCheckUrl(settings.InstallValue(QLatin1String(install::UpdateServer)));
}

QString ProfilePassPhrase(const TSettingsIni &settings)
{
    return settings.InstallValue(QLatin1String(install::ProfilePassPhrase));
}

} // namespace qx
