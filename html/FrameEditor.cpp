/*
 * Lets the user lay out a frameset and turns it into markup. The table holds one line per row or
 * column with its number of frames; btnDisplayClick draws these as panels in Panel1, and each
 * panel carries the settings of its frame. The form fields show the selected panel only, so
 * StoreFields must copy them back before the selection moves or the markup is made. OkClick joins
 * the table's counts with the panels' settings into ResultText. FUpdating keeps the counters'
 * change signals quiet while the code itself sets them.
 */
#include "html/FrameEditor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace qx {

TFramePanel::TFramePanel(int line, int row, int col, const TFrameSettings &settings, QWidget *parent)
    : QFrame(parent), Line(line), Row(row), Col(col), Settings(settings), FCaption(settings.FrameName)
{
    // Takes the part after the last space: "Frame 3" gives the object name "Frame3".
    setObjectName(QStringLiteral("Frame%1").arg(settings.FrameName.section(QLatin1Char(' '), -1)));
}

void TFramePanel::SetSelected(bool on)
{
    // Sets this panel's mark alone; the dialog sees to it that one panel at most is selected.
    FSelected = on;
    update();
}

void TFramePanel::SetCaption(const QString &text)
{
    // Changes only the drawn text. Settings.FrameName stays as it was until the dialog's
    // StoreFields writes it.
    FCaption = text;
    update();
}

void TFramePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit Clicked(this);
}

void TFramePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), FSelected ? QColor(Qt::yellow) : QColor(Qt::white));
    painter.setPen(QColor(128, 128, 128));
    // drawRect paints its right and bottom edges one pixel outside the given size, so the
    // rectangle is made smaller to keep them visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, FCaption);
}

