// The main window's browser commands: the main page change with its preview
// copies, the Browsers menu and outside browsers, links clicked in
// documents, the help commands, mail through the mail program, and clips
// dropped into documents.

#include "app/shell/MainBrowser.h"
#include "workspace/ClipLibrary.h"

#include "app/documents/DocumentTab.h"
#include "app/settings/Language.h"
#include "app/shell/Main.h"
#include "app/settings/ScrivoConstants.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QProcess>
#include <QStatusBar>
#include <QSysInfo>
#include <QTabWidget>
#include <QTextStream>
#include <QToolButton>
#include <QUrl>

#include <stdexcept>

namespace qx {

namespace {

const QString sMessages = QStringLiteral("Messages");
const QString sCustomize = QStringLiteral("Customize");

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
    const QString shipped = platform::ShippedDataFolder();
    return shipped.isEmpty() ? beside : shipped + QStringLiteral("/help");
}

} // namespace

bool IsBrowsableFile(const QString &fileName)
{
    const QString extension = Extension(fileName);
    return !extension.isEmpty() && IsBrowserExtension(extension);
}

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
    return {QStringLiteral("<html>"), QStringLiteral("<body>"), QStringLiteral("<br><br><br>"),
            QStringLiteral("<p align=\"center\"><font size=\"2\">"), message.toHtmlEscaped(),
            QStringLiteral("</font></p>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
}

QString FreePreviewCopyName(const QString &folder, const QString &name)
{
    QString candidate = QLatin1Char('~') + name;
    while (QFileInfo::exists(folder + QLatin1Char('/') + candidate) && candidate.size() < name.size() + 64)
        candidate.prepend(QLatin1Char('~'));
    return folder + QLatin1Char('/') + candidate;
}

// ---------------------------------------------------------------- binding

void TMainForm::BindBrowserHandlers()
{
    FBrowser = std::make_unique<TMainBrowser>();
    FBrowser->MapiControl1.ShowDialog = true;
    FBrowser->MapiControl1.OnMapiError = [this](int code) { MapiControl1MapiError(code); };

    connect(ElMainPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // A page change the macro guard reverted arrives as the reverting one.
        if (index == ElMainPageControl->currentIndex())
            ElMainPageControlChange();
    });

    // The Browsers button and its menu.
    ElPopupBrowsers = new QMenu(this);
    ElPopupBrowsers->setObjectName(QStringLiteral("ElPopupBrowsers"));
    QAction *internalIE = Action(QStringLiteral("InternalIEAction"));
    QAction *internalFF = Action(QStringLiteral("InternalFirefoxAction"));
    if (internalIE) {
        internalIE->setObjectName(QStringLiteral("InternalIEAction"));
        ElPopupBrowsers->addAction(internalIE);
        connect(internalIE, &QAction::triggered, this, &TMainForm::pmInternalIEClick);
    }
    if (internalFF)
        ElPopupBrowsers->addAction(internalFF); // the second browser control is not available here
    ElPopupBrowsers->addSeparator();
    for (int i = 1; i <= 4; ++i) {
        QAction *item = ElPopupBrowsers->addAction(QString());
        item->setObjectName(QStringLiteral("pmBrowser%1").arg(i));
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, i] {
            if (FSettingsIni)
                OpenInBrowser(FSettingsIni->ReadString(sCustomize, QStringLiteral("Browser%1").arg(i), QString()));
        });
    }
    connect(ElPopupBrowsers, &QMenu::aboutToShow, this, &TMainForm::tbBrowsersArrowClick);
    if (auto *button = findChild<QToolButton *>(QStringLiteral("tbBrowsers"))) {
        if (QAction *browsers = Action(QStringLiteral("BrowsersAction")))
            button->setDefaultAction(browsers);
        button->setMenu(ElPopupBrowsers);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setText(QStringLiteral("W"));
        if (QAction *browsers = Action(QStringLiteral("BrowsersAction")))
            connect(browsers, &QAction::triggered, button, &QToolButton::showMenu);
    }

    // Mail and help.
    auto bind = [this](const char *name, void (TMainForm::*handler)()) {
        if (QAction *action = Action(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
        else if (auto *item = findChild<QAction *>(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, handler);
        }
    };
    bind("HelpContents", &TMainForm::HelpContentsClick);
    bind("HelpKeys", &TMainForm::HelpKeysClick);
    bind("mHelpBugReport", &TMainForm::mHelpBugReportClick);
}

void TMainForm::UpdateBrowserActions()
{
    if (!FBrowser)
        return;
    const int page = ElMainPageControl->currentIndex();
    TQxMemo *memo = ActiveMemo();
    const QString fileName = memo ? memo->FileState().FileName : QString();
    const bool browsable = memo && IsBrowsableFile(fileName);
    auto set = [this](const char *name, bool on) {
        if (QAction *action = Action(QString::fromLatin1(name)))
            action->setEnabled(on);
    };
    set("InternalIEAction", page != 0 && browsable);
    set("InternalFirefoxAction", false);
    set("OpenInBrowserAction", page != 0 && browsable && QFileInfo(fileName).isFile());
    set("BrowsersAction", ElMainPageControl->currentWidget() == ElTabEditor && PageControl->count() > 0);
    set("SendMailAsAttachmentAction", memo != nullptr);
    set("SendMailAsTextAction", memo != nullptr);
}

// ---------------------------------------------------------------- page change

void TMainForm::RemovePreviewCopy()
{
    if (!FPreviewFile.isEmpty() && QFileInfo::exists(FPreviewFile)
        && QFileInfo(FPreviewFile).fileName().contains(QLatin1Char('~')))
        QFile::remove(FPreviewFile);
    FPreviewFile.clear();
    if (FBrowser)
        FBrowser->PrivatePreview.reset();
}

QString TMainForm::WritePreviewFile()
{
    TQxMemo *memo = ActiveMemo();
    if (PageControl->count() > 0 && memo && IsBrowsableFile(memo->FileState().FileName)) {
        QString name = QFileInfo(memo->FileState().FileName).fileName();
        name.remove(name.indexOf(QLatin1Char('*')), name.contains(QLatin1Char('*')) ? 1 : 0);
        QString target;
        const bool exists = QFileInfo(memo->FileState().FileName).isFile() && !memo->FileState().FileName.startsWith(QLatin1Char('*'));
        if (!memo->FileState().Password.isEmpty() || FDocuments->EncryptedWithoutPassword(*memo)) {
            // The plain text of an encrypted document goes only into a
            // folder of this user's own, removed when the preview is left.
            FBrowser->PrivatePreview =
                std::make_unique<platform::TPrivateFolder>(QString::fromLatin1(kPreviewFolderPrefix));
            if (!FBrowser->PrivatePreview->IsValid())
                throw std::runtime_error("Could not create a private folder for the preview.");
            target = FBrowser->PrivatePreview->Path() + QStringLiteral("/~") + name;
        } else if (!exists) {
            const QString temp = FDataFolder + QStringLiteral("/temp");
            QDir().mkpath(temp);
            target = FreePreviewCopyName(temp, name);
        } else if (memo->FileState().Modified) {
            target = FreePreviewCopyName(QFileInfo(memo->FileState().FileName).absolutePath(), name);
        } else {
            return memo->FileState().FileName;
        }
        // Written as the document would be saved, without marking it saved.
        memo->SaveToFile(target, true);
        FPreviewFile = target;
        return target;
    }
    const QString temp = FDataFolder + QStringLiteral("/temp");
    QDir().mkpath(temp);
    const QString blank = temp + QStringLiteral("/blank.htm");
    QFile file(blank);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QByteArray bytes = "\xEF\xBB\xBF";
        for (const QString &line :
             BlankPageLines(Text(sMessages, QStringLiteral("020"), QStringLiteral("There is nothing to preview"))))
            bytes += line.toUtf8() + "\r\n";
        file.write(bytes);
    }
    return blank;
}

