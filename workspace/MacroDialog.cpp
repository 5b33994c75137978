/*
 * Shows the saved macros as rows of a tree and lets the user rename, rebind or delete them, or add
 * one to record. The rows are the working copy: FormShow fills them from the list file, the button
 * handlers change them, and WriteList turns them back into lines. The caller sets FRecordMode and
 * FMacroFolder before the first show, because FormShow picks the buttons and reads the list from
 * them. Macro files are renamed or removed at once, whereas the list file is written by Update,
 * Record and Close.
 */
#include "workspace/MacroDialog.h"

#include "text/QxWideStrings.h"
#include "workspace/MacroList.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

namespace qx {

namespace {

// The name and shortcut cells hold the data itself, which WriteList reads back; the number cell is
// for display.
constexpr int ColumnNumber = 0;
constexpr int ColumnName = 1;
constexpr int ColumnShortcut = 2;

} // namespace

// Builds and connects the widgets without reading the mode or the folder, which the caller sets
// afterwards; FormShow applies both and fills in the captions.
TMacroDialog::TMacroDialog(QWidget *parent, TTextLookup text) : QDialog(parent), FText(std::move(text))
{
    setObjectName(QStringLiteral("MacroDialog"));
    setWindowTitle(QStringLiteral("Macros"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);

    TntListView1 = new QTreeWidget(this);
    TntListView1->setObjectName(QStringLiteral("TntListView1"));
    TntListView1->setColumnCount(3);
    TntListView1->setHeaderLabels({QStringLiteral("Macro"), QStringLiteral("Name"), QStringLiteral("Shortcut")});
    TntListView1->setRootIsDecorated(false);
    TntListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TntListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TntListView1->setAllColumnsShowFocus(true);
    TntListView1->header()->setStretchLastSection(true);
    TntListView1->setColumnWidth(ColumnNumber, 100);
    TntListView1->setColumnWidth(ColumnName, 160);

    lblMacroName = new QLabel(this);
    lblMacroName->setObjectName(QStringLiteral("lblMacroName"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    lblMacroName->setBuddy(txtName);
    lblShortCut = new QLabel(this);
    lblShortCut->setObjectName(QStringLiteral("lblShortCut"));
    cboShortcuts = new QComboBox(this);
    cboShortcuts->setObjectName(QStringLiteral("cboShortcuts"));
    lblShortCut->setBuddy(cboShortcuts);

    auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // An auto-default button takes over the Enter key while it has the focus. With this off,
        // Enter stays with the button marked by setDefault.
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button("btnAdd");
    btnUpdate = button("btnUpdate");
    btnDelete = button("btnDelete");
    btnRecord = button("btnRecord");
    btnCancel = button("btnCancel");
    btnClose = button("btnClose");
    btnAdd->setEnabled(false);
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(false);
    btnRecord->hide();
    btnClose->hide();
    btnClose->setDefault(true);

    auto *fields = new QGridLayout;
    fields->addWidget(lblMacroName, 0, 0);
    fields->addWidget(txtName, 0, 1);
    fields->addWidget(lblShortCut, 1, 0);
    fields->addWidget(cboShortcuts, 1, 1);
    auto *edits = new QHBoxLayout;
    edits->addWidget(btnAdd);
    edits->addWidget(btnUpdate);
    edits->addWidget(btnDelete);
    edits->addStretch(1);
    auto *closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(btnRecord);
    closing->addWidget(btnCancel);
    closing->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TntListView1, 1);
    layout->addLayout(fields);
    layout->addLayout(edits);
    layout->addLayout(closing);
    resize(440, 360);

    connect(txtName, &QLineEdit::textChanged, this, &TMacroDialog::txtNameChange);
    // Both signals are needed: a click on a row that is already selected changes no selection but
    // must still load the fields, and moving by keyboard sends no click. Running the handler twice
    // for one click does no harm.
    connect(TntListView1, &QTreeWidget::itemClicked, this, &TMacroDialog::TntListView1Click);
    connect(TntListView1, &QTreeWidget::itemSelectionChanged, this, &TMacroDialog::TntListView1Click);
    connect(btnAdd, &QPushButton::clicked, this, &TMacroDialog::btnAddClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TMacroDialog::btnUpdateClick);
    connect(btnDelete, &QPushButton::clicked, this, &TMacroDialog::btnDeleteClick);
    connect(btnRecord, &QPushButton::clicked, this, &TMacroDialog::btnRecordClick);
    connect(btnClose, &QPushButton::clicked, this, &TMacroDialog::btnCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TMacroDialog::showEvent(QShowEvent *event)
{
    // A dialog that is hidden and shown again keeps its rows; filling it again would drop changes
    // not yet written.
    if (!FShown)
        FormShow();
    QDialog::showEvent(event);
}

void TMacroDialog::FormShow()
{
    // Set here and not in showEvent, so that a direct call before showing also counts and the list
    // is not filled twice.
    FShown = true;
    const QString macro = QStringLiteral("Macro");
    const QString buttons = QStringLiteral("Buttons");
    setWindowTitle(FText(macro, QStringLiteral("001"), QStringLiteral("Macros")));
    lblMacroName->setText(FText(macro, QStringLiteral("002"), QStringLiteral("Macro name")));
    lblShortCut->setText(FText(macro, QStringLiteral("003"), QStringLiteral("Shortcut")));
    btnAdd->setText(FText(macro, QStringLiteral("004"), QStringLiteral("Add")));
    btnUpdate->setText(FText(macro, QStringLiteral("005"), QStringLiteral("Update")));
    btnDelete->setText(FText(macro, QStringLiteral("006"), QStringLiteral("Delete")));
    btnRecord->setText(FText(buttons, QStringLiteral("123"), QStringLiteral("Record")));
    btnCancel->setText(FText(buttons, QStringLiteral("101"), QStringLiteral("Cancel")));
    btnClose->setText(FText(buttons, QStringLiteral("108"), QStringLiteral("Close")));

    btnAdd->setEnabled(false);
    if (FRecordMode) {
        // Stays disabled until Add has appended a row, since btnRecordClick takes its macro from
        // the last one.
        btnRecord->setEnabled(false);
        btnRecord->show();
        btnCancel->show();
        btnClose->hide();
        btnRecord->setDefault(true);
    } else {
        btnClose->show();
        btnCancel->hide();
    }

    cboShortcuts->clear();
    // "None" must stay at index 0, which ChosenShortcutName reads as no shortcut. The shortcuts
    // follow in the order of MacroShortcutValues: index 1 is Ctrl+F1, index 13 is Shift+Ctrl+F1.
    cboShortcuts->addItem(QStringLiteral("None"));
    for (int value : MacroShortcutValues())
        cboShortcuts->addItem(MacroShortcutName(value));

    TntListView1->clear();
    const QString listFile = QDir(FMacroFolder).filePath(QStringLiteral("_macrolist.txt"));
    // A folder without a list file is no error; the dialog just starts with no rows.
    if (QFileInfo(listFile).isFile()) {
        QStringList lines;
        try {
            TQxWideStringList file;
            file.LoadFromFile(listFile);
            lines = file.ToStringList();
        } catch (const std::exception &e) {
            // The lines are still empty here, so after the message the dialog opens with an empty
            // list.
            Fail(QString::fromLocal8Bit(e.what()));
        }
        // Same order as WriteMacroList uses, so a file edited by hand shows up as it would after
        // the next write.
        std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        for (const QString &line : lines) {
            if (line.isEmpty())
                continue;
            const TMacroListLine entry = ParseMacroListLine(line);
            // The row keeps the shortcut as text. A number that MacroShortcutName cannot name
            // gives an empty cell, and the next WriteList stores it as 0.
            AddRow(entry.Name, MacroShortcutName(entry.Shortcut));
        }
    }
    cboShortcuts->setCurrentIndex(0);
    txtName->setFocus();
}

// Appends at the end, not in sorted order; btnRecordClick relies on that. The sorted place comes
// with the next load.
QTreeWidgetItem *TMacroDialog::AddRow(const QString &name, const QString &shortcutName)
{
    auto *row = new QTreeWidgetItem(TntListView1);
    row->setText(ColumnName, name);
    row->setText(ColumnShortcut, shortcutName);
    Renumber();
    return row;
}

// The numbers follow the row positions, so this has to run after every insertion or removal; the
// row at index 0 reads "Macro  1".
void TMacroDialog::Renumber()
{
    for (int i = 0; i < TntListView1->topLevelItemCount(); ++i)
        TntListView1->topLevelItem(i)->setText(ColumnNumber, QStringLiteral("Macro  %1 -> ").arg(i + 1));
}

// Keeps a shortcut from staying on two rows once one has been given it. An empty name returns
// early, as any number of macros may have no shortcut.
void TMacroDialog::ClearShortcut(const QString &shortcutName, QTreeWidgetItem *keep)
{
    if (shortcutName.isEmpty())
        return;
    for (int i = 0; i < TntListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = TntListView1->topLevelItem(i);
        if (row != keep && row->text(ColumnShortcut) == shortcutName)
            row->setText(ColumnShortcut, QString());
    }
}

QString TMacroDialog::ChosenShortcutName() const
{
    return cboShortcuts->currentIndex() <= 0 ? QString() : cboShortcuts->currentText();
}

// QDir::filePath returns an absolute name unchanged, so callers pass a name through
// CheckMacroListName before they use the path.
QString TMacroDialog::MacroFile(const QString &name) const
{
    return QDir(FMacroFolder).filePath(name + QStringLiteral(".mcr"));
}

void TMacroDialog::Fail(const QString &message)
{
    if (ShowError)
        ShowError(message);
    else
        QMessageBox::warning(this, windowTitle(), message);
}

// Also runs when TntListView1Click sets the text in manage mode, where it does nothing and Add
// stays disabled.
void TMacroDialog::txtNameChange()
{
    if (FRecordMode)
        btnAdd->setEnabled(!txtName->text().isEmpty());
}

// Rows with the same name, compared with case, go before the new one is appended. That loop counts
// down because taking a row shifts the ones after it. Only the tree changes here; Record writes
// the list.
void TMacroDialog::btnAddClick()
{
    const QString name = txtName->text();
    const QString problem = CheckMacroListName(name);
    if (!problem.isEmpty()) {
        Fail(problem);
        return;
    }
    // One row per macro file: a macro recorded again under its name replaces its row.
    for (int i = TntListView1->topLevelItemCount() - 1; i >= 0; --i)
        if (TntListView1->topLevelItem(i)->text(ColumnName) == name)
            delete TntListView1->takeTopLevelItem(i);
    const QString shortcut = ChosenShortcutName();
    QTreeWidgetItem *row = AddRow(name, shortcut);
    // Runs after AddRow because the new row must exist to be passed as the one that keeps the
    // shortcut.
    ClearShortcut(shortcut, row);
    btnAdd->setEnabled(false);
    btnRecord->setEnabled(true);
    // Selecting the row runs TntListView1Click, which enables Delete in record mode.
    TntListView1->setCurrentItem(row);
}

void TMacroDialog::TntListView1Click()
{
    QTreeWidgetItem *row = TntListView1->currentItem();
    // The current item can be unselected, for instance after the selection was cleared; it must
    // not fill the fields then.
    if (!row || !row->isSelected())
        return;
    // In record mode the name field belongs to the macro about to be recorded, so a selected row
    // does not overwrite it.
    if (FRecordMode) {
        btnDelete->setEnabled(true);
        return;
    }
    txtName->setText(row->text(ColumnName));
    // An empty cell, or a shortcut the box does not offer, such as a plain F5, shows as "None".
    const int index = row->text(ColumnShortcut).isEmpty() ? -1 : cboShortcuts->findText(row->text(ColumnShortcut));
    cboShortcuts->setCurrentIndex(index < 0 ? 0 : index);
    btnUpdate->setEnabled(true);
    btnDelete->setEnabled(true);
}

void TMacroDialog::btnUpdateClick()
{
    QTreeWidgetItem *row = TntListView1->currentItem();
    if (FRecordMode || !row)
        return;
    const QString oldName = row->text(ColumnName);
    const QString newName = txtName->text();
    const QString problem = CheckMacroListName(newName);
    if (!problem.isEmpty()) {
        Fail(problem);
        return;
    }
    // The file is renamed before the row, so a refused or failed rename leaves the row as it was.
    // If the old name is no valid macro name or has no file, only the row changes.
    if (newName != oldName && CheckMacroListName(oldName).isEmpty() && QFileInfo::exists(MacroFile(oldName))) {
        if (QFileInfo::exists(MacroFile(newName))) {
            Fail(QStringLiteral("A macro named \"%1\" exists already.").arg(newName));
            return;
        }
        if (!QFile::rename(MacroFile(oldName), MacroFile(newName))) {
            Fail(QStringLiteral("Could not rename the macro \"%1\".").arg(oldName));
            return;
        }
    }
    const QString shortcut = ChosenShortcutName();
    row->setText(ColumnName, newName);
    row->setText(ColumnShortcut, shortcut);
    // The row has its new shortcut by now; passing it as the one to keep takes the shortcut from
    // the others only.
    ClearShortcut(shortcut, row);
    WriteList();
}

void TMacroDialog::btnDeleteClick()
{
    QTreeWidgetItem *row = TntListView1->currentItem();
    if (!row || !row->isSelected())
        return;
    const QString name = row->text(ColumnName);
    // takeTopLevelItem hands over ownership, so the item is deleted here. Its name was copied
    // before, as the file is looked up by it below.
    delete TntListView1->takeTopLevelItem(TntListView1->indexOfTopLevelItem(row));
    Renumber();
    // A name that is no file name in the macro folder names no file to delete.
    if (CheckMacroListName(name).isEmpty() && QFileInfo::exists(MacroFile(name)))
        QFile::remove(MacroFile(name));
    // Disabled last, because removing the row can move the selection to a neighbour and so run
    // TntListView1Click, which enables them.
    btnUpdate->setEnabled(false);
    btnDelete->setEnabled(false);
}

void TMacroDialog::btnRecordClick()
{
    const int count = TntListView1->topLevelItemCount();
    if (count == 0)
        return;
    // Add appends its row, so right after Add this is the new macro.
    QTreeWidgetItem *last = TntListView1->topLevelItem(count - 1);
    // Checked again, since the last row can also be one loaded from the list file, where names are
    // not checked.
    if (const QString problem = CheckMacroListName(last->text(ColumnName)); !problem.isEmpty()) {
        Fail(problem);
        return;
    }
    FRecordName = last->text(ColumnName);
    FRecordShortcut = MacroShortcutValueOf(last->text(ColumnShortcut));
    // The result fields are already set, but the dialog is accepted only once the list is on disk;
    // after a failed write it stays open.
    if (WriteList())
        accept();
}

void TMacroDialog::btnCloseClick()
{
    if (WriteList())
        accept();
}

// Record and Close stay open on false. An empty shortcut cell is written as 0.
bool TMacroDialog::WriteList()
{
    QStringList lines;
    for (int i = 0; i < TntListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = TntListView1->topLevelItem(i);
        lines << MacroListLine(row->text(ColumnName), MacroShortcutValueOf(row->text(ColumnShortcut)));
    }
    const QString error = WriteMacroList(FMacroFolder, lines);
    if (!error.isEmpty()) {
        Fail(QStringLiteral("Could not write the macro list: %1").arg(error));
        return false;
    }
    return true;
}

} // namespace qx
