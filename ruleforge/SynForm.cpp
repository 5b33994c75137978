/*
 * Builds the main window of a syntax-definition editor and carries edits between its widgets and
 * one TSyntaxLists object. Lists, user menu and hints change that object as soon as the user acts,
 * while options, blocks, folds, sample and author text stay in their widgets until
 * TakeValuesFromPages collects them for a save. SelectSection picks the page and the data the
 * shared list page works on. FFilling tells change handlers that the program itself is filling
 * widgets, and FModified decides whether QuerySave asks before the definition is dropped. Loads
 * and saves run inside Guarded, which turns exceptions into error boxes.
 */
#include "ruleforge/SynForm.h"

#include "ruleforge/AddForm.h"
#include "ruleforge/ItemImages.h"
#include "ruleforge/RuleforgePrompts.h"
#include "ruleforge/SyntaxAbout.h"
#include "ruleforge/UserMenuItemForm.h"
#include "ruleforge/ValueTree.h"

#include "syntax/QxSyntax.h"
#include "text/QxWideStrings.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/WindowPlace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace qx {

namespace {

// The grouped trees count on this step: row r belongs to group r / 6, and rows 5, 11, 17 and so on
// are spacers without a value.
constexpr int RowsPerGroup = 6;  // five values and a spacer

// Ties a section to its side-bar text, its page heading and the page of the stack that shows it.
// Several sections share pgList, which is refilled for the section chosen.
struct TSectionInfo
{
    const char *Link;
    const char *Header;
    int Page;
};

// Indexed by section number, so the order must follow the sec constants of TSynForm; a new section
// needs its entry at the matching place.
const TSectionInfo Sections[TSynForm::SectionCount] = {
    {"Options", "Options", TSynForm::pgOptions},
    {"Keywords", "Keywords", TSynForm::pgList},
    {"Tags", "Tags", TSynForm::pgList},
    {"User menu (Ctrl + Space)", "User Menu (Ctrl + Space)", TSynForm::pgUserMenu},
    {"Class completion", "Class Completion List", TSynForm::pgList},
    {"Tag completion", "Tag Completion List", TSynForm::pgList},
    {"Hints", "Hints", TSynForm::pgHints},
    {"Syntax sample", "Syntax sample", TSynForm::pgSample},
    {"Author information", "Author information", TSynForm::pgAuthor},
};

// The caption panels of the side bar and the sections under each.
struct TSideGroup
{
    const char *Caption;
    QList<int> Sections;
};

// BuildSideBar walks these groups from top to bottom, and a section left out here would get no
// link. The static list is built on the first call, so the returned reference stays valid.
const QList<TSideGroup> &SideGroups()
{
    static const QList<TSideGroup> groups = {
        {" Options", {TSynForm::secOptions}},
        {" Keywords", {TSynForm::secKeywords, TSynForm::secTags}},
        {" Auto completion",
         {TSynForm::secUserMenu, TSynForm::secClassCompletion, TSynForm::secTagCompletion}},
        {" Hints", {TSynForm::secHints}},
        {" Sample and info", {TSynForm::secSample, TSynForm::secAuthor}},
    };
    return groups;
}

// Names and editors run in step: entry i of BlockEditors edits the row named by entry i here.
// SetGroupValues fills rows by position, so this is also the order of the values in
// FLists->Blocks.
const char *const BlockRows[RowsPerGroup - 1] = {"BlockName", "BlockOnLine", "BlockAsString",
                                                 "BlockStart", "BlockEnd"};
const TRowEditor BlockEditors[RowsPerGroup - 1] = {reText, reYesNo, reYesNo, reText, reText};
// Paired with FoldEditors in the same way; only the last row, Fold_NoParentOfId, takes a yes/no
// editor.
const char *const FoldRows[RowsPerGroup - 1] = {"Fold_Id", "Fold_Begin", "Fold_End",
                                                "Fold_Section", "Fold_NoParentOfId"};
const TRowEditor FoldEditors[RowsPerGroup - 1] = {reText, reText, reText, reText, reYesNo};

// Serves both as the text offered for a file without author lines and as the pattern
// TakeValuesFromPages compares with, so both uses must read this one list.
const QStringList &DefaultInfoLines()
{
    static const QStringList lines = {
        QStringLiteral("<b>Syntax:</b> "), QStringLiteral("<b>Author:</b> "),
        QStringLiteral("<b>Version:</b> "), QStringLiteral("<b>Date:</b> "), QString(),
        QStringLiteral("<b>Recommended colors:</b>"),
    };
    return lines;
}

// Lines of a memo; an empty memo has none.
QStringList MemoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    // Splitting an empty text would give one empty line, so that case is handled apart. "a"
    // followed by a line break still gives two lines, "a" and an empty one.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// setPlainText fires textChanged, so a caller that is not passing on a user's edit holds FFilling
// meanwhile. It also clears the memo's undo history.
void SetMemoLines(QPlainTextEdit *memo, const QStringList &lines)
{
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

// Style-sheet text for a gradient; x1 and x2 are equal, so the colour changes with height only.
// name() gives "#rrggbb", which leaves out any transparency.
QString VerticalGradient(const QColor &top, const QColor &bottom)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(top.name(), bottom.name());
}

// Values of a tree's rows, every sixth (the spacer) left out.
QStringList GroupValues(const QTreeWidget *tree)
{
    QStringList values;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        // Row 5 gives 5 % 6 = 5 and is skipped; row 6 gives 0 and follows directly, so the result
        // holds five entries per group without gaps.
        if (row % RowsPerGroup != RowsPerGroup - 1)
            values << tree->topLevelItem(row)->text(1);
    }
    return values;
}

// Counterpart of GroupValues. It fills rows that exist and stops when rows or values run out, so
// the caller adds the rows beforehand. Value 5 lands in row 6, since row 5 is the spacer.
void SetGroupValues(QTreeWidget *tree, const QStringList &values)
{
    qsizetype next = 0;
    for (int row = 0; row < tree->topLevelItemCount() && next < values.size(); ++row) {
        if (row % RowsPerGroup != RowsPerGroup - 1)
            tree->topLevelItem(row)->setText(1, values.at(next++));
    }
}

// Both arrays must hold RowsPerGroup - 1 entries. A group ends with a nameless reNone row, which
// keeps the six-row step the other group helpers count on.
void AddGroupRows(QTreeWidget *tree, int count, const char *const names[],
                  const TRowEditor editors[])
{
    // Repainting is held back until the rows are in, so that a long definition does not redraw the
    // tree row by row.
    tree->setUpdatesEnabled(false);
    for (int g = 0; g < count; ++g) {
        for (int r = 0; r < RowsPerGroup - 1; ++r)
            AddValueRow(tree, QString::fromLatin1(names[r]), editors[r]);
        AddValueRow(tree, QString(), reNone);
    }
    tree->setUpdatesEnabled(true);
}

// Removes the last group of rows, whatever row is selected.
bool DeleteLastGroup(QTreeWidget *tree)
{
    const int rows = tree->topLevelItemCount();
    if (rows == 0)
        return false;
    // Goes backwards so that a removal does not shift the rows still to come: of 12 rows it
    // removes 11 down to 6. takeTopLevelItem hands over ownership, hence the delete.
    for (int r = rows - 1; r >= qMax(0, rows - RowsPerGroup); --r)
        delete tree->takeTopLevelItem(r);
    return true;
}

// Puts body under an optional label; the stretch of 1 gives body the spare height, so the label
// keeps its natural size.
QWidget *TitledPage(QWidget *parent, const QString &label, QWidget *body)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    if (!label.isEmpty())
        layout->addWidget(new QLabel(label, page));
    layout->addWidget(body, 1);
    return page;
}

