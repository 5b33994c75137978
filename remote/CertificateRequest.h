#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace qx {

// What the certificate wizard collects, page by page.
struct TCertificateFields
{
    QString CertName;
    QDate Expiry;
    QString KeyPassword;
    QString KeySize = QStringLiteral("2048");
    QString CommonName, City, State, Country; // second page
    QString Email, Organization, Business;    // third page
};

// The key sizes offered; smaller keys make certificates that OpenSSL 3
// refuses to load, so they are not offered.
QStringList CertificateKeySizes();
inline constexpr char DefaultKeySize[] = "2048";

// Why `name` cannot name a certificate, or empty. The name becomes a file
// name in the certificate folder and a section of ssl_certificates.ini: it
// must not be empty, start with ".", hold "..", "/", "\", "|", "[", "]" or
// control characters, nor be "NONE".
QString CertificateNameProblem(const QString &name);
// Why a key password cannot be used, or empty: openssl encrypts keys only
// with passwords of 4 characters or more.
QString KeyPasswordProblem(const QString &password);
// Why a text field of the request cannot be used, or empty: 2 to 48
// characters (`minimum` 1 and `maximum` 2 for the country) and no line breaks.
QString RequestFieldProblem(const QString &value, int minimum = 2, int maximum = 48);

// The certificate folder: "Data/Cert" of the user data folder.
QString CertificateFolder(const QString &dataFolder);
// The three files of a certificate in the certificate folder.
struct TCertificateFiles
{
    QString Key, Cer, Csr;
    QStringList All() const { return {Cer, Key, Csr}; }
};
TCertificateFiles CertificateFiles(const QString &dataFolder, const QString &name);
// The request configuration, "_config.cfg" in the user data folder.
QString RequestConfigFile(const QString &dataFolder);

// A value made safe for the request configuration: the characters openssl
// reads as comment, variable, quote or escape get a backslash.
QString EscapeConfigValue(const QString &value);
// The twelve lines of the request configuration, each closed by CR LF.
QString RequestConfigText(const TCertificateFields &fields);

// Whole days between `today` and `expiry`, without sign, at least 1.
int CertificateDays(const QDate &today, const QDate &expiry);

// The environment variable that carries the key password to openssl.
inline constexpr char KeyPasswordVariable[] = "QX_CERT_KEY_PASSWORD";
// The arguments of the three openssl runs: the encrypted key, the
// self-signed certificate and the signing request.
QStringList KeyArguments(const TCertificateFiles &files, const QString &keySize);
QStringList CertificateArguments(const TCertificateFiles &files, const QString &config, int days);
QStringList RequestArguments(const TCertificateFiles &files, const QString &config);

} // namespace qx