void TMainForm::ElMainPageControlChange()
{
    if (!FPanelsReady || !FBrowser)
        return;
    RemovePreviewCopy();
    QWidget *page = ElMainPageControl->currentWidget();
    if (page == ElTabHome) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet2);
        EnableHtmlMenus(false);
        SetStatusSimple(true);
        Panel(TQxPanelKind::WebForm);
        IQxBrowserFeature *browser = FOptions.Features.Browser.get();
        if (browser && browser->StartPageAddress() == QLatin1String("local: home.xml")) {
            browser->SetStartPageLocal(QStringLiteral("local: home.xml"));
            RefreshStartPage();
        }
    } else if (page == ElTabEditor) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet2);
        EnableHtmlMenus(true);
        SetStatusSimple(false);
        CheckFileChanged();
        if (TQxMemo *memo = ActiveMemo(); memo && !memo->hasFocus() && memo->isVisible())
            memo->setFocus();
    } else if (page == ElTabHtml || page == ElTabFirefox) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet2);
        EnableHtmlMenus(false);
        SetStatusSimple(true);
        const TQxPanelKind kind = page == ElTabHtml ? TQxPanelKind::PreviewForm : TQxPanelKind::MozillaPreviewForm;
        IQxPanel *panel = Panel(kind);
        QString file;
        try {
            file = WritePreviewFile();
        } catch (const std::exception &error) {
            MsgBox(Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
                   QString::fromUtf8(error.what()), mbOK);
            return;
        }
        if (IQxBrowserFeature *browser = FOptions.Features.Browser.get();
            browser && QFileInfo(file).isFile() && panel->Widget() && panel->Widget()->isVisible())
            browser->ShowPreview(kind, file, FAppliedSettings->LocalServerPath());
    } else if (page == ElTabFTP) {
        ElMainSidePageControl->setCurrentWidget(AdvTabSheet1);
        EnableHtmlMenus(false);
        SetStatusSimple(true);
        Panel(TQxPanelKind::FileCommanderForm);
        Panel(TQxPanelKind::FtpPanelForm);
        StatusBar->showMessage(Text(QStringLiteral("FTP"), QStringLiteral("202"), QStringLiteral("Done")));
        CenterFileCommanderPanes();
    }
}