// An item box under a tool bar of picture-only buttons.
struct TTool
{
    const char *Name;
    TToolImage Image;
    const char *Hint;
    // Called with the form as receiver when the tool is triggered, so the handlers stay plain
    // members without arguments.
    void (TSynForm::*Slot)();
};

// box must have its object name by now, because the bar's name is made from it: "lbMenu" gives
// "lbMenuTools".
QWidget *BoxWithTools(TSynForm *form, QWidget *parent, QListWidget *box,
                      std::initializer_list<TTool> tools)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(panel);
    bar->setObjectName(box->objectName() + QStringLiteral("Tools"));
    // ApplyColors selects these bars in its style sheet by this property; without it the rule
    // would not match.
    bar->setProperty("listTools", true);
    bar->setIconSize(QSize(16, 16));
    for (const TTool &tool : tools) {
        QAction *action = bar->addAction(ToolImage(tool.Image), QString::fromLatin1(tool.Hint));
        action->setObjectName(QString::fromLatin1(tool.Name));
        // The bar makes its own button for the action. Giving it the action's name lets either be
        // found by the same name.
        bar->widgetForAction(action)->setObjectName(QString::fromLatin1(tool.Name));
        QObject::connect(action, &QAction::triggered, form, tool.Slot);
    }
    layout->addWidget(bar);
    layout->addWidget(box, 1);
    return panel;
}

// The box owns the delegate as its parent. Uniform sizes let the view measure one row for all, so
// the rows must be of equal height.
void MakeItemBox(QListWidget *box)
{
    box->setItemDelegate(new TItemRowDelegate(box));
    box->setUniformItemSizes(true);
}

// The screens' available areas, the primary one first.
QList<QRect> ScreenAreas()
{
    // The primary screen is added apart and skipped in the loop, so it comes first and appears
    // once. It may be null, and without any screens the list stays empty.
    QList<QRect> areas;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas << primary->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != primary)
            areas << screen->availableGeometry();
    return areas;
}

} // namespace

// ---- side-bar links -----------------------------------------------------------

TSideLink::TSideLink(const QString &caption, int section, QWidget *parent)
    : QLabel(caption, parent), FSection(section)
{
    // The section number is part of the name, so the link of section 3 is "SideLink3".
    setObjectName(QStringLiteral("SideLink%1").arg(section));
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(18, 2, 4, 2);
    // Gives the link its plain look from the start; the mouse then switches between the two style
    // sheets of SetHot.
    SetHot(false);
}

// Bold marks the section shown. SelectSection calls this for all links of the side bar, so the
// former one turns plain again.
void TSideLink::SetCurrent(bool current)
{
    QFont f = font();
    f.setBold(current);
    setFont(f);
}

void TSideLink::SetHot(bool hot)
{
    setStyleSheet(hot ? QStringLiteral("color: blue; text-decoration: underline;")
                      : QStringLiteral("color: black; text-decoration: none;"));
}

void TSideLink::enterEvent(QEnterEvent *event)
{
    SetHot(true);
    QLabel::enterEvent(event);
}

void TSideLink::leaveEvent(QEvent *event)
{
    SetHot(false);
    QLabel::leaveEvent(event);
}

void TSideLink::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Counts as a click only when the button is let go over the link, so dragging off it first
    // cancels.
    if (rect().contains(event->position().toPoint()))
        emit clicked(FSection);
}

// ---- the window --------------------------------------------------------------

TSynForm::TSynForm(IRuleforgePrompts *prompts, const QString &userDataFolder, QWidget *parent)
    : QMainWindow(parent),
      FPrompts(prompts),
      FUserDataFolder(userDataFolder.isEmpty() ? platform::UserDataFolder() : userDataFolder),
      FLists(std::make_unique<TSyntaxLists>())
{
    // Without prompts from outside, the window makes its own with itself as parent. The rest of
    // the code uses FPrompts in both cases; an object passed in is not owned and must live as long
    // as the window uses it.
    if (!FPrompts) {
        FOwnPrompts = std::make_unique<TQtRuleforgePrompts>(this);
        FPrompts = FOwnPrompts.get();
    }
    setObjectName(QStringLiteral("SynForm"));
    setWindowTitle(QStringLiteral("Qx Ruleforge"));
    setWindowIcon(QIcon(RuleforgePicture(32)));
    // Has to come before ApplyColors, which works from FSkin.
    FSkin = ReadRuleforgeSkin(FUserDataFolder);

    BuildMenu();
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(BuildSideBar());
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    // Both dialogs belong to the window and are reused, so the handlers clear or prefill them
    // before each showing.
    FAddForm = new TAddForm(this);
    FUserMenuForm = new TUserMenuItemForm(this);
    FHeader = new QLabel(QStringLiteral("Options"), central);
    FHeader->setObjectName(QStringLiteral("HeaderCaption"));
    FHeader->setContentsMargins(10, 6, 10, 6);
    QFont headerFont = FHeader->font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.25);
    FHeader->setFont(headerFont);
    right->addWidget(FHeader);
    FPages = new QStackedWidget(central);
    FPages->setObjectName(QStringLiteral("PageControl"));
    // The order of these calls sets the stack indexes. SelectSection passes Sections[].Page
    // straight to setCurrentIndex, so it must match the pg constants.
    FPages->addWidget(BuildOptionsPage());
    FPages->addWidget(BuildListPage());
    FPages->addWidget(BuildHintsPage());
    FPages->addWidget(BuildSamplePage());
    FPages->addWidget(BuildAuthorPage());
    FPages->addWidget(BuildUserMenuPage());
    right->addWidget(FPages, 1);
    row->addLayout(right, 1);
    setCentralWidget(central);

    FStatusFile = new QLabel(statusBar());
    FStatusFile->setObjectName(QStringLiteral("StatusFile"));
    FStatusFile->setMinimumWidth(150);
    FStatusState = new QLabel(statusBar());
    FStatusState->setObjectName(QStringLiteral("StatusState"));
    FStatusState->setMinimumWidth(60);
    statusBar()->addWidget(FStatusFile);
    statusBar()->addWidget(FStatusState);

    // Comes after BuildMenu, because the menu bar's height is added to the 517 left for the
    // content, and before the move, which hands size() to WindowPlace.
    resize(688, 517 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // Placed before the window exists, so that the window manager puts the frame there.
    move(platform::WindowPlace(platform::ReadWindowPlace(PlaceFile()), size(), ScreenAreas()));
    // These three need the finished pages: ApplyColors styles the trees and tool bars,
    // ResetDocument clears the widgets and SelectSection shows the first page.
    ApplyColors();
    ResetDocument();
    SelectSection(secOptions);
}

TSynForm::~TSynForm() = default;

// Holds the window position, read in the constructor and written in closeEvent.
QString TSynForm::PlaceFile() const
{
    return FUserDataFolder + QStringLiteral("/Ruleforge.ini");
}

// Start folder of both the Open and the Save As dialog.
QString TSynForm::SyntaxFolder() const
{
    return platform::DataPath(FUserDataFolder, QStringLiteral("Syntax"));
}

