#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStatusBar;

namespace qx {

class TQxPrinter;

// One recorded page, drawn scaled into its panel.
class TPreviewPage : public QWidget
{
public:
    TPreviewPage(TQxPrinter &printer, QWidget *parent);
    int Page = 0;
    double Factor = 1; // screen pixels per device pixel

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TQxPrinter &FPrinter;
};

// The preview of a printer's recorded pages: zoom, page width, text width,
// whole page, page navigation, printing and printer set-up.
class TQxPrinterPreviewDlg : public QDialog
{
    Q_OBJECT
public:
    // Scale modes besides a percentage.
    enum { PageWidth = -5, TextWidth = -4, WholePage = -3 };

    TQxPrinterPreviewDlg(TQxPrinter &printer, QWidget *parent = nullptr);

    int CurrentPage() const { return FPage; }
    int Scale() const { return FScale; }
    int ScaleMode() const { return FMode; }
    void ShowPage(int number);
    // Applies the scale combo's text: a number with or without "%", or a mode.
    void ApplyScaleText();
    void SetScale(int mode);

    QPushButton *btnPrint, *btnSetup, *PrevPageBtn, *NextPageBtn, *CloseBtn;
    QComboBox *ScaleCombo;
    QSpinBox *PageSpinEdit;
    QScrollArea *ScrollBox;
    QWidget *PagesPanel;
    TPreviewPage *MainPagePanel;
    QStatusBar *StatusBar;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    int ModeToPercent(int mode) const;
    void PrintClick();

    TQxPrinter &FPrinter;
    int FPage = 0;
    int FScale = 0;
    int FMode = 100;
};

} // namespace qx
