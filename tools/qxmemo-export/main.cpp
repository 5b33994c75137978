// qxmemo-export FILE --syntax S.syx [--plain] [--fragment] [--dump] [--sample]
//
// Writes FILE as an HTML page (UTF-8) to standard output, coloured by the
// syntax file. --plain leaves the colours out, --fragment writes the pre block
// only. --dump writes the scanner states and the painter's tokens instead
// (golden tests); --sample takes the syntax file's own sample text as FILE.

#include "app/settings/EditorConfig.h"
#include "editor/export/QxHtmlExport.h"
#include "syntax/QxLineTokens.h"
#include "syntax/QxScanner.h"
#include "syntax/QxSyntax.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

using namespace qx;

namespace {

int Fail(const QString &message)
{
    std::fprintf(stderr, "qxmemo-export: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// The text of a file as one string with the start of every line: lines are
// handed out as views into it, so a large file costs no string per line.
class TTextLines : public IQxLineSource
{
public:
    // Byte-order mark, else UTF-8 when the bytes are valid UTF-8, else
    // Latin-1. Lines end at CR LF, LF or CR; a break at the very end opens
    // no further line.
    explicit TTextLines(QByteArrayView bytes)
    {
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            Decode(QStringDecoder::Utf8, bytes.sliced(3));
        } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
            Decode(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, bytes.sliced(2));
        } else if (!Decode(QStringDecoder::Utf8, bytes)) {
            FText = QString::fromLatin1(bytes);
        }
        const char16_t *p = reinterpret_cast<const char16_t *>(FText.utf16());
        const qsizetype n = FText.size();
        // Room for lines of 32 bytes on average at once (unused room is never
        // touched): a vector grown step by step faults its pages in again at
        // each step.
        const std::size_t lines = std::size_t(bytes.size() / 32 + 16);
        FStarts.reserve(lines);
        FEnds.reserve(lines);
        FStarts.push_back(0);
        if (n == bytes.size() && !bytes.contains('\r')) {
            // One byte a character (ASCII or Latin-1) and line feeds only:
            // the bytes give the line ends, found many bytes at a time.
            const char *b = bytes.data();
            for (const char *p = static_cast<const char *>(std::memchr(b, '\n', std::size_t(n))); p;
                 p = static_cast<const char *>(std::memchr(p + 1, '\n', std::size_t(b + n - p - 1)))) {
                FEnds.push_back(p - b);
                FStarts.push_back(p - b + 1);
            }
            FinishLines(n);
            return;
        }
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = p[i];
            if (c > u'\r' || (c != u'\n' && c != u'\r'))
                continue;
            FEnds.push_back(i);
            if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                ++i;
            FStarts.push_back(i + 1);
        }
        FinishLines(n);
    }

    int LineCount() const override { return int(FStarts.size()); }
    QString LineText(int line) const override
    {
        const qsizetype a = FStarts[std::size_t(line)];
        return QString::fromRawData(FText.constData() + a, FEnds[std::size_t(line)] - a);
    }
    QStringList ToList() const
    {
        QStringList out;
        out.reserve(LineCount());
        for (int i = 0; i < LineCount(); ++i) {
            const QString view = LineText(i);
            out << QString(view.constData(), view.size());
        }
        return out;
    }

private:
    // A break at the very end opens no further line.
    void FinishLines(qsizetype n)
    {
        if (FStarts.size() > 1 && FStarts.back() == n)
            FStarts.pop_back();
        else
            FEnds.push_back(n);
    }

    // Decodes bytes straight into FText (no second copy); false on bytes
    // that are not valid in the encoding.
    bool Decode(QStringDecoder::Encoding encoding, QByteArrayView bytes)
    {
        QStringDecoder d(encoding);
        FText = QString(d.requiredSpace(bytes.size()), Qt::Uninitialized);
        QChar *begin = FText.data();
        QChar *end = d.appendToBuffer(begin, bytes);
        FText.truncate(end - begin);
        return !d.hasError();
    }

    QString FText;
    std::vector<qsizetype> FStarts;
    std::vector<qsizetype> FEnds;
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
    std::unique_ptr<TTextLines> text;
    if (!sample) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read %1").arg(file));
        // Mapped rather than read: the bytes are only decoded once, and a
        // copy would cost as many fresh pages as the file has.
        const qint64 size = f.size();
        if (const uchar *mapped = size > 0 ? f.map(0, size) : nullptr) {
            text = std::make_unique<TTextLines>(QByteArrayView(mapped, size));
            f.unmap(const_cast<uchar *>(mapped));
        } else {
            const QByteArray bytes = f.readAll();
            text = std::make_unique<TTextLines>(QByteArrayView(bytes));
        }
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
