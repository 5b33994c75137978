#pragma once

// The start page panel: shows <data>/Home/home.xml and turns its links into
// program actions (help, mail, update check, FTP sites, local files).

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace qx {

class IQxBrowserHost;
class TQxBrowser;

// What a start page link does.
enum class TStartLink { Help, Mail, CheckUpdate, Ftp, OpenFile, Browse };

// The action of the decoded address `w` (file: the local file it names,
// when it names an existing one). homeFolder is the start page's folder.
TStartLink ClassifyStartLink(const QString &w, const QString &homeFolder, QString *file = nullptr);

class TQxWebForm : public QWidget
{
    Q_OBJECT
public:
    explicit TQxWebForm(IQxBrowserHost *host, QWidget *parent = nullptr);

    // Set when the panel navigates by itself; cleared when home.xml is reached.
    bool FOwnNavigation = false;
    // Title of the page shown last.
    QString PageTitle;
    // The last update check: empty, a version, "None" or "Error".
    QString UpdateResult;
    // Seconds the update check waits for the server.
    int UpdateTimeoutSeconds = 10;

    void ApplyLanguage();
    void ApplyColors(const QColor &startColor, const QColor &endColor, const QColor &panelColor,
                     const QColor &titleColor);
    // Starts the update check; the download runs in the background and its
    // result rebuilds the start page. A check already running is left to end.
    void RunUpdateCheck();
    bool UpdateCheckRunning() const { return FUpdateRunning; }
    // Shows a local file as the panel's own navigation.
    void ShowLocal(const QString &path);
    void Navigate(const QString &address);
    QString HomeFile() const;
    TQxBrowser *Browser() const { return WebBrowserHome; }

    QFrame *ElToolbarHtml = nullptr, *Panel20 = nullptr, *ElToolbar10 = nullptr, *Panel7 = nullptr;
    QToolButton *ElHomeBtnBack = nullptr, *ElHomeBtnFrw = nullptr, *ElHomeBtnStop = nullptr,
                *ElHomeBtnRefresh = nullptr, *ElHomeBtnHome = nullptr, *btnHomeGo = nullptr;
    QLabel *lblHomeTitle = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLineEdit *txtAddress = nullptr;
    TQxBrowser *WebBrowserHome = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BeforeNavigate2(const QUrl &url, bool &cancel);
    // The fetched version file against the program's version; false when it
    // cannot be read. A file that holds no number shows the conversion
    // error and reports `stop`.
    bool ReadVersionFile(const QString &path, QString &versionText, bool &stop);
    // Stores the check's result and rebuilds the start page.
    void ShowUpdateResult(bool ok, const QString &versionText);
    void GoClick();

    IQxBrowserHost *FHost;
    bool FUpdateRunning = false;
};

} // namespace qx
