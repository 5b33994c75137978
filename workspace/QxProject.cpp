/*
 * Loads, creates and saves a project held in a TQxProject as two files: a sectioned list of file
 * names and an INI file with the build and view commands. LoadProject decodes and splits the list,
 * sorts it, then fills the remaining fields from the INI file if that exists. Saving runs the
 * other way: SaveProject writes directly or hands over to SaveProjectAs, and both end in
 * WriteProjectFiles, which writes the list first and the INI file second. Helpers below report
 * failure as an error text, and it leaves here as an EQxProjectError.
 */
#include "workspace/QxProject.h"

#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>

namespace qx {

namespace {

// Reader and writer share these section names; changing one here would hide the values in settings
// files already on disk.
const QString sBuild = QStringLiteral("Build");
const QString sViewer = QStringLiteral("Viewer");

QString DecodeProjectText(const QByteArray &bytes)
{
    // A mark decides; unmarked text is ANSI (Latin-1 when the page is missing).
    qsizetype mark = 0;
    // `mark` receives the length of the byte order mark. It is cut off before decoding, because
    // U+FEFF is not below 33: TrimLow would keep it and the first line would no longer equal
    // "[Files]".
    const auto marked = platform::EncodingOfMark(bytes, &mark);
    QString text;
    if (marked) {
        platform::DecodeText(QByteArrayView(bytes).sliced(mark), *marked, nullptr, text,
                             platform::TUtf8Mode::Lenient);
        return text;
    }
    if (auto page = platform::TCodePage::Get(platform::SystemAnsiCodePage()))
        return page->Decode(bytes);
    return QString::fromLatin1(bytes);
}

// Characters with a code below 33 are trimmed from both ends.
QString TrimLow(const QString &line)
{
    // The text kept is [a, b). The second loop stops at a, so a line of blanks only gives an empty
    // string; blanks inside a path stay.
    qsizetype a = 0, b = line.size();
    while (a < b && line[a].unicode() < 33)
        ++a;
    while (b > a && line[b - 1].unicode() < 33)
        --b;
    return line.mid(a, b - a);
}

// Replaces the last suffix: "a/x.qxproj" loses 6 + 1 characters and becomes "a/x.qxpcfg", while
// "x.tar.gz" keeps "x.tar". A name that is nothing but a dot and a suffix, such as ".conf", counts
// as having none, so the extension is appended instead of replacing the whole name.
QString WithExtension(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix)
        return path + extension;
    return path.left(path.size() - suffix.size() - 1) + extension;
}

// Overwrites all build and view values of `p`, including those left from the project before.
// SettingsFile must be set by then.
void ReadSettingsFile(TQxProject &p)
{
    platform::TMemIniFile ini(p.SettingsFile);
    if (!ini.LastError().isEmpty())
        throw EQxProjectError(ini.LastError());
    p.Compiler = ini.ReadString(sBuild, QStringLiteral("Compiler"), QString());
    p.CompilerArg = ini.ReadString(sBuild, QStringLiteral("CompilerArg"), QString());
    p.CompilerInitDir = ini.ReadString(sBuild, QStringLiteral("CompilerInitDir"), QString());
    p.Viewer = ini.ReadString(sViewer, QStringLiteral("Viewer"), QString());
    p.ViewerArgs = ini.ReadString(sViewer, QStringLiteral("ViewerArgs"), QString());
    p.ViewerInitDir = ini.ReadString(sViewer, QStringLiteral("ViewerInitDir"), QString());
    p.ViewerAsDos = ini.ReadBool(sViewer, QStringLiteral("ViewerAsDos"), false);
    // "a|b|" gives a and b; "a||b|" gives a, an empty entry and b; a last
    // piece without "|" counts too.
    QString files = ini.ReadString(sBuild, QStringLiteral("Files"), QString());
    p.BuildFiles.clear();
    while (!files.isEmpty()) {
        // The bar is removed together with the entry before it, so after the last bar the string
        // is empty and the loop ends without adding an empty entry.
        const qsizetype bar = files.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            p.BuildFiles << files;
            break;
        }
        p.BuildFiles << files.left(bar);
        files.remove(0, bar + 1);
    }
}

void WriteSettingsFile(const TQxProject &p)
{
    platform::TMemIniFile ini(p.SettingsFile);
    ini.WriteString(sBuild, QStringLiteral("Compiler"), p.Compiler);
    ini.WriteString(sBuild, QStringLiteral("CompilerArg"), p.CompilerArg);
    ini.WriteString(sBuild, QStringLiteral("CompilerInitDir"), p.CompilerInitDir);
    ini.WriteString(sViewer, QStringLiteral("Viewer"), p.Viewer);
    ini.WriteString(sViewer, QStringLiteral("ViewerArgs"), p.ViewerArgs);
    ini.WriteString(sViewer, QStringLiteral("ViewerInitDir"), p.ViewerInitDir);
    ini.WriteString(sViewer, QStringLiteral("ViewerAsDos"), p.ViewerAsDos ? QStringLiteral("1") : QStringLiteral("0"));
    QString files;
    // The last entry gets its bar too. That keeps a list of one empty entry ("|") distinct from an
    // empty list (""), and both read back as they were.
    for (const QString &f : p.BuildFiles)
        files += f + QLatin1Char('|');
    ini.WriteString(sBuild, QStringLiteral("Files"), files);
    const QString error = ini.UpdateFile();
    if (!error.isEmpty())
        throw EQxProjectError(error);
}

} // namespace

