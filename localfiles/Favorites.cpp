/*
 * Keeps favorite folders as text lines of the form name, bar, folder, and lets a dialog edit them.
 * LoadFavoriteLines and SaveFavoriteLines move the raw lines between file and list, and
 * FavoritesOf picks out the ones with a bar together with their line numbers. The dialog works on
 * FList through those numbers: Modify, Sort and Remove alter FList at once, then call FillList,
 * which rebuilds the rows and FRowLines. Lines without a bar are not shown but stay in the list.
 */
#include "localfiles/Favorites.h"

#include "text/QxWideStrings.h"

#include <QCollator>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace qx {

QString FavoritesFile(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/Data/ExpFavorites.txt");
}

QStringList LoadFavoriteLines(const QString &fileName)
{
    // A missing file and one that fails to load both give an empty list, so the caller cannot tell
    // them apart.
    if (!QFileInfo(fileName).isFile())
        return {};
    TQxWideStringList list;
    try {
        list.LoadFromFile(fileName);
    } catch (const std::exception &) {
        return {};
    }
    return list.ToStringList();
}

QString SaveFavoriteLines(const QString &fileName, const QStringList &lines)
{
    // Creates the folder the file goes into, since the save cannot succeed without it.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    TQxWideStringList list;
    list.FileFormat = {platform::TTextEncoding::Utf16LE, true};
    list.Assign(lines);
    try {
        list.SaveToFile(fileName);
    } catch (const EQxStringsError &error) {
        return error.Message();
    }
    return {};
}

QList<TFavorite> FavoritesOf(const QStringList &lines)
{
    QList<TFavorite> favorites;
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype bar = lines[i].indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        // The first bar splits, so a folder may hold further bars but a name may not.
        favorites.append({lines[i].left(bar), lines[i].mid(bar + 1), i});
    }
    return favorites;
}

QString FavoriteLine(const QString &name, const QString &folder)
{
    return name + QLatin1Char('|') + folder;
}

void SortFavoriteLines(QStringList &lines)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Whole lines are compared, folder included, and lines without a bar move too. Lines that
    // compare equal keep their order.
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

// ---------------------------------------------------------------- editor

