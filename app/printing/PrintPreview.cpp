// The print preview dialog.

#include "app/printing/PrintPreview.h"

#include "app/printing/QxPrinter.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qx {

// Shows the pages recorded in a TQxPrinter on screen and prints a range of them. The page widget
// holds a page number and a factor and replays that page whenever it is painted. The dialog feeds
// it along two paths: ShowPage sets the number and brings the buttons, spin box and status bar
// into line, while SetScale turns a percentage or a fit mode into FScale and has Layout size the
// page. FMode keeps the request, so a resize can work out a fit again.
TPreviewPage::TPreviewPage(TQxPrinter &printer, QWidget *parent) : QWidget(parent), FPrinter(printer)
{
    setObjectName(QStringLiteral("MainPagePanel"));
}

// Replays the page on a white sheet, with Factor turning printer pixels into screen pixels. A Page
// outside 1..PageCount() leaves the sheet blank. Page counts from 1, PlayPage from 0.
void TPreviewPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (Page < 1 || Page > FPrinter.PageCount())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(Factor, Factor);
    FPrinter.PlayPage(Page - 1, p);
}

// Runs the dialog modally; an empty caption keeps the built-in text. The result is PreviewAbort
// after an accepted page setup and QDialog::Rejected after Close.
int TQxPrinter::Preview(QWidget *parent)
{
    TQxPrinterPreviewDlg dialog(*this, parent);
    if (!PrintCaption.isEmpty())
        dialog.btnPrint->setText(PrintCaption);
    if (!SetupCaption.isEmpty())
        dialog.btnSetup->setText(SetupCaption);
    if (!CloseCaption.isEmpty())
        dialog.CloseBtn->setText(CloseCaption);
    if (!PreviewTitle.isEmpty())
        dialog.setWindowTitle(PreviewTitle);
    return dialog.exec();
}