// LoadProject and NewProject both start here. The emptied SettingsFile is what later makes a load
// or a first save derive a name for it.
void TQxProject::Clear()
{
    FileName.clear();
    SettingsFile.clear();
    Files.clear();
    BuildFiles.clear();
}

// Names that differ only in case compare equal, and the stable sort leaves them in their given
// order: "B.txt", "a.txt", "b.txt" becomes "a.txt", "B.txt", "b.txt".
void SortProjectFiles(QStringList &files)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(files.begin(), files.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

void LoadProject(TQxProject &p, const QString &fileName)
{
    // Clearing comes before opening, and FileName is set only once the bytes are read, so a file
    // that cannot be opened or read leaves no half-named project.
    p.Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EQxProjectError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // Checked before readAll, so an oversized file is never pulled into memory. A file of exactly
    // the limit is accepted, as in WriteProjectFiles.
    if (file.size() > MaxProjectFileSize)
        throw EQxProjectError(QStringLiteral("\"%1\" is too large for a project file.").arg(fileName));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EQxProjectError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    const QString text = DecodeProjectText(bytes);
    p.FileName = fileName;

    bool inFiles = false, inSettings = false;
    // Lines end in CR LF, CR or LF.
    QString normalised = text;
    // The pairs go first; otherwise each CR LF would turn into two breaks.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &raw : normalised.split(QLatin1Char('\n'))) {
        const QString line = TrimLow(raw);
        // Headers must match exactly, case included, and [Files] is recognised just once: a second
        // one inside the list is stored as an entry. Lines before the first header are ignored.
        if (line == QLatin1String("[Files]") && !inFiles && !inSettings) {
            inFiles = true;
        } else if (line == QLatin1String("[Settings]") && !inSettings) {
            inSettings = true;
            inFiles = false;
        } else if (!line.isEmpty()) {
            if (inFiles)
                p.Files << line;
            // Each further line overwrites the one before, so the last non-empty line of the
            // section wins.
            if (inSettings)
                p.SettingsFile = line;
        }
    }
    SortProjectFiles(p.Files);
    if (p.SettingsFile.isEmpty())
        p.SettingsFile = WithExtension(p.FileName, QStringLiteral(".qxpcfg"));
    // A missing settings file is no error: the project then keeps the build and view values
    // already in `p`.
    if (QFileInfo::exists(p.SettingsFile))
        ReadSettingsFile(p);
}

// Every name costs two bytes per UTF-16 unit plus four for its line end, so a 10-character name
// adds 24 bytes. The mark in front makes DecodeProjectText take its marked branch, so reading back
// does not depend on the system's ANSI page.
QByteArray ProjectFileBytes(const TQxProject &p)
{
    QString text = QStringLiteral("[Files]\r\n");
    for (const QString &f : p.Files)
        text += f + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n[Settings]\r\n") + p.SettingsFile + QStringLiteral("\r\n");
    return platform::EncodeText(text, {platform::TTextEncoding::Utf16LE, true}, nullptr);
}

void WriteProjectFiles(const TQxProject &p)
{
    // The file is UTF-16, two bytes a character: a project read from ANSI or
    // UTF-8 may not fit the reader's bound any more, and what the reader
    // refuses is not written (the old file stays as it was).
    const QByteArray bytes = ProjectFileBytes(p);
    // For example, a 40 MiB list in a single-byte ANSI page loads, but needs about 80 MiB here and
    // is refused.
    if (bytes.size() > MaxProjectFileSize)
        throw EQxProjectError(
            QStringLiteral("\"%1\" is not saved: its project file would be %2 bytes, more than the %3 bytes a "
                           "project file may hold.")
                .arg(p.FileName)
                .arg(bytes.size())
                .arg(MaxProjectFileSize));
    // The settings file is touched only after the project file has been written without error.
    const QString error = platform::WriteFileAtomically(p.FileName, bytes);
    if (!error.isEmpty())
        throw EQxProjectError(error);
    WriteSettingsFile(p);
}

void NewProject(TQxProject &p)
{
    p.Clear();
    // The leading "*" makes Unsaved() true, which sends the first save through SaveProjectAs.
    p.FileName = NewProjectName;
}

bool SaveProjectAs(TQxProject &p, const TQxAskProjectName &ask)
{
    if (p.FileName.isEmpty())
        return false;
    // The "*" is only a marker and must not reach the file name: "*New project.qxproj" is proposed
    // as "New project.qxproj".
    const QString proposed = p.Unsaved() ? p.FileName.mid(1) : p.FileName;
    const QString chosen = ask(proposed);
    if (chosen.isEmpty())
        return false;
    // A project saved under a new name keeps its earlier settings file.
    const QString keepName = p.FileName, keepSettings = p.SettingsFile;
    if (p.SettingsFile.isEmpty())
        p.SettingsFile = WithExtension(chosen, QStringLiteral(".qxpcfg"));
    // WriteProjectFiles takes its targets from `p`, so both names have to be in place before the
    // call.
    p.FileName = chosen;
    try {
        WriteProjectFiles(p);
    } catch (const EQxProjectError &) {
        // Not written: the project keeps the names it had.
        p.FileName = keepName;
        p.SettingsFile = keepSettings;
        throw;
    }
    return true;
}

bool SaveProject(TQxProject &p, const TQxAskProjectName &ask)
{
    if (p.FileName.isEmpty())
        return false;
    if (p.Unsaved() || !QFileInfo::exists(p.FileName))
        return SaveProjectAs(p, ask);
    WriteProjectFiles(p);
    return true;
}

} // namespace qx