THtmlFrameEd::THtmlFrameEd(const TTagDialogServices &services, QWidget *parent)
    : TTagDialog(QStringLiteral("HtmlFrameEd"), services, parent)
{
    // Stays set until the Reset at the end of the constructor clears it.
    FUpdating = true;
    setWindowTitle(services.LangText(QStringLiteral("Html"), QStringLiteral("604"), QStringLiteral("Frame Editor...")));
    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);

    GroupBox1 = new QGroupBox(services.LangText(QStringLiteral("Html"), QStringLiteral("605"),
                                                QStringLiteral("Create frames")), body);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *layoutBox = new QGridLayout(GroupBox1);
    rbRows = new QRadioButton(QStringLiteral("rows"), GroupBox1);
    rbRows->setObjectName(QStringLiteral("rbRows"));
    rbCols = new QRadioButton(QStringLiteral("cols"), GroupBox1);
    rbCols->setObjectName(QStringLiteral("rbCols"));
    auto counter = [this](const QString &name) {
        auto *spin = new QSpinBox(GroupBox1);
        spin->setObjectName(name);
        spin->setRange(1, 9);
        if (auto *edit = spin->findChild<QLineEdit *>())
            edit->setReadOnly(true); // set by its arrows only
        return spin;
    };
    txtRows = counter(QStringLiteral("txtRows"));
    txtCols = counter(QStringLiteral("txtCols"));
    layoutBox->addWidget(rbRows, 0, 0);
    layoutBox->addWidget(txtRows, 0, 1);
    layoutBox->addWidget(rbCols, 1, 0);
    layoutBox->addWidget(txtCols, 1, 1);
    // Column 0 holds the line's caption, column 1 its number of frames.
    StringGrid1 = new QTableWidget(1, 2, GroupBox1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setFixedHeight(130);
    layoutBox->addWidget(StringGrid1, 2, 0, 1, 2);
    btnDisplay = new QPushButton(services.LangText(QStringLiteral("Html"), QStringLiteral("607"), QStringLiteral("Display")),
                                 GroupBox1);
    btnDisplay->setObjectName(QStringLiteral("btnDisplay"));
    layoutBox->addWidget(btnDisplay, 3, 0, 1, 2);
    grid->addWidget(GroupBox1, 0, 0);

    Panel1 = new QFrame(body);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedSize(260, 200);
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(palette);
    Panel1->setFrameShape(QFrame::Box);
    grid->addWidget(Panel1, 0, 1);

    GroupBox2 = new QGroupBox(services.LangText(QStringLiteral("Html"), QStringLiteral("606"),
                                                QStringLiteral("Frame Settings")), body);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *form = new QFormLayout(GroupBox2);
    txtName = Edit(form, QStringLiteral("txtName"), QStringLiteral("Name:"));
    txtSrc = PickerEdit(form, QStringLiteral("txtSrc"), QStringLiteral("Src:"), QStringLiteral("btnSrc"), &btnSrc);
    txtLongdesc = PickerEdit(form, QStringLiteral("txtLongdesc"), QStringLiteral("Longdesc:"),
                             QStringLiteral("btnLongdesc"), &btnLongdesc);
    auto margin = [form, this](const QString &name, const QString &label) {
        auto *spin = new QSpinBox(GroupBox2);
        spin->setObjectName(name);
        spin->setRange(0, 100);
        if (auto *edit = spin->findChild<QLineEdit *>())
            edit->setReadOnly(true);
        form->addRow(label, spin);
        return spin;
    };
    txtWidth = margin(QStringLiteral("txtWidth"), QStringLiteral("Margin width:"));
    txtHeight = margin(QStringLiteral("txtHeight"), QStringLiteral("Margin height:"));
    cboScrolling = Combo(form, QStringLiteral("cboScrolling"), QStringLiteral("Scrolling:"),
                         {QStringLiteral("auto"), QStringLiteral("yes"), QStringLiteral("no")}, false, 0);
    cboFrameborder = Combo(form, QStringLiteral("cboFrameborder"), QStringLiteral("Frameborder:"),
                           {QStringLiteral("1"), QStringLiteral("0")}, false, 0);
    cbNoresize = new QCheckBox(QStringLiteral("Noresize"), GroupBox2);
    cbNoresize->setObjectName(QStringLiteral("cbNoresize"));
    form->addRow(QString(), cbNoresize);
    grid->addWidget(GroupBox2, 1, 0, 1, 2);

    GroupBox3 = new QGroupBox(QStringLiteral("NoFrames"), body);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *noframes = new QHBoxLayout(GroupBox3);
    txtNoframes = new QLineEdit(GroupBox3);
    txtNoframes->setObjectName(QStringLiteral("txtNoframes"));
    noframes->addWidget(txtNoframes);
    grid->addWidget(GroupBox3, 2, 0, 1, 2);
    Finish(body, QStringLiteral("TntBitBtn1"), QStringLiteral("TntBitBtn2"));

    // The signal is clicked, not toggled, so Reset can check rbRows from code without starting
    // itself again.
    connect(rbRows, &QRadioButton::clicked, this, &THtmlFrameEd::Reset);
    connect(rbCols, &QRadioButton::clicked, this, &THtmlFrameEd::rbColsClick);
    connect(txtRows, &QSpinBox::valueChanged, this, &THtmlFrameEd::CounterChange);
    connect(txtCols, &QSpinBox::valueChanged, this, &THtmlFrameEd::CounterChange);
    connect(btnDisplay, &QPushButton::clicked, this, &THtmlFrameEd::btnDisplayClick);
    // The caption follows the typing at once; the name itself is stored later, by StoreFields.
    connect(txtName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (TFramePanel *frame = SelectedFrame())
            frame->SetCaption(text);
    });
    // Copied into both lambdas below, since it is a local that ends with the constructor. A
    // cancelled pick leaves the field as it is.
    auto picker = [this](QLineEdit *target) {
        const QString path = PickRelative(false);
        if (!path.isEmpty())
            target->setText(path);
    };
    connect(btnSrc, &QPushButton::clicked, this, [this, picker] { picker(txtSrc); });
    connect(btnLongdesc, &QPushButton::clicked, this, [this, picker] { picker(txtLongdesc); });
    // Sets the starting state, including the checked "rows" button, which nothing above sets.
    Reset();
}

void THtmlFrameEd::SetLines(int count)
{
    // Reads the mode button, so callers must set the mode first.
    const QString label = rbCols->isChecked() ? QStringLiteral(" col ") : QStringLiteral(" row ");
    StringGrid1->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        auto *caption = new QTableWidgetItem(label + QString::number(i + 1));
        caption->setFlags(caption->flags() & ~Qt::ItemIsEditable);
        StringGrid1->setItem(i, 0, caption);
        // Every line starts again at one frame, so a change of the counter drops the numbers typed
        // before.
        StringGrid1->setItem(i, 1, new QTableWidgetItem(QStringLiteral("1")));
    }
}

