#pragma once

// The preview panel of the second browser control (WebKit, in its helper
// program): a document as that engine shows it, docked on the main window's
// second preview tab or as a free, sizeable window of test sizes. Files
// inside the local web-server folder are shown through the loopback web
// server.

#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QToolButton;

namespace qx {

class IQxBrowserHost;
class TQxWebKitBrowser;

class TQxPreviewMozillaForm : public QWidget
{
    Q_OBJECT
public:
    // Without a parent the form is a free window that frees itself on close.
    explicit TQxPreviewMozillaForm(IQxBrowserHost *host, QWidget *parent = nullptr);

    // Address of the Home button (the preview file).
    QString HomeAddress;
    // Folder served by the local web server, with "/" separators; empty: no mapping.
    QString LocalServerFolder;
    // Host (and port) of that server.
    QString LocalServerHost;

    // Stores the local web-server folder, its "\" turned into "/".
    void SetPreviewFile(const QString &folder);
    bool FreeWindow() const { return !parentWidget(); }
    void ApplyLanguage();
    void ApplyColors(const QColor &startColor, const QColor &endColor);
    // Shows `address` (a path or an address).
    void Navigate(const QString &address);
    TQxWebKitBrowser *Browser() const { return WebBrowserHtml; }

    QFrame *ElToolbar10 = nullptr, *ElToolbarHtml = nullptr;
    QLabel *lblTitle = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QToolButton *ElHomeBtnBack = nullptr, *ElHomeBtnFrw = nullptr, *ElHomeBtnStop = nullptr,
                *ElHomeBtnRefresh = nullptr, *ElHomeBtnHome = nullptr, *btnSmall = nullptr,
                *btnMedium = nullptr, *btnLarge = nullptr, *btnGo = nullptr, *btnWindow = nullptr;
    QLineEdit *txtAddress = nullptr;
    TQxWebKitBrowser *WebBrowserHtml = nullptr;
    QStatusBar *TntStatusBar1 = nullptr;

    // Button handlers.
    void btnGoClick();
    void btnWindowClick();
    void SetTestSize(int width, int height);
    // A free window of this form's size, shown.
    TQxPreviewMozillaForm *NewFreeWindow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void MakeBars();
    void ConnectBrowser();
    void BeforeNavigate2(const QUrl &url, bool &cancel);
    void NavigateComplete2();
    TQxWebKitBrowser *NewWindow2();

    IQxBrowserHost *FHost;
};

} // namespace qx
