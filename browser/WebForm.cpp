/*
 * Builds the start page panel and decides, for each navigation, whether the page loads or the
 * program acts instead. Buttons and the address box drive the embedded browser, which asks
 * BeforeNavigate2 before it moves; program links are cancelled there and passed to the host from a
 * zero timer. FOwnNavigation links the two sides: the panel sets it before its own moves, and the
 * next arrival at home.xml consumes it. The update check downloads a version file, compares it and
 * stores a result before asking the host to refresh the start page. The host may be null, in which
 * case host actions are skipped.
 */
#include "browser/WebForm.h"

#include "browser/BrowserBars.h"
#include "browser/BrowserHost.h"
#include "browser/LocalServer.h"
#include "browser/QxBrowser.h"
#include "browser/UpdateCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace qx {

namespace {

// What the address box shows for the start page. GoClick understands the same prefix, so pressing
// Go on this text opens home.xml again.
const QString LocalHome = QStringLiteral("local: home.xml");

// The local file an address names: a file: URL or a plain absolute path.
QString LocalPathOf(const QString &address)
{
    if (address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(address).toLocalFile();
    if (address.startsWith(QLatin1Char('/')))
        return address;
    return {};
}

QString FileNamePart(const QString &address)
{
    QString path = address;
    const int cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// The first match wins, so the order of the tests is part of the result. The command words are
// looked for anywhere in the address, which also finds them behind a prefix such as a folder path.
// An address that fits no case is left to the browser.
TStartLink ClassifyStartLink(const QString &w, const QString &homeFolder, QString *file)
{
    const QString l = w.toLower();
    if (l.contains(QLatin1String("about:help")))
        return TStartLink::Help;
    if (l.contains(QLatin1String("mailto:")))
        return TStartLink::Mail;
    if (l.contains(QLatin1String("command:checkupdate")))
        return TStartLink::CheckUpdate;
    // A local file whose path happens to contain "ftp:" must not be taken for a site.
    if (l.contains(QLatin1String("ftp:")) && !l.startsWith(QLatin1String("file:")))
        return TStartLink::Ftp;
    const QString path = LocalPathOf(w);
    QString home = homeFolder.toLower();
    // The closing slash keeps a neighbour apart: with "/data/home/", a file in "/data/homework"
    // does not count as part of the start page.
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    // Existing files outside the start page's folder go to the program; those inside it are pages
    // of the panel. Folders and missing files fall through to Browse.
    if (!path.isEmpty() && QFileInfo(path).isFile() && !l.contains(home)) {
        if (file)
            *file = path;
        return TStartLink::OpenFile;
    }
    return TStartLink::Browse;
}

// Creates the two toolbars, the browser and a thin coloured strip from top to bottom, then
// connects them. Qt's parent ownership frees the widgets with the panel. ApplyLanguage comes last
// because it needs the buttons to exist.
TQxWebForm::TQxWebForm(IQxBrowserHost *host, QWidget *parent) : QWidget(parent), FHost(host)
{
    setObjectName(QStringLiteral("WebForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QHBoxLayout *row = nullptr;
    ElToolbarHtml = NewToolbar(this, QStringLiteral("ElToolbarHtml"), &row);
    ElHomeBtnBack = NewToolButton(ElToolbarHtml, QStringLiteral("ElHomeBtnBack"), QStringLiteral("Back"));
    ElHomeBtnFrw = NewToolButton(ElToolbarHtml, QStringLiteral("ElHomeBtnFrw"), QStringLiteral("Forward"));
    ElHomeBtnStop = NewToolButton(ElToolbarHtml, QStringLiteral("ElHomeBtnStop"), QStringLiteral("Stop"));
    ElHomeBtnRefresh = NewToolButton(ElToolbarHtml, QStringLiteral("ElHomeBtnRefresh"), QStringLiteral("Refresh"));
    ElHomeBtnHome = NewToolButton(ElToolbarHtml, QStringLiteral("ElHomeBtnHome"), QStringLiteral("Home"));
    // There is no history yet to go back or forward in.
    ElHomeBtnBack->setEnabled(false);
    ElHomeBtnFrw->setEnabled(false);
    for (QToolButton *button : {ElHomeBtnBack, ElHomeBtnFrw, ElHomeBtnStop, ElHomeBtnRefresh, ElHomeBtnHome})
        row->addWidget(button);
    lblHomeTitle = new QLabel(ElToolbarHtml);
    lblHomeTitle->setObjectName(QStringLiteral("lblHomeTitle"));
    QFont bold = lblHomeTitle->font();
    bold.setBold(true);
    lblHomeTitle->setFont(bold);
    row->addSpacing(8);
    row->addWidget(lblHomeTitle, 1);
    ProgressBar1 = new QProgressBar(ElToolbarHtml);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(12);
    ProgressBar1->hide();
    row->addWidget(ProgressBar1, 1);
    column->addWidget(ElToolbarHtml);

    Panel20 = NewToolbar(this, QStringLiteral("Panel20"), &row);
    auto *urlLabel = new QLabel(QStringLiteral("Url"), Panel20);
    row->addWidget(urlLabel);
    txtAddress = new QLineEdit(QStringLiteral("http://"), Panel20);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    row->addWidget(txtAddress, 1);
    QHBoxLayout *goRow = nullptr;
    ElToolbar10 = NewToolbar(Panel20, QStringLiteral("ElToolbar10"), &goRow);
    goRow->setContentsMargins(0, 0, 0, 0);
    btnHomeGo = NewToolButton(ElToolbar10, QStringLiteral("btnHomeGo"), QStringLiteral("Go"));
    goRow->addWidget(btnHomeGo);
    row->addWidget(ElToolbar10);
    column->addWidget(Panel20);

    WebBrowserHome = new TQxBrowser(this);
    WebBrowserHome->setObjectName(QStringLiteral("WebBrowserHome"));
    column->addWidget(WebBrowserHome, 1);
    Panel7 = new QFrame(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setFixedHeight(3);
    Panel7->setAutoFillBackground(true);
    column->addWidget(Panel7);

    // History commands act only while the start page is in front.
    auto own = [this](auto command) {
        // Wraps a browser command in a click handler. Without a host the command runs
        // unconditionally.
        return [this, command] {
            if (FHost && !FHost->HomePageShown())
                return;
            // Set before the command, so that a step through history that ends at home.xml is
            // accepted as the panel's own.
            FOwnNavigation = true;
            // Not `(WebBrowserHome->*command)()`: GCC 12 with
            // -fsanitize=undefined builds that call on a member inside a
            // lambda wrongly, and the checked program crashes there.
            std::invoke(command, WebBrowserHome);
        };
    };
    connect(ElHomeBtnBack, &QToolButton::clicked, this, own(&TQxBrowser::GoBack));
    connect(ElHomeBtnFrw, &QToolButton::clicked, this, own(&TQxBrowser::GoForward));
    connect(ElHomeBtnRefresh, &QToolButton::clicked, this, own(&TQxBrowser::Refresh));
    // Starts no navigation, so unlike the history commands it leaves FOwnNavigation alone.
    connect(ElHomeBtnStop, &QToolButton::clicked, this, [this] {
        if (!FHost || FHost->HomePageShown())
            WebBrowserHome->Stop();
    });
    connect(ElHomeBtnHome, &QToolButton::clicked, this, [this] {
        if (FHost && !FHost->HomePageShown())
            return;
        ShowLocal(HomeFile());
    });
    connect(btnHomeGo, &QToolButton::clicked, this, &TQxWebForm::GoClick);
    connect(txtAddress, &QLineEdit::returnPressed, this, &TQxWebForm::GoClick);

    // The engine needs the decision before it goes on, so this is a direct call that fills in
    // `cancel`.
    WebBrowserHome->OnBeforeNavigate2 = [this](const QUrl &url, bool &cancel) { BeforeNavigate2(url, cancel); };
    // Title and progress bar share one place in the toolbar; this undoes the swap BeforeNavigate2
    // made.
    connect(WebBrowserHome, &TQxBrowser::NavigateComplete2, this, [this] {
        ProgressBar1->hide();
        lblHomeTitle->show();
    });
    FollowNavigation(WebBrowserHome, this, ProgressBar1, ElHomeBtnBack, ElHomeBtnFrw);
    connect(WebBrowserHome, &TQxBrowser::StatusTextChange, this, [this](const QString &text) {
        if (FHost)
            FHost->SetStatusText(text);
    });
    connect(WebBrowserHome, &TQxBrowser::TitleChange, this, [this](const QString &title) {
        PageTitle = title;
        lblHomeTitle->setText(title);
    });
    ApplyLanguage();
}

// Built anew on each call, so it follows the host's current data folder.
QString TQxWebForm::HomeFile() const
{
    return (FHost ? FHost->DataFolder() : QString()) + QStringLiteral("/Home/home.xml");
}

// Runs at construction and on each show, so changed texts appear when the panel is next shown.
void TQxWebForm::ApplyLanguage()
{
    if (!FHost)
        return;
    const QString hints = QStringLiteral("Hints");
    ElHomeBtnBack->setToolTip(FHost->Text(hints, QStringLiteral("201"), QStringLiteral("Back")));
    ElHomeBtnFrw->setToolTip(FHost->Text(hints, QStringLiteral("202"), QStringLiteral("Forward")));
    ElHomeBtnStop->setToolTip(FHost->Text(hints, QStringLiteral("203"), QStringLiteral("Stop")));
    ElHomeBtnRefresh->setToolTip(FHost->Text(hints, QStringLiteral("204"), QStringLiteral("Refresh")));
    ElHomeBtnHome->setToolTip(FHost->Text(hints, QStringLiteral("205"), QStringLiteral("Home")));
    btnHomeGo->setToolTip(FHost->Text(hints, QStringLiteral("206"), QStringLiteral("Go")));
}

// An invalid title, start or panel colour leaves the label or the frames it would fill as they
// are.
void TQxWebForm::ApplyColors(const QColor &startColor, const QColor &endColor, const QColor &panelColor,
                             const QColor &titleColor)
{
    SetToolbarGradient(ElToolbarHtml, startColor, endColor, true);
    if (titleColor.isValid()) {
        QPalette palette = lblHomeTitle->palette();
        palette.setColor(QPalette::WindowText, titleColor);
        lblHomeTitle->setPalette(palette);
    }
    auto fill = [](QWidget *widget, const QColor &color) {
        if (!color.isValid())
            return;
        // The selector names one frame, so the labels and fields inside it do not inherit the
        // background. It depends on the object names staying unique.
        widget->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }").arg(widget->objectName(), color.name()));
    };
    fill(Panel7, startColor);
    fill(Panel20, panelColor);
    fill(ElToolbar10, panelColor);
}

// Resets the address box and sets the flag, so the next arrival at home.xml counts as the panel's
// own.
void TQxWebForm::showEvent(QShowEvent *event)
{
    FOwnNavigation = true;
    txtAddress->setText(LocalHome);
    ApplyLanguage();
    QWidget::showEvent(event);
}

// The flag has to be set first, because BeforeNavigate2 reads it when the navigation is announced.
void TQxWebForm::ShowLocal(const QString &path)
{
    FOwnNavigation = true;
    WebBrowserHome->Navigate(QUrl::fromLocalFile(path));
}

// Leaves FOwnNavigation as it is, so a typed address is classified like a link: "about:help" opens
// the help.
void TQxWebForm::Navigate(const QString &address)
{
    WebBrowserHome->Navigate(address);
}

void TQxWebForm::GoClick()
{
    const QString text = txtAddress->text().trimmed();
    // The address box names local pages of the start page by their file name.
    if (text.startsWith(QLatin1String("local: ")))
        ShowLocal(QFileInfo(HomeFile()).absolutePath() + QLatin1Char('/') + text.mid(7));
    else
        Navigate(text);
}

// Shows progress, then lets the navigation pass by leaving `cancel` alone, or sets it and queues
// the matching action.
void TQxWebForm::BeforeNavigate2(const QUrl &url, bool &cancel)
{
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    lblHomeTitle->hide();
    const QString reported = url.toString(QUrl::FullyEncoded);
    const QString w = UrlDecode(reported);
    // Only the file name is compared. While the flag is set, other pages are still classified and
    // leave it set until home.xml comes.
    if (FOwnNavigation && FileNamePart(w).toLower() == QLatin1String("home.xml")) {
        FOwnNavigation = false;
        txtAddress->setText(LocalHome);
        return;
    }
    const QString l = w.toLower();
    QString file;
    const TStartLink link = ClassifyStartLink(w, QFileInfo(HomeFile()).absolutePath(), &file);
    // Actions run once the engine has its answer: they may open windows.
    auto later = [this](auto action) { QTimer::singleShot(0, this, action); };
    switch (link) {
    case TStartLink::Help:
        cancel = true;
        later([this] {
            if (FHost)
                FHost->OpenHelp(QString());
        });
        break;
    case TStartLink::Mail:
        cancel = true;
        // Drops whatever stands before "mailto:". The search cannot fail, since this case was
        // chosen because `l` contains it.
        later([this, l] {
            if (FHost)
                FHost->OpenMailUrl(l.mid(l.indexOf(QLatin1String("mailto:"))));
        });
        break;
    case TStartLink::CheckUpdate:
        cancel = true;
        later([this] { RunUpdateCheck(); });
        break;
    case TStartLink::Ftp:
        cancel = true;
        // Passes `w` rather than the lower-case copy, because names on an FTP server can depend on
        // case.
        later([this, w] {
            if (FHost)
                FHost->ConnectFtpUrl(w);
        });
        break;
    case TStartLink::OpenFile:
        cancel = true;
        ProgressBar1->hide();
        lblHomeTitle->show();
        later([this, file] {
            if (FHost)
                FHost->OpenFile(file);
        });
        break;
    case TStartLink::Browse:
        txtAddress->setText(l.startsWith(QLatin1String("http")) ? w
                                                                : QStringLiteral("local: ") + FileNamePart(l));
        break;
    }
    // A cancelled link loads nothing, so no completion would hide the bar. If an earlier page is
    // still loading, the bar stays for it.
    if (cancel && WebBrowserHome->Busy() == false) {
        ProgressBar1->hide();
        lblHomeTitle->show();
    }
}

// Every way out except a running check or a file without a number ends in ShowUpdateResult. A
// missing host or an empty address is reported as "Error" at once.
void TQxWebForm::RunUpdateCheck()
{
    if (FUpdateRunning)
        return;
    if (!FHost) {
        ShowUpdateResult(false, QString());
        return;
    }
    const QString url = FHost->UpdateCheckUrl();
    const QString target = FHost->DataFolder() + QStringLiteral("/temp/version.txt");
    // Removes the file of an earlier check, so that an old version cannot be read as the new
    // answer.
    QFile::remove(target);
    if (url.isEmpty()) {
        ShowUpdateResult(false, QString());
        return;
    }
    // Set only after the early returns, because the download's callback is the one place that
    // clears it.
    FUpdateRunning = true;
    // Passing the panel as context means the callback is dropped if the panel is destroyed first,
    // so `this` is valid whenever it runs.
    DownloadFileInBackground(url, target, UpdateTimeoutSeconds, this, [this, target](const QString &error) {
        FUpdateRunning = false;
        QString version;
        bool stop = false;
        // After a failed download the file is not read; `version` stays empty and the result is
        // "Error".
        const bool ok = error.isEmpty() && ReadVersionFile(target, version, stop);
        if (stop)
            return; // the old result stays and the page is not rebuilt
        ShowUpdateResult(ok, version);
    });
}

// Returns true for a newer and for an equal or older version alike; an empty `versionText` marks
// the second case.
bool TQxWebForm::ReadVersionFile(const QString &path, QString &versionText, bool &stop)
{
    versionText.clear();
    stop = false;
    QFile file(path);
    if (!FHost || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // The limit keeps a file without line breaks from being read as one huge line. Line ends are
    // removed so they do not show up in an error message.
    const QString firstLine = QString::fromLatin1(file.readLine(4096)).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    QString error;
    const TVersionCompare result = CompareVersion(firstLine, FHost->VersionTag(), versionText, &error);
    if (result == TVersionCompare::NotANumber) {
        FHost->ShowMessage(error);
        stop = true;
        return false;
    }
    return true;
}

// Maps the outcome to one text: "12.34" stays "12.34", success with an empty version gives "None",
// and failure gives "Error". It is stored before the refresh, so that the host can use it when
// rebuilding the page.
void TQxWebForm::ShowUpdateResult(bool ok, const QString &versionText)
{
    UpdateResult = ok ? (versionText.isEmpty() ? QStringLiteral("None") : versionText) : QStringLiteral("Error");
    // Lets the reload of home.xml pass as the panel's own navigation.
    FOwnNavigation = true;
    if (FHost)
        FHost->RefreshStartPage();
}

} // namespace qx