TEditFavoritesForm::TEditFavoritesForm(QWidget *owner, QStringList &list,
                                       std::function<QString(const QString &, const QString &, const QString &)> text)
    : QDialog(owner), FList(list)
{
    setObjectName(QStringLiteral("EditFavoritesForm"));
    lbItems = new QListWidget(this);
    lbItems->setObjectName(QStringLiteral("lbItems"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtFolder = new QLineEdit(this);
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default otherwise, and Enter could then press the
        // focused one instead of Ok.
        b->setAutoDefault(false);
        return b;
    };
    btnModify = button("btnModify");
    btnSort = button("btnSort");
    btnDelete = button("btnDelete");
    btnOk = button("btnOk");
    btnCancel = button("btnCancel");
    btnOk->setDefault(true);

    auto *label1 = new QLabel(this);
    // ApplyLanguage finds both labels by their object names, so a name changed here must change
    // there too.
    label1->setObjectName(QStringLiteral("TntLabel1"));
    auto *label2 = new QLabel(this);
    label2->setObjectName(QStringLiteral("TntLabel2"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(lbItems, 0, 0, 6, 1);
    grid->addWidget(btnModify, 0, 1);
    grid->addWidget(btnSort, 1, 1);
    grid->addWidget(btnDelete, 2, 1);
    grid->addWidget(label1, 6, 0, 1, 2);
    grid->addWidget(txtName, 7, 0, 1, 2);
    grid->addWidget(label2, 8, 0, 1, 2);
    grid->addWidget(txtFolder, 9, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 10, 0, 1, 2);
    setFixedSize(420, 360);

    connect(lbItems, &QListWidget::itemClicked, this, [this] { lbItemsClick(); });
    // Covers moves by keyboard; the row is -1 when no row is current.
    connect(lbItems, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lbItemsClick();
    });
    // textEdited fires for typing but not for setText, so filling the fields from a picked row
    // leaves Modify disabled.
    connect(txtName, &QLineEdit::textEdited, this, [this] { btnModify->setEnabled(true); });
    connect(txtFolder, &QLineEdit::textEdited, this, [this] { btnModify->setEnabled(true); });
    connect(btnModify, &QPushButton::clicked, this, &TEditFavoritesForm::btnModifyClick);
    connect(btnSort, &QPushButton::clicked, this, &TEditFavoritesForm::btnSortClick);
    connect(btnDelete, &QPushButton::clicked, this, &TEditFavoritesForm::btnDeleteClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Needs the labels and buttons made above. Without a text function the third argument, the
    // English default, is shown.
    ApplyLanguage(text ? text : [](const QString &, const QString &, const QString &def) { return def; });
    FillList();
}

void TEditFavoritesForm::ApplyLanguage(
    const std::function<QString(const QString &, const QString &, const QString &)> &text)
{
    setWindowTitle(text(QStringLiteral("FTP"), QStringLiteral("621"), QStringLiteral("Configure...")));
    findChild<QLabel *>(QStringLiteral("TntLabel1"))->setText(text(QStringLiteral("Misc"), QStringLiteral("007"), QStringLiteral("Name")));
    findChild<QLabel *>(QStringLiteral("TntLabel2"))->setText(text(QStringLiteral("Misc"), QStringLiteral("008"), QStringLiteral("Folder")));
    btnModify->setText(text(QStringLiteral("Buttons"), QStringLiteral("126"), QStringLiteral("Modify")));
    btnSort->setText(text(QStringLiteral("Buttons"), QStringLiteral("127"), QStringLiteral("Sort")));
    btnDelete->setText(text(QStringLiteral("Buttons"), QStringLiteral("125"), QStringLiteral("Remove")));
    btnOk->setText(text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("Ok")));
    btnCancel->setText(text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
}

void TEditFavoritesForm::FillList()
{
    // Holds back currentRowChanged, which could otherwise run lbItemsClick while the rows and
    // FRowLines are out of step.
    QSignalBlocker block(lbItems);
    lbItems->clear();
    FRowLines.clear();
    for (const TFavorite &favorite : FavoritesOf(FList)) {
        lbItems->addItem(favorite.Name);
        FRowLines.append(favorite.Line);
    }
    txtName->clear();
    txtFolder->clear();
    btnModify->setEnabled(false);
    btnDelete->setEnabled(false);
}

int TEditFavoritesForm::SelectedLine() const
{
    const int row = lbItems->currentRow();
    // The row check comes first so that currentItem is not null. A current row that is not
    // selected counts as none.
    return row >= 0 && row < FRowLines.size() && lbItems->currentItem()->isSelected() ? FRowLines[row] : -1;
}

void TEditFavoritesForm::lbItemsClick()
{
    const int line = SelectedLine();
    if (line < 0)
        return;
    // SelectedLine yields just lines that had a bar, so the search below finds one.
    const QString entry = FList[line];
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    txtName->setText(entry.left(bar));
    txtFolder->setText(entry.mid(bar + 1));
    btnModify->setEnabled(false);
    btnDelete->setEnabled(true);
}

void TEditFavoritesForm::btnModifyClick()
{
    const int line = SelectedLine();
    if (line < 0)
        return;
    FList[line] = FavoriteLine(txtName->text(), txtFolder->text());
    FillList();
}

void TEditFavoritesForm::btnSortClick()
{
    // Sorting moves lines, so the numbers in FRowLines are stale until FillList runs.
    SortFavoriteLines(FList);
    FillList();
}

void TEditFavoritesForm::btnDeleteClick()
{
    const int line = SelectedLine();
    if (line < 0)
        return;
    // Later lines move up by one, so FRowLines must be rebuilt before the next pick.
    FList.removeAt(line);
    FillList();
}

} // namespace qx