// ---------------------------------------------------------------- browsers

bool TMainForm::SaveBeforeBrowsing()
{
    TQxMemo *memo = ActiveMemo();
    if (!memo)
        return false;
    const bool untitled = memo->FileState().FileName.startsWith(QLatin1Char('*'));
    if (untitled || !QFileInfo(memo->FileState().FileName).isFile() || memo->FileState().Modified) {
        if (MsgBox(Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
                   Text(sMessages, QStringLiteral("063"), QStringLiteral("The document must be saved first. Save it now?")),
                   mbYes | mbNo) == mrYes) {
            try {
                SaveActiveDocument();
            } catch (const std::exception &error) {
                MsgBox(Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
                       QString::fromUtf8(error.what()), mbOK);
                return false;
            }
        }
    }
    memo = ActiveMemo();
    return memo && !memo->FileState().FileName.startsWith(QLatin1Char('*')) && QFileInfo(memo->FileState().FileName).isFile();
}

void TMainForm::tbBrowsersArrowClick()
{
    if (QAction *ie = Action(QStringLiteral("InternalIEAction")))
        ie->setText(Text(QStringLiteral("Misc"), QStringLiteral("052"), QStringLiteral("Internal preview")));
    if (QAction *ff = Action(QStringLiteral("InternalFirefoxAction")))
        ff->setVisible(false);
    static const char *const captions[] = {"Internet Explorer", "Firefox", "Opera"};
    for (int i = 1; i <= 4; ++i) {
        auto *item = ElPopupBrowsers->findChild<QAction *>(QStringLiteral("pmBrowser%1").arg(i));
        if (!item)
            continue;
        const QString program =
            FSettingsIni ? FSettingsIni->ReadString(sCustomize, QStringLiteral("Browser%1").arg(i), QString()) : QString();
        item->setVisible(!program.isEmpty());
        item->setText(i < 4 ? QString::fromLatin1(captions[i - 1])
                            : (FSettingsIni ? FSettingsIni->ReadString(sCustomize, QStringLiteral("Browser4Name"), QString())
                                            : QString()));
    }
}

