// fuzz-libs: qx_app
// Encrypted files: the input is a file as the open routine meets it. It is
// sniffed, deciphered in the format its signature names and loaded into a
// line store the way an encrypted document opens. Any input is also taken
// as a document's plain bytes: enciphered and deciphered again it must give
// exactly those bytes back, and the enciphered file exactly 27 bytes more.

#include "FuzzSupport.h"

#include "app/documents/DocumentFiles.h"
#include "app/documents/EncryptedFile.h"
#include "text/QxMemoStrings.h"
#include "platform/CodePages.h"

#include <QBuffer>

using namespace qx;

namespace {

const QByteArray Password("fuzz password");

void LoadPlain(QByteArray plain)
{
    TQxMemoStrings store;
    const auto marked = platform::EncodingOfMark(plain);
    QBuffer buffer(&plain);
    buffer.open(QIODevice::ReadOnly);
    store.LoadFromStream(buffer, marked);
    LooksLikePlainText(plain);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::StartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    platform::TTextEncoding encoding = platform::TTextEncoding::Ansi;
    const TSniffKind kind = SniffBytes(file.left(200), encoding);
    QString error;
    if (kind == skEncryptedLines) {
        QList<QByteArray> lines;
        if (DecryptDocumentLines(file, Password, lines, &error)) {
            const unsigned page = platform::SystemAnsiCodePage();
            for (const QByteArray &line : lines) {
                QString text;
                platform::DecodeCodePage(page, line, text);
            }
        }
    } else {
        QByteArray plain;
        if (DecryptDocument(file, Password, plain, &error))
            LoadPlain(plain);
        fuzz::Check((kind == skEncrypted) == error.isEmpty(),
                    "a file of the current format was refused, or another one taken",
                    error);
    }

    const QByteArray enciphered = EncryptDocument(file, Password);
    fuzz::Check(enciphered.size() == file.size() + 27 && enciphered.startsWith(EncryptedSignature()),
                "an enciphered document is not its signature and as many bytes as it holds");
    QByteArray back;
    fuzz::Check(DecryptDocument(enciphered, Password, back, &error) && back == file,
                "a document enciphered and deciphered again differs", error);
    return 0;
}
