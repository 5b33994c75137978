// fuzz-libs: qx_workspace
// Clip lists: the input is one file of the clip library, taken in turn as
// the root index, a category's index, Keys.txt and a clip file. The library
// reads them as the clip panel does and follows every shortcut line to its
// clip. A list it read and writes back must read back the same (the panel
// rewrites these files after each change), and so must a clip.

#include "FuzzSupport.h"

#include "platform/IniFile.h"
#include "workspace/ClipLibrary.h"

using namespace qx;

namespace {

void CheckListRoundTrip(const QStringList &lines, const char *what)
{
    const QStringList back = DecodeClipList(EncodeClipList(lines));
    fuzz::Check(back == lines, what, lines.join(QLatin1Char('\n')).left(500));
}

// The clip as WriteClip writes it, read as ReadClip reads it, without the
// files and their flush to the disk.
TClipText WrittenAndRead(const TClipText &clip)
{
    const QString data = QStringLiteral("Data");
    platform::TMemIniFile written;
    WriteIniWide(written, data, QStringLiteral("TextA"), clip.Start);
    WriteIniWide(written, data, QStringLiteral("TextB"), clip.End);
    written.WriteString(data, QStringLiteral("Key"), clip.Key);
    platform::TMemIniFile read;
    read.SetBytes(written.Bytes());
    TClipText back;
    ReadIniWide(read, data, QStringLiteral("TextA"), back.Start, QString());
    ReadIniWide(read, data, QStringLiteral("TextB"), back.End, QString());
    back.Key = read.ReadString(data, QStringLiteral("Key"), QString());
    return back;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::StartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString root = fuzz::ScratchPath(QStringLiteral("clips"));
    const QString category = QString::fromLatin1(ClipDefaultCategory);
    const QString menu = QStringLiteral("Menu");
    for (const QString &name : {QStringLiteral("clips/index.txt"), QStringLiteral("clips/Keys.txt"),
                                QStringLiteral("clips/(Default)/index.txt"),
                                QStringLiteral("clips/(Default)/Menu/index.txt"),
                                QStringLiteral("clips/(Default)/Menu/clip.ini")})
        fuzz::WriteScratch(name, data, size);

    TClipLibrary library(root);
    CheckListRoundTrip(library.ReadIndex(), "a category list does not read back as it was written");
    CheckListRoundTrip(library.ReadIndex(category), "a menu list does not read back as it was written");
    const QStringList clips = library.ReadIndex(category, menu);
    CheckListRoundTrip(clips, "a clip list does not read back as it was written");
    for (const QString &clip : clips.mid(0, 50))
        library.Clip(category, menu, clip);

    const QStringList keys = library.ReadKeyLines();
    CheckListRoundTrip(keys, "Keys.txt does not read back as it was written");
    for (const QString &line : keys.mid(0, 50)) {
        FindKeyLine(keys, KeyLineShortcut(line));
        library.ClipByPath(KeyLinePath(line));
    }
    QStringList renamed = keys;
    RenameKeysUnder(renamed, category, QStringLiteral("Other"));
    RemoveKeysUnder(renamed, QStringLiteral("Other"));

    const TClipText clip = library.ReadClip(category, menu, QStringLiteral("clip"));
    const TClipText back = WrittenAndRead(clip);
    fuzz::Check(back.Start == clip.Start && back.End == clip.End && back.Key == clip.Key,
                "a clip written back reads back otherwise",
                clip.Start.left(200) + QStringLiteral(" | ") + back.Start.left(200));
    return 0;
}
