#include "remote/ui/SyncReportDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qx {

QString RelativeExcludePath(const QString &folder, const QString &path)
{
    QString relative = QDir(folder).relativeFilePath(path);
    if (const qsizetype up = relative.indexOf(QLatin1String("..")); up > 0)
        relative = relative.mid(up);
    return relative;
}

TSyncReportDialog::TSyncReportDialog(const TRemoteContext &context, QWidget *parent)
    : QDialog(parent), FContext(context)
{
    setObjectName(QStringLiteral("SyncReportDialog"));
    setWindowTitle(Text("FTP", "220", "Synchronize"));
    resize(620, 460);
    auto *layout = new QVBoxLayout(this);
    ElPageControl1 = new QStackedWidget(this);
    ElPageControl1->setObjectName(QStringLiteral("ElPageControl1"));
    layout->addWidget(ElPageControl1, 1);
    MakeOptionsPage();
    MakeActionsPage();
    // Below both pages: a scan that proposes nothing may still have left
    // things out.
    lboProblems = new QListWidget(this);
    lboProblems->setObjectName(QStringLiteral("lboProblems"));
    lboProblems->setSelectionMode(QAbstractItemView::NoSelection);
    lboProblems->setMaximumHeight(120);
    lboProblems->hide();
    layout->addWidget(lboProblems);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setStyleSheet(QStringLiteral("color: #b00000"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    layout->addWidget(lblStatus);
    layout->addWidget(lblMessage);
    auto *progress = new QHBoxLayout;
    progress->addWidget(ProgressBar1, 1);
    progress->addWidget(lblProgress);
    layout->addLayout(progress);

    btnScan = new QPushButton(Text("Buttons", "115", "Scan"), this);
    btnScan->setObjectName(QStringLiteral("btnScan"));
    btnScan->setDefault(true);
    btnAbort = new QPushButton(Text("Buttons", "107", "Abort"), this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnScan);
    buttons->addWidget(btnAbort);
    layout->addLayout(buttons);
    connect(btnScan, &QPushButton::clicked, this, &TSyncReportDialog::btnScanClick);
    connect(btnAbort, &QPushButton::clicked, this, &TSyncReportDialog::btnAbortClick);
}

QString TSyncReportDialog::Text(const char *section, const char *key, const char *def) const
{
    return FContext.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(def));
}

void TSyncReportDialog::MakeOptionsPage()
{
    ElTabSheet1 = new QWidget(ElPageControl1);
    ElTabSheet1->setObjectName(QStringLiteral("ElTabSheet1"));
    auto *page = new QVBoxLayout(ElTabSheet1);
    const auto header = [&](QLabel *&label, const char *name) {
        label = new QLabel(ElTabSheet1);
        label->setObjectName(QString::fromLatin1(name));
        label->setAutoFillBackground(true);
        label->setContentsMargins(4, 2, 4, 2);
        page->addWidget(label);
    };
    header(ElPanel1, "ElPanel1");
    rbSync0 = new QRadioButton(ElTabSheet1);
    rbSync0->setObjectName(QStringLiteral("rbSync0"));
    rbSync1 = new QRadioButton(ElTabSheet1);
    rbSync1->setObjectName(QStringLiteral("rbSync1"));
    rbSync2 = new QRadioButton(ElTabSheet1);
    rbSync2->setObjectName(QStringLiteral("rbSync2"));
    rbSync0->setChecked(true);
    for (QRadioButton *b : {rbSync0, rbSync1, rbSync2})
        page->addWidget(b);
    header(ElPanel2, "ElPanel2");
    cbSub = new QCheckBox(ElTabSheet1);
    cbSub->setObjectName(QStringLiteral("cbSub"));
    cbSub->setChecked(true);
    cbDelExtra = new QCheckBox(ElTabSheet1);
    cbDelExtra->setObjectName(QStringLiteral("cbDelExtra"));
    cbDelExtra->setChecked(true);
    cbConfirmDel = new QCheckBox(ElTabSheet1);
    cbConfirmDel->setObjectName(QStringLiteral("cbConfirmDel"));
    for (QCheckBox *b : {cbSub, cbDelExtra, cbConfirmDel})
        page->addWidget(b);
    header(ElPanel3, "ElPanel3");
    auto *grid = new QGridLayout;
    txtExclude = new QLineEdit(ElTabSheet1);
    txtExclude->setObjectName(QStringLiteral("txtExclude"));
    txtExclude->installEventFilter(this);
    lboExclude = new QListWidget(ElTabSheet1);
    lboExclude->setObjectName(QStringLiteral("lboExclude"));
    const auto button = [&](QPushButton *&b, const char *name, const char *caption) {
        b = new QPushButton(QString::fromUtf8(caption), ElTabSheet1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
    };
    button(btnExcludeAdd, "btnExcludeAdd", "Add");
    button(btnExcludeDel, "btnExcludeDel", "Delete");
    button(btnExcludeFiles, "btnExcludeFiles", "Files...");
    button(btnExcludeFolder, "btnExcludeFolder", "Folder...");
    grid->addWidget(txtExclude, 0, 0);
    grid->addWidget(btnExcludeAdd, 0, 1);
    grid->addWidget(lboExclude, 1, 0, 4, 1);
    grid->addWidget(btnExcludeDel, 1, 1);
    grid->addWidget(btnExcludeFiles, 2, 1);
    grid->addWidget(btnExcludeFolder, 3, 1);
    page->addLayout(grid, 1);
    connect(btnExcludeAdd, &QPushButton::clicked, this, &TSyncReportDialog::btnExcludeAddClick);
    connect(btnExcludeDel, &QPushButton::clicked, this, &TSyncReportDialog::btnExcludeDelClick);
    connect(btnExcludeFiles, &QPushButton::clicked, this, &TSyncReportDialog::btnExcludeFilesClick);
    connect(btnExcludeFolder, &QPushButton::clicked, this, &TSyncReportDialog::btnExcludeFolderClick);
    ElPageControl1->addWidget(ElTabSheet1);
}

void TSyncReportDialog::MakeActionsPage()
{
    ElTabSheet2 = new QWidget(ElPageControl1);
    ElTabSheet2->setObjectName(QStringLiteral("ElTabSheet2"));
    auto *page = new QVBoxLayout(ElTabSheet2);
    ElPanel4 = new QLabel(ElTabSheet2);
    ElPanel4->setObjectName(QStringLiteral("ElPanel4"));
    ElPanel4->setAutoFillBackground(true);
    ElPanel4->setContentsMargins(4, 2, 4, 2);
    page->addWidget(ElPanel4);
    ListView1 = new QTreeWidget(ElTabSheet2);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("Action"), QStringLiteral("Folder"), QStringLiteral("File"),
                                QStringLiteral("To")});
    ListView1->header()->setStretchLastSection(true);
    page->addWidget(ListView1, 1);
    ElPageControl1->addWidget(ElTabSheet2);
}

