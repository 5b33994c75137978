// qxmemo-export FILE --syntax S.syx [--plain] [--fragment] [--dump] [--sample]
//
// Writes FILE as an HTML page (UTF-8) to standard output, coloured by the
// syntax file. --plain leaves the colours out, --fragment writes the pre block
// only. --dump writes the scanner states and the painter's tokens instead
// (golden tests); --sample takes the syntax file's own sample text as FILE.

#include "app/configure/EditorConfig.h"
#include "editor/export/QxHtmlExport.h"
#include "syntax/QxLineTokens.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qx;

namespace {

int Fail(const QString &message)
{
    std::fprintf(stderr, "qxmemo-export: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// The lines of a file read from its mapping as they are asked for, so that
// memory stays flat whatever the size of the file: no decoded copy of the
// whole text, a line index of every 64th line start only, a cursor per
// thread for the next line, and the pages behind the reading handed back as
// it moves on (a page asked for again is simply read again).
class TMappedLines : public IQxLineSource
{
public:
    // Byte-order mark, else UTF-8 when the bytes are valid UTF-8, else
    // Latin-1. Lines end at CR LF, LF or CR; a break at the very end opens
    // no further line. Only pages of a file mapping (`mapped`) are handed back.
    TMappedLines(const char *data, qsizetype size, bool mapped) : FMap(data), FMapSize(size), FMapped(mapped)
    {
        const QByteArrayView bytes(data, size);
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            FKind = TKind::Utf8;
            FSkip = 3;
        } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
            FKind = bytes.startsWith("\xFF\xFE") ? TKind::Utf16LE : TKind::Utf16BE;
            FSkip = 2;
        } else {
            FKind = IsUtf8() ? TKind::Utf8 : TKind::Latin1;
        }
        FText = data + FSkip;
        FSize = size - FSkip;
        if (Wide())
            FSize &= ~qsizetype(1);
        IndexLines();
    }

    int LineCount() const override { return FLines; }

    QString LineText(int line) const override
    {
        thread_local TCursor cursor;
        qsizetype start;
        if (cursor.Owner == this && cursor.Line + 1 == line) {
            start = cursor.Next;
        } else if (cursor.Owner == this && cursor.Line == line) {
            start = cursor.Start;
        } else {
            const int mark = line / kMarkEvery;
            start = FMarks[std::size_t(mark)];
            for (int n = mark * kMarkEvery; n < line; ++n)
                start = NextStart(LineEnd(start));
        }
        const qsizetype end = LineEnd(start);
        cursor = TCursor{this, line, start, NextStart(end)};
        Release(start);
        return Decode(start, end);
    }

    QStringList ToList() const
    {
        QStringList out;
        out.reserve(LineCount());
        for (int i = 0; i < LineCount(); ++i)
            out << LineText(i);
        return out;
    }

private:
    enum class TKind { Latin1, Utf8, Utf16LE, Utf16BE };
    static constexpr int kMarkEvery = 64;
    // Pages are handed back in steps of this much, this far behind the reading.
    static constexpr qsizetype kReleaseStep = qsizetype(4) << 20;
    static constexpr qsizetype kKeptBehind = qsizetype(8) << 20;

    struct TCursor
    {
        const TMappedLines *Owner = nullptr;
        int Line = -1;
        qsizetype Start = 0;
        qsizetype Next = 0;
    };

    bool Wide() const { return FKind == TKind::Utf16LE || FKind == TKind::Utf16BE; }

    char16_t Unit(qsizetype at) const
    {
        const auto a = uchar(FText[at]), b = uchar(FText[at + 1]);
        return FKind == TKind::Utf16LE ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    }

    // Where the line starting at `start` ends: its first CR or LF, or the end.
    qsizetype LineEnd(qsizetype start) const
    {
        if (Wide()) {
            qsizetype at = start;
            while (at < FSize && Unit(at) != u'\n' && Unit(at) != u'\r')
                at += 2;
            return at;
        }
        const void *lf = std::memchr(FText + start, '\n', std::size_t(FSize - start));
        qsizetype end = lf ? static_cast<const char *>(lf) - FText : FSize;
        if (FHasCr)
            if (const void *cr = std::memchr(FText + start, '\r', std::size_t(end - start)))
                end = static_cast<const char *>(cr) - FText;
        return end;
    }

    // The start of the line after the break at `end` (CR LF is one break).
    qsizetype NextStart(qsizetype end) const
    {
        const qsizetype unit = Wide() ? 2 : 1;
        if (end >= FSize)
            return FSize;
        const bool cr = Wide() ? Unit(end) == u'\r' : FText[end] == '\r';
        const qsizetype next = end + unit;
        if (cr && next < FSize && (Wide() ? Unit(next) == u'\n' : FText[next] == '\n'))
            return next + unit;
        return next;
    }

    QString Decode(qsizetype start, qsizetype end) const
    {
        const char *p = FText + start;
        const qsizetype n = end - start;
        switch (FKind) {
        case TKind::Latin1: return QString::fromLatin1(p, n);
        case TKind::Utf8: return QString::fromUtf8(p, n);
        case TKind::Utf16LE:
        case TKind::Utf16BE: {
            QString out(n / 2, Qt::Uninitialized);
            char16_t *u = reinterpret_cast<char16_t *>(out.data());
            for (qsizetype i = 0; i < n; i += 2)
                *u++ = Unit(start + i);
            return out;
        }
        }
        return {};
    }

    // Valid UTF-8 throughout, read in windows whose pages go back at once.
    bool IsUtf8() const
    {
        QStringDecoder decoder(QStringDecoder::Utf8);
        constexpr qsizetype kWindow = qsizetype(1) << 20;
        QString scratch(kWindow + 4, Qt::Uninitialized);
        for (qsizetype at = 0; at < FMapSize; at += kWindow) {
            const qsizetype n = std::min(kWindow, FMapSize - at);
            decoder.appendToBuffer(scratch.data(), QByteArrayView(FMap + at, n));
            if (decoder.hasError())
                return false;
            Release(at + n + kKeptBehind);
        }
        // A sequence cut off by the end is an error too.
        decoder.appendToBuffer(scratch.data(), QByteArrayView());
        return !decoder.hasError();
    }

    // Counts the lines and keeps the start of every kMarkEvery-th.
    void IndexLines()
    {
        // Looked for window by window, each window's pages handed back (the
        // pages went back once already if the encoding was guessed).
        FReleased = 0;
        constexpr qsizetype kWindow = qsizetype(1) << 20;
        for (qsizetype at = 0; !Wide() && !FHasCr && at < FSize; at += kWindow) {
            FHasCr = std::memchr(FText + at, '\r', std::size_t(std::min(kWindow, FSize - at)));
            Release(at + kWindow);
        }
        Release(FMapSize + kKeptBehind);
        FReleased = 0;
        qsizetype start = 0;
        int line = 0;
        for (;;) {
            if (line % kMarkEvery == 0)
                FMarks.push_back(start);
            const qsizetype end = LineEnd(start);
            ++line;
            if (end >= FSize)
                break;
            start = NextStart(end);
            if (start >= FSize)
                break; // a break at the very end opens no further line
            Release(start);
        }
        FLines = line;
        Release(FMapSize + kKeptBehind);
        FReleased = 0;
    }

    // Hands back the pages well behind `reached` (a position in the text).
    void Release(qsizetype reached) const
    {
        if (!FMapped)
            return;
        const qsizetype upTo = (FSkip + reached - kKeptBehind) & ~(kReleaseStep - 1);
        qsizetype done = FReleased.load(std::memory_order_relaxed);
        if (upTo <= done)
            return;
        if (!FReleased.compare_exchange_strong(done, upTo))
            return;
        ::madvise(const_cast<char *>(FMap) + done, std::size_t(std::min(upTo, FMapSize) - done), MADV_DONTNEED);
    }

    const char *FMap;
    qsizetype FMapSize;
    bool FMapped;
    const char *FText = nullptr;
    qsizetype FSize = 0;
    qsizetype FSkip = 0;
    TKind FKind = TKind::Latin1;
    bool FHasCr = false;
    int FLines = 0;
    std::vector<qsizetype> FMarks;
    mutable std::atomic<qsizetype> FReleased{0}; // pages before this went back
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString file, syntax;
    bool plain = false, fragment = false, dump = false, sample = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--syntax") && i + 1 < args.size())
            syntax = args[++i];
        else if (a == QLatin1String("--plain"))
            plain = true;
        else if (a == QLatin1String("--fragment"))
            fragment = true;
        else if (a == QLatin1String("--dump"))
            dump = true;
        else if (a == QLatin1String("--sample"))
            sample = true;
        else if (a.startsWith(QLatin1String("--")) || !file.isEmpty())
            return Fail(QStringLiteral("usage: qxmemo-export FILE --syntax S.syx [--plain] [--fragment] [--dump] [--sample]"));
        else
            file = a;
    }
    if ((file.isEmpty() && !sample) || (sample && syntax.isEmpty()))
        return Fail(QStringLiteral("usage: qxmemo-export FILE --syntax S.syx [--plain] [--fragment] [--dump] [--sample]"));

