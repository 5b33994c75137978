#pragma once

#include "remote/ProfileCipher.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qx {

// What the remote-site dialogs need of the program around them. The main
// window fills it; a null function falls back to the plain behaviour noted.
struct TRemoteContext
{
    QString DataFolder;    // the user data folder ("Data/ftp_profiles.ini" lives under it)
    QString ProgramFolder; // the program's folder (PuTTY, PuTTYgen, the help pages)
    TPasswordKeys Keys;    // of the stored passwords
    // When Keys.OwnUnreadable and the user enters a password anew: a new own
    // key, the passwords nobody can read set aside; null: the keys stay.
    std::function<TPasswordKeys()> RenewKeys;

    // Language texts; null: the English default.
    std::function<QString(const QString &section, const QString &key, const QString &def)> LangText;
    // A Yes/No question; null: a question box over the asking dialog.
    std::function<bool(const QString &title, const QString &text)> AskYesNo;
    // A message; null: a warning box over the dialog.
    std::function<void(const QString &title, const QString &text)> ShowMessage;
    // Opens a help topic ("ManageyourFTPprofiles.htm"); null: the page of
    // that name under the program's "help" folder, when it is there.
    std::function<void(const QString &topic)> ShowHelp;
    // Starts a program detached; null: QProcess::startDetached.
    std::function<bool(const QString &program, const QStringList &arguments)> StartDetached;

    QString Text(const QString &section, const QString &key, const QString &def) const
    {
        return LangText ? LangText(section, key, def) : def;
    }
};

} // namespace qx
