// qxtext detect FILE
// qxtext convert IN OUT [--encoding E] [--bom 0|1] [--breaks 0|1|2]
//                       [--codepage CP] [--force ansi|utf8|utf16]

#include "text/QxMemoStrings.h"
#include "platform/CodePages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

// The result 2 becomes the exit status, which keeps a malformed command line apart from a failed
// file or code page, where main returns 1.
int Usage()
{
    std::fputs("usage: qxtext detect FILE\n"
               "       qxtext convert IN OUT [--encoding 1-4] [--bom 0|1] [--breaks 0|1|2]\n"
               "                             [--codepage CP] [--force ansi|utf8|utf16]\n",
               stderr);
    return 2;
}

// Only prints; the caller picks the exit status. That lets main use it for the lossy-save warning
// too and still end with 0.
void Fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

bool ParseInt(const QString &text, int low, int high, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

bool CheckFile(const QString &path)
{
    const QFileInfo info(path);
    // Asked first so that a folder gets its own message; isFile() is false for a folder too and
    // would report it as missing.
    if (info.isDir()) {
        Fail(QStringLiteral("%1: is a folder").arg(path));
        return false;
    }
    if (!info.isFile()) {
        Fail(QStringLiteral("%1: no such file").arg(path));
        return false;
    }
    return true;
}

// An empty file leaves `format` as it was: ANSI, as the control starts.
bool Load(qx::TQxMemoStrings &store, const QString &path, qx::platform::TTextFormat &format, int force)
{
    if (!CheckFile(path))
        return false;
    try {
        // `force` is 0 unless --force was given. A failure is reported here, so the caller only
        // has to return its status.
        store.LoadFromFile(path, format, qx::platform::EncodingOfCode(force));
    } catch (const qx::EQxStringsError &e) {
        Fail(e.Message());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return Usage();
    const QString command = args.takeFirst();

    if (command == QLatin1String("detect")) {
        if (args.size() != 1)
            return Usage();
        if (!CheckFile(args.first()))
            return 1;
        // Detection reads the file as a load would but keeps no line.
        qx::TQxMemoStrings store;
        qx::TQxTextInfo info;
        try {
            info = store.DetectFile(args.first());
        } catch (const qx::EQxStringsError &e) {
            Fail(e.Message());
            return 1;
        }
        // An empty file leaves the encoding as it was; the control starts at ANSI.
        std::printf("encoding=%d bom=%d breaks=%d lines=%lld\n", qx::platform::EncodingCode(info.Encoding),
                    info.Bom ? 1 : 0, qx::platform::LineBreakCode(info.BreakStyle),
                    static_cast<long long>(info.LineCount));
        return 0;
    }

    if (command != QLatin1String("convert") || args.size() < 2)
        return Usage();
    const QString in = args.takeFirst();
    const QString out = args.takeFirst();
    // -1 stands for "not given", since 0 is a real choice for --bom and --breaks. `force` can
    // start at 0 because its named values begin at 1.
    int encoding = -1, bom = -1, breaks = -1, codePage = -1, force = 0;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        // Each option takes a value, so a trailing option without one ends in the usage text. A
        // repeated option overwrites the earlier value.
        if (args.isEmpty())
            return Usage();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--encoding")) {
            if (!ParseInt(value, 1, 4, encoding))
                return Usage();
        } else if (option == QLatin1String("--bom")) {
            if (!ParseInt(value, 0, 1, bom))
                return Usage();
        } else if (option == QLatin1String("--breaks")) {
            if (!ParseInt(value, 0, 2, breaks))
                return Usage();
        } else if (option == QLatin1String("--codepage")) {
            if (!ParseInt(value, 1, 65535, codePage))
                return Usage();
            // Checked before the input is opened, so an unavailable code page leaves OUT
            // untouched.
            if (!qx::platform::TCodePage::IsAvailable(unsigned(codePage))) {
                Fail(QStringLiteral("Code page %1 is not available").arg(codePage));
                return 1;
            }
        } else if (option == QLatin1String("--force")) {
            if (value == QLatin1String("ansi"))
                force = 1;
            else if (value == QLatin1String("utf8"))
                force = 2;
            else if (value == QLatin1String("utf16"))
                force = 3;
            else
                return Usage();
        } else {
            return Usage();
        }
    }

    qx::TQxMemoStrings store;
    qx::platform::TTextFormat format;
    if (codePage > 0)
        format.CodePage = unsigned(codePage);
    // Set before loading because an empty input leaves `format` alone: an empty IN with --force
    // utf8 is then saved as UTF-8 unless --encoding says otherwise.
    if (const auto forced = qx::platform::EncodingOfCode(force))
        format.Encoding = *forced;
    if (!Load(store, in, format, force))
        return 1;
    // The output choices are applied after the load, which may set `format` itself. What was not
    // given on the command line stays as the load left it.
    if (const auto chosen = qx::platform::EncodingOfCode(encoding))
        format.Encoding = *chosen;
    if (bom >= 0)
        format.Bom = bom == 1;
    if (breaks >= 0)
        format.LineBreak = qx::platform::LineBreakOfCode(breaks);
    try {
        store.SaveToFile(out, format);
    } catch (const qx::EQxStringsError &e) {
        Fail(e.Message());
        return 1;
    }
    // The file is already written at this point, so the loss is only a warning and the exit status
    // remains 0.
    if (store.LastSaveLossy())
        Fail(QStringLiteral("warning: characters the code page lacks were written as \"?\""));
    return 0;
}
