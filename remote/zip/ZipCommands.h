#pragma once

#include "remote/RemoteContext.h"
#include "zip/ZipExtractor.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace qx {

class TCompressDialog;

// Zips the items into the archive the user names in TCompressDialog, in targetFolder; returns false when cancelled or failed (messages already shown).
bool CompressItems(QWidget *parent, const QStringList &items, const QString &targetFolder);
// Unzips archive into targetFolder, asking before overwriting; returns false when cancelled or failed.
bool DecompressArchive(QWidget *parent, const QString &archive, const QString &targetFolder);

// The same with the language texts and message hooks of the remote sites.
bool CompressItems(QWidget *parent, const QStringList &items, const QString &targetFolder,
                   const TRemoteContext &context);
bool DecompressArchive(QWidget *parent, const QString &archive, const QString &targetFolder,
                       const TRemoteContext &context);

// The zip and unzip commands with their questions as replaceable hooks
// (tests answer them; null hooks show the real dialogs). Messages go
// through the context's ShowMessage.
class TZipCommands
{
public:
    TZipCommands(QWidget *parent, const TRemoteContext &context);

    bool Compress(const QStringList &items, const QString &targetFolder);
    bool Decompress(const QString &archive, const QString &targetFolder);

    // Shows the dialog; true on OK.
    std::function<bool(TCompressDialog &dialog)> ExecDialog;
    // The password of an encrypted archive; nullopt to cancel.
    std::function<std::optional<QString>(const QString &archive)> AskPassword;
    // Overwrite an existing file: yes, no, all, cancel.
    std::function<TUnpackOverwrite(const QString &relative)> AskOverwrite;
    // Add to an archive that exists (entries of the same name are replaced)?
    std::function<bool(const QString &archive)> AskAddToExisting;

private:
    void Report(const QString &title, const QString &lead, const QStringList &problems) const;

    QWidget *FParent;
    TRemoteContext FContext;
};

} // namespace qx
