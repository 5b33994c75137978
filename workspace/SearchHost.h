#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qx {

class TQxMemo;

// What the find panel, the results tree and the advanced search ask of the
// main window. The main window implements it; tests pass a small fake.
class IQxSearchHost
{
public:
    virtual ~IQxSearchHost() = default;
    // The editor control of the active document tab, or null (none, or a hex view).
    virtual TQxMemo *ActiveMemo() const = 0;
    // Text lookup in the language file, with an English default.
    virtual QString Text(const QString &section, const QString &key, const QString &def) const = 0;
    virtual void ShowMessage(const QString &text) = 0;
    virtual void ShowError(const QString &text) = 0;
    // Shows the message area at page `index` (1 search results, 2 find panel).
    virtual void ShowMessagePage(int index) = 0;
    // Asks to stop a running macro recording; false when the command must not run.
    virtual bool ConfirmStopMacroRecording() = 0;
    // The editor controls of every document tab, in tab order.
    virtual QList<TQxMemo *> OpenMemos() const = 0;
    // Activates the first document whose file name equals `fileName` ignoring
    // case, or opens the file when no tab holds it; its editor, or null.
    virtual TQxMemo *ShowDocument(const QString &fileName, bool searchTabs) = 0;
    // The settings file of the main window.
    virtual QString ReadSetting(const QString &section, const QString &key, const QString &def) const = 0;
    virtual void WriteSetting(const QString &section, const QString &key, const QString &value) = 0;
    // The paths of the open project's files, empty without a project.
    virtual QStringList ProjectFiles() const { return {}; }
    // A question with the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(const QString &title, const QString &text)
    {
        Q_UNUSED(title);
        Q_UNUSED(text);
        return false;
    }
    // Saves every modified document (Save As for one without a file).
    virtual void SaveAllDocuments() {}
    // Replace in files wrote files: the open documents of them follow.
    virtual void FilesRewritten() {}
};

} // namespace qx
