// The preview, browser, link, help and mail commands.

#include "app/previews/BrowserController.h"

#include "app/api/Feature.h"
#include "app/api/MainFormServices.h"
#include "app/settings/ScrivoConstants.h"
#include "app/settings/BrowserSettings.h"
#include "app/settings/Settings.h"
#include "app/settings/SettingsSections.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QUrl>

#include <stdexcept>

namespace qx {

namespace {

// Cuts off the folder first so that a dot in a folder name does not count: "/a.b/page" has no
// extension, while "/a/page.tar.gz" gives ".gz", dot included. Without a slash the whole text is
// taken as the name.
QString Extension(const QString &fileName)
{
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// The help folder: beside the program, else in the shipped data.
QString HelpFolder()
{
    const QString beside = platform::ProgramFolder() + QStringLiteral("/help");
    if (QFileInfo(beside + QStringLiteral("/index.html")).isFile())
        return beside;
    // If there is no shipped data folder either, the path beside the program is returned although
    // nothing was found there, which gives OpenHelpTopic a path to show in its message.
    const QString shipped = platform::ShippedDataFolder();
    return shipped.isEmpty() ? beside : shipped + QStringLiteral("/help");
}

} // namespace

bool IsBrowsableFile(const QString &fileName)
{
    const QString extension = Extension(fileName);
    return !extension.isEmpty() && IsBrowserExtension(extension);
}

// Drops the tag's first three characters and puts a dot before the last digit and one after the
// first: "123" becomes "12.3" and then "1.2.3", and "1234" becomes "1.23.4". The later dot goes in
// first so that the earlier position does not shift.
QString ReportVersionText(const QString &versionTag)
{
    QString digits = versionTag.mid(3).trimmed();
    if (digits.size() < 2)
        return digits;
    digits.insert(digits.size() - 1, QLatin1Char('.'));
    digits.insert(1, QLatin1Char('.'));
    return digits;
}

QStringList BlankPageLines(const QString &message)
{
    // The message is escaped because it is placed inside markup, where a "<" or "&" would
    // otherwise be read as HTML.
    return {QStringLiteral("<html>"), QStringLiteral("<body>"), QStringLiteral("<br><br><br>"),
            QStringLiteral("<p align=\"center\"><font size=\"2\">"), message.toHtmlEscaped(),
            QStringLiteral("</font></p>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
}

QString FreePreviewCopyName(const QString &folder, const QString &name)
{
    // For "page.htm" it tries "~page.htm", then "~~page.htm" and so on, so that files already in
    // the folder are passed over. The leading "~" also matters later: RemovePreviewCopy deletes a
    // file only if its name contains one.
    QString candidate = QLatin1Char('~') + name;
    while (QFileInfo::exists(folder + QLatin1Char('/') + candidate) && candidate.size() < name.size() + 64)
        candidate.prepend(QLatin1Char('~'));
    return folder + QLatin1Char('/') + candidate;
}

// FServices is bound through FWindow, so FWindow has to be initialised first and its Services
// pointer must not be null.
TBrowserController::TBrowserController(TBrowserWindow window)
    : FWindow(std::move(window))
    , FServices(*FWindow.Services)
{
    MapiControl1.ShowDialog = true;
    MapiControl1.OnMapiError = [this](int code) { MapiControl1MapiError(code); };
}

QString TBrowserController::MessageTitle() const
{
    return FServices.Text(sMessages, QStringLiteral("021"), QStringLiteral("Message"));
}

// ---------------------------------------------------------------- previews

void TBrowserController::RemovePreviewCopy()
{
    // The test for "~" in the name keeps a document of the user's from being deleted should its
    // path ever end up in FPreviewFile. The file goes before the private folder that may contain
    // it, and calling this with no preview does nothing.
    if (!FPreviewFile.isEmpty() && QFileInfo::exists(FPreviewFile)
        && QFileInfo(FPreviewFile).fileName().contains(QLatin1Char('~')))
        QFile::remove(FPreviewFile);
    FPreviewFile.clear();
    FPrivatePreview.reset();
}

// Returns the file to show for the active document. An encrypted one is copied to a private
// folder, one without a file on disk to the temp folder, and a modified one next to its original,
// while an unmodified one is shown directly. With no document, or one that is not browsable, the
// result is a blank page with a message.
QString TBrowserController::WritePreviewFile()
{
    TQxMemo *memo = ActiveMemo();
    const int documents = FWindow.DocumentCount ? FWindow.DocumentCount() : 0;
    const QString temp = FServices.DataFolderPath() + QStringLiteral("/temp");
    if (documents > 0 && memo && IsBrowsableFile(memo->Core().FileState().FileName)) {
        QString name = QFileInfo(memo->Core().FileState().FileName).fileName();
        // Takes one "*" out of the name, so "*page1.htm" becomes "page1.htm"; without a star the
        // count is 0 and the name stays whole.
        name.remove(name.indexOf(QLatin1Char('*')), name.contains(QLatin1Char('*')) ? 1 : 0);
        QString target;
        const bool exists = QFileInfo(memo->Core().FileState().FileName).isFile() &&
                            !memo->Core().FileState().FileName.startsWith(QLatin1Char('*'));
        // Tested before the other cases, so an encrypted document takes this way even if it is
        // unsaved or has no changes.
        if (!memo->Core().FileState().Password.isEmpty() ||
            (FWindow.Encrypted && FWindow.Encrypted(*memo))) {
            // The plain text of an encrypted document goes only into a
            // folder of this user's own, removed when the preview is left.
            FPrivatePreview = std::make_unique<platform::TPrivateFolder>(QString::fromLatin1(kPreviewFolderPrefix));
            // Stops the preview instead of falling back to another folder; the caller has to be
            // ready for the exception.
            if (!FPrivatePreview->IsValid())
                throw std::runtime_error("Could not create a private folder for the preview.");
            target = FPrivatePreview->Path() + QStringLiteral("/~") + name;
        } else if (!exists) {
            QDir().mkpath(temp);
            target = FreePreviewCopyName(temp, name);
        } else if (memo->Core().FileState().Modified) {
            // Relative links and images in the page resolve against its own folder, so the copy
            // has to lie beside the original to look the same.
            target = FreePreviewCopyName(
                QFileInfo(memo->Core().FileState().FileName).absolutePath(), name);
        } else {
            // FPreviewFile is not set here, since there is no copy for RemovePreviewCopy to
            // delete.
            return memo->Core().FileState().FileName;
        }
        // Written as the document would be saved, without marking it saved.
        memo->Core().SaveToFile(target, true);
        FPreviewFile = target;
        return target;
    }
    QDir().mkpath(temp);
    // The blank page has a fixed name and is overwritten each time. It is not recorded in
    // FPreviewFile, so RemovePreviewCopy leaves it in place.
    const QString blank = temp + QStringLiteral("/blank.htm");
    QFile file(blank);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The bytes are the UTF-8 byte order mark, which tells the browser the encoding, as the
        // page has no charset declaration and a translated message may go beyond ASCII.
        QByteArray bytes = "\xEF\xBB\xBF";
        for (const QString &line :
             BlankPageLines(FServices.Text(sMessages, QStringLiteral("020"), QStringLiteral("There is nothing to preview"))))
            bytes += line.toUtf8() + "\r\n";
        file.write(bytes);
    }
    return blank;
}

// ---------------------------------------------------------------- browsers

bool TBrowserController::SaveBeforeBrowsing()
{
    TQxMemo *memo = ActiveMemo();
    if (!memo)
        return false;
    const bool untitled = memo->Core().FileState().FileName.startsWith(QLatin1Char('*'));
    if (untitled || !QFileInfo(memo->Core().FileState().FileName).isFile() ||
        memo->Core().FileState().Modified) {
        // Answering No does not end the matter; the check at the end decides. A modified document
        // with a file on disk then opens as it was last saved, while an untitled one gives false.
        if (FServices.MsgBox(MessageTitle(),
                             FServices.Text(sMessages, QStringLiteral("063"),
                                            QStringLiteral("The document must be saved first. Save it now?")),
                             mbYes | mbNo)
            == mrYes) {
            try {
                if (FWindow.SaveActiveDocument)
                    FWindow.SaveActiveDocument();
            } catch (const std::exception &error) {
                // A failed save is reported and ends the command, so the browser is not shown an
                // outdated file as if it had been saved.
                FServices.MsgBox(MessageTitle(), QString::fromUtf8(error.what()), mbOK);
                return false;
            }
        }
    }
    // Asked for again because saving may have given the document a name or changed which one is
    // active. A save that was cancelled leaves an untitled name, which fails here.
    memo = ActiveMemo();
    return memo && !memo->Core().FileState().FileName.startsWith(QLatin1Char('*')) &&
           QFileInfo(memo->Core().FileState().FileName).isFile();
}

void TBrowserController::OpenInBrowser(const QString &programFile)
{
    if (programFile.isEmpty() || !QFileInfo(programFile).isFile() || !ActiveMemo())
        return;
    if (!SaveBeforeBrowsing())
        return;
    // Read after the save, since an untitled document gets its real path there.
    const QString path = ActiveMemo()->Core().FileState().FileName;
    // The browser gets the document's address as its one argument.
    QProcess::startDetached(programFile, {QUrl::fromLocalFile(path).toString()});
}

void TBrowserController::OpenConfiguredBrowser(int number)
{
    TSettingsIni *ini = FServices.Settings();
    // Browsers are numbered from 1, so number 1 is Programs[0]; numbers outside the range and
    // missing settings are ignored.
    if (!ini || number < 1 || number > TBrowserSettings::Count)
        return;
    TBrowserSettings browsers;
    browsers.Load(*ini);
    // An empty or outdated program path needs no check here, as OpenInBrowser returns for anything
    // that is not an existing file.
    OpenInBrowser(browsers.Programs[number - 1]);
}

void TBrowserController::pmInternalIEClick()
{
    if (!ActiveMemo() || !SaveBeforeBrowsing())
        return;
    if (FWindow.Browser)
        FWindow.Browser->OpenPreviewWindow(ActiveMemo()->Core().FileState().FileName, 800, 600);
}

void TBrowserController::pmInternalFFClick()
{
    if (!ActiveMemo() || !SaveBeforeBrowsing())
        return;
    if (FWindow.Browser)
        FWindow.Browser->OpenMozillaPreviewWindow(ActiveMemo()->Core().FileState().FileName, 800, 600);
}

// ---------------------------------------------------------------- links

void TBrowserController::OpenClickedUrl(const QString &url)
{
    // Sorts a link by its scheme: mail goes to the mail program, web and ftp addresses to
    // FOpenProgram, and a local path is opened after checks and a question. Other kinds are named
    // in the status text and not opened.
    const QString text = url.trimmed();
    QUrl address(text);
    QString scheme = address.scheme().toLower();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        address = QUrl(QStringLiteral("http://") + text);
        scheme = QStringLiteral("http");
    }
    if (scheme == QLatin1String("mailto")) {
        OpenMailUrl(text);
        return;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")) {
        // The address is passed as one separate argument with no shell in between, and full
        // encoding turns blanks and non-ASCII characters into percent codes.
        QProcess::startDetached(FOpenProgram, {address.toString(QUrl::FullyEncoded)});
        return;
    }
    // Accepts file: links and absolute paths. A relative one such as "page.htm" leaves the path
    // empty and is refused, because no base folder is known here.
    const QString path = scheme == QLatin1String("file") ? address.toLocalFile()
                                                         : (text.startsWith(QLatin1Char('/')) ? text : QString());
    const QString title = MessageTitle();
    if (path.isEmpty()) {
        if (FWindow.SetStatusText)
            FWindow.SetStatusText(QStringLiteral("Links of this kind are not opened: %1").arg(text));
        return;
    }
    // The test for programs below looks at the executable flag of regular files alone, because
    // folders on Unix-like systems usually carry that permission too and may be opened.
    const QFileInfo info(path);
    if (!info.exists()) {
        FServices.MsgBox(title, QStringLiteral("The file does not exist:\n%1").arg(path), mbOK);
        return;
    }
    // A link never starts a program: executables and launchers are refused.
    if ((info.isFile() && info.isExecutable()) || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) {
        FServices.MsgBox(title, QStringLiteral("This link leads to a program, which is not run:\n%1").arg(path), mbOK);
        return;
    }
    // Unlike a web address, a local file needs the user's consent; any answer but Yes leaves it
    // closed.
    if (FServices.MsgBox(title, QStringLiteral("Open the local file?\n%1").arg(path), mbYes | mbNo) != mrYes)
        return;
    QProcess::startDetached(FOpenProgram, {QUrl::fromLocalFile(info.absoluteFilePath()).toString()});
}

void TBrowserController::OpenMailUrl(const QString &url)
{
    // Checks the scheme itself, as it can be called without going through OpenClickedUrl. The
    // whole link is handed on, so a subject or body in it reaches the mail program.
    if (!url.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return;
    QProcess::startDetached(MapiControl1.Program, {url});
}

// ---------------------------------------------------------------- help

void TBrowserController::OpenHelpTopic(const QString &topic)
{
    const QString folder = HelpFolder();
    // A topic is a file name inside the help folder, and an empty one stands for the start page.
    const QString page = folder + QLatin1Char('/') + (topic.isEmpty() ? QStringLiteral("index.html") : topic);
    if (!QFileInfo(page).isFile()) {
        FServices.MsgBox(MessageTitle(),
                         QStringLiteral("The help is not installed: %1 was not found.").arg(QDir::toNativeSeparators(page)),
                         mbOK);
        return;
    }
    // The application's own preview window is preferred; without one the page goes to FOpenProgram
    // as a file address.
    if (FWindow.Browser)
        FWindow.Browser->OpenPreviewWindow(page, 800, 600);
    else
        QProcess::startDetached(FOpenProgram, {QUrl::fromLocalFile(page).toString()});
}

void TBrowserController::HelpContentsClick()
{
    OpenHelpTopic(QString());
}

void TBrowserController::HelpKeysClick()
{
    OpenHelpTopic(QStringLiteral("usefulkeys.html"));
}

// ---------------------------------------------------------------- mail

void TBrowserController::SendToAsAttachedClick()
{
    TQxMemo *memo = ActiveMemo();
    if (!memo)
        return;
    // A modified or untitled document is saved without asking, since the attachment is the file on
    // disk and would otherwise lack the latest changes or not exist.
    if (memo->Core().FileState().Modified ||
        memo->Core().FileState().FileName.startsWith(QLatin1Char('*'))) {
        try {
            if (FWindow.SaveActiveDocument)
                FWindow.SaveActiveDocument();
        } catch (const std::exception &error) {
            FServices.MsgBox(MessageTitle(), QString::fromUtf8(error.what()), mbOK);
            return;
        }
        memo = ActiveMemo();
    }
    // Saving may have been cancelled or may have left no active document; then no mail is started.
    if (!memo || memo->Core().FileState().FileName.startsWith(QLatin1Char('*')) ||
        !QFileInfo(memo->Core().FileState().FileName).isFile())
        return;
    TMapiControl &mail = MapiControl1;
    // The mail commands share one control, so what an earlier mail left behind, such as the bug
    // report's recipient, has to be cleared before this one is filled.
    mail.Subject.clear();
    mail.Body.clear();
    mail.Recipients.clear();
    mail.CopyTo.clear();
    mail.BlindCopyTo.clear();
    mail.AttachedFiles = {QFileInfo(memo->Core().FileState().FileName).absoluteFilePath()};
    mail.SendMail();
}

void TBrowserController::SendToAsTextClick()
{
    TQxMemo *memo = ActiveMemo();
    if (!memo)
        return;
    TMapiControl &mail = MapiControl1;
    mail.Subject.clear();
    mail.Recipients.clear();
    mail.CopyTo.clear();
    mail.BlindCopyTo.clear();
    mail.AttachedFiles.clear();
    // The body is taken from the editor's memory, so unsaved changes are included and nothing has
    // to be saved first.
    mail.Body = memo->Core().GetAllText();
    mail.SendMail();
}

void TBrowserController::mHelpBugReportClick()
{
    TMapiControl &mail = MapiControl1;
    mail.Subject = QStringLiteral("Qx Scrivo v") + ReportVersionText(QString::fromLatin1(kVersionTag))
                   + QStringLiteral(" - Bug Report");
    mail.AttachedFiles.clear();
    mail.CopyTo.clear();
    mail.BlindCopyTo.clear();
    TSettingsIni *ini = FServices.Settings();
    // Without settings or a stored address the recipient list stays empty and the mail is still
    // started, leaving the address to the user.
    const QString support =
        ini ? ini->ReadString(QLatin1String(install::Section), QLatin1String(install::SupportAddress), QString())
            : QString();
    mail.Recipients = support.isEmpty() ? QStringList() : QStringList{support};
    mail.Body = QStringLiteral("Description of the problem:\r\n\r\n\r\nSteps to reproduce:\r\n\r\n\r\n\r\n(")
                + QSysInfo::prettyProductName() + QStringLiteral(" (Build ") + QSysInfo::kernelVersion()
                + QStringLiteral("))");
    mail.SendMail();
}

void TBrowserController::MapiControl1MapiError(int code)
{
    // Reached through the OnMapiError callback set in the constructor, so a mail command needs no
    // error handling of its own after SendMail.
    FServices.MsgBox(QString(),
                     FServices.Text(sMessages, QStringLiteral("030"),
                                    QStringLiteral("There was an error sending the document to the email client. Error code:"))
                         + QLatin1Char(' ') + MapiErrorName(code),
                     mbOK);
}

} // namespace qx
