/*
 * Shows the attributes and times of one local file or folder in a dialog and applies the changes
 * on OK. The constructor builds the widgets, then reads the item into FShown, a snapshot that
 * fills the fields and later tells which times were left untouched. OK runs through accept() to
 * TntBitBtn1Click(), which parses the times, checks that the item still exists and hands one
 * change to RunApply(). The outcome stays in FReport. Displaying and parsing a time share one
 * format string, so text the dialog wrote can be read back.
 */
#include "remote/ui/AttributesForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <thread>

namespace qx {

namespace {

// So many failures are listed by name; the rest are counted.
constexpr int ListedFailures = 20;

} // namespace

// Builds the format from the locale's short date and time, widened to four-digit years and seconds
// so that a shown time survives being parsed again. With "M/d/yy" and "h:mm AP" the result is
// "M/d/yyyy h:mm:ss AP".
QString AttributeTimeFormat(const QLocale &locale)
{
    QString date = locale.dateFormat(QLocale::ShortFormat);
    // The test keeps a format that already has "yyyy" from being doubled to eight letters, since
    // each "yy" in it would be replaced.
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString time = locale.timeFormat(QLocale::ShortFormat);
    if (!time.contains(QLatin1String("ss"))) {
        const qsizetype minutes = time.indexOf(QLatin1String("mm"));
        // In "h:mm AP" the minutes start at 2, so ":ss" goes in at 4, ahead of the AM/PM mark. A
        // format without "mm" gets the seconds at its end.
        if (minutes >= 0)
            time.insert(minutes + 2, QLatin1String(":ss"));
        else
            time += QLatin1String(":ss");
    }
    return date + u' ' + time;
}

TAttributesForm::TAttributesForm(const TRemoteContext &context, const QString &path, QWidget *parent)
    : QDialog(parent), FContext(context), FPath(path)
{
    setObjectName(QStringLiteral("AttributesForm"));
    // The widgets must exist first: FormShow() fills and disables them through the member pointers
    // set here.
    MakeControls();
    FormShow();
}

QString TAttributesForm::T(const char *section, const char *key, const char *def) const
{
    return FContext.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(def));
}

