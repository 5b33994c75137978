// fuzz-libs: qx_html
// Image sizes: the input is a picture file, read under each extension the
// image dialog knows (the header readers for GIF, PNG and JPEG, the picture
// loader for BMP and ICO), as the dialog does when a picture is chosen. A
// size is never negative.

#include "FuzzSupport.h"

#include "html/ImageSize.h"

#include <QBuffer>
#include <QGuiApplication>

using namespace qx;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The picture loader's formats come as plug-ins of the GUI library; the
    // application lives until the process ends (see fuzz::StartQt).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const char *ext : {"gif", "png", "jpg", "jpeg", "bmp", "ico", "wmf"}) {
        const QString path =
            fuzz::WriteScratch(QStringLiteral("picture.") + QLatin1String(ext), data, size);
        const TPictureSize picture = ReadPictureSize(path);
        fuzz::Check(picture.Handled, "a picture extension was not handled", QLatin1String(ext));
        fuzz::Check(picture.Size.width() >= 0 && picture.Size.height() >= 0,
                    "a picture got a negative size",
                    QStringLiteral("%1: %2 x %3").arg(QLatin1String(ext)).arg(picture.Size.width())
                        .arg(picture.Size.height()));
    }
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadWordBE(buffer);
    return 0;
}