// The controls have to exist before ShowPage and SetScale run at the end, as both write to them.
TQxPrinterPreviewDlg::TQxPrinterPreviewDlg(TQxPrinter &printer, QWidget *parent)
    : QDialog(parent), FPrinter(printer)
{
    setObjectName(QStringLiteral("QxPrinterPreviewDlg"));
    setWindowTitle(QStringLiteral("Print Preview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    auto button = [this, bar](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default, and Enter in the scale field would then click
        // one.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    btnPrint = button("btnPrint", QStringLiteral("Print..."));
    btnSetup = button("btnSetup", QStringLiteral("Setup..."));
    ScaleCombo = new QComboBox(this);
    ScaleCombo->setObjectName(QStringLiteral("ScaleCombo"));
    ScaleCombo->setEditable(true);
    ScaleCombo->setInsertPolicy(QComboBox::NoInsert);
    // ApplyScaleText compares the last three names as exact text, so both places must change
    // together. Index 3 below is the 100% that SetScale(100) starts with.
    ScaleCombo->addItems({"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%", "Page width",
                          "Text width", "Whole Page"});
    ScaleCombo->setCurrentIndex(3);
    bar->addWidget(ScaleCombo);
    PrevPageBtn = button("PrevPageBtn", QStringLiteral("<"));
    PageSpinEdit = new QSpinBox(this);
    PageSpinEdit->setObjectName(QStringLiteral("PageSpinEdit"));
    PageSpinEdit->setMinimum(1);
    PageSpinEdit->setMaximum(std::max(1, printer.PageCount()));
    bar->addWidget(PageSpinEdit);
    NextPageBtn = button("NextPageBtn", QStringLiteral(">"));
    bar->addStretch();
    CloseBtn = button("CloseBtn", QStringLiteral("Close"));
    layout->addLayout(bar);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignCenter);
    QPalette pal = ScrollBox->palette();
    pal.setColor(QPalette::Window, QColor(160, 180, 140));
    ScrollBox->setPalette(pal);
    ScrollBox->setBackgroundRole(QPalette::Window);
    PagesPanel = new QWidget;
    PagesPanel->setObjectName(QStringLiteral("PagesPanel"));
    PagesPanel->setAutoFillBackground(true);
    QPalette cream = PagesPanel->palette();
    cream.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
    PagesPanel->setPalette(cream);
    MainPagePanel = new TPreviewPage(printer, PagesPanel);
    ScrollBox->setWidget(PagesPanel);
    ScrollBox->installEventFilter(this);
    layout->addWidget(ScrollBox, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    layout->addWidget(StatusBar);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        setGeometry(20, 20, std::max(400, work.right() - 100), std::max(300, work.bottom() - 50));
    }

    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(PrevPageBtn, &QPushButton::clicked, this, [this] { ShowPage(FPage - 1); });
    connect(NextPageBtn, &QPushButton::clicked, this, [this] { ShowPage(FPage + 1); });
    // The focus goes to the scroll box so that the keys handled in eventFilter scroll the page
    // just chosen.
    connect(PageSpinEdit, &QSpinBox::valueChanged, this, [this](int value) {
        ShowPage(value);
        ScrollBox->setFocus();
    });
    connect(ScaleCombo, &QComboBox::activated, this, [this] { ApplyScaleText(); });
    connect(ScaleCombo->lineEdit(), &QLineEdit::editingFinished, this, [this] { ApplyScaleText(); });
    connect(btnPrint, &QPushButton::clicked, this, &TQxPrinterPreviewDlg::PrintClick);
    // The recorded pages were laid out for the earlier setup, so an accepted change ends the
    // preview instead of redrawing it.
    connect(btnSetup, &QPushButton::clicked, this, [this] {
        QPageSetupDialog setup(&FPrinter.Printer(), this);
        if (setup.exec() == QDialog::Accepted)
            done(TQxPrinter::PreviewAbort);
    });

    ShowPage(1);
    SetScale(100);
}

// Clamps the number: with 5 pages, a request for 6 shows page 5. With no pages it is 1 and both
// arrow buttons are off.
void TQxPrinterPreviewDlg::ShowPage(int number)
{
    const int count = FPrinter.PageCount();
    number = std::clamp(number, 1, std::max(1, count));
    if (number != FPage) {
        FPage = number;
        MainPagePanel->Page = number;
        MainPagePanel->update();
    }
    NextPageBtn->setEnabled(number < count);
    PrevPageBtn->setEnabled(number > 1);
    // Without the block, setValue would emit valueChanged, which calls ShowPage again and moves
    // the focus to the scroll box.
    const QSignalBlocker block(PageSpinEdit);
    PageSpinEdit->setValue(number);
    StatusBar->showMessage(QStringLiteral("Page %1 of %2").arg(number).arg(count));
}

// Takes a fit name or a whole number from 1 to 1000, with or without the percent sign: "75 %" is
// cut to "75 " and trimmed to 75. Text such as "0" or "abc" gives way to the scale in use.
void TQxPrinterPreviewDlg::ApplyScaleText()
{
    QString text = ScaleCombo->currentText().trimmed();
    if (text == QLatin1String("Page width"))
        return SetScale(PageWidth);
    if (text == QLatin1String("Text width"))
        return SetScale(TextWidth);
    if (text == QLatin1String("Whole Page"))
        return SetScale(WholePage);
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok && value > 0 && value <= 1000)
        return SetScale(value);
    ScaleCombo->setEditText(QStringLiteral("%1%").arg(FScale)); // not a scale: as it was
}