    TQxSyntaxSwitches switches;
    QStringList lines;
    try {
        if (!syntax.isEmpty()) {
            if (!QFileInfo(syntax).isFile())
                return Fail(QStringLiteral("cannot read the syntax file %1").arg(syntax));
            TQxSyntax reader;
            QStringList sampleLines, info;
            reader.LoadSyntaxForOptions(switches, syntax, QFileInfo(syntax).completeBaseName(), sampleLines, info);
            if (sample)
                lines = sampleLines;
        }
    } catch (const std::exception &e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    std::unique_ptr<TMappedLines> text;
    QByteArray readBytes; // a file that cannot be mapped (a pipe, say), read whole
    const char *mapped = nullptr;
    qsizetype mappedSize = 0;
    if (!sample) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Fail(QStringLiteral("cannot read %1").arg(file));
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void *at = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
            if (at != MAP_FAILED) {
                mapped = static_cast<const char *>(at);
                mappedSize = qsizetype(st.st_size);
                ::madvise(at, std::size_t(st.st_size), MADV_SEQUENTIAL);
            }
        }
        if (!mapped) {
            QFile f;
            if (!f.open(fd, QIODevice::ReadOnly))
                return Fail(QStringLiteral("cannot read %1").arg(file));
            readBytes = f.readAll();
        }
        ::close(fd);
        text = mapped ? std::make_unique<TMappedLines>(mapped, mappedSize, true)
                      : std::make_unique<TMappedLines>(readBytes.constData(), readBytes.size(), false);
    }

    TQxScanSettings settings;
    settings.TagMode = switches.TagMode;
    settings.CaseSensitive = switches.CaseSensitive;
    settings.TagsCaseSensitive = switches.TagsCaseSensitive;
    settings.UrlAware = switches.UrlAware;
    TQxStringListSource sampleSource(&lines);
    const IQxLineSource &source = text ? static_cast<const IQxLineSource &>(*text) : sampleSource;
    TQxLineScanner scanner;
    scanner.SetSyntax(switches.Styles, settings);
    // Colours as a fresh settings file gives them in the main window.
    // (The dump keeps the file's own colours, as the golden files do.)
    const TQxColourSettings colours = switches.Styles && !dump ? ApplyShippedSyntaxColors(*switches.Styles, syntax)
                                                               : TQxColourSettings();
    if (dump) {
        if (text)
            lines = text->ToList();
        scanner.SetSource(&sampleSource);
        scanner.LinesChanged();
        const QByteArray bytes = DumpScanAndTokens(scanner, colours).toUtf8();
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
            || std::fflush(stdout) != 0)
            return Fail(QStringLiteral("cannot write the output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return 0;
    }

    TQxHtmlExportOptions options;
    options.Coloured = !plain;
    options.Fragment = fragment;
    options.Encoding = qx::platform::TTextEncoding::Utf8;
    options.FileName = sample ? QFileInfo(syntax).completeBaseName() : file;
    options.Colours = colours;
    TQxHtmlExporter exporter(scanner.Index(), options);
    // The page's lines, each ended by a line break, as UTF-8 straight to the
    // output in pieces.
    const bool written = exporter.ExportUtf8(source, [](const char *data, qsizetype size) {
        return std::fwrite(data, 1, size_t(size), stdout) == size_t(size);
    });
    if (!written || std::fflush(stdout) != 0)
        return Fail(QStringLiteral("cannot write the output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return 0;
}
