/*
 * Runs a dialog that offers template files by kind and hands the caller a path, a file name, an
 * encoding index and flags for the kind. The first show fills the tree and texts and selects a
 * node; from then on each change of node finds that kind's folder, refills the file list and sets
 * the flags. Picking a file copies its name to the edit field, whose content enables the buttons.
 * FRoot ties the steps together: it is the folder on display, and both accepting buttons build
 * their path from it. SaveMode must be set before the first show, since texts and buttons are
 * chosen then.
 */
#include "app/documents/NewFile.h"

#include "app/settings/SyntaxListSettings.h"
#include "app/settings/Language.h"
#include "app/settings/Settings.h"
#include "app/documents/Templates.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <exception>

namespace qx {

namespace {

// Item data role under which each tree node keeps its kind; SideBarClick reads the kind from here
// and not from the caption, which depends on the language.
constexpr int ImageRole = Qt::UserRole + 1;

QString NewFileText(const char *section, const char *key, const QString &def = QString())
{
    return LangText(QString::fromLatin1(section), QString::fromLatin1(key), def);
}

} // namespace

TNewFile::TNewFile(TSettingsIni &ini, const QString &dataFolder, QWidget *parent)
    : QDialog(parent), FIni(ini), FDataFolder(dataFolder)
{
    setObjectName(QStringLiteral("NewFile"));
    setWindowTitle(QStringLiteral("Create a new file..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(520, 340);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShellListView1 = new QListWidget(this);
    ShellListView1->setObjectName(QStringLiteral("ShellListView1"));
    Label1 = new QLabel(QStringLiteral("File name:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    lblEncoding = new QLabel(QStringLiteral("Encoding"), this);
    lblEncoding->setObjectName(QStringLiteral("lblEncoding"));
    cboEncoding = new QComboBox(this);
    cboEncoding->setObjectName(QStringLiteral("cboEncoding"));
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *grid = new QGridLayout(this);
    auto *lists = new QHBoxLayout;
    lists->addWidget(TreeView1, 2);
    lists->addWidget(ShellListView1, 3);
    grid->addLayout(lists, 0, 0, 1, 4);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Edit1, 1, 1, 1, 3);
    grid->addWidget(lblEncoding, 2, 0);
    grid->addWidget(cboEncoding, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(btnSave);
    buttons->addWidget(BtnCancel);
    grid->addLayout(buttons, 3, 0, 1, 4);

    // Filling the tree can change the current item too. FShown holds such signals back until
    // FormShow has finished its setup.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (FShown)
            SideBarClick();
    });
    connect(ShellListView1, &QListWidget::currentItemChanged, this, &TNewFile::ShellListView1Click);
    connect(ShellListView1, &QListWidget::itemDoubleClicked, this, &TNewFile::ShellListView1DblClick);
    connect(Edit1, &QLineEdit::textChanged, this, &TNewFile::Edit1Change);
    connect(BtnOk, &QPushButton::clicked, this, &TNewFile::BtnOkClick);
    connect(btnSave, &QPushButton::clicked, this, &TNewFile::btnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TNewFile::BtnCancelClick);
}

// This is a position in the list SetTexts built, and the two modes build different lists: index 1
// is text "492" in save mode but "491" in new-file mode. Read it together with SaveMode.
int TNewFile::ChosenEncoding() const
{
    return cboEncoding->currentIndex();
}

void TNewFile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FShown stays true after the first show, so showing the same dialog again keeps its tree,
    // selection and texts.
    if (!FShown)
        FormShow();
}

void TNewFile::FormShow()
{
    FShown = false;
    FillTree();
    SetTexts(SaveMode);
    TreeView1->expandAll();
    FShown = true;
    QTreeWidgetItem *first = TreeView1->topLevelItem(0);
    TreeView1->setCurrentItem(first && first->childCount() ? first->child(0) : first);
    // The direct call fills the list even if setCurrentItem changed nothing and so sent no signal.
    SideBarClick();
    Edit1Change();
}

void TNewFile::FillTree()
{
    TreeView1->clear();
    auto node = [](QTreeWidgetItem *parent, const QString &text, int image) {
        auto *item = new QTreeWidgetItem(parent, {text});
        item->setData(0, ImageRole, image);
        return item;
    };
    auto *misc = new QTreeWidgetItem(TreeView1, {NewFileText("Templates", "000")});
    misc->setData(0, ImageRole, int(tiMiscRoot));
    const char *keys[] = {"0001", "0002", "0003", "0004", "0005"};
    // The kind is computed from the position, so the five values starting at tiText must be
    // consecutive and in the order of the keys: i = 2 pairs "0003" with tiText + 2.
    for (int i = 0; i < 5; ++i)
        node(misc, NewFileText("Templates", keys[i]), tiText + i);
    auto *sources = new QTreeWidgetItem(TreeView1, {NewFileText("Templates", "020")});
    sources->setData(0, ImageRole, int(tiSourceRoot));
    // Must precede Load, so that the tree is built from the settings as they stand after the
    // merge.
    MergeOldSyntaxLists(FIni);
    TSyntaxListSettings syntaxes;
    syntaxes.Load(FIni);
    for (const QString &name : syntaxes.Names())
        node(sources, name, tiSyntaxName);
}

void TNewFile::SetTexts(bool saveMode)
{
    cboEncoding->clear();
    if (saveMode) {
        setWindowTitle(NewFileText("Templates", "011"));
        btnSave->show();
        BtnOk->hide();
        for (const char *key : {"491", "492", "493", "494", "495", "496", "497"})
            cboEncoding->addItem(NewFileText("FTP", key));
        // Save mode has seven entries, 0 to 6. A caller's index outside them is pulled to the
        // nearest end, so 9 selects entry 6.
        cboEncoding->setCurrentIndex(qBound(0, EncodingIndex, 6));
        Edit1->setEnabled(true);
    } else {
        setWindowTitle(NewFileText("Templates", "010"));
        BtnOk->show();
        btnSave->hide();
        for (const char *key : {"490", "491", "492", "494", "496"})
            cboEncoding->addItem(NewFileText("FTP", key));
        cboEncoding->setCurrentIndex(0);
        // In new-file mode the name can only come from the list.
        Edit1->setEnabled(false);
    }
    Label1->setText(NewFileText("Templates", "012"));
    lblEncoding->setText(NewFileText("Templates", "013"));
    BtnOk->setText(NewFileText("Buttons", "100", QStringLiteral("OK")));
    btnSave->setText(NewFileText("Buttons", "120", QStringLiteral("Save")));
    BtnCancel->setText(NewFileText("Buttons", "101", QStringLiteral("Cancel")));
}

void TNewFile::SideBarClick()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item)
        return;
    const int image = item->data(0, ImageRole).toInt();
    // The two headings have no folder. The list, flags and encoding box keep the state of the node
    // selected before.
    if (image == tiMiscRoot || image == tiSourceRoot)
        return;
    BinaryTemplate = SyntaxTemplate = LanguageTemplate = false;
    // Clearing the name also disables OK through Edit1Change until a file is picked. Save mode
    // keeps what the user typed when the kind changes.
    if (!SaveMode)
        Edit1->clear();
    try {
        // Getting the folder may throw. The list is then emptied, so files of the previous kind
        // are not shown under the new node.
        ShowFolder(EnsureTemplateFolder(FDataFolder, image, item->text(0), FIni));
    } catch (const std::exception &e) {
        ShowFolder(QString());
        if (OnError)
            OnError(QString::fromLocal8Bit(e.what()));
    }
    cboEncoding->setEnabled(image == tiText || image == tiSyntaxName);
    SyntaxTemplate = image == tiSyntax;
    LanguageTemplate = image == tiLanguage;
    BinaryTemplate = image == tiBinary;
}