void TMainForm::OpenInBrowser(const QString &programFile)
{
    if (programFile.isEmpty() || !QFileInfo(programFile).isFile() || !ActiveMemo())
        return;
    if (!SaveBeforeBrowsing())
        return;
    const QString path = ActiveMemo()->FileState().FileName;
    // The browser gets the document's address as its one argument.
    QProcess::startDetached(programFile, {QUrl::fromLocalFile(path).toString()});
}

void TMainForm::pmInternalIEClick()
{
    if (!ActiveMemo() || !SaveBeforeBrowsing())
        return;
    if (FOptions.Features.Browser)
        FOptions.Features.Browser->OpenPreviewWindow(ActiveMemo()->FileState().FileName, 800, 600);
}

// ---------------------------------------------------------------- links

void TMainForm::OpenClickedUrl(const QString &url)
{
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
        QProcess::startDetached(FBrowser->OpenProgram, {address.toString(QUrl::FullyEncoded)});
        return;
    }
    const QString path = scheme == QLatin1String("file") ? address.toLocalFile()
                                                         : (text.startsWith(QLatin1Char('/')) ? text : QString());
    const QString title = Text(sMessages, QStringLiteral("021"), QStringLiteral("Message"));
    if (path.isEmpty()) {
        SetStatusText(QStringLiteral("Links of this kind are not opened: %1").arg(text));
        return;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        MsgBox(title, QStringLiteral("The file does not exist:\n%1").arg(path), mbOK);
        return;
    }
    // A link never starts a program: executables and launchers are refused.
    if ((info.isFile() && info.isExecutable()) || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) {
        MsgBox(title, QStringLiteral("This link leads to a program, which is not run:\n%1").arg(path), mbOK);
        return;
    }
    if (MsgBox(title, QStringLiteral("Open the local file?\n%1").arg(path), mbYes | mbNo) != mrYes)
        return;
    QProcess::startDetached(FBrowser->OpenProgram, {QUrl::fromLocalFile(info.absoluteFilePath()).toString()});
}