// A mode above zero is the percentage itself; the fit modes have to be negative, as resizeEvent
// tests for that. Paper 4960 pixels wide at 600 dpi takes 793.6 pixels on a 96 dpi screen, so
// PageWidth in a viewport of 1016 gives 1000 * 100 / 793.6, cut to 126.
int TQxPrinterPreviewDlg::ModeToPercent(int mode) const
{
    if (mode > 0)
        return mode;
    const int res = std::max(1, FPrinter.Resolution());
    const double screen = logicalDpiX();
    const QSize paper = FPrinter.PaperPixels();
    const QSize client = ScrollBox->viewport()->size();
    // Pixels of the paper at 100 % on this screen.
    const double width = paper.width() * screen / res, height = paper.height() * screen / res;
    const double text = FPrinter.PrintRect().width() * screen / res;
    // Equals the two 8-pixel borders that Layout puts around the page; the numbers belong
    // together.
    const int slack = 16;
    double percent = 100;
    if (mode == PageWidth && width > 0)
        percent = (client.width() - slack) * 100.0 / width;
    else if (mode == TextWidth && text > 0)
        percent = (client.width() - slack) * 100.0 / text;
    else if (mode == WholePage && height > 0)
        percent = std::min((client.height() - slack) * 100.0 / height, (client.width() - slack) * 100.0 / width);
    return std::max(1, int(percent));
}

// Keeps the relative scroll position, so the fractions are read before Layout changes the scroll
// ranges: a bar at 100 of 400 gives 0.25 and goes to 250 of 1000. FMode is stored even when the
// percentage stays the same.
void TQxPrinterPreviewDlg::SetScale(int mode)
{
    const int percent = ModeToPercent(mode);
    FMode = mode;
    if (percent != FScale) {
        QScrollBar *h = ScrollBox->horizontalScrollBar(), *v = ScrollBox->verticalScrollBar();
        const double hx = h->maximum() > 0 ? double(h->value()) / h->maximum() : 0;
        const double vy = v->maximum() > 0 ? double(v->value()) / v->maximum() : 0;
        FScale = percent;
        Layout();
        h->setValue(int(hx * h->maximum()));
        v->setValue(int(vy * v->maximum()));
    }
    ScaleCombo->setEditText(QStringLiteral("%1%").arg(FScale));
}

void TQxPrinterPreviewDlg::Layout()
{
    const int res = std::max(1, FPrinter.Resolution());
    // Screen pixels for one printer pixel: 96 / 600 at 50 % gives 0.08, so 4960 paper pixels
    // become 396.
    const double factor = logicalDpiX() / double(res) * FScale / 100.0;
    const QSize paper = FPrinter.PaperPixels();
    const QSize page(int(paper.width() * factor), int(paper.height() * factor));
    const int border = 8;
    PagesPanel->resize(page + QSize(2 * border, 2 * border));
    MainPagePanel->Factor = factor;
    MainPagePanel->setGeometry(border, border, page.width(), page.height());
    MainPagePanel->update();
}

void TQxPrinterPreviewDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (FScale > 0 && FMode < 0) {
        // ModeToPercent gives at least 1, so 0 makes SetScale see a change and lay the page out.
        FScale = 0; // re-fit the mode
        SetScale(FMode);
    }
}

// Returning true consumes the key, so the scroll area does not act on it as well. Other keys take
// the normal way.
bool TQxPrinterPreviewDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox && event->type() == QEvent::KeyPress) {
        QScrollBar *v = ScrollBox->verticalScrollBar();
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
        case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
        case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
        case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TQxPrinterPreviewDlg::PrintClick()
{
    QPrintDialog dialog(&FPrinter.Printer(), this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, FPrinter.PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The PDF printer writes where the dialog's file field says.
    if (FPrinter.PrinterName() == PdfPrinterName() && !dialog.printer()->outputFileName().isEmpty())
        FPrinter.PdfFileName = dialog.printer()->outputFileName();
    // The dialog gives 0 for both ends when no range was chosen; with 7 pages that becomes 1 to 7.
    const int from = std::max(1, dialog.fromPage());
    int to = dialog.toPage();
    if (to < 1 || to > FPrinter.PageCount())
        to = FPrinter.PageCount();
    // A printer error ends in a message, and the preview stays open.
    try {
        FPrinter.PrintPages(from, to);
    } catch (const EPrinterError &e) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

} // namespace qx