void TSynForm::BuildMenu()
{
    QStyle *s = style();
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    // Returns the action so that a shortcut can be chained on. The slots are lambdas, which drop
    // both the flag of triggered and a result such as the bool of FileSaveClick.
    auto add = [this](QMenu *menu, const char *name, const QString &caption, const QIcon &icon,
                      auto slot) {
        QAction *action = menu->addAction(icon, caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // The keys every editor has, the main program's among them.
    add(file, "FileNew", QStringLiteral("&New"), s->standardIcon(QStyle::SP_FileIcon),
        [this] { FileNewClick(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    add(file, "FileOpen", QStringLiteral("&Open..."), s->standardIcon(QStyle::SP_DialogOpenButton),
        [this] { FileOpenClick(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    add(file, "FileSave", QStringLiteral("&Save"), s->standardIcon(QStyle::SP_DialogSaveButton),
        [this] { FileSaveClick(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    add(file, "FileSaveAs", QStringLiteral("Save &As..."),
        s->standardIcon(QStyle::SP_DriveFDIcon), [this] { FileSaveAsClick(); });
    file->addSeparator();
    // Exit goes through close(), so closeEvent asks about unsaved changes here too.
    add(file, "FileExit", QStringLiteral("E&xit"), s->standardIcon(QStyle::SP_DialogCloseButton),
        [this] { close(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    add(help, "HelpContent", QStringLiteral("&Content..."),
        s->standardIcon(QStyle::SP_DialogHelpButton), [this] { HelpContentClick(); });
    add(help, "HelpAbout", QStringLiteral("&About..."),
        s->standardIcon(QStyle::SP_MessageBoxInformation), [this] { HelpAboutClick(); });
}

QWidget *TSynForm::BuildSideBar()
{
    FSideBar = new QFrame(this);
    FSideBar->setObjectName(QStringLiteral("SideBar"));
    FSideBar->setFixedWidth(200);
    auto *layout = new QVBoxLayout(FSideBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *head = new QLabel(QStringLiteral(" Ruleforge"), FSideBar);
    head->setObjectName(QStringLiteral("SideBarHead"));
    head->setContentsMargins(6, 6, 6, 6);
    QFont headFont = head->font();
    headFont.setBold(true);
    head->setFont(headFont);
    layout->addWidget(head);
    for (const TSideGroup &group : SideGroups()) {
        auto *caption = new QLabel(QString::fromLatin1(group.Caption), FSideBar);
        // Matched by the sideCaption rule in ApplyColors, which gives the captions their gradient
        // and borders.
        caption->setProperty("sideCaption", true);
        caption->setContentsMargins(4, 3, 4, 3);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        layout->addSpacing(6);
        layout->addWidget(caption);
        layout->addSpacing(2);
        for (int section : group.Sections) {
            auto *link =
                new TSideLink(QString::fromLatin1(Sections[section].Link), section, FSideBar);
            // The signal carries the section number, so one slot serves all the links.
            connect(link, &TSideLink::clicked, this, &TSynForm::SelectSection);
            layout->addWidget(link);
        }
    }
    layout->addStretch(1);
    auto *bottom = new QLabel(FSideBar);
    bottom->setObjectName(QStringLiteral("SideBarBottom"));
    bottom->setFixedHeight(18);
    layout->addWidget(bottom);
    return FSideBar;
}

QWidget *TSynForm::BuildOptionsPage()
{
    // Handed to the three value trees as their edit callback, so that work on a value marks the
    // definition as modified.
    auto onTryEdit = [this] { SetModified(); };
    FOptionTabs = new QTabWidget(this);
    FOptionTabs->setObjectName(QStringLiteral("OptionsTabs"));

    ElTree1 = CreateValueTree(FOptionTabs, QStringLiteral("ElTree1"), QStringLiteral("Option"),
                              QStringLiteral("No"), onTryEdit);
    const QStringList &keys = RuleforgeOptionKeys();
    // One row per option, in key order. LoadFile and TakeValuesFromPages pair rows with values by
    // index, so reordering the rows would give options each other's values.
    for (int i = 0; i < kRuleforgeOptionCount; ++i) {
        QString shown = keys.at(i);
        // Changes the spelling on screen only: "Foldopt_X" is shown as "FoldOpt_X". Values are
        // read back by row number, not by this caption.
        shown.replace(QLatin1String("Foldopt_"), QLatin1String("FoldOpt_"));
        AddValueRow(ElTree1, shown, IsYesNoOption(i) ? reYesNo : reText);
    }
    FOptionTabs->addTab(ElTree1, QStringLiteral("Syntax "));

    auto *blocksTab = new QWidget(FOptionTabs);
    auto *blocksLayout = new QVBoxLayout(blocksTab);
    // Puts a tree beside its Add and Delete buttons. Blocks and folds both use it and differ in
    // object names and slots.
    auto treeWithButtons = [&](QTreeWidget *tree, const char *addName, const char *deleteName,
                               void (TSynForm::*addSlot)(), void (TSynForm::*deleteSlot)()) {
        auto *panel = new QWidget(blocksTab);
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(tree, 1);
        auto *buttons = new QVBoxLayout;
        auto *addButton = new QPushButton(QStringLiteral("Add"), panel);
        addButton->setObjectName(QString::fromLatin1(addName));
        auto *deleteButton = new QPushButton(QStringLiteral("Delete"), panel);
        deleteButton->setObjectName(QString::fromLatin1(deleteName));
        connect(addButton, &QPushButton::clicked, this, addSlot);
        connect(deleteButton, &QPushButton::clicked, this, deleteSlot);
        buttons->addWidget(addButton);
        buttons->addWidget(deleteButton);
        buttons->addStretch();
        row->addLayout(buttons);
        // A double click anywhere on a row edits its value.
        connect(tree, &QTreeWidget::itemDoubleClicked, tree,
                [tree](QTreeWidgetItem *item, int column) {
                    // Column 0 holds the name, so the edit is moved to the value in column 1; a
                    // double click on the value itself is left to the tree.
                    if (column == 0)
                        tree->editItem(item, 1);
                });
        return panel;
    };
    ElTree2 = CreateValueTree(blocksTab, QStringLiteral("ElTree2"), QStringLiteral("Block Option"),
                              QStringLiteral("No"), onTryEdit);
    ElTreeFold = CreateValueTree(blocksTab, QStringLiteral("ElTreeFold"),
                                 QStringLiteral("Fold Option"), QString(), onTryEdit);
    blocksLayout->addWidget(treeWithButtons(ElTree2, "BtnBlockAdd", "BtnBlockDelete",
                                            &TSynForm::BtnBlockAddClick,
                                            &TSynForm::BtnBlockDeleteClick), 1);
    blocksLayout->addWidget(treeWithButtons(ElTreeFold, "BtnFoldAdd", "BtnFoldDelete",
                                            &TSynForm::BtnFoldAddClick,
                                            &TSynForm::BtnFoldDeleteClick), 1);
    FOptionTabs->addTab(blocksTab, QStringLiteral("Block && folding "));
    // The option tree is not built through treeWithButtons, so it needs its own double-click rule.
    connect(ElTree1, &QTreeWidget::itemDoubleClicked, ElTree1,
            [this](QTreeWidgetItem *item, int column) {
                if (column == 0)
                    ElTree1->editItem(item, 1);
            });

    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(FOptionTabs);
    return page;
}

// One page serves keywords, tags, class completion and tag completion: lbMenu shows the lists,
// lbMenuItem the items of the chosen one. CurrentMenuList tells which data both stand for.
QWidget *TSynForm::BuildListPage()
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("ListSplitter"));
    splitter->setChildrenCollapsible(false);
    lbMenu = new QListWidget(splitter);
    lbMenu->setObjectName(QStringLiteral("lbMenu"));
    lbMenuItem = new QListWidget(splitter);
    lbMenuItem->setObjectName(QStringLiteral("lbMenuItem"));
    MakeItemBox(lbMenuItem);
    splitter->addWidget(BoxWithTools(
        this, splitter, lbMenu,
        {{"MenuAdd", TToolImage::Add, "Add a list", &TSynForm::MenuAddClick},
         {"MenuRename", TToolImage::Rename, "Rename the list", &TSynForm::MenuRenameClick},
         {"MenuSort", TToolImage::Sort, "Sort the lists", &TSynForm::MenuSortClick},
         {"MenuRemove", TToolImage::Remove, "Remove the list", &TSynForm::MenuRemoveClick}}));
    splitter->addWidget(BoxWithTools(
        this, splitter, lbMenuItem,
        {{"MenuItemAdd", TToolImage::Add, "Add items", &TSynForm::MenuItemAddClick},
         {"MenuItemEdit", TToolImage::Edit, "Edit the item", &TSynForm::MenuItemEditClick},
         {"MenuItemSort", TToolImage::Sort, "Sort the items", &TSynForm::MenuItemSortClick},
         {"MenuItemRemove", TToolImage::Remove, "Remove the item",
          &TSynForm::MenuItemRemoveClick}}));
    splitter->setSizes({160, 300});
    // Follows the current row, so moving by keyboard works like a click. Changes made by
    // RefreshListNames and SelectList are skipped, because those refresh the items box themselves.
    connect(lbMenu, &QListWidget::currentRowChanged, this, [this] {
        if (!FFilling)
            lbMenuClick();
    });
    connect(lbMenuItem, &QListWidget::itemDoubleClicked, this, [this] { MenuItemEditClick(); });
    return TitledPage(this, QString(), splitter);
}

QWidget *TSynForm::BuildHintsPage()
{
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    HintsEdit = new QLineEdit(body);
    HintsEdit->setObjectName(QStringLiteral("HintsEdit"));
    HintsEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    row->addWidget(HintsEdit, 1);
    auto button = [&](const QString &caption, const char *name, void (TSynForm::*slot)()) {
        auto *b = new QPushButton(caption, body);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    button(QStringLiteral("Add"), "BtnHintsAdd", &TSynForm::BtnHintsAddClick);
    button(QStringLiteral("Del"), "BtnHintsDelete", &TSynForm::BtnHintsDeleteClick);
    button(QStringLiteral("Sort"), "btnHintsSort", &TSynForm::btnHintsSortClick);
    // Enter in the hint field does the same as the Add button.
    connect(HintsEdit, &QLineEdit::returnPressed, this, &TSynForm::BtnHintsAddClick);
    HintsList = new QListWidget(body);
    HintsList->setObjectName(QStringLiteral("HintsList"));
    HintsList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addLayout(row);
    layout->addWidget(HintsList, 1);
    return TitledPage(this, QStringLiteral("Add hints for functions, procedures or class methods."),
                      body);
}

QWidget *TSynForm::BuildSamplePage()
{
    SampleMemo = new QPlainTextEdit(this);
    SampleMemo->setObjectName(QStringLiteral("SampleMemo"));
    SampleMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    SampleMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SampleMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SampleMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // clear and setPlainText fire this signal too; without the FFilling test, loading a file would
    // mark it as modified.
    connect(SampleMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!FFilling)
            SetModified();
    });
    return TitledPage(
        this, QStringLiteral("Enter a sample text that will be displayed in the options dialog:"),
        SampleMemo);
}

QWidget *TSynForm::BuildAuthorPage()
{
    InfoMemo = new QPlainTextEdit(this);
    InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
    InfoMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    InfoMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InfoMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Same guard as on the sample page. Lines put in by "Add Default" come in outside FFilling, so
    // they count as an edit.
    connect(InfoMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!FFilling)
            SetModified();
    });
    QWidget *page = TitledPage(
        this, QStringLiteral("Add information about the syntax definition file and who wrote it."),
        InfoMemo);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Add default author information lines"), page));
    auto *add = new QPushButton(QStringLiteral("Add Default"), page);
    add->setObjectName(QStringLiteral("BtnInfoKeyAdd"));
    connect(add, &QPushButton::clicked, this, &TSynForm::BtnInfoKeyAddClick);
    row->addWidget(add);
    row->addStretch();
    // TitledPage gives the page a QVBoxLayout, which this cast depends on; the row lands below the
    // memo.
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    return page;
}

// Shows a single list, the one named "0" in FLists->UserMenu, so it has no box of list names as
// the list page has.
QWidget *TSynForm::BuildUserMenuPage()
{
    lbUserMenu = new QListWidget(this);
    lbUserMenu->setObjectName(QStringLiteral("lbUserMenu"));
    MakeItemBox(lbUserMenu);
    connect(lbUserMenu, &QListWidget::itemDoubleClicked, this, [this] { tbUserEditClick(); });
    return TitledPage(
        this, QString(),
        BoxWithTools(
            this, this, lbUserMenu,
            {{"tbUserAdd", TToolImage::Add, "Add an item", &TSynForm::tbUserAddClick},
             {"tbUserEdit", TToolImage::Edit, "Edit the item", &TSynForm::tbUserEditClick},
             {"tbUserSort", TToolImage::Sort, "Sort the items", &TSynForm::tbUserSortClick},
             {"tbUserDelete", TToolImage::Remove, "Delete the item",
              &TSynForm::tbUserDeleteClick}}));
}

// Derives the style sheets from FSkin and the palette. It may run only once the pages exist, since
// it uses FSideBar, FHeader and FOptionTabs without testing them.
void TSynForm::ApplyColors()
{
    const TRuleforgeColors c = RuleforgeColors(FSkin, palette());
    const QString dark = VerticalGradient(c.Form, c.Shadow);
    const QString light = VerticalGradient(Qt::white, c.LightFace);
    FSideBar->setStyleSheet(
        QStringLiteral("#SideBar { background: %1; border-right: 1px solid %2; }"
                       "#SideBarHead, #SideBarBottom { background: %3; }"
                       "QLabel[sideCaption=\"true\"] { background: %4; border-top: 1px solid %2;"
                       " border-bottom: 1px solid %2; }")
            .arg(c.Form.name(), c.DarkBorder.name(), dark, light));
    FHeader->setStyleSheet(QStringLiteral("background: %1; border-bottom: 1px solid %2;")
                               .arg(dark, c.DarkBorder.name()));
    FOptionTabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: white; border: 1px solid %1; padding: 4px 12px;"
                       " margin-right: 2px; }"
                       "QTabBar::tab:selected { background: %2; border-bottom-color: %3; }")
            .arg(c.DarkBorder.name(), VerticalGradient(Qt::white, c.Form), c.Form.name()));
    // The form, the pages and the block tree's panel in the form colour; the
    // trees' headers and borders too.
    QPalette form = palette();
    // Only the Window role changes. RuleforgeColors does not read that role, so asking it again
    // below for the menu still gives the system's colours.
    form.setColor(QPalette::Window, c.Form);
    setPalette(form);
    for (QTreeWidget *tree : {ElTree1, ElTree2, ElTreeFold})
        if (tree)
            tree->setStyleSheet(QStringLiteral("QTreeWidget { border: 1px solid %1; }"
                                               "QHeaderView::section { background: %2; border: none;"
                                               " border-right: 1px solid %1; border-bottom: 1px solid %1; }")
                                    .arg(c.DarkBorder.name(), c.Form.name()));
    // The menu bar: the skin's picture or menu colour with its text colour
    // (the system's when the menu is left unskinned), the item under the
    // mouse in the highlight colours; a raised bevel when the form colour is
    // the light face colour.
    const TRuleforgeColors menu =
        FSkin.DontSkinCaption ? RuleforgeColors(TRuleforgeSkin(), palette()) : c;
    // An empty path, as an inactive skin gives, makes a null picture and so a plain bar. Otherwise
    // the upper half is kept: 200 by 40 pixels become 200 by 20.
    const QPixmap picture(menu.MenuBarPicture);
    FMenuBarPicture = picture.isNull() ? QPixmap() : picture.copy(0, 0, picture.width(), picture.height() / 2);
    const QString bevel = c.Form == c.LightFace
                              ? QStringLiteral("border-top: 1px solid white; border-bottom: 1px solid %1;")
                                    .arg(c.Shadow.name())
                              : QStringLiteral("border: none;");
    // With a picture the background must be transparent: eventFilter draws the picture before the
    // bar paints itself, and a filled background would cover it.
    menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar { background: %1; color: %2; %3 }"
                       "QMenuBar::item { background: transparent; color: %2; padding: 2px 8px; }"
                       "QMenuBar::item:selected, QMenuBar::item:pressed { background: %4; color: %5; }")
            .arg(FMenuBarPicture.isNull() ? menu.MenuButton.name() : QStringLiteral("transparent"),
                 menu.MenuText.name(), bevel, menu.Highlight.name(), menu.HighlightText.name()));
    // Removed first, so that a skin without a picture leaves no filter behind.
    menuBar()->removeEventFilter(this);
    if (!FMenuBarPicture.isNull())
        menuBar()->installEventFilter(this);
    menuBar()->update();
    const QString toolBars =
        QStringLiteral("QToolBar[listTools=\"true\"] { background: %1; border: 1px solid %2;"
                       " border-bottom: none; spacing: 2px; padding: 1px; }")
            .arg(light, c.DarkBorder.name());
    for (QToolBar *bar : findChildren<QToolBar *>())
        bar->setStyleSheet(toolBars);
}

// Draws the picture stretched over the menu bar. The event is then passed to the base class
// instead of being swallowed, so the bar still paints its items on top.
bool TSynForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == menuBar() && event->type() == QEvent::Paint && !FMenuBarPicture.isNull()) {
        QPainter painter(menuBar());
        painter.drawPixmap(menuBar()->rect(), FMenuBarPicture);
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- sections -------------------------------------------------------------------

TEditMenuList *TSynForm::CurrentMenuList() const
{
    // The pointer leads into FLists and goes stale when ResetDocument replaces that object, so
    // handlers fetch it anew on each call. Sections without lists, such as options or hints, give
    // null.
    switch (FSection) {
    case secKeywords: return &FLists->KeywordGroups;
    case secTags: return &FLists->TagGroups;
    case secUserMenu: return &FLists->UserMenu;
    case secClassCompletion: return &FLists->ClassCompletion;
    case secTagCompletion: return &FLists->TagCompletion;
    default: return nullptr;
    }
}

void TSynForm::SelectSection(int section)
{
    if (section < 0 || section >= SectionCount)
        return;
    // Set before the refreshes below, because CurrentMenuList and the word conversions choose by
    // FSection.
    FSection = section;
    for (TSideLink *link : FSideBar->findChildren<TSideLink *>())
        link->SetCurrent(link->Section() == section);
    FHeader->setText(QString::fromLatin1(Sections[section].Header));
    FPages->setCurrentIndex(Sections[section].Page);
    if (Sections[section].Page == pgList)
        RefreshListNames();
    else if (section == secUserMenu)
        RefreshUserMenu();
}

// Leaves no list chosen and the items box empty, so a handler that wants a selection calls
// SelectList afterwards.
void TSynForm::RefreshListNames()
{
    // Clearing the box changes its current row, which would run lbMenuClick in the middle of the
    // refill. The rollback restores the former value, which is already true when LoadFile calls.
    QScopedValueRollback filling(FFilling, true);
    lbMenu->clear();
    lbMenuItem->clear();
    const TEditMenuList *menu = CurrentMenuList();
    if (!menu)
        return;
    QStringList names;
    for (int i = 0; i < menu->GetCount(); ++i)
        names << menu->GetListName(i);
    lbMenu->addItems(names);
}

// Finds the list by name; when the section has no lists, -1 goes on and simply empties the items
// box.
void TSynForm::RefreshItems(const QString &name)
{
    const TEditMenuList *menu = CurrentMenuList();
    RefreshItemsAt(menu ? menu->IndexOfList(name, false) : -1);
}

// Keywords are kept in their file form and shown as plain words; words of other sections are shown
// as stored. GroupWordStored goes the other way.
QString TSynForm::GroupWordShown(const TEditMenuList &menu, int list, int item) const
{
    const QString word = menu.GetGroupWord(list, item);
    return FSection == secKeywords ? KeywordOfLine(word) : word;
}

// Callers test the result for emptiness before they store it, so that an answer of blanks adds no
// word.
QString TSynForm::GroupWordStored(const QString &word) const
{
    return FSection == secKeywords ? KeywordLine(word) : TQxSyntax::Trim(word);
}

// Clears first, so an index of -1 or one past the end leaves an empty box rather than the items of
// another list.
void TSynForm::RefreshItemsAt(int list)
{
    lbMenuItem->clear();
    const TEditMenuList *menu = CurrentMenuList();
    if (!menu || list < 0 || list >= menu->GetCount())
        return;
    const bool groups = GroupSection();
    // Rows are added in item order, so row i stands for item i; the edit and remove handlers use
    // the row as the item index.
    for (int i = 0; i < menu->Lists[list]->Items.size(); ++i) {
        // GetItemCaption takes this by reference to give back the item's image; group words do not
        // go that way and get none.
        int image = kNoImage;
        const QString caption = groups ? GroupWordShown(*menu, list, i)
                                       : menu->GetItemCaption(list, i, image);
        AddItemRow(lbMenuItem, caption, groups ? kNoImage : image);
    }
}

// Row i stands for item i here too. Without a list "0" the box just stays empty.
void TSynForm::RefreshUserMenu()
{
    lbUserMenu->clear();
    const TEditMenuList &menu = FLists->UserMenu;
    const int list = UserMenuList();
    if (list < 0)
        return;
    for (int i = 0; i < menu.Lists[list]->Items.size(); ++i) {
        int image = kNoImage;
        const QString caption = menu.GetItemCaption(list, i, image);
        AddItemRow(lbUserMenu, caption, image);
    }
}

int TSynForm::ComboIndexToImageIndex(int index)
{
    // The qx:: prefix is needed: without it the call would find this member itself and never end.
    return qx::ComboIndexToImageIndex(index);
}

int TSynForm::ImageIndexToComboIndex(int imageIndex)
{
    return qx::ImageIndexToComboIndex(imageIndex);
}

// ---- list page -------------------------------------------------------------------

// The list chosen in the name box. Rows stand for lists by position, so two
// lists whose names differ only in case each stay reachable.
int TSynForm::SelectedList() const
{
    const TEditMenuList *menu = CurrentMenuList();
    const int row = lbMenu->currentRow();
    // Also gives -1 when the section has no lists, so a handler that stops on a negative index can
    // use CurrentMenuList without its own null test.
    return menu && row >= 0 && row < menu->GetCount() ? row : -1;
}

void TSynForm::SelectList(int list)
{
    {
        // Silences currentRowChanged for the move. The items are then refreshed once below, even
        // if the row was current already and no signal would come.
        QScopedValueRollback filling(FFilling, true);
        lbMenu->setCurrentRow(list);
    }
    RefreshItemsAt(list);
}

void TSynForm::lbMenuClick()
{
    RefreshItemsAt(SelectedList());
}

void TSynForm::MenuAddClick()
{
    TEditMenuList *menu = CurrentMenuList();
    if (!menu)
        return;
    QString name;
    if (!FPrompts->InputQuery(QStringLiteral("Add"), QStringLiteral("Enter a name"), name))
        return;
    name = TQxSyntax::Trim(name);
    if (name.isEmpty())
        return;
    // Every reader ends a class-completion list name with "."; the list shows
    // so from the start.
    if (FSection == secClassCompletion && !name.endsWith(QLatin1Char('.')))
        name += QLatin1Char('.');
    menu->AddList(name);
    SetModified();
    RefreshListNames();
    // Takes the new list to be the last one, so no sorting may come between AddList and this line.
    SelectList(menu->GetCount() - 1);
}

void TSynForm::MenuRenameClick()
{
    TEditMenuList *menu = CurrentMenuList();
    const int list = SelectedList();
    if (list < 0)
        return;
    const QString old = menu->GetListName(list);
    QString name = old;
    if (!FPrompts->InputQuery(QStringLiteral("Rename"), QStringLiteral("Enter a new name"), name))
        return;
    name = TQxSyntax::Trim(name);
    // Follows the "." rule of MenuAddClick before the comparison below: answering "TForm" for the
    // old name "TForm." therefore counts as no change.
    if (FSection == secClassCompletion && !name.isEmpty() && !name.endsWith(QLatin1Char('.')))
        name += QLatin1Char('.');
    if (name == old)
        return;
    // Sorting may move the list, and two lists can bear the same name, so it is remembered by
    // address and looked up again afterwards.
    const TAListItem *renamed = menu->Lists[list].get();
    menu->RenameList(list, name);
    menu->SortLists();
    SetModified();
    RefreshListNames();
    for (int i = 0; i < menu->GetCount(); ++i) {
        if (menu->Lists[i].get() == renamed)
            SelectList(i);
    }
}

void TSynForm::MenuSortClick()
{
    TEditMenuList *menu = CurrentMenuList();
    if (!menu)
        return;
    menu->SortLists();
    SetModified();
    // The order of the rows has changed, so the old selection is dropped rather than left on a
    // different list.
    RefreshListNames();
}

void TSynForm::MenuRemoveClick()
{
    TEditMenuList *menu = CurrentMenuList();
    const int list = SelectedList();
    if (list < 0)
        return;
    // Only a Yes removes; any other answer leaves the list as it was.
    if (FPrompts->Ask(QStringLiteral("Remove"), QStringLiteral("Remove the menu?"), false) != raYes)
        return;
    menu->DeleteList(list);
    SetModified();
    RefreshListNames();
}

// Marking the change and refreshing are left to the caller, because the list page and the
// user-menu page fill different boxes. False means cancelled, with nothing added.
bool TSynForm::AddItemThroughDialog(TEditMenuList &menu, int list)
{
    // The dialog still holds what it was last used for, so it is prepared anew before it is shown.
    FUserMenuForm->PrepareAdd();
    if (!FPrompts->ExecDialog(*FUserMenuForm))
        return false;
    menu.AddItem(list, FUserMenuForm->Caption(), FUserMenuForm->ModelText(),
                 FUserMenuForm->ImageIndex());
    return true;
}

bool TSynForm::EditItemThroughDialog(TEditMenuList &menu, int list, int item)
{
    int image = kNoImage;
    // Both calls take image by reference; PrepareEdit gets the value left after the second one.
    const QString caption = menu.GetItemCaption(list, item, image);
    const QString text = menu.GetItemTextAndImage(list, item, image);
    FUserMenuForm->PrepareEdit(caption, text, image);
    if (!FPrompts->ExecDialog(*FUserMenuForm))
        return false;
    menu.ReplaceItem(list, item, FUserMenuForm->Caption(), FUserMenuForm->ImageIndex(),
                     FUserMenuForm->ModelText());
    return true;
}

void TSynForm::MenuItemAddClick()
{
    TEditMenuList *menu = CurrentMenuList();
    const int list = SelectedList();
    if (list < 0)
        return;
    // Stays false when the dialog is cancelled or held blanks only; the handler then ends without
    // marking or refreshing anything. Group sections can add several words at once, other sections
    // add one item.
    bool added = false;
    if (GroupSection()) {
        FAddForm->Clear();
        if (FPrompts->ExecDialog(*FAddForm)) {
            for (const QString &word : FAddForm->Words()) {
                const QString stored = GroupWordStored(word);
                if (stored.isEmpty())
                    continue;  // blanks only: no word
                menu->AddItem(list, stored, QString(), kNoImage);
                added = true;
            }
        }
    } else {
        added = AddItemThroughDialog(*menu, list);
    }
    if (!added)
        return;
    SetModified();
    SelectList(list);
    // SelectList has just rebuilt the box, so the row of the last added item is chosen again here.
    lbMenuItem->setCurrentRow(lbMenuItem->count() - 1);
}

void TSynForm::MenuItemEditClick()
{
    TEditMenuList *menu = CurrentMenuList();
    const int list = SelectedList();
    const int item = lbMenuItem->currentRow();
    // The order of the tests matters: Lists[list] may be read only after a negative list has been
    // ruled out.
    if (list < 0 || item < 0 || item >= menu->Lists[list]->Items.size())
        return;
    if (GroupSection()) {
        // The question shows the plain word, and an answer equal to it counts as unchanged. Only a
        // real change is put into stored form and marked.
        const QString old = GroupWordShown(*menu, list, item);
        QString word = old;
        if (!FPrompts->InputQuery(QStringLiteral("Rename"), QStringLiteral("Rename the item"),
                                  word))
            return;
        const QString stored = GroupWordStored(word);
        // An empty answer would leave a word that is never written.
        if (word == old || stored.isEmpty())
            return;
        menu->SetGroupWord(list, item, stored);
    } else if (!EditItemThroughDialog(*menu, list, item)) {
        return;
    }
    SetModified();
    // Refills the box, since the caption may have changed; that loses the current row, so the next
    // line chooses it again.
    SelectList(list);
    lbMenuItem->setCurrentRow(item);
}

void TSynForm::MenuItemSortClick()
{
    TEditMenuList *menu = CurrentMenuList();
    const int list = SelectedList();
    if (list < 0)
        return;
    // Keywords sort by the words shown, not by their quoted file form.
    if (FSection == secKeywords)
        menu->SortItems(list, [](const QString &line) {
            return KeywordOfLine(TEditMenuList::GroupWordOfLine(line));
        });
    else
        menu->SortItems(list);
    SetModified();
    // The same list stays chosen, but no item does, as its row may now hold another word.
    RefreshItemsAt(list);
}

void TSynForm::MenuItemRemoveClick()
{
    TEditMenuList *menu = CurrentMenuList();
    const int list = SelectedList();
    const int item = lbMenuItem->currentRow();
    if (list < 0 || item < 0 || item >= menu->Lists[list]->Items.size())
        return;
    if (FPrompts->Ask(QStringLiteral("Remove"), QStringLiteral("Remove the menu item?"), false)
        != raYes)
        return;
    menu->DeleteItem(list, item);
    SetModified();
    RefreshItemsAt(list);
    // Selects the item that moved up, or the new last one: of three items, removing index 2 leaves
    // a count of 2 and chooses row 1. Once the box is empty the row is -1, meaning none.
    lbMenuItem->setCurrentRow(qMin(item, lbMenuItem->count() - 1));
}

// ---- user-menu page ----------------------------------------------------------------

int TSynForm::UserMenuList() const
{
    // A negative result means that the list does not exist. tbUserAddClick then makes it, while
    // the other handlers of this page do nothing.
    return FLists->UserMenu.IndexOfList(QStringLiteral("0"), false);
}

void TSynForm::tbUserAddClick()
{
    TEditMenuList &menu = FLists->UserMenu;
    int list = UserMenuList();
    if (list < 0) {
        // The list is made only for an item that is really added.
        FUserMenuForm->PrepareAdd();
        if (!FPrompts->ExecDialog(*FUserMenuForm))
            return;
        menu.AddList(QStringLiteral("0"));
        list = menu.GetCount() - 1;
        // The dialog object keeps its values after closing, so they can still be read once the
        // list has been made.
        menu.AddItem(list, FUserMenuForm->Caption(), FUserMenuForm->ModelText(),
                     FUserMenuForm->ImageIndex());
    } else if (!AddItemThroughDialog(menu, list)) {
        return;
    }
    SetModified();
    RefreshUserMenu();
    lbUserMenu->setCurrentRow(lbUserMenu->count() - 1);
}

void TSynForm::tbUserEditClick()
{
    const int list = UserMenuList();
    const int item = lbUserMenu->currentRow();
    if (list < 0 || item < 0 || item >= FLists->UserMenu.Lists[list]->Items.size())
        return;
    if (!EditItemThroughDialog(FLists->UserMenu, list, item))
        return;
    SetModified();
    RefreshUserMenu();
    // RefreshUserMenu rebuilt the box, so the edited item has to be chosen again.
    lbUserMenu->setCurrentRow(item);
}

void TSynForm::tbUserSortClick()
{
    const int list = UserMenuList();
    if (list < 0)
        return;
    FLists->UserMenu.SortItems(list);
    SetModified();
    RefreshUserMenu();
}

void TSynForm::tbUserDeleteClick()
{
    const int list = UserMenuList();
    const int item = lbUserMenu->currentRow();
    if (list < 0 || item < 0 || item >= FLists->UserMenu.Lists[list]->Items.size())
        return;
    if (FPrompts->Ask(QStringLiteral("Remove"), QStringLiteral("Remove the menu item?"), false)
        != raYes)
        return;
    FLists->UserMenu.DeleteItem(list, item);
    SetModified();
    RefreshUserMenu();
    // Keeps the selection near the removed item, with the same limit as MenuItemRemoveClick.
    lbUserMenu->setCurrentRow(qMin(item, lbUserMenu->count() - 1));
}

// ---- hints, sample and author pages ---------------------------------------------------

void TSynForm::BtnHintsAddClick()
{
    // Readers trim hints; one of blanks only would not come back.
    const QString hint = TQxSyntax::Trim(HintsEdit->text());
    if (hint.isEmpty())
        return;
    // FLists->Hints and HintsList are kept in step row by row, which lets BtnHintsDeleteClick use
    // one index for both. A save takes the hints from FLists, not from the page.
    FLists->Hints.append(hint);
    HintsList->addItem(hint);
    HintsEdit->clear();
    HintsList->setCurrentRow(HintsList->count() - 1);
    HintsEdit->setFocus();
    SetModified();
}

void TSynForm::BtnHintsDeleteClick()
{
    const int row = HintsList->currentRow();
    if (row < 0 || row >= FLists->Hints.size())
        return;
    // takeItem gives up ownership, hence the delete. The row number was read beforehand, because
    // taking the item can move the current row.
    delete HintsList->takeItem(row);
    FLists->Hints.removeAt(row);
    SetModified();
}

void TSynForm::btnHintsSortClick()
{
    if (FLists->Hints.isEmpty())
        return;
    // Compares by character code, so "Zeta" comes before "alpha": Z is 90 and a is 97. Equal hints
    // keep their order.
    std::stable_sort(FLists->Hints.begin(), FLists->Hints.end(),
                     [](const QString &a, const QString &b) {
                         return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
                     });
    // The box is rebuilt from the sorted hints, which brings its rows back in step with them.
    HintsList->clear();
    HintsList->addItems(FLists->Hints);
    SetModified();
}

void TSynForm::BtnInfoKeyAddClick()
{
    // Inserted through a cursor so that Undo takes the lines away again.
    const QString lines = (DefaultInfoLines() + QStringList(QString())).join(QLatin1Char('\n'));
    QTextCursor cursor(InfoMemo->document());
    cursor.movePosition(QTextCursor::End);
    // The extra empty entry ends the text with a line break, and a memo that already has text gets
    // one in front, so the block starts on a line of its own.
    cursor.insertText(InfoMemo->document()->isEmpty() ? lines : QLatin1Char('\n') + lines);
    SetModified();
}

// LoadFile calls this while FFilling is set, so the lines it offers do not count as an edit.
void TSynForm::AddDefaultInfoLines()
{
    SetMemoLines(InfoMemo, DefaultInfoLines());
}

// ---- the definition -----------------------------------------------------------

void TSynForm::SetStatus(const QString &file, const QString &state)
{
    FStatusFile->setText(file);
    FStatusState->setText(state);
}

void TSynForm::SetModified()
{
    // AddBlockRows and AddFoldRows come here during a load as well, without looking at FFilling;
    // LoadFile therefore clears the flag at its end.
    FModified = true;
    FStatusState->setText(QStringLiteral("Modified"));
}

void TSynForm::ResetDocument()
{
    QScopedValueRollback filling(FFilling, true);
    // Replaces the whole object, so a pointer taken from CurrentMenuList before this line must not
    // be used after it.
    FLists = std::make_unique<TSyntaxLists>();
    FFileName.clear();
    FFileEncoding = platform::TTextEncoding::Ansi;
    FInfoDefaulted = false;
    InfoMemo->clear();
    // The option rows are fixed, so only their values are blanked. Block and fold rows go
    // altogether, as their number depends on the definition.
    for (int row = 0; row < ElTree1->topLevelItemCount(); ++row)
        ElTree1->topLevelItem(row)->setText(1, QString());
    ElTree2->clear();
    ElTreeFold->clear();
    HintsList->clear();
    HintsEdit->clear();
    lbMenu->clear();
    lbMenuItem->clear();
    lbUserMenu->clear();
    SampleMemo->clear();
    FModified = false;
    // "*New.syx" is for display only; FFileName stays empty, which sends the first save to Save
    // As.
    SetStatus(QStringLiteral("*New.syx"), QString());
}

void TSynForm::LoadFile(const QString &fileName)
{
    // Runs before the load, so if that throws, the pages are left empty under the new-file name
    // instead of still showing the old definition. FileOpenClick has asked about unsaved changes
    // by then.
    ResetDocument();
    QScopedValueRollback filling(FFilling, true);
    const platform::TTextEncoding encoding = LoadSyntaxForEditing(*FLists, fileName);
    // Remembered so that TakeValuesFromPages can tell the offered template from author lines the
    // file really held.
    FInfoDefaulted = FLists->Info.isEmpty();
    if (FInfoDefaulted)
        AddDefaultInfoLines();
    else
        SetMemoLines(InfoMemo, FLists->Info);
    // Bounded by both counts: a shorter Options list leaves the remaining rows blank, as the reset
    // made them.
    for (int row = 0; row < ElTree1->topLevelItemCount() && row < FLists->Options.size(); ++row)
        ElTree1->topLevelItem(row)->setText(1, FLists->Options.at(row));
    // The rows must be there before SetGroupValues runs. The division turns a flat list of values
    // into a number of groups.
    AddBlockRows(int(FLists->Blocks.size() / kBlockEntryCount));
    SetGroupValues(ElTree2, FLists->Blocks);
    AddFoldRows(int(FLists->Folds.size() / kFoldEntryCount));
    SetGroupValues(ElTreeFold, FLists->Folds);
    HintsList->addItems(FLists->Hints);
    SetMemoLines(SampleMemo, FLists->Sample);
    // Only the page on show is refilled here; the other lists are filled by SelectSection when the
    // user goes to them.
    if (FPages->currentIndex() == pgList)
        RefreshListNames();
    else if (FSection == secUserMenu)
        RefreshUserMenu();
    FFileName = fileName;
    FFileEncoding = encoding;
    // Must follow the fills above, because adding block or fold rows sets the flag.
    FModified = false;
    SetStatus(QFileInfo(fileName).fileName(), QString());
}

void TSynForm::TakeValuesFromPages()
{
    // A value still being typed is in its editor and not yet in the tree; committing it first gets
    // it into the save.
    for (QTreeWidget *tree : {ElTree1, ElTree2, ElTreeFold})
        CommitOpenEditor(tree);
    FLists->Info = MemoLines(InfoMemo);
    // The default lines offered for a file without author lines are a
    // template: untouched, they are not written, so an unchanged file
    // saves with the same values.
    if (FInfoDefaulted && FLists->Info == DefaultInfoLines())
        FLists->Info.clear();
    // Rebuilt in row order, which is key order, so every option row gives one entry, blank ones
    // included.
    FLists->Options.clear();
    for (int row = 0; row < ElTree1->topLevelItemCount(); ++row)
        FLists->Options << ElTree1->topLevelItem(row)->text(1);
    FLists->Blocks = GroupValues(ElTree2);
    FLists->Folds = GroupValues(ElTreeFold);
    FLists->Sample = MemoLines(SampleMemo);
}

// Returns false when the user cancels and throws when writing fails, so it is called through
// Guarded. The pages are collected first, since the file lines are made from FLists alone.
bool TSynForm::SaveFile(const QString &fileName, platform::TTextEncoding encoding)
{
    TakeValuesFromPages();
    const QStringList lines = SyntaxFileLines(*FLists);
    bool lossy = false;
    QByteArray bytes = EncodeSyntax(lines, encoding, &lossy);
    if (lossy) {
        // Never turn characters into "?" without asking.
        const int answer = FPrompts->Ask(
            QStringLiteral("Qx Scrivo Message"),
            QStringLiteral("The definition holds characters that the ANSI code page cannot "
                           "store; they would be written as \"?\".\n\nSave it as UTF-8 instead?"),
            true);
        // No falls through both tests and writes the bytes made above, "?" included.
        if (answer == raCancel)
            return false;
        if (answer == raYes) {
            // The encoding changes along with the bytes, so FFileEncoding below records UTF-8 and
            // the next plain save keeps to it.
            encoding = platform::TTextEncoding::Utf8;
            bytes = EncodeSyntax(lines, encoding);
        }
    }
    const QString error = platform::WriteFileAtomically(fileName, bytes);
    // Nothing below runs after a failed write: name, encoding and modified flag stay as they were,
    // so the user can try again.
    if (!error.isEmpty())
        throw EQxStringsError(error);
    FFileName = fileName;
    FFileEncoding = encoding;
    FModified = false;
    SetStatus(QFileInfo(fileName).fileName(), QStringLiteral("Saved!"));
    return true;
}

// Runs fn and passes on its result. An exception becomes an error box and false, so to QuerySave a
// failed save looks like a cancelled one and the definition stays open.
template <typename Fn>
bool TSynForm::Guarded(Fn &&fn)
{
    try {
        // EQxStringsError has its own handler, ahead of the general one, so that its Message text
        // is what the user sees.
        return fn();
    } catch (const EQxStringsError &e) {
        FPrompts->ShowError(e.Message());
    } catch (const std::exception &e) {
        FPrompts->ShowError(QString::fromUtf8(e.what()));
    }
    return false;
}

// True means that the caller may drop the current definition; an unmodified one needs no question.
bool TSynForm::QuerySave()
{
    if (!FModified)
        return true;
    // The same test as in FileSaveClick, so the question speaks of an unsaved file exactly when
    // Yes would lead to Save As.
    const bool named = !FFileName.isEmpty() && !FFileName.startsWith(QLatin1Char('*'));
    const QString text = named
                             ? QStringLiteral("The file has changed. Do you want to save it?")
                             : QStringLiteral("The file has not been saved. Do you want to save it?");
    switch (FPrompts->Ask(QStringLiteral("Qx Scrivo Message"), text, true)) {
    case raYes:
        // A save that was cancelled or failed keeps the definition open.
        return FileSaveClick();
    case raNo:
        return true;
    // Cancel and any unexpected answer stop the caller, which keeps the changes.
    default:
        return false;
    }
}

void TSynForm::OpenCommandLine(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QFileInfo file(argument);
        // Arguments that are not existing files are passed over. The window holds one definition,
        // so each file loaded takes the place of the one before.
        if (file.isFile())
            Guarded([&] {
                LoadFile(file.absoluteFilePath());
                return true;
            });
    }
    FOptionTabs->setCurrentIndex(0);
}

void TSynForm::FileNewClick()
{
    if (QuerySave())
        ResetDocument();
}

void TSynForm::FileOpenClick()
{
    // Asked before the file dialog, so a Cancel here leaves everything untouched.
    if (!QuerySave())
        return;
    const QString name = FPrompts->GetOpenFileName(SyntaxFolder());
    if (name.isEmpty())
        return;
    Guarded([&] {
        LoadFile(name);
        return true;
    });
}

bool TSynForm::FileSaveClick()
{
    if (FFileName.isEmpty() || FFileName.startsWith(QLatin1Char('*')))
        return FileSaveAsClick();
    // Writes back in the encoding the file was loaded or last saved with; only Save As offers
    // another.
    return Guarded([&] { return SaveFile(FFileName, FFileEncoding); });
}

bool TSynForm::FileSaveAsClick()
{
    // Goes in as the filter offered first and comes back as the one chosen.
    int index = SaveFilterIndex(FSaveEncoding);
    const QString name = FPrompts->GetSaveFileName(SyntaxFolder(), FFileName, index);
    if (name.isEmpty())
        return false;
    // Kept as the filter offered by the next Save As. It is separate from FFileEncoding, which a
    // plain save uses.
    FSaveEncoding = EncodingOfSaveFilter(index);
    return Guarded([&] { return SaveFile(name, FSaveEncoding); });
}

void TSynForm::HelpContentClick()
{
    const QString page =
        platform::DataPath(platform::ProgramFolder(), QStringLiteral("help/TheRuleforge.htm"));
    // A missing help page is passed over silently.
    if (QFileInfo(page).isFile())
        FPrompts->OpenHelp(page);
}

void TSynForm::HelpAboutClick()
{
    FPrompts->ShowAbout();
}

void TSynForm::closeEvent(QCloseEvent *event)
{
    if (!QuerySave()) {
        // An ignored event keeps the window open, as after a Cancel or a save that failed.
        event->ignore();
        return;
    }
    event->accept();
    // Only a normal window's position is stored; that of a maximized, minimized or full-screen one
    // would not tell where to put it next time.
    if (!isMaximized() && !isMinimized() && !isFullScreen())
        platform::WriteWindowPlace(PlaceFile(), pos());
}

// ---- blocks and folds ---------------------------------------------------------------

void TSynForm::AddBlockRows(int count)
{
    // LoadFile passes 0 for a definition without blocks; returning here then adds no rows and
    // marks nothing.
    if (count <= 0)
        return;
    AddGroupRows(ElTree2, count, BlockRows, BlockEditors);
    SetModified();
}

void TSynForm::AddFoldRows(int count)
{
    // Same rule as for blocks: no groups, no rows and no change.
    if (count <= 0)
        return;
    AddGroupRows(ElTreeFold, count, FoldRows, FoldEditors);
    SetModified();
}

void TSynForm::BtnBlockAddClick()
{
    AddBlockRows(1);
}

void TSynForm::BtnBlockDeleteClick()
{
    // An empty tree has no group to remove, so the definition is then not marked as modified.
    if (DeleteLastGroup(ElTree2))
        SetModified();
}

void TSynForm::BtnFoldAddClick()
{
    // Adds one empty group at the end, which is also where BtnFoldDeleteClick takes groups away.
    AddFoldRows(1);
}

void TSynForm::BtnFoldDeleteClick()
{
    if (DeleteLastGroup(ElTreeFold))
        SetModified();
}

} // namespace qx