void TMainForm::OpenMailUrl(const QString &url)
{
    if (!url.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return;
    TMapiControl &mail = FBrowser->MapiControl1;
    QProcess::startDetached(mail.Program, {url});
}

void TMainForm::ConnectFtpUrl(const QString &url)
{
    ElMainPageControl->setCurrentWidget(ElTabFTP);
    if (FOptions.Features.Remote)
        FOptions.Features.Remote->ConnectFtpUrl(url);
}

void TMainForm::SetStatusText(const QString &text)
{
    StatusBar->showMessage(text);
}

// ---------------------------------------------------------------- help

void TMainForm::OpenHelpTopic(const QString &topic)
{
    const QString folder = HelpFolder();
    const QString page = folder + QLatin1Char('/') + (topic.isEmpty() ? QStringLiteral("index.html") : topic);
    if (!QFileInfo(page).isFile()) {
        MsgBox(Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
               QStringLiteral("The help is not installed: %1 was not found.").arg(QDir::toNativeSeparators(page)), mbOK);
        return;
    }
    if (FOptions.Features.Browser)
        FOptions.Features.Browser->OpenPreviewWindow(page, 800, 600);
    else
        QProcess::startDetached(FBrowser->OpenProgram, {QUrl::fromLocalFile(page).toString()});
}

void TMainForm::HelpContentsClick()
{
    OpenHelpTopic(QString());
}

void TMainForm::HelpKeysClick()
{
    OpenHelpTopic(QStringLiteral("usefulkeys.html"));
}

// ---------------------------------------------------------------- mail

void TMainForm::SendToAsAttachedClick()
{
    TQxMemo *memo = ActiveMemo();
    if (!memo)
        return;
    if (memo->FileState().Modified || memo->FileState().FileName.startsWith(QLatin1Char('*'))) {
        try {
            SaveActiveDocument();
        } catch (const std::exception &error) {
            MsgBox(Text(sMessages, QStringLiteral("021"), QStringLiteral("Message")),
                   QString::fromUtf8(error.what()), mbOK);
            return;
        }
        memo = ActiveMemo();
    }
    if (!memo || memo->FileState().FileName.startsWith(QLatin1Char('*')) || !QFileInfo(memo->FileState().FileName).isFile())
        return;
    TMapiControl &mail = FBrowser->MapiControl1;
    mail.Subject.clear();
    mail.Body.clear();
    mail.Recipients.clear();
    mail.CopyTo.clear();
    mail.BlindCopyTo.clear();
    mail.AttachedFiles = {QFileInfo(memo->FileState().FileName).absoluteFilePath()};
    mail.SendMail();
}

void TMainForm::SendToAsTextClick()
{
    TQxMemo *memo = ActiveMemo();
    if (!memo)
        return;
    TMapiControl &mail = FBrowser->MapiControl1;
    mail.Subject.clear();
    mail.Recipients.clear();
    mail.CopyTo.clear();
    mail.BlindCopyTo.clear();
    mail.AttachedFiles.clear();
    mail.Body = memo->GetAllText();
    mail.SendMail();
}

void TMainForm::mHelpBugReportClick()
{
    TMapiControl &mail = FBrowser->MapiControl1;
    mail.Subject = QStringLiteral("Qx Scrivo v") + ReportVersionText(QString::fromLatin1(kVersionTag))
                   + QStringLiteral(" - Bug Report");
    mail.AttachedFiles.clear();
    mail.CopyTo.clear();
    mail.BlindCopyTo.clear();
    const QString support = FSettingsIni ? FSettingsIni->ReadString(QStringLiteral("Installation"),
                                                                    QStringLiteral("SupportAddress"), QString())
                                         : QString();
    mail.Recipients = support.isEmpty() ? QStringList() : QStringList{support};
    mail.Body = QStringLiteral("Description of the problem:\r\n\r\n\r\nSteps to reproduce:\r\n\r\n\r\n\r\n(")
                + QSysInfo::prettyProductName() + QStringLiteral(" (Build ") + QSysInfo::kernelVersion()
                + QStringLiteral("))");
    mail.SendMail();
}

void TMainForm::MapiControl1MapiError(int code)
{
    MsgBox(QString(),
           Text(sMessages, QStringLiteral("030"),
                QStringLiteral("There was an error sending the document to the email client. Error code:"))
               + QLatin1Char(' ') + MapiErrorName(code),
           mbOK);
}

// ---------------------------------------------------------------- clip drops

TClipDropFilter::TClipDropFilter(TQxMemo *memo, std::function<bool(TQxMemo &, const QPoint &, const QString &)> drop)
    : QObject(memo), FMemo(memo), FDrop(std::move(drop))
{
    memo->viewport()->setAcceptDrops(true);
    memo->viewport()->installEventFilter(this);
}

bool TClipDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *drag = static_cast<QDropEvent *>(event);
    const QMimeData *data = drag->mimeData();
    if (!data || !data->hasFormat(QString::fromLatin1(kClipMimeType))) {
        // Files and text go to the window's own drop handling.
        event->ignore();
        return true;
    }
    const QPoint point = drag->position().toPoint();
    if (type == QEvent::Drop) {
        // The clip panel drags the clip's library path ("category\menu\clip").
        const QString path = QString::fromUtf8(data->data(QString::fromLatin1(kClipMimeType)));
        if (FDrop && FDrop(*FMemo, point, path))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    // The caret shows where the clip will go.
    FMemo->MoveCaretToPoint(point.x(), point.y());
    drag->acceptProposedAction();
    return true;
}

bool TMainForm::DropClipText(TQxMemo &memo, const QPoint &pos, const QString &text)
{
    if (text.isEmpty() || memo.EditOptions().ReadOnly)
        return false;
    memo.MoveCaretToPoint(pos.x(), pos.y());
    memo.InsertText(text);
    memo.setFocus();
    return true;
}

bool TMainForm::DropClip(TQxMemo &memo, const QPoint &pos, const QString &clipPath)
{
    if (memo.EditOptions().ReadOnly)
        return false;
    const std::optional<TClipText> clip = TClipLibrary(DataFolderPath() + QStringLiteral("/Data/Clips")).ClipByPath(clipPath);
    if (!clip)
        return false;
    memo.MoveCaretToPoint(pos.x(), pos.y());
    InsertClip(memo, *clip);
    memo.setFocus();
    return true;
}

} // namespace qx
