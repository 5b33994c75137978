#pragma once

#include "app/commands/MapiControl.h"
#include "platform/PrivateFolder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace qx {

class IQxBrowserFeature;
class IQxMainFormServices;
class TQxMemo;

// The names of the private folders of previews begin with this, in the
// system's temporary folder.
inline constexpr char kPreviewFolderPrefix[] = "scrivo-preview-";

// True when the extension of fileName (with its dot) is one a browser shows.
bool IsBrowsableFile(const QString &fileName);

// "1.23.4" from the version tag "VER1234": a "." after the first digit and
// another before the last one.
QString ReportVersionText(const QString &versionTag);

// The text of the placeholder page, one line per entry.
QStringList BlankPageLines(const QString &message);

// "~" + name beside the document (or in `folder`), with more "~" in front
// while a file of that name exists, so that no file of the user is replaced.
QString FreePreviewCopyName(const QString &folder, const QString &name);

// What the browser commands reach of the window besides its services.
struct TBrowserWindow
{
    IQxMainFormServices *Services = nullptr; // required
    // The embedded web engine; null: help opens in the outside program.
    IQxBrowserFeature *Browser = nullptr;
    // The text editor of the active tab, or null; the number of document tabs.
    std::function<TQxMemo *()> ActiveMemo;
    std::function<int()> DocumentCount;
    // Saves the active document as Save does; throws when the write fails.
    std::function<void()> SaveActiveDocument;
    // The status bar as simple text.
    std::function<void(const QString &text)> SetStatusText;
    // The document was read from an encrypted file: its text is not plain.
    std::function<bool(const TQxMemo &memo)> Encrypted;
};

// The preview, browser, link, help and mail commands and what they keep: the
// preview copy of the last preview (and the private folder of an encrypted
// document's), the mail component and the program that opens addresses.
class TBrowserController
{
public:
    explicit TBrowserController(TBrowserWindow window);

    // ---- previews
    // The file the preview shows for the active document: the document's own
    // file when it is saved as it stands, else a copy written as Save would
    // write it (an encrypted document's only into a private folder), or the
    // placeholder page when there is nothing to preview. Throws when the
    // private folder cannot be made.
    QString WritePreviewFile();
    // The copy of the last preview is removed, with its private folder.
    void RemovePreviewCopy();
    // The preview copy written for the last preview; empty when none is kept.
    QString PreviewTempFile() const { return FPreviewFile; }

    // ---- browsers
    // Asks to save a document that has no file as it stands; true when the
    // active document then has a file of its own.
    bool SaveBeforeBrowsing();
    void OpenInBrowser(const QString &programFile);
    // The outside browser of [Customize] Browser1..4.
    void OpenConfiguredBrowser(int number);
    // The internal preview window on the saved document.
    void pmInternalIEClick();
    // The same in the second browser control.
    void pmInternalFFClick();

    // ---- links and help
    void OpenClickedUrl(const QString &url);
    // A mailto: address handed to the mail program.
    void OpenMailUrl(const QString &url);
    // Shows a help page ("" the contents); a clear message when help is missing.
    void OpenHelpTopic(const QString &topic);
    void HelpContentsClick();
    void HelpKeysClick();

    // ---- mail
    void SendToAsAttachedClick();
    void SendToAsTextClick();
    void mHelpBugReportClick();
    void MapiControl1MapiError(int code);

    // Program that opens web addresses and local files in their handlers.
    QString OpenProgram() const { return FOpenProgram; }

private:
    TQxMemo *ActiveMemo() const { return FWindow.ActiveMemo ? FWindow.ActiveMemo() : nullptr; }
    // The message box's title "Message".
    QString MessageTitle() const;

    TBrowserWindow FWindow;
    IQxMainFormServices &FServices;
    TMapiControl MapiControl1;
    // Holds the plain text of an encrypted document's preview (mode 0700).
    std::unique_ptr<platform::TPrivateFolder> FPrivatePreview;
    QString FPreviewFile;
    QString FOpenProgram = QStringLiteral("xdg-open");
};

} // namespace qx
