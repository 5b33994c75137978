#pragma once

// What the HTML commands need of the main window. The main window hands in
// an implementation; tests of the commands can pass a small one of their own.

#include "platform/TextCodec.h"

#include <QString>

class QAction;
class QListWidget;
class QWidget;

namespace qx {

class TQxMemo;

class IQxHtmlHost
{
public:
    virtual ~IQxHtmlHost() = default;
    virtual QWidget *Window() = 0;
    // An action of the main window by name, or null.
    virtual QAction *Action(const QString &name) const = 0;
    QAction *Action(const char *id) const { return Action(QString::fromLatin1(id)); }
    // The text editor of the active document tab, or null.
    virtual TQxMemo *ActiveMemo() const = 0;
    // The documents page is shown and holds at least one tab.
    virtual bool EditorPageShown() const = 0;
    // Opens a new untitled document "*" + name and makes it the active tab.
    virtual TQxMemo *NewDocument(const QString &name, platform::TTextEncoding encoding, bool writeBom) = 0;
    // Shows the documents page with the tab of the document named exactly
    // fileName; its editor, or null when no tab has that name.
    virtual TQxMemo *SelectDocument(const QString &fileName) = 0;
    // The message list under the editor, and showing it on its page.
    virtual QListWidget *MessageList() = 0;
    virtual void ShowMessages() = 0;
    // Text from the language file with an English default.
    virtual QString Text(const QString &section, const QString &key, const QString &def) const = 0;
    virtual void ShowMessage(const QString &text) = 0;
    // True when no macro is being recorded or the user agreed to stop it.
    virtual bool ConfirmStopMacroRecording() = 0;
    // A list box of the clip library has the focus.
    virtual bool ClipListFocused() const { return false; }
    // A value of the shared settings; `def` when it is missing.
    virtual QString ReadSetting(const QString &section, const QString &key, const QString &def) const = 0;
    // The options dialog on the page that names the outside programs.
    virtual void OpenProgramOptions() = 0;
};

} // namespace qx