void TSyncReportDialog::FormShow(const QStringList &excludes, const QColor &face, const QColor &shadow)
{
    ElPageControl1->setCurrentIndex(0);
    lboExclude->clear();
    lboExclude->addItems(excludes);
    const QColor pageColor = face.isValid() ? face : palette().color(QPalette::Button);
    const QColor headerColor = shadow.isValid() ? shadow : palette().color(QPalette::Dark);
    QPalette pagePalette = ElPageControl1->palette();
    pagePalette.setColor(QPalette::Window, pageColor);
    ElPageControl1->setAutoFillBackground(true);
    ElPageControl1->setPalette(pagePalette);
    for (QLabel *header : {ElPanel1, ElPanel2, ElPanel3, ElPanel4}) {
        QPalette p = header->palette();
        p.setColor(QPalette::Window, headerColor);
        p.setColor(QPalette::WindowText, Qt::white);
        header->setPalette(p);
    }
    setWindowTitle(Text("FTP", "220", "Synchronize"));
    ElPanel4->setText(Text("FTP", "223", "Actions"));
    ElPanel2->setText(Text("FTP", "224", "Options"));
    ElPanel1->setText(Text("FTP", "226", "Direction"));
    ElPanel3->setText(Text("FTP", "227", "Excludes"));
    rbSync0->setText(Text("FTP", "240", "Synchronize remote folder to match local (upload)"));
    rbSync1->setText(Text("FTP", "241", "Synchronize local folder to match remote (download)"));
    rbSync2->setText(Text("FTP", "242", "Synchronize remote and local folders (upload and download)"));
    cbSub->setText(Text("FTP", "243", "Include subfolders"));
    cbDelExtra->setText(Text("FTP", "244", "Delete extra files and dirs"));
    cbConfirmDel->setText(Text("FTP", "245", "Confirm deletes"));
    ListView1->setHeaderLabels({Text("FTP", "250", "Action"), Text("FTP", "251", "Folder"),
                                Text("FTP", "252", "File"), QStringLiteral("To")});
    btnScan->setText(Text("Buttons", "115", "Scan"));
    btnAbort->setText(Text("Buttons", "107", "Abort"));
    lblStatus->setText(Text("FTP", "238", "Press \"Scan\" to compare folders"));
}

TSyncOptions TSyncReportDialog::Options() const
{
    TSyncOptions options;
    options.Direction = rbSync2->isChecked() ? TSyncOptions::Both
                        : rbSync1->isChecked() ? TSyncOptions::Download
                                               : TSyncOptions::Upload;
    options.Subfolders = cbSub->isChecked();
    options.DeleteExtras = cbDelExtra->isChecked();
    options.ConfirmDeletes = cbConfirmDel->isChecked();
    return options;
}

void TSyncReportDialog::LockOptions()
{
    for (QWidget *w : std::initializer_list<QWidget *>{rbSync0, rbSync1, rbSync2, cbSub, cbDelExtra, cbConfirmDel})
        w->setEnabled(false);
}