void TAttributesForm::MakeControls()
{
    // Takes the member pointer by reference, so one call both sets the member and returns the
    // widget for the layout.
    auto box = [this](QCheckBox *&b, const char *name) {
        b = new QCheckBox(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto edit = [this](QLineEdit *&e, const char *name) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // Time fields start disabled; ticking the box beside the modified or accessed time enables
        // its field. The created time has no such connection and stays disabled.
        e->setEnabled(false);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00 AM")) + 16);
        return e;
    };

    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblTheName = new QLabel(this);
    lblTheName->setObjectName(QStringLiteral("lblTheName"));
    // A file name may contain characters that look like markup; plain text shows them as they are.
    lblTheName->setTextFormat(Qt::PlainText);
    lblTheName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lblTheName->font();
    bold.setBold(true);
    lblTheName->setFont(bold);
    auto *name = new QHBoxLayout;
    name->addWidget(lblName);
    name->addWidget(lblTheName, 1);

    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    lblError->setTextFormat(Qt::PlainText);
    lblError->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblError->hide();

    auto *attributes = new QGridLayout;
    attributes->addWidget(box(cbArchive, "cbArchive"), 0, 0);
    attributes->addWidget(box(cbReadOnly, "cbReadOnly"), 1, 0);
    attributes->addWidget(box(cbHidden, "cbHidden"), 2, 0);
    attributes->addWidget(box(cbSystem, "cbSystem"), 0, 1);
    attributes->addWidget(box(cbTemp, "cbTemp"), 1, 1);
    attributes->addWidget(box(cbOffline, "cbOffline"), 2, 1);

    auto *times = new QGridLayout;
    times->addWidget(box(cbCreated, "cbCreated"), 0, 0);
    times->addWidget(edit(txtCreated, "txtCreated"), 0, 1);
    times->addWidget(box(cbWrite, "cbWrite"), 1, 0);
    times->addWidget(edit(txtWrite, "txtWrite"), 1, 1);
    times->addWidget(box(cbAccess, "cbAccess"), 2, 0);
    times->addWidget(edit(txtAccess, "txtAccess"), 2, 1);
    times->setColumnStretch(1, 1);
    connect(cbWrite, &QCheckBox::toggled, txtWrite, &QWidget::setEnabled);
    connect(cbAccess, &QCheckBox::toggled, txtAccess, &QWidget::setEnabled);

    box(cbIncludeSub, "cbIncludeSub");
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->hide();

    auto *buttons = new QDialogButtonBox(this);
    TntBitBtn1 = buttons->addButton(QDialogButtonBox::Ok);
    TntBitBtn1->setObjectName(QStringLiteral("TntBitBtn1"));
    TntBitBtn1->setDefault(true);
    TntBitBtn2 = buttons->addButton(QDialogButtonBox::Cancel);
    TntBitBtn2->setObjectName(QStringLiteral("TntBitBtn2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TAttributesForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(lblError);
    layout->addLayout(attributes);
    layout->addSpacing(6);
    layout->addLayout(times);
    layout->addWidget(cbIncludeSub);
    layout->addWidget(lblProgress);
    layout->addWidget(buttons);
    // The dialog keeps to its layout's size hint, so it grows by itself when the hidden error or
    // progress label is shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TAttributesForm::ShowTime(const platform::TFileTime &time) const
{
    return FLocale.toString(time.ToDateTime().toLocalTime(), AttributeTimeFormat(FLocale));
}

void TAttributesForm::FormShow()
{
    FShown = platform::ReadFileAttributes(FPath);
    const QString fileName = QFileInfo(FPath).fileName();
    // A path that ends in a slash, such as "/", has no file name part; the whole path is shown
    // instead.
    lblTheName->setText(fileName.isEmpty() ? FPath : fileName);
    lblTheName->setToolTip(FPath);

    // What Linux has no counterpart for, or keeps for itself, is shown but
    // cannot be changed here.
    const QString none = QStringLiteral("Linux keeps no such attribute.");
    for (QCheckBox *b : {cbArchive, cbSystem, cbTemp, cbOffline}) {
        b->setEnabled(false);
        b->setToolTip(none);
    }
    cbHidden->setEnabled(false);
    cbHidden->setToolTip(QStringLiteral("A name that starts with \".\" is hidden; rename the item to change it."));
    cbCreated->setEnabled(false);
    cbCreated->setToolTip(QStringLiteral("The file system sets it when the item is made."));
    txtCreated->setReadOnly(true);
    cbIncludeSub->setEnabled(false);
    // Runs before the check below, so that the texts and the window title are set even when the
    // item cannot be read.
    ApplyLanguage();

    if (!FShown.Exists) {
        lblError->setText(QStringLiteral("\"%1\" cannot be read: %2").arg(FPath, FShown.Error));
        lblError->show();
        // With OK disabled as well, an unreadable item leaves Cancel as the button to use.
        for (QWidget *w : {static_cast<QWidget *>(cbReadOnly), static_cast<QWidget *>(cbWrite),
                           static_cast<QWidget *>(cbAccess), static_cast<QWidget *>(TntBitBtn1)})
            w->setEnabled(false);
        return;
    }
    cbReadOnly->setChecked(FShown.ReadOnly);
    // A link has no permissions of its own; changing them would change what
    // it points to.
    cbReadOnly->setEnabled(!FShown.IsLink);
    cbHidden->setChecked(FShown.Hidden);
    cbIncludeSub->setEnabled(FShown.IsFolder);
    if (FShown.Created)
        txtCreated->setText(ShowTime(*FShown.Created));
    else
        txtCreated->setPlaceholderText(QStringLiteral("not kept by this file system"));
    txtWrite->setText(ShowTime(FShown.Modified));
    txtAccess->setText(ShowTime(FShown.Accessed));
}

void TAttributesForm::ApplyLanguage()
{
    // An older language file in the user's data folder may lack these keys:
    // the English text stands in.
    setWindowTitle(T("FTP", "120", "Attributes..."));
    lblName->setText(T("Misc", "007", "Name") + u':');
    cbArchive->setText(T("FTP", "101", "Archive"));
    cbReadOnly->setText(T("FTP", "102", "Read-only"));
    cbHidden->setText(T("FTP", "103", "Hidden"));
    cbSystem->setText(T("FTP", "104", "System"));
    cbTemp->setText(T("FTP", "105", "Temporary"));
    cbOffline->setText(T("FTP", "106", "Offline"));
    cbCreated->setText(T("FTP", "110", "Created"));
    cbWrite->setText(T("FTP", "111", "Modified"));
    cbAccess->setText(T("FTP", "112", "Accessed"));
    cbIncludeSub->setText(T("FTP", "115", "Include subfolders"));
    TntBitBtn1->setText(T("Buttons", "100", "Ok"));
    TntBitBtn2->setText(T("Buttons", "101", "Cancel"));
}

// Turns a field's text back into a time, or gives nullopt when it does not parse. The comparison
// must use ShowTime(), the same function that filled the field, or an untouched field would not be
// recognised.
std::optional<platform::TFileTime> TAttributesForm::FieldTime(QLineEdit *field, const platform::TFileTime &shown) const
{
    // The field shows whole seconds; an untouched one keeps the nanoseconds.
    if (field->text() == ShowTime(shown))
        return shown;
    const QDateTime time = FLocale.toDateTime(field->text().trimmed(), AttributeTimeFormat(FLocale));
    if (!time.isValid())
        return std::nullopt;
    return platform::TFileTime::FromDateTime(time);
}

void TAttributesForm::Say(const QString &text) const
{
    if (FContext.ShowMessage)
        FContext.ShowMessage(windowTitle(), text);
    else
        QMessageBox::warning(const_cast<TAttributesForm *>(this), windowTitle(), text);
}

// A false result keeps the dialog open with the entered text, so a mistyped time can be corrected.
void TAttributesForm::accept()
{
    if (TntBitBtn1Click())
        QDialog::accept();
}

// Gives false just for a time that cannot be read. A vanished item or failed changes are reported
// and still close the dialog.
bool TAttributesForm::TntBitBtn1Click()
{
    // Cleared first, so the early returns below leave an empty report and not that of an earlier
    // attempt.
    FReport = {};
    // Every time is read before anything is written.
    platform::TAttributeChange change;
    // One ticked box is enough for both times to be read and put into the change. The field not
    // edited yields its value from FShown, nanoseconds included.
    if (cbWrite->isChecked() || cbAccess->isChecked()) {
        const std::optional<platform::TFileTime> modified = FieldTime(txtWrite, FShown.Modified);
        const std::optional<platform::TFileTime> accessed = FieldTime(txtAccess, FShown.Accessed);
        for (auto [time, field] : {std::pair{modified, txtWrite}, std::pair{accessed, txtAccess}}) {
            if (time)
                continue;
            Say(QStringLiteral("\"%1\" is no date and time. Write it like this: %2\nNothing was changed.")
                    .arg(field->text(), ShowTime(platform::TFileTime::FromDateTime(QDateTime::currentDateTime()))));
            // The bad field may belong to an unticked box and be disabled; a disabled widget
            // cannot take the focus.
            field->setEnabled(true);
            field->setFocus();
            return false;
        }
        change.Modified = modified;
        change.Accessed = accessed;
    }
    // The box is disabled for a link, and the change then carries no read-only setting from here.
    // Otherwise the state is passed on even if the user did not alter it.
    if (cbReadOnly->isEnabled())
        change.ReadOnly = cbReadOnly->isChecked();

    const platform::TFileAttributes now = platform::ReadFileAttributes(FPath);
    if (!now.Exists) {
        Say(QStringLiteral("\"%1\" is no longer there (%2): it was moved or deleted while this dialog was open. "
                           "Nothing was changed.")
                .arg(FPath, now.Error));
        return true;
    }
    // Uses the fresh reading, so a folder replaced by a file since the dialog opened is not walked
    // as a tree.
    const bool tree = cbIncludeSub->isEnabled() && cbIncludeSub->isChecked() && now.IsFolder;
    FReport = RunApply(change, tree);
    if (!FReport.Failures.isEmpty()) {
        QStringList lines;
        for (const platform::TAttributeFailure &f : FReport.Failures.mid(0, ListedFailures))
            lines << f.Path + QStringLiteral(": ") + f.Error;
        // With 23 failures, 20 are listed and the last line says "... and 3 more."
        if (FReport.Failures.size() > ListedFailures)
            lines << QStringLiteral("... and %1 more.").arg(FReport.Failures.size() - ListedFailures);
        Say(QStringLiteral("These items could not be changed (everything else was):\n\n") + lines.join(u'\n'));
    }
    return true;
}

// Applies the change and returns when it is complete. A single item is done directly on the
// calling thread; a tree goes to a worker while a local event loop runs here.
platform::TAttributeReport TAttributesForm::RunApply(const platform::TAttributeChange &change, bool tree)
{
    if (!tree)
        return platform::ApplyFileAttributes(FPath, change, false);
    // A large tree is walked off the window's thread, which keeps painting
    // and counts what is done; the buttons wait.
    std::atomic<qint64> done{0};
    // Written by the worker and read here after join(), so it needs no lock; `done` is read while
    // the worker runs and is therefore atomic.
    platform::TAttributeReport report;
    QEventLoop loop;
    QTimer progress;
    connect(&progress, &QTimer::timeout, this, [this, &done] {
        lblProgress->setText(QStringLiteral("Applying... %1 items").arg(FLocale.toString(done.load())));
    });
    progress.start(100);
    lblProgress->show();
    TntBitBtn1->setEnabled(false);
    TntBitBtn2->setEnabled(false);
    std::thread worker([&] {
        report = platform::ApplyFileAttributes(FPath, change, true, &done);
        // The quit is queued to the loop's own thread. If the worker ends before exec() starts,
        // the event waits and still ends the loop, where a direct quit() would be lost.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // Timer and paint events run, but clicks and keys are held back, so the dialog cannot be
    // operated again in the middle of the walk.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker uses this function's locals by reference, and destroying a std::thread that was
    // not joined ends the program.
    worker.join();
    progress.stop();
    // The timer's last count may be up to a tick old, so the final number comes from the report.
    lblProgress->setText(QStringLiteral("%1 items done.").arg(FLocale.toString(report.Done)));
    TntBitBtn1->setEnabled(true);
    TntBitBtn2->setEnabled(true);
    return report;
}

} // namespace qx
