// qxmemo-export FILE --syntax S.syx [--plain] [--fragment] [--dump] [--sample]
//
// Writes FILE as an HTML page (UTF-8) to standard output, coloured by the
// syntax file. --plain leaves the colours out, --fragment writes the pre block
// only. --dump writes the scanner states and the painter's tokens instead
// (golden tests); --sample takes the syntax file's own sample text as FILE.

#include "app/EditorConfig.h"
#include "editor/QxHtmlExport.h"
#include "editor/QxLineTokens.h"
#include "editor/QxScanner.h"
#include "editor/QxSyntax.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>
#include <exception>

using namespace qx;

namespace {

int Fail(const QString &message)
{
    std::fprintf(stderr, "qxmemo-export: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// Byte-order mark, else UTF-8 when the bytes are valid UTF-8, else Latin-1.
QStringList ReadLines(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = d(bytes.mid(2));
    } else {
        QStringDecoder d(QStringDecoder::Utf8);
        text = d(bytes);
        if (d.hasError())
            text = QString::fromLatin1(bytes);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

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
    if (!sample) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read %1").arg(file));
        lines = ReadLines(f.readAll());
    }

    TQxScanSettings settings;
    settings.TagMode = switches.TagMode;
    settings.CaseSensitive = switches.CaseSensitive;
    settings.TagsCaseSensitive = switches.TagsCaseSensitive;
    settings.UrlAware = switches.UrlAware;
    TQxStringListSource source(&lines);
    TQxLineScanner scanner;
    scanner.SetSyntax(switches.Styles, settings);
    scanner.SetSource(&source);
    scanner.LinesChanged();

    QByteArray bytes;
    // Colours as a fresh settings file gives them in the main window.
    // (The dump keeps the file's own colours, as the golden files do.)
    const TQxColourSettings colours = switches.Styles && !dump ? ApplyShippedSyntaxColors(*switches.Styles, syntax)
                                                               : TQxColourSettings();
    if (dump) {
        bytes = DumpScanAndTokens(scanner, colours).toUtf8();
    } else {
        TQxHtmlExportOptions options;
        options.Coloured = !plain;
        options.Fragment = fragment;
        options.Encoding = 2;
        options.FileName = sample ? QFileInfo(syntax).completeBaseName() : file;
        options.Colours = colours;
        TQxHtmlExporter exporter(scanner.Index(), options);
        // The page's lines, each ended by a line break, built as UTF-8 at once.
        bytes = exporter.ExportUtf8(source);
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return 0;
}
