/*
 * Decides how a file should be treated before it is loaded, looking at no more than its first 200
 * bytes. A caller sniffs a path or bytes already in hand and gets back a content kind, with an
 * encoding guess beside it. The user's own choice of reading is turned into load settings
 * separately and does not pass through the sniffing.
 */
#include "app/documents/DocumentFiles.h"

#include "platform/FileNames.h"

#include <QFile>
#include <QFileInfo>

namespace qx {

TSniffKind SniffBytes(const QByteArray &head, platform::TTextEncoding &encoding)
{
    const QByteArray bytes = head.left(200);
    TSniffKind kind = skText;
    if (bytes.startsWith(EncryptedSignature()))
        kind = skEncrypted;
    else if (bytes.startsWith(EncryptedLinesSignature()))
        kind = skEncryptedLines;
    // The guess is set for encrypted content too, so the caller gets a value whatever kind is
    // returned.
    encoding = platform::EncodingOfMark(bytes).value_or(platform::TTextEncoding::Ansi);
    // Text with a mark skips the count, because UTF-16 holds a zero byte for each plain ASCII
    // letter and would soon look binary.
    if (kind == skText && encoding == platform::TTextEncoding::Ansi) {
        int controls = 0;
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            // The counter moves only for a counted control byte: four in the sample still pass as
            // text, the fifth ends the scan.
            if (b < 32 && b != 9 && b != 10 && b != 13 && ++controls >= 5)
                return skBinary;
        }
    }
    return kind;
}

TSniffKind SniffFile(const QString &fileName, platform::TTextEncoding &encoding)
{
    // Set first, since the early returns below leave without sniffing.
    encoding = platform::TTextEncoding::Ansi;
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix == QLatin1String("nfo") || suffix == QLatin1String("diz"))
        return skText;
    QFile file;
    // The kind is tested before the open, as opening a FIFO can block until something writes to
    // it.
    if (platform::FileKindOf(fileName) != platform::TFileKind::Regular || !platform::OpenFileForReading(file, fileName))
        return skText;
    return SniffBytes(file.read(200), encoding);
}

TOpenReading OpenReadingOfChoice(int choice)
{
    using platform::TTextEncoding;
    // The braces fill Encoding, Oem and Hex in that order, so reordering the struct's fields would
    // change these cases.
    switch (choice) {
    case 1: return {TTextEncoding::Ansi, true, false};
    case 2: return {TTextEncoding::Ansi, false, false};
    case 3: return {TTextEncoding::Utf8, false, false};
    case 4: return {TTextEncoding::Utf16LE, false, false};
    case 5: return {TTextEncoding::Utf16BE, false, false};
    case 6: return {std::nullopt, false, true};
    default: return {};
    }
}

QString EncodingStatusName(platform::TTextFormat format)
{
    // UTF-8 with Bom false gives "UTF-8 (w/o BOM)"; ANSI ignores the flag.
    const QString without = format.Bom ? QString() : QStringLiteral(" (w/o BOM)");
    switch (format.Encoding) {
    case platform::TTextEncoding::Ansi: return QStringLiteral("Ansi");
    case platform::TTextEncoding::Utf8: return QStringLiteral("UTF-8") + without;
    case platform::TTextEncoding::Utf16LE: return QStringLiteral("UTF-16") + without;
    case platform::TTextEncoding::Utf16BE: return QStringLiteral("UTF-16 BE") + without;
    }
    return {};
}

QString FileOpenProblem(const QString &fileName)
{
    // By the name's bytes, as the load reads it.
    switch (platform::FileKindOf(fileName)) {
    case platform::TFileKind::Missing: return QStringLiteral("The file does not exist.");
    case platform::TFileKind::Folder: return QStringLiteral("It is a folder.");
    case platform::TFileKind::Other: return QStringLiteral("It is not a regular file.");
    case platform::TFileKind::Regular: break;
    }
    // Permissions are tested by really opening the file; it closes again when `file` goes out of
    // scope.
    QFile file;
    QString error;
    if (!platform::OpenFileForReading(file, fileName, &error))
        return error;
    return {};
}

} // namespace qx
