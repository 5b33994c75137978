#include "remote/ProfileCipher.h"

#include "platform/CodePages.h"

#include <QByteArray>

#include <gcrypt.h>

#include <array>
#include <cstring>
#include <mutex>

namespace qx {

namespace {

void InitGcrypt()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

QByteArray ToAnsi(const QString &text)
{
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

} // namespace qx
