/*
 * Answers the search code's host interface without a window: messages, errors and opened file
 * names pile up in public fields, and settings live in a hash. A test fills the fields, passes the
 * host to a dialog or command object, then reads them back. Memos are borrowed pointers that the
 * host never deletes.
 */
#pragma once

// A main window stand-in for the search commands: one editor control as
// the active document, the messages it would have shown.

#include "editor/widget/QxMemo.h"
#include "workspace/SearchHost.h"

#include <QHash>
#include <QStringList>

namespace qx {

class TFakeSearchHost : public IQxSearchHost
{
public:
    TQxMemo *Memo = nullptr;
    QStringList Messages, Errors;
    int ShownPage = -1;
    QHash<QString, QString> Settings;
    QStringList Opened;

    TQxMemo *ActiveMemo() const override { return Memo; }
    QString Text(const QString &, const QString &, const QString &def) const override { return def; }
    void ShowMessage(const QString &text) override { Messages << text; }
    void ShowError(const QString &text) override { Errors << text; }
    void ShowMessagePage(int index) override { ShownPage = index; }
    bool ConfirmStopMacroRecording() override { return true; }
    // An explicit Memos list wins and Memo is not added to it; with the list empty, a set Memo
    // counts as the one open document.
    QList<TQxMemo *> OpenMemos() const override { return Memos.isEmpty() && Memo ? QList<TQxMemo *>{Memo} : Memos; }
    QList<TQxMemo *> Memos;
    TQxMemo *ShowDocument(const QString &fileName, bool) override
    {
        Opened << fileName;
        return Memo;
    }
    QString ReadSetting(const QString &section, const QString &key, const QString &def) const override
    {
        // The default comes back only when the joined key, such as "ExtSearch/Case", is absent; a
        // stored empty string is returned as it is.
        return Settings.value(section + QLatin1Char('/') + key, def);
    }
    void WriteSetting(const QString &section, const QString &key, const QString &value) override
    {
        Settings.insert(section + QLatin1Char('/') + key, value);
    }
};

} // namespace qx