void THtmlFrameEd::RemoveFrames()
{
    // Frames returns a list of its own, so the panels can leave Panel1's children while they are
    // deleted. Their settings go with them, and no frame is selected afterwards.
    qDeleteAll(Frames());
}

void THtmlFrameEd::Reset()
{
    FUpdating = true;
    txtName->clear();
    txtSrc->clear();
    txtLongdesc->clear();
    txtNoframes->clear();
    txtRows->setValue(1);
    txtCols->setValue(1);
    // Must come before SetLines, which picks " row " or " col " by the mode.
    rbRows->setChecked(true);
    SetLines(1);
    cboScrolling->setCurrentIndex(0);
    cboFrameborder->setCurrentIndex(0);
    RemoveFrames();
    ResultText.clear();
    FUpdating = false;
}

void THtmlFrameEd::rbColsClick()
{
    if (FUpdating)
        return;
    // Unlike Reset, this keeps the NoFrames text and leaves the mode buttons alone: the click has
    // already checked rbCols, so SetLines writes " col " captions.
    FUpdating = true;
    txtName->clear();
    txtSrc->clear();
    txtLongdesc->clear();
    txtRows->setValue(1);
    txtCols->setValue(1);
    cboScrolling->setCurrentIndex(0);
    cboFrameborder->setCurrentIndex(0);
    RemoveFrames();
    ResultText.clear();
    SetLines(1);
    FUpdating = false;
}

void THtmlFrameEd::CounterChange()
{
    if (FUpdating)
        return;
    const bool rows = rbRows->isChecked();
    // In column mode rows is false, so a signal from txtRows compares true with false and is
    // dropped, while one from txtCols passes. A direct call has no sender and always goes on.
    if ((sender() == txtRows) != rows && sender())
        return; // only the counter of the current mode counts
    SetLines(rows ? txtRows->value() : txtCols->value());
}

std::optional<int> THtmlFrameEd::LineCount(int i) const
{
    const QTableWidgetItem *item = StringGrid1->item(i, 1);
    bool ok = false;
    // Spaces around the number are allowed, so " 3 " gives 3, while "2x", an empty cell or a
    // missing item is reported and gives no value. Zero and negative numbers pass; callers must
    // handle them.
    const int n = item ? item->text().trimmed().toInt(&ok) : 0;
    if (!ok) {
        if (FServices.ShowError)
            FServices.ShowError(QStringLiteral("'%1' is not a valid integer value").arg(item ? item->text() : QString()));
        return std::nullopt;
    }
    return n;
}

bool THtmlFrameEd::btnDisplayClick()
{
    // The old panels go before the numbers are checked, so after a bad entry the panel area is
    // empty.
    RemoveFrames();
    const int lines = StringGrid1->rowCount();
    QList<int> counts;
    // All counts are read before anything is drawn, so a bad entry in a later line cannot leave
    // half a layout.
    for (int i = 0; i < lines; ++i) {
        const std::optional<int> n = LineCount(i);
        if (!n)
            return false;
        counts << *n;
    }
    const bool rows = rbRows->isChecked();
    const int across = rows ? Panel1->width() : Panel1->height();  // frames of a line split this
    const int along = rows ? Panel1->height() : Panel1->width();   // lines split this
    const int lineSize = lines > 0 ? along / lines : 0;
    int number = 1;
    TFramePanel *first = nullptr;
    for (int i = 0; i < lines; ++i) {
        const int n = counts[i];
        // Also keeps the division below from a zero count. The line still takes up its share of
        // the space, because positions come from i.
        if (n <= 0)
            continue; // nothing drawn for this line
        const int frameSize = across / n;
        for (int k = 0; k < n; ++k) {
            TFrameSettings settings;
            // Numbers run on across the lines: the counts 2, 0, 1 give Frame 1 and 2 in the first
            // line and Frame 3 in the third.
            settings.FrameName = QStringLiteral("Frame %1").arg(number++);
            // Line is i in both modes, and OkClick groups by it; Row and Col swap with the mode.
            // Panel1 owns the panel.
            auto *panel = new TFramePanel(i, rows ? i : k, rows ? k : i, settings, Panel1);
            // Example in rows mode, with Panel1 at 260 by 200 and two lines, the second with three
            // frames: lineSize is 100 and frameSize 260 / 3 = 86. The last frame (i = 1, k = 2)
            // starts at 1 + 172 = 173 across and 2 + 99 = 101 down, and is 84 by 98.
            const int lineStart = 2 + i * (lineSize - 1);
            const int frameStart = 1 + k * frameSize;
            if (rows)
                panel->setGeometry(frameStart, lineStart, frameSize - 2, lineSize - 2);
            else
                panel->setGeometry(lineStart, frameStart, lineSize - 2, frameSize - 2);
            connect(panel, &TFramePanel::Clicked, this, &THtmlFrameEd::SelectFrame);
            // A child added to a window already on screen stays hidden until it is shown.
            panel->show();
            if (!first)
                first = panel;
        }
    }
    // No panel is selected yet, so the textChanged handler finds none to caption. The name then
    // matches the first panel, which is selected next.
    txtName->setText(QStringLiteral("Frame 1"));
    if (first)
        first->SetSelected(true);
    return true;
}

