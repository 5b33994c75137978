/*
 * Checks what the user typed for a certificate and turns it into the file names, the configuration
 * text and the argument lists that openssl gets. The functions keep no state and start nothing;
 * writing the configuration and launching the runs is left to the caller. The checks answer with a
 * message, or with an empty string when the value will do. The key run has to come first, since
 * the other two read the key file it writes.
 */
#include "remote/CertificateRequest.h"

#include "platform/AppPaths.h"

namespace qx {

QStringList CertificateKeySizes()
{
    return {QStringLiteral("2048"), QStringLiteral("3072"), QStringLiteral("4096")};
}

QString CertificateNameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("The certificate name must not be empty.");
    if (name.startsWith(u'.') || name.contains(QLatin1String("..")))
        return QStringLiteral("The certificate name must not start with \".\" or hold \"..\".");
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u'|' || c == u'[' || c == u']' || c.category() == QChar::Other_Control)
            return QStringLiteral("The certificate name must not hold \"/\", \"\\\", \"|\", \"[\", \"]\" "
                                  "or control characters.");
    }
    // Compared trimmed and without regard to case, so " none " is refused as well.
    if (name.trimmed().compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("\"NONE\" stands for no certificate and cannot name one.");
    return {};
}

QString KeyPasswordProblem(const QString &password)
{
    if (password.size() < 4)
        return QStringLiteral("The key password must have 4 characters or more.");
    return {};
}

QString RequestFieldProblem(const QString &value, int minimum, int maximum)
{
    // A line break in a value would end its line in the configuration and let the rest be read as
    // another setting.
    for (const QChar c : value) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("Line breaks and control characters are not allowed.");
    }
    if (value.size() < minimum || value.size() > maximum) {
        if (minimum == maximum)
            return QStringLiteral("Must be %1 characters long.").arg(minimum);
        return QStringLiteral("Must be %1 - %2 characters long.").arg(minimum).arg(maximum);
    }
    return {};
}

QString CertificateFolder(const QString &dataFolder)
{
    return platform::DataPath(dataFolder, QStringLiteral("Data/Cert"));
}

TCertificateFiles CertificateFiles(const QString &dataFolder, const QString &name)
{
    // Trimmed here, so "shop" and " shop " name the same three files.
    const QString stem = CertificateFolder(dataFolder) + u'/' + name.trimmed();
    // The order must be that of the struct's members: Key, Cer, Csr.
    return {stem + QStringLiteral(".key"), stem + QStringLiteral(".cer"), stem + QStringLiteral(".csr")};
}

QString RequestConfigFile(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/_config.cfg");
}

QString EscapeConfigValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // Smith #2 becomes Smith \#2; without the backslash openssl would take the text from the #
        // on as a comment.
        if (c == u'#' || c == u'$' || c == u'\\' || c == u'"' || c == u'\'')
            out += u'\\';
        out += c;
    }
    return out;
}

QString RequestConfigText(const TCertificateFields &f)
{
    // With prompt set to no, openssl takes the subject from the section named by
    // distinguished_name instead of asking for it. The part up to the dot in O.organizationName is
    // ignored by openssl.
    const QStringList lines = {
        QStringLiteral("[ req ]"),
        QStringLiteral("prompt= no"),
        QStringLiteral("default_bits= ") + f.KeySize,
        QStringLiteral("distinguished_name= req_distinguished_name"),
        QStringLiteral("[ req_distinguished_name ]"),
        QStringLiteral("countryName            = ") + EscapeConfigValue(f.Country),
        QStringLiteral("stateOrProvinceName    = ") + EscapeConfigValue(f.State),
        QStringLiteral("localityName           = ") + EscapeConfigValue(f.City),
        QStringLiteral("organizationalUnitName = ") + EscapeConfigValue(f.Business),
        QStringLiteral("O.organizationName     = ") + EscapeConfigValue(f.Organization),
        QStringLiteral("commonName             = ") + EscapeConfigValue(f.CommonName),
        QStringLiteral("emailAddress           = ") + EscapeConfigValue(f.Email),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// From 1 March to 31 March gives 30. An invalid date makes daysTo return 0, which becomes 1.
int CertificateDays(const QDate &today, const QDate &expiry)
{
    // openssl refuses "-days 0": an expiry of today still gives one day.
    return int(std::max<qint64>(1, std::abs(today.daysTo(expiry))));
}

namespace {

QStringList PassArgument(const char *option)
{
    // openssl is given the name of the variable and not the password, so the password does not
    // appear among the arguments of the process.
    return {QString::fromLatin1(option), QStringLiteral("env:") + QLatin1String(KeyPasswordVariable)};
}

} // namespace

QStringList KeyArguments(const TCertificateFiles &files, const QString &keySize)
{
    // genrsa takes the key size as a bare argument, so it stands last, after the options.
    return QStringList{QStringLiteral("genrsa"), QStringLiteral("-des3")} + PassArgument("-passout")
           + QStringList{QStringLiteral("-out"), files.Key, keySize};
}

QStringList CertificateArguments(const TCertificateFiles &files, const QString &config, int days)
{
    // -x509 makes req write a self-signed certificate instead of a request. RequestArguments
    // leaves it out, and -days with it.
    return QStringList{QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-x509")}
           + PassArgument("-passin")
           + QStringList{QStringLiteral("-key"), files.Key, QStringLiteral("-out"), files.Cer,
                         QStringLiteral("-config"), config, QStringLiteral("-days"), QString::number(days)};
}

QStringList RequestArguments(const TCertificateFiles &files, const QString &config)
{
    return QStringList{QStringLiteral("req"), QStringLiteral("-new")} + PassArgument("-passin")
           + QStringList{QStringLiteral("-key"), files.Key, QStringLiteral("-out"), files.Csr,
                         QStringLiteral("-config"), config};
}

} // namespace qx
