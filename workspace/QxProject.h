#pragma once

// A project: a named set of files (the .qxproj file) and its build and view
// commands (the .qxpcfg settings file).

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace qx {

// A project or settings file that could not be read or written.
class EQxProjectError : public std::runtime_error
{
public:
    explicit EQxProjectError(const QString &message) : std::runtime_error(message.toStdString()), FMessage(message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

struct TQxProject
{
    // Empty: no project; "*..." a project never saved.
    QString FileName;
    QString SettingsFile;
    QStringList Files;
    QStringList BuildFiles;
    QString Compiler;
    QString CompilerArg;
    QString CompilerInitDir;
    QString Viewer;
    QString ViewerArgs;
    QString ViewerInitDir;
    bool ViewerAsDos = false;

    // Forgets the files and names; the build and view values stay, so the
    // next project without settings file starts with them.
    void Clear();
    bool Unsaved() const { return FileName.startsWith(QLatin1Char('*')); }
};

// The data of a file node of the project tree and of the settings dialog's lists.
struct TTreeData
{
    explicit TTreeData(const QString &path) : Path(path) {}
    QString Path;
};

struct TQxPath
{
    QString Path;
};

inline const QString NewProjectName = QStringLiteral("*New project.qxproj");

// Project files stay small: a larger file is not read as a project, and so
// none is written either.
inline constexpr qint64 MaxProjectFileSize = 64 * 1024 * 1024;

// Case-insensitive order of the locale.
void SortProjectFiles(QStringList &files);

// Reads `fileName` into `project` (cleared first). The file list is sorted.
// Throws EQxProjectError when the file cannot be read; the project is then empty.
void LoadProject(TQxProject &project, const QString &fileName);
// The project file's bytes: UTF-16 LE with BOM, CR LF after every line.
QByteArray ProjectFileBytes(const TQxProject &project);
// Writes the project file and then the settings file. Throws EQxProjectError,
// writing nothing, when the project file would pass MaxProjectFileSize.
void WriteProjectFiles(const TQxProject &project);
// The New command: an empty project named "*New project.qxproj".
void NewProject(TQxProject &project);

// Asks for a file name to save under, given the proposed one; empty when cancelled.
using TQxAskProjectName = std::function<QString(const QString &proposed)>;
// Save As: false when there is no project or the user cancelled.
bool SaveProjectAs(TQxProject &project, const TQxAskProjectName &ask);
// Save: a project never saved, or whose file is gone, goes through Save As.
bool SaveProject(TQxProject &project, const TQxAskProjectName &ask);

} // namespace qx