QList<TFramePanel *> THtmlFrameEd::Frames() const
{
    // Qt lists children in the order they were added, so the panels come line by line and, within
    // a line, in drawing order. OkClick relies on this.
    return Panel1->findChildren<TFramePanel *>(QString(), Qt::FindDirectChildrenOnly);
}

TFramePanel *THtmlFrameEd::SelectedFrame() const
{
    for (TFramePanel *frame : Frames())
        if (frame->Selected())
            return frame;
    return nullptr;
}

void THtmlFrameEd::StoreFields()
{
    // Null before the first display and after a reset; the fields then belong to no frame and are
    // not stored.
    TFramePanel *frame = SelectedFrame();
    if (!frame)
        return;
    TFrameSettings &s = frame->Settings;
    s.FrameName = txtName->text();
    s.Src = txtSrc->text();
    s.Longdesc = txtLongdesc->text();
    s.MarginWidth = QString::number(txtWidth->value());
    s.MarginHeight = QString::number(txtHeight->value());
    s.Scrolling = cboScrolling->currentText();
    s.FrameBorder = cboFrameborder->currentText();
    // Kept as the attribute word itself or as empty text; SelectFrame compares with the same word.
    s.NoResize = cbNoresize->isChecked() ? QStringLiteral("noresize") : QString();
}

void THtmlFrameEd::SelectFrame(TFramePanel *panel)
{
    // Must run while the old panel is still selected. After the loop below, the old frame's fields
    // would be written into the new one.
    StoreFields();
    for (TFramePanel *frame : Frames())
        frame->SetSelected(frame == panel);
    const TFrameSettings &s = panel->Settings;
    // The handler of txtName now finds the new panel and changes only its caption, so the
    // reference s keeps its values while the fields are filled.
    txtName->setText(s.FrameName);
    txtSrc->setText(s.Src);
    txtLongdesc->setText(s.Longdesc);
    // Text that is not a number, empty text included, gives 0.
    txtWidth->setValue(s.MarginWidth.toInt());
    txtHeight->setValue(s.MarginHeight.toInt());
    // A value that is not in the list gives -1, which leaves the box without a choice.
    cboScrolling->setCurrentIndex(cboScrolling->findText(s.Scrolling));
    cboFrameborder->setCurrentIndex(cboFrameborder->findText(s.FrameBorder));
    cbNoresize->setChecked(s.NoResize == QLatin1String("noresize"));
    // Needed when the field already held the same name: setText then sends no signal and the
    // caption would not be refreshed.
    panel->SetCaption(s.FrameName);
}

bool THtmlFrameEd::OkClick()
{
    // Edits to the selected frame are still only in the fields, so they are stored before the
    // settings are collected.
    StoreFields();
    QList<TFramesetLine> lines;
    const QList<TFramePanel *> frames = Frames();
    for (int i = 0; i < StringGrid1->rowCount(); ++i) {
        // A bad number stops here with ResultText unchanged.
        const std::optional<int> n = LineCount(i);
        if (!n)
            return false;
        TFramesetLine line;
        line.Count = *n;
        for (TFramePanel *frame : frames)
            if (frame->Line == i)
                line.Frames << frame->Settings;
        lines << line;
    }
    ResultText = FramesetMarkup(rbRows->isChecked(), lines, txtNoframes->text(), TabSize);
    return true;
}

} // namespace qx
