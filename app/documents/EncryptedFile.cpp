/*
 * Turns document bytes into encrypted files and back, using Twofish with a key hashed from the
 * password. The current format is a signature followed by cipher text as long as the plain text;
 * the older one is a signature line followed by Base64 lines, and is only read here. Both build a
 * key object first and check that it is usable before touching the cipher. Success means that the
 * cipher ran, not that the password was right, so a separate test judges whether the result
 * resembles text.
 */
#include "app/documents/EncryptedFile.h"

#include "app/documents/DocumentFiles.h"
#include "platform/TextCodec.h"

#include <gcrypt.h>

#include <array>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace qx {

namespace {

constexpr qsizetype kSignatureSize = 27;
constexpr size_t kBlock = 16;

void InitGcrypt()
{
    static std::once_flag once;
    // libgcrypt wants its version check before other calls and must be set up once, even if
    // several threads make their first key together.
    std::call_once(once, [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

// A Twofish-256 key from a password, with its initial vector; the key
// material is wiped and the handles closed when it goes.
class TDocumentKey
{
public:
    explicit TDocumentKey(const QByteArray &password)
    {
        // Must come before the hash, the first libgcrypt call that depends on the set-up.
        InitGcrypt();
        gcry_md_hash_buffer(GCRY_MD_SHA256, FKey.data(), password.constData(), size_t(password.size()));
        // The && chain stops at the first failure and leaves FOk false. The last step enciphers
        // the zero-filled FIv in place (a null input means in place), so the initial vector
        // follows from the password and is not stored in the file.
        FOk = gcry_cipher_open(&FEcb, GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_ECB, 0) == 0
              && gcry_cipher_setkey(FEcb, FKey.data(), FKey.size()) == 0
              && gcry_cipher_encrypt(FEcb, FIv.data(), FIv.size(), nullptr, 0) == 0;
    }
    ~TDocumentKey()
    {
        // Also fine after a failed open, since closing a null handle does nothing.
        gcry_cipher_close(FEcb); // closing wipes the key schedule
        // A plain memset on memory about to die may be optimised away; explicit_bzero is not.
        explicit_bzero(FKey.data(), FKey.size());
        explicit_bzero(FIv.data(), FIv.size());
    }
    // A copy would share FEcb and close it twice.
    TDocumentKey(const TDocumentKey &) = delete;
    TDocumentKey &operator=(const TDocumentKey &) = delete;

    bool Ok() const { return FOk; }
    const std::array<unsigned char, 32> &Key() const { return FKey; }
    const std::array<unsigned char, kBlock> &Iv() const { return FIv; }
    bool EncryptBlock(unsigned char *out, const unsigned char *in) const
    {
        return gcry_cipher_encrypt(FEcb, out, kBlock, in, kBlock) == 0;
    }
    // A handle of `mode` keyed and started at the initial vector; null on failure.
    gcry_cipher_hd_t Open(int mode) const
    {
        // The caller owns the returned handle and must close it; a failure on the way closes it
        // here.
        gcry_cipher_hd_t h = nullptr;
        if (gcry_cipher_open(&h, GCRY_CIPHER_TWOFISH, mode, 0) != 0)
            return nullptr;
        if (gcry_cipher_setkey(h, FKey.data(), FKey.size()) != 0 || gcry_cipher_setiv(h, FIv.data(), FIv.size()) != 0) {
            gcry_cipher_close(h);
            return nullptr;
        }
        return h;
    }

private:
    gcry_cipher_hd_t FEcb = nullptr;
    std::array<unsigned char, 32> FKey{};
    std::array<unsigned char, kBlock> FIv{};
    bool FOk = false;
};

// CBC over the full blocks of `data` in place, then the tail XORed with the
// encryption of the last cipher block (the initial vector when none).
bool CbcWithTail(const TDocumentKey &key, unsigned char *data, size_t size, bool encrypt)
{
    // For 37 bytes, full is 32 and the tail 5. Below 16 bytes full is 0, and the whole text is
    // handled as a tail masked with the enciphered initial vector.
    const size_t full = size - size % kBlock;
    std::array<unsigned char, kBlock> last = key.Iv();
    if (full > 0) {
        gcry_cipher_hd_t cbc = key.Open(GCRY_CIPHER_MODE_CBC);
        if (!cbc)
            return false;
        if (!encrypt) // deciphering overwrites the last cipher block
            std::memcpy(last.data(), data + full - kBlock, kBlock);
        const bool ok = (encrypt ? gcry_cipher_encrypt(cbc, data, full, nullptr, 0)
                                 : gcry_cipher_decrypt(cbc, data, full, nullptr, 0))
                        == 0;
        gcry_cipher_close(cbc);
        if (!ok)
            return false;
        // When enciphering, the last cipher block exists only after the run, so it is copied here
        // rather than before.
        if (encrypt)
            std::memcpy(last.data(), data + full - kBlock, kBlock);
    }
    if (full < size) {
        std::array<unsigned char, kBlock> pad{};
        if (!key.EncryptBlock(pad.data(), last.data()))
            return false;
        // XOR undoes itself, so the same loop serves both directions as long as `last` holds the
        // same cipher block. No padding is needed and the length is unchanged.
        for (size_t i = full; i < size; ++i)
            data[i] ^= pad[i - full];
        explicit_bzero(pad.data(), pad.size());
    }
    return true;
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QByteArray EncryptDocument(const QByteArray &plain, const QByteArray &password)
{
    const QByteArray signature = EncryptedSignature();
    // Sized for signature and text together, as the cipher works in place on this copy and leaves
    // `plain` as it was.
    QByteArray out(signature.size() + plain.size(), Qt::Uninitialized);
    std::memcpy(out.data(), signature.constData(), size_t(signature.size()));
    if (!plain.isEmpty())
        std::memcpy(out.data() + signature.size(), plain.constData(), size_t(plain.size()));
    TDocumentKey key(password);
    if (!key.Ok()
        || !CbcWithTail(key, reinterpret_cast<unsigned char *>(out.data()) + signature.size(),
                        size_t(plain.size()), true))
        throw std::runtime_error("The Twofish cipher is not available.");
    return out;
}

bool DecryptDocument(const QByteArray &file, const QByteArray &password, QByteArray &plain, QString *error)
{
    if (file.size() < kSignatureSize || !file.startsWith(EncryptedSignature())) {
        SetError(error, QStringLiteral("The file is not an encrypted document."));
        return false;
    }
    // A file of just the 27 signature bytes gives an empty document and succeeds. On a wrong
    // signature `plain` keeps its old content, while a cipher failure clears it.
    plain = file.mid(kSignatureSize);
    TDocumentKey key(password);
    if (!key.Ok()
        || !CbcWithTail(key, reinterpret_cast<unsigned char *>(plain.data()), size_t(plain.size()), false)) {
        plain.clear();
        SetError(error, QStringLiteral("The Twofish cipher is not available."));
        return false;
    }
    return true;
}

bool DecryptDocumentLines(const QByteArray &file, const QByteArray &password, QList<QByteArray> &lines,
                          QString *error)
{
    lines.clear();
    if (file.size() < kSignatureSize || !file.startsWith(EncryptedLinesSignature())) {
        SetError(error, QStringLiteral("The file is not an encrypted document."));
        return false;
    }
    // Lines end in CR LF, LF or CR; a break at the very end opens no line.
    QList<QByteArrayView> texts;
    qsizetype start = 0;
    const qsizetype n = file.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = file[i];
        if (c != '\r' && c != '\n')
            continue;
        texts.append(QByteArrayView(file).sliced(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line. In "a", CR,
        // LF, "b" the next start is 3, the "b".
        if (c == '\r' && i + 1 < n && file[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        texts.append(QByteArrayView(file).sliced(start));

    TDocumentKey key(password);
    // One handle serves the whole file: CFB8 carries its state from line to line, so the lines
    // must be deciphered in file order. It works byte by byte, so a line may have any length.
    gcry_cipher_hd_t cfb = key.Ok() ? key.Open(GCRY_CIPHER_MODE_CFB8) : nullptr;
    if (!cfb) {
        SetError(error, QStringLiteral("The Twofish cipher is not available."));
        return false;
    }
    bool ok = true;
    // Starts at 1 because entry 0 is the line with the signature.
    for (qsizetype i = 1; i < texts.size() && ok; ++i) {
        QByteArray line = QByteArray::fromBase64(texts[i].toByteArray());
        if (!line.isEmpty())
            ok = gcry_cipher_decrypt(cfb, line.data(), size_t(line.size()), nullptr, 0) == 0;
        // Empty lines are added as well, which keeps blank lines of the document in place.
        lines.append(line);
    }
    // Closed before the result is tested, so success and failure both release it.
    gcry_cipher_close(cfb);
    if (!ok) {
        lines.clear();
        SetError(error, QStringLiteral("The Twofish cipher is not available."));
    }
    return ok;
}

bool LooksLikePlainText(const QByteArray &plain)
{
    // Tested first, since marked UTF-16 text has zero bytes that the loop below would reject.
    if (platform::EncodingOfMark(plain))
        return true;
    // Stricter than the open routine's binary test, which short noise passes.
    for (const char c : plain.left(200)) {
        // A single such byte is enough to fail. Bytes from 128 up pass, as ANSI and UTF-8 letters
        // use them, and empty input counts as text.
        const auto b = static_cast<unsigned char>(c);
        if ((b < 32 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F)
            return false;
    }
    return true;
}

} // namespace qx
