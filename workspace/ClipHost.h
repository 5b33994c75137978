#pragma once

#include <QString>

namespace qx {

class TQxMemo;

// What the clip library panel asks of the main window. The main window
// implements it; tests pass a small fake.
class IQxClipHost
{
public:
    virtual ~IQxClipHost() = default;
    // The editor control of the active document tab, or null.
    virtual TQxMemo *ActiveMemo() const = 0;
    // The clips tab is the side bar's current page.
    virtual bool ClipTabActive() const = 0;
    // Height of the side page control, the base of the upper part's share.
    virtual int SideHeight() const = 0;
    // The per-user data folder; the library lives in its "Data/Clips".
    virtual QString DataFolder() const = 0;
    virtual QString Text(const QString &section, const QString &key, const QString &def) const = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const QString &title, const QString &text) = 0;
    // A one-line input box; on OK `value` takes the answer and the result is true.
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
    virtual void ShowMessage(const QString &text) = 0;
    virtual void ShowError(const QString &text) = 0;
    virtual QString ReadSetting(const QString &section, const QString &key, const QString &def) const = 0;
    virtual void WriteSetting(const QString &section, const QString &key, const QString &value) = 0;
    // Whether skinning is on and a skin is active (plain bevels otherwise).
    virtual bool SkinActive() const { return false; }
};

} // namespace qx
