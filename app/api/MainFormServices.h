#pragma once

#include "app/api/Prompts.h"

#include <QString>

#include <optional>

class QWidget;

namespace qx {

class TSettingsIni;

// Where a file to open comes from.
struct TOpenOrigin
{
    bool AsUntitledCopy = false;          // shown as "*name", with no file of its own
    std::optional<QString> RemoteFolder = std::nullopt; // a local copy of a file from this remote folder
};

// What the features and the dialogs of the main window reach back into the
// window for. TMainForm implements it; their tests pass a small fake.
class IQxMainFormServices
{
public:
    virtual ~IQxMainFormServices() = default;

    // The editor of the active document tab, or null. The editor control
    // class is tested by the caller.
    virtual QWidget *ActiveEditor() const = 0;
    // Text lookup in the language object, with an English default.
    virtual QString Text(const QString &section, const QString &key, const QString &def) const = 0;
    // The main window's question box (results mrYes, mrNo, mrOk, mrCancel).
    virtual int MsgBox(const QString &title, const QString &text, TMsgDlgButtons buttons) = 0;
    // Opens a file in a new tab; false when it could not be opened.
    virtual bool OpenFile(const QString &fileName, const TOpenOrigin &origin = {}) = 0;
    // The shared settings object (Scrivo.ini); null after shut-down.
    virtual TSettingsIni *Settings() = 0;
    // The per-user data folder.
    virtual QString DataFolderPath() const = 0;
    virtual IQxPrompts &Prompts() = 0;
};

} // namespace qx
