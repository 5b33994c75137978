// qxsyx dump FILE.syx   prints the style model read from FILE.syx
// qxsyx dump --synfile  prints the built-in model for definition files

#include "syntax/QxSyntax.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

int Usage()
{
    std::fputs("usage: qxsyx dump FILE.syx\n       qxsyx dump --synfile\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 || args.at(0) != QLatin1String("dump"))
        return Usage();

    QString file;
    if (args.at(1) != QLatin1String("--synfile")) {
        file = args.at(1);
        if (!QFileInfo(file).isFile()) {
            std::fprintf(stderr, "qxsyx: no such file: %s\n", qPrintable(file));
            return 1;
        }
    }
    try {
        const QByteArray text = qx::DumpSyntaxFile(file).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qxsyx: %s: %s\n", qPrintable(file), e.what());
        return 1;
    }
    return 0;
}