void TNewFile::ShowFolder(const QString &folder)
{
    // The root and the list must change together, because BtnOkClick joins this folder with a name
    // from that list.
    FRoot = folder;
    ShellListView1->clear();
    if (!folder.isEmpty())
        ShellListView1->addItems(TemplateFiles(folder));
}

bool TNewFile::SelectNode(const QString &text)
{
    const auto found = TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    // The list is refilled by the currentItemChanged signal, so this works only after FormShow and
    // when the node was not already current.
    TreeView1->setCurrentItem(found.first());
    return true;
}

bool TNewFile::SelectFile(const QString &name)
{
    // MatchFixedString ignores case, so "readme.TXT" finds "ReadMe.txt"; SelectNode above compares
    // exactly.
    const auto found = ShellListView1->findItems(name, Qt::MatchFixedString);
    if (found.isEmpty())
        return false;
    ShellListView1->setCurrentItem(found.first());
    return true;
}

void TNewFile::ShellListView1Click()
{
    if (QListWidgetItem *item = ShellListView1->currentItem())
        Edit1->setText(item->text());
}

void TNewFile::ShellListView1DblClick()
{
    // Double-clicking the file that is already current sends no change signal, so the name is
    // copied here first. That also enables OK before the test below. In save mode OK is hidden and
    // a double click only fills in the name.
    ShellListView1Click();
    if (BtnOk->isVisible() && BtnOk->isEnabled())
        BtnOk->click();
}

void TNewFile::Edit1Change()
{
    BtnOk->setEnabled(!Edit1->text().isEmpty());
    btnSave->setEnabled(!Edit1->text().isEmpty());
}

void TNewFile::BtnOkClick()
{
    QListWidgetItem *item = ShellListView1->currentItem();
    if (!item)
        return;
    FileName = Edit1->text();
    // The path uses the list item, so it names a file that was listed; btnSaveClick uses the typed
    // name, which need not exist yet.
    TemplatePath = FRoot + QLatin1Char('/') + item->text();
    accept();
}

void TNewFile::btnSaveClick()
{
    FileName = Edit1->text();
    TemplatePath = FRoot + QLatin1Char('/') + FileName;
    accept();
}

void TNewFile::BtnCancelClick()
{
    reject();
}

} // namespace qx
