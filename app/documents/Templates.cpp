/*
 * Creates the template folders with their starter files on demand, lists them, picks how a chosen
 * template is read, and folds older syntax lists into the present one. EnsureTemplateFolder works
 * downwards: the root folder, then the folder of the kind, then its empty files, each made only
 * when no entry of that name is found. So it can be called repeatedly without overwriting a
 * template the user has edited. Its failures reach the caller as std::runtime_error, and what was
 * made before stays on disk.
 */
#include "app/documents/Templates.h"

#include "app/settings/SyntaxListSettings.h"
#include "app/settings/Settings.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace qx {

namespace {

// An existing entry of `folder` named `name` in any case, else the exact path.
QString FindEntry(const QString &folder, const QString &name)
{
    return platform::DataPath(folder, name);
}

QString EnsureFolder(const QString &parent, const QString &name)
{
    const QString folder = FindEntry(parent, name);
    // A plain file of this name does not count; mkpath then fails on it and the error is thrown.
    if (QFileInfo(folder).isDir())
        return folder;
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("Cannot create the folder " + folder).toStdString());
    return folder;
}

// Creates `name` in `folder` unless it (in any case) exists; true when made.
bool EnsureFile(const QString &folder, const QString &name, const QByteArray &content)
{
    // An entry of whatever kind counts here, even a folder, and its content is left alone.
    if (QFileInfo::exists(FindEntry(folder, name)))
        return false;
    const QString error = platform::WriteFileAtomically(folder + QLatin1Char('/') + name, content);
    if (!error.isEmpty())
        throw std::runtime_error((folder + QLatin1Char('/') + name + QStringLiteral(": ") + error).toStdString());
    return true;
}

const QByteArray sEmptyLine("\r\n");

} // namespace

QString TemplatesFolder(const QString &dataFolder)
{
    return platform::DataPath(dataFolder, QStringLiteral("Templates"));
}

QStringList SyntaxExtensions(const TSettingsIni &ini, const QString &syntaxName)
{
    // An Ext of ".pas|.inc" gives two entries; split keeps empty parts, which is why an empty
    // value gives one.
    return ini.ReadString(syntaxName, QStringLiteral("Ext"), QString()).split(QLatin1Char('|'));
}

QString EnsureTemplateFolder(const QString &dataFolder, int image, const QString &syntaxName,
                             const TSettingsIni &ini)
{
    // Made before the kind is looked at, so the root node kinds also create and return it.
    const QString root = EnsureFolder(dataFolder, QStringLiteral("Templates"));
    switch (image) {
    case tiText: {
        const QString folder = EnsureFolder(root, QStringLiteral("Text"));
        EnsureFile(folder, QStringLiteral("Empty.txt"), sEmptyLine);
        return folder;
    }
    case tiAscii: {
        const QString folder = EnsureFolder(root, QStringLiteral("Ascii"));
        // The .diz template comes only with a fresh .nfo one.
        if (EnsureFile(folder, QStringLiteral("Empty.nfo"), sEmptyLine))
            EnsureFile(folder, QStringLiteral("Empty.diz"), sEmptyLine);
        return folder;
    }
    case tiSyntax: {
        const QString folder = EnsureFolder(root, QStringLiteral("Syntax"));
        EnsureFile(folder, QStringLiteral("Empty.syx"), sEmptyLine);
        return folder;
    }
    case tiLanguage: {
        const QString folder = EnsureFolder(root, QStringLiteral("Language"));
        EnsureFile(folder, QStringLiteral("Empty.ini"), sEmptyLine);
        return folder;
    }
    case tiBinary: {
        const QString folder = EnsureFolder(root, QStringLiteral("Binary"));
        EnsureFile(folder, QStringLiteral("Empty.bin"), QByteArray());
        return folder;
    }
    case tiSyntaxName: {
        const QString name = syntaxName.trimmed();
        // A syntax name is a folder name, never a path.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
            throw std::runtime_error(("Not a template folder name: " + name).toStdString());
        const QString folder = EnsureFolder(root, name);
        for (const QString &extension : SyntaxExtensions(ini, syntaxName)) {
            // A slash in an extension would lead out of the folder; only that entry is dropped,
            // while a bad syntax name stops the call.
            if (extension.contains(QLatin1Char('/')))
                continue;
            // An empty extension makes a file named just "Empty".
            EnsureFile(folder, QStringLiteral("Empty") + extension, sEmptyLine);
        }
        return folder;
    }
    default:
        return root;
    }
}

QStringList TemplateFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name | QDir::IgnoreCase);
}

void MergeOldSyntaxLists(TSettingsIni &ini)
{
    // The sections of older files, which hold List and Count as [Syntaxlist] does.
    for (const char *old : {"Syntaxlist Programming", "Syntaxlist www", "Syntaxlist Script", "Syntaxlist Other"}) {
        const QString section = QString::fromLatin1(old);
        if (!ini.SectionExists(section))
            continue;
        const QString oldList = ini.ReadString(section, QStringLiteral("List"), QString());
        // Loaded afresh for each old section, so it holds what the pass before saved. With List
        // "A|B" and Count 2, an old "C" and 1 give "A|B|C" and 3.
        TSyntaxListSettings target;
        target.Load(ini);
        if (target.List.isEmpty())
            target.List = oldList;
        else if (!oldList.isEmpty())
            target.List += QLatin1Char('|') + oldList;
        target.Count += ini.ReadInteger(section, QStringLiteral("Count"), 0);
        target.Save(ini);
        // Erased after its content is in [Syntaxlist], so a later run finds nothing to append
        // twice.
        ini.EraseSection(section);
    }
}

TOpenReading TemplateReading(bool binary, bool syntaxOrLanguage, int encodingIndex)
{
    if (binary)
        return OpenReadingOfChoice(6);
    if (syntaxOrLanguage)
        return {};
    // This list lies one below the numbers OpenReadingOfChoice takes: 2 becomes 3, 4 becomes 5.
    switch (encodingIndex) {
    case 2: return OpenReadingOfChoice(3);
    case 3: return OpenReadingOfChoice(4);
    case 4: return OpenReadingOfChoice(5);
    default: return {};
    }
}

} // namespace qx
