/*
 * Enciphers stored passwords under a pass phrase and keeps the user's own key in a file of the
 * data folder. Both password functions go through Cfb8, which derives key and initial vector from
 * the phrase alone, so the stored text needs nothing beside it to be read back. The key file holds
 * hex text: OwnPasswordKey reads it or makes it when absent, ReadOwnPasswordKey only reads it, and
 * SetAsideOwnPasswordKey renames it so that the next OwnPasswordKey call makes a new one. The key
 * functions report failure through `error`.
 */
#include "remote/ProfileCipher.h"

#include "platform/AppPaths.h"
#include "platform/CodePages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gcrypt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

void InitGcrypt()
{
    // libgcrypt wants the version check before other calls, and once_flag keeps threads from
    // running the set-up twice.
    static std::once_flag once;
    std::call_once(once, [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

QByteArray ToAnsi(const QString &text)
{
    // The bytes, not the characters, are hashed and enciphered, so the code page is part of the
    // stored format: another one can give a different key for the same phrase.
    QByteArray out;
    if (!platform::EncodeCodePage(platform::SystemAnsiCodePage(), text, out))
        out = text.toLatin1();
    return out;
}

QString FromAnsi(const QByteArray &bytes)
{
    QString out;
    if (!platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes, out))
        out = QString::fromLatin1(bytes);
    return out;
}

// Runs Twofish CFB-8 over `data` in place; the key material is wiped after.
bool Cfb8(const QString &passPhrase, QByteArray &data, bool encrypt)
{
    InitGcrypt();
    const QByteArray phrase = ToAnsi(passPhrase);
    std::array<unsigned char, 32> key{};
    std::array<unsigned char, 16> iv{};
    gcry_md_hash_buffer(GCRY_MD_SHA256, key.data(), phrase.constData(), size_t(phrase.size()));
    gcry_cipher_hd_t ecb = nullptr;
    gcry_cipher_hd_t cfb = nullptr;
    // The key is the SHA-256 of the phrase, and the vector is a zero block enciphered in place
    // with that key in ECB mode. The && chain stops at the first failure; handles not opened by
    // then are still null, which gcry_cipher_close accepts.
    bool ok = gcry_cipher_open(&ecb, GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_ECB, 0) == 0 &&
              gcry_cipher_setkey(ecb, key.data(), key.size()) == 0 &&
              gcry_cipher_encrypt(ecb, iv.data(), iv.size(), nullptr, 0) == 0 &&
              gcry_cipher_open(&cfb, GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_CFB8, 0) == 0 &&
              gcry_cipher_setkey(cfb, key.data(), key.size()) == 0 &&
              gcry_cipher_setiv(cfb, iv.data(), iv.size()) == 0;
    if (ok && !data.isEmpty()) {
        auto *p = reinterpret_cast<unsigned char *>(data.data());
        ok = (encrypt ? gcry_cipher_encrypt(cfb, p, size_t(data.size()), nullptr, 0)
                      : gcry_cipher_decrypt(cfb, p, size_t(data.size()), nullptr, 0)) == 0;
    }
    gcry_cipher_close(ecb); // closing wipes the handle's key schedule
    gcry_cipher_close(cfb);
    explicit_bzero(key.data(), key.size());
    explicit_bzero(iv.data(), iv.size());
    return ok;
}

} // namespace

QString EncryptPassword(const QString &password, const QString &passPhrase)
{
    QByteArray data = ToAnsi(password);
    // An empty password is stored as an empty text, and a cipher failure gives the same result.
    // CFB-8 needs no padding, so 5 bytes stay 5 and become 8 Base64 characters.
    if (data.isEmpty() || !Cfb8(passPhrase, data, true))
        return {};
    return QString::fromLatin1(data.toBase64());
}

QString DecryptPassword(const QString &stored, const QString &passPhrase)
{
    QByteArray data = QByteArray::fromBase64(stored.toLatin1());
    if (data.isEmpty() || !Cfb8(passPhrase, data, false))
        return {};
    const QString clear = FromAnsi(data);
    explicit_bzero(data.data(), size_t(data.size()));
    return clear;
}

namespace {

constexpr int OwnKeyBytes = 32;

bool IsOwnKey(const QByteArray &text)
{
    // 32 bytes make 64 hex digits, and only lower case is accepted, as toHex writes it.
    if (text.size() != 2 * OwnKeyBytes)
        return false;
    return std::all_of(text.cbegin(), text.cend(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

QByteArray ReadOwnKey(const QByteArray &path, QString &error)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    // Reads at most 128 bytes, enough for the 64 digits and the line end that trimmed() removes.
    const QByteArray text = file.read(4 * OwnKeyBytes).trimmed();
    if (!IsOwnKey(text)) {
        error = QStringLiteral("%1 is damaged").arg(file.fileName());
        return {};
    }
    // Nobody else may read it, whoever made the file.
    ::chmod(path.constData(), 0600);
    return text;
}

// Writes a new key beside `path` and links it there: another process making
// one at the same time cannot see half a key, and the first one made wins.
QByteArray MakeOwnKey(const QByteArray &path, QString &error)
{
    InitGcrypt();
    std::array<unsigned char, OwnKeyBytes> random{};
    gcry_randomize(random.data(), random.size(), GCRY_STRONG_RANDOM);
    const QByteArray text = QByteArray(reinterpret_cast<const char *>(random.data()), random.size()).toHex();
    explicit_bzero(random.data(), random.size());
    QByteArray temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // mode 0600
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    // The key is flushed to disk before it gets its final name, so the linked file is complete.
    const QByteArray line = text + '\n';
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
    // errno is saved at once because close and unlink may change it.
    const int writeError = errno;
    ::close(fd);
    // link fails when the path exists, where rename would replace the other process's key.
    const bool linked = written && ::link(temp.constData(), path.constData()) == 0;
    const int linkError = errno;
    ::unlink(temp.constData());
    if (linked)
        return text;
    // Another process was first, so its key is returned and the one made here is dropped.
    if (written && linkError == EEXIST)
        return ReadOwnKey(path, error);
    error = QString::fromLocal8Bit(std::strerror(written ? linkError : writeError));
    return {};
}

} // namespace

namespace {

QString OwnKeyFile(const QString &dataFolder)
{
    return platform::DataPath(dataFolder, QStringLiteral("Data/password.key"));
}

} // namespace

QString ReadOwnPasswordKey(const QString &dataFolder, QString &error)
{
    const QString file = OwnKeyFile(dataFolder);
    if (!QFileInfo::exists(file)) {
        error = QStringLiteral("%1 is missing").arg(file);
        return {};
    }
    return QString::fromLatin1(ReadOwnKey(QFile::encodeName(file), error));
}

bool SetAsideOwnPasswordKey(const QString &dataFolder, QString &error)
{
    const QString file = OwnKeyFile(dataFolder);
    // exists() follows links and is false for a dangling one, which would still block the link
    // call in MakeOwnKey, so it has to be moved too.
    if (!QFileInfo(file).exists() && !QFileInfo(file).isSymLink())
        return true;
    QString aside = file + QStringLiteral(".unreadable");
    // Tries ".unreadable", then ".unreadable-2", ".unreadable-3" and so on, because rename would
    // overwrite a key set aside earlier.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = file + QStringLiteral(".unreadable-%1").arg(n);
    if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(aside).constData()) == 0)
        return true;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString OwnPasswordKey(const QString &dataFolder, QString &error)
{
    const QString file = OwnKeyFile(dataFolder);
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QByteArray path = QFile::encodeName(file);
    // A damaged or unreadable key file gives an error and is not replaced, since passwords written
    // with it would be lost.
    const QByteArray key = QFileInfo::exists(file) ? ReadOwnKey(path, error) : MakeOwnKey(path, error);
    return QString::fromLatin1(key);
}

} // namespace qx