QStringList TSyncReportDialog::Excludes() const
{
    QStringList list;
    for (int i = 0; i < lboExclude->count(); ++i)
        list << lboExclude->item(i)->text();
    return list;
}

void TSyncReportDialog::AddActions(const QList<TSyncAction> &actions, const TSyncWords &words)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(actions.size());
    for (const TSyncAction &action : actions) {
        auto *item = new QTreeWidgetItem(SyncActionFields(action, words));
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        item->setCheckState(0, Qt::Checked);
        items << item;
    }
    ListView1->addTopLevelItems(items);
    for (int c = 0; c < 3; ++c)
        ListView1->resizeColumnToContents(c);
}

int TSyncReportDialog::RowChecked(int index) const
{
    if (index < 0 || index >= ListView1->topLevelItemCount())
        return -1;
    return ListView1->topLevelItem(index)->checkState(0) == Qt::Checked ? 1 : 0;
}

int TSyncReportDialog::RowCount() const
{
    return ListView1->topLevelItemCount();
}

void TSyncReportDialog::SetStatus(const QString &text)
{
    lblStatus->setText(text);
}

void TSyncReportDialog::SetMessage(const QString &text)
{
    lblMessage->setText(text);
}

void TSyncReportDialog::SetProblems(const QStringList &problems)
{
    lboProblems->clear();
    lboProblems->addItems(problems);
    lboProblems->setVisible(!problems.isEmpty());
}

QStringList TSyncReportDialog::Problems() const
{
    QStringList rows;
    for (int i = 0; i < lboProblems->count(); ++i)
        rows << lboProblems->item(i)->text();
    return rows;
}

void TSyncReportDialog::SetProgress(qint64 minimum, qint64 maximum, qint64 position)
{
    // The bar counts in kilobytes past 2 GB, where its int range ends.
    const int shift = maximum > std::numeric_limits<int>::max() ? 10 : 0;
    ProgressBar1->setRange(int(minimum >> shift), int(maximum >> shift));
    ProgressBar1->setValue(int(std::clamp(position, minimum, std::max(minimum, maximum)) >> shift));
    ProgressBar1->show();
    lblProgress->setText(QStringLiteral("%1 of %2 bytes").arg(position).arg(maximum));
}

void TSyncReportDialog::HideProgress()
{
    ProgressBar1->hide();
    lblProgress->clear();
}

void TSyncReportDialog::btnScanClick()
{
    if (btnScan->text() == Text("Buttons", "106", "Finished")) {
        done(QDialog::Accepted);
        return;
    }
    emit ScanClicked();
}

void TSyncReportDialog::btnAbortClick()
{
    emit AbortClicked();
    // During a scan, the wait or a run the end shows in the dialog.
    if (btnScan->text() != Text("Buttons", "109", "Run"))
        done(QDialog::Accepted);
}

void TSyncReportDialog::reject()
{
    emit CloseRequested();
    QDialog::reject();
}

bool TSyncReportDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtExclude && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnExcludeAddClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSyncReportDialog::AddExclude(const QString &text)
{
    lboExclude->addItem(text);
}

void TSyncReportDialog::btnExcludeAddClick()
{
    const QString text = txtExclude->text();
    if (text.isEmpty())
        return;
    AddExclude(text);
    txtExclude->clear();
    emit ExcludesChanged(Excludes());
}

void TSyncReportDialog::btnExcludeDelClick()
{
    const int row = lboExclude->currentRow();
    if (row < 0 || !lboExclude->currentItem() || !lboExclude->currentItem()->isSelected())
        return;
    delete lboExclude->takeItem(row);
    emit ExcludesChanged(Excludes());
}

QString TSyncReportDialog::RelativeToLeft(const QString &path) const
{
    return RelativeExcludePath(LeftFolder ? LeftFolder() : QString(), path);
}

void TSyncReportDialog::btnExcludeFilesClick()
{
    QStringList files;
    if (PickFiles) {
        files = PickFiles();
    } else {
        QFileDialog dialog(this);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setFilter(dialog.filter() | QDir::Hidden);
        dialog.setDirectory(LeftFolder ? LeftFolder() : QString());
        if (dialog.exec() == QDialog::Accepted)
            files = dialog.selectedFiles();
    }
    if (files.isEmpty())
        return;
    for (const QString &file : std::as_const(files))
        AddExclude(RelativeToLeft(file));
    emit ExcludesChanged(Excludes());
}

void TSyncReportDialog::btnExcludeFolderClick()
{
    QString folder;
    if (PickFolder) {
        folder = PickFolder();
    } else {
        QFileDialog dialog(this, QStringLiteral("Folder"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setDirectory(LeftFolder ? LeftFolder() : QString());
        if (dialog.exec() == QDialog::Accepted)
            folder = dialog.selectedFiles().value(0);
    }
    if (folder.isEmpty())
        return;
    AddExclude(RelativeToLeft(folder));
    emit ExcludesChanged(Excludes());
}

} // namespace qx
