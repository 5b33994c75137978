#include "platform/FileNames.h"

#include "platform/Utf8.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx::platform {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + the byte, 0x80..0xFF

bool IsEscapedByte(QStringView name, qsizetype i)
{
    const char16_t c = name[i].unicode();
    // Not the low half of a pair: that is a character of its own.
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
           (i == 0 || !name[i - 1].isHighSurrogate());
}

} // namespace

QString DecodeFileName(QByteArrayView name)
{
    QString out(name.size(), Qt::Uninitialized);
    auto *o = reinterpret_cast<char16_t *>(out.data());
    qsizetype pos = 0, written = 0;
    while (pos < name.size()) {
        // Stops at a byte outside UTF-8, or before a sequence the name cuts short.
        const TUtf8DecodeResult r = Utf8Decode(name.data() + pos, name.size() - pos, o + written,
                                               TUtf8Mode::Reporting, false);
        written += r.Written;
        pos += r.Consumed;
        if (pos < name.size())
            o[written++] = char16_t(kEscapeBase + uchar(name[pos++]));
    }
    out.truncate(written);
    return out;
}

QByteArray EncodeFileName(QStringView name)
{
    QByteArray out;
    out.reserve(name.size());
    qsizetype run = 0; // start of the text not yet written
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsEscapedByte(name, i))
            continue;
        AppendUtf16AsUtf8(name.mid(run, i - run), out);
        out.append(char(name[i].unicode() - kEscapeBase));
        run = i + 1;
    }
    AppendUtf16AsUtf8(name.mid(run), out);
    return out;
}

QStringList DecodeArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodeFileName(argv[i]));
    return arguments;
}

QString CurrentFolder()
{
    QByteArray folder(4096, Qt::Uninitialized);
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return QString(); // removed under us: names stay relative
        folder.resize(folder.size() * 2);
    }
    return DecodeFileName(folder.constData());
}

QString NameForSettings(const QString &name)
{
    const QByteArray bytes = EncodeFileName(name);
    if (QString::fromUtf8(bytes) == name)
        return name;
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

QString NameFromSettings(const QString &stored)
{
    // A path of its own begins with "/": the prefix is never a name's.
    if (!stored.startsWith(QLatin1String("file://")))
        return stored;
    return DecodeFileName(QByteArray::fromPercentEncoding(stored.mid(7).toLatin1()));
}

TFileKind FileKindOf(const QString &name)
{
    struct stat info {};
    if (name.isEmpty() || ::stat(EncodeFileName(name).constData(), &info) != 0)
        return TFileKind::Missing;
    if (S_ISREG(info.st_mode))
        return TFileKind::Regular;
    return S_ISDIR(info.st_mode) ? TFileKind::Folder : TFileKind::Other;
}

bool OpenFileForReading(QFile &file, const QString &name, QString *error)
{
    const int fd = ::open(EncodeFileName(name).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Reads block again as usual (the flag only kept the open from waiting).
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace qx::platform
