#pragma once

#include <QString>
#include <QStringList>

namespace qx::platform {

// The per-user configuration folder (XDG_CONFIG_HOME, else ~/.config).
QString UserConfigFolder();

// The per-user data folder of Scrivo: UserConfigFolder() + "/Qx Scrivo".
// Every data path is built from it. The folder is not created here.
QString UserDataFolder();

// The folder of the running executable.
QString ProgramFolder();

// The data folder we ship (default settings, language files, syntax files):
// $QX_DATA_DIR when set, else the first "data" folder found beside the
// program folder or up to three levels above it (a build tree inside the
// repository finds the repository's data/). Empty when none is found.
QString ShippedDataFolder();

// The folders ShippedDataFolder() looks at, in order: $QX_DATA_DIR alone
// when set.
QStringList ShippedDataCandidates();

// Joins `relative` ("Language/eng.ini") to `folder`. A component that does
// not exist with the exact spelling is matched without regard to case, since
// settings and language files name data files as the user typed them.
QString DataPath(const QString &folder, const QString &relative);

struct TSeedResult
{
    QStringList Copied; // relative paths copied
    QStringList Failed; // relative paths that could not be copied
    QString Error;      // set when the target folder could not be created
    bool Ok() const { return Error.isEmpty() && Failed.isEmpty(); }
};

// Copies the shipped data folder `from` into the user data folder `to`:
// creates `to` and its sub-folders, copies every file that is not there yet
// and never overwrites an existing file. Symbolic links are not followed.
TSeedResult SeedUserDataFolder(const QString &from, const QString &to);

} // namespace qx::platform
