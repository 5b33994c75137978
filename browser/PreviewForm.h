#pragma once

// The preview panel: a document as a web browser shows it, docked on the
// main window's preview tab or as a free, sizeable window of test sizes.
// Files inside the local web-server folder are shown through the loopback
// web server.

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
class TQxBrowser;

class TQxPreviewForm : public QWidget
{
    Q_OBJECT
public:
    // Without a parent the form is a free window that frees itself on close.
    explicit TQxPreviewForm(IQxBrowserHost *host, QWidget *parent = nullptr);

    // Address of the Home button (the preview file).
    QString HomeAddress;
    // Folder served by the local web server; empty: no mapping.
    QString LocalServerFolder;
    // Host (and port) of that server.
    QString LocalServerHost;

    bool FreeWindow() const { return !parentWidget(); }
    void ApplyLanguage();
    void ApplyColors(const QColor &startColor, const QColor &endColor);
    // Shows `address` (a path or an address).
    void Navigate(const QString &address);
    TQxBrowser *Browser() const { return WebBrowserHtml; }

    QFrame *ElToolbar10 = nullptr, *ElToolbarHtml = nullptr;
    QLabel *lblTitle = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QToolButton *ElHomeBtnBack = nullptr, *ElHomeBtnFrw = nullptr, *ElHomeBtnStop = nullptr,
                *ElHomeBtnRefresh = nullptr, *ElHomeBtnHome = nullptr, *btnSmall = nullptr,
                *btnMedium = nullptr, *btnLarge = nullptr, *btnGo = nullptr, *btnWindow = nullptr;
    QLineEdit *txtAddress = nullptr;
    TQxBrowser *WebBrowserHtml = nullptr;
    QStatusBar *TntStatusBar1 = nullptr;

    // Button handlers.
    void btnGoClick();
    void btnWindowClick();
    void SetTestSize(int width, int height);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BeforeNavigate2(const QUrl &url, bool &cancel);
    void NavigateComplete2();
    TQxBrowser *NewWindow2();
    // A free window of this form's size; shown.
    TQxPreviewForm *NewFreeWindow();

    IQxBrowserHost *FHost;
};

} // namespace qx
