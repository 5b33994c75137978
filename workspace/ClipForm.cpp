/*
 * Shows a clip library as two stacked lists, menus above and the clips of the chosen menu below,
 * and lets the user add, rename, edit, delete, drag and insert them. Loading runs downward:
 * LoadCategories() fills the category menu, SelectCategory() leads to LoadMenus(), a click on a
 * menu to LoadClips(), and a click on a clip puts its two text parts into TextA and TextB. Each
 * level clears what lies below it, so the Current… strings, the name lists and the list widgets
 * are shared state that must move together. Commands change the files and the in-memory lists
 * inside Guarded(), then reload from disk.
 */
#include "workspace/ClipForm.h"

#include "editor/widget/QxMemo.h"
#include "workspace/ClipEditor.h"
#include "workspace/ClipHost.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx {

namespace {

// Section and key of the stored splitter share. ApplyUpperHeight() reads this pair and
// Splitter2PositionChanged() writes it, so both must keep using the same two names.
const QString sClipWindow = QStringLiteral("Window");
const QString sCodeMenuHeight = QStringLiteral("CodeMenuHeight");

// This category always has to exist: LoadCategories() puts it back into an index that lacks it,
// and the rename and delete commands refuse to touch it.
QString DefaultCategory()
{
    return QString::fromLatin1(ClipDefaultCategory);
}

// The small page-with-lines picture drawn at the left of every clip row.
QIcon MakeClipGlyph()
{
    // A new pixmap has undefined content, so it is filled with transparent before painting.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(255, 255, 240));
    p.drawRect(2, 1, 11, 13);
    p.setPen(QColor(40, 90, 180));
    // Steps of 3 from 4 give three lines, at y = 4, 7 and 10, all inside the page rectangle.
    for (int y = 4; y <= 11; y += 3)
        p.drawLine(4, y, 11, y);
    return QIcon(pixmap);
}

// The upper part's height: the stored share of `height` (either decimal
// separator), or 30 % when the share is missing, no number or out of range.
int UpperHeightFor(const QString &stored, int height)
{
    QString text = stored.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double ratio = text.toDouble(&ok);
    // With a height of 1000, a share of 0.5 gives 500. A share of 0.97 gives 970, which is above
    // 1000 - 50, so the result falls back to 300.
    const int upper = ok ? int(ratio * height) : -1;
    if (!ok || upper < 20 || upper > height - 50)
        return int(height * 0.3);
    return upper;
}

// Style sheet text for a top-to-bottom gradient. Two equal colours, as FormShow() passes them,
// give a flat fill.
QString Gradient(const QColor &from, const QColor &to)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(from.name(), to.name());
}

// Puts the name of the thing to delete under the question: "Remove the menu?" and "Forms" give the
// question, an empty line and " < Forms >".
QString Quoted(const QString &text, const QString &name)
{
    return text + QStringLiteral("\n\n < ") + name + QStringLiteral(" >");
}

} // namespace

// The library works below Data/Clips in the host's data folder. Nothing is read from it here; that
// waits for FormShow(). The handlers keep calling the host, so it must stay alive for as long as
// the form is in use.
TQxClipForm::TQxClipForm(IQxClipHost &host, QWidget *parent)
    : QWidget(parent), FHost(host),
      FLibrary(std::make_unique<TClipLibrary>(host.DataFolder() + QStringLiteral("/Data/Clips")))
{
    setObjectName(QStringLiteral("ClipForm"));
    // Adding and editing a clip both open their dialog through this callable, so replacing it
    // changes both. Whatever stands in must return QDialog::Accepted for the entered values to be
    // used.
    ShowEditor = [](TClipEditorForm &editor) { return editor.exec(); };
    ClipGlyph = MakeClipGlyph();
    CurrentCategory = DefaultCategory();
    BuildControls();
}

TQxClipForm::~TQxClipForm() = default;

// Creates the actions first, because the tool buttons take them as default actions, then the two
// splitter halves, and connects the signals once both lists exist. The closing UpdateActions()
// disables what needs a selection, as no row is current yet.
void TQxClipForm::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ElPanel1 = new QLabel(QStringLiteral("Text Clips"), this);
    ElPanel1->setObjectName(QStringLiteral("ElPanel1"));
    ElPanel1->setContentsMargins(4, 3, 4, 3);
    layout->addWidget(ElPanel1);

    Splitter2 = new QSplitter(Qt::Vertical, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    layout->addWidget(Splitter2, 1);

    // The actions belong to the form, not to a menu or button. That keeps cmAdd, cmRename and
    // cmDelete alive when LoadCategories() clears the category menu, which deletes only the
    // actions the menu itself owns.
    auto makeCommand = [this](const char *name, void (TQxClipForm::*handler)()) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    // The button follows its default action, so later changes of icon, tool tip or enabled state
    // are made on the action alone, as ApplyLanguage() and UpdateActions() do.
    auto makeButton = [this](QToolBar *bar, const char *name, QAction *action,
                             QStyle::StandardPixmap icon) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        action->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        bar->addWidget(button);
        return button;
    };
    AddAction = makeCommand("AddAction", &TQxClipForm::tbUserAddClick);
    RenameAction = makeCommand("RenameAction", &TQxClipForm::tbUserRenameClick);
    DeleteAction = makeCommand("DeleteAction", &TQxClipForm::tbUserRemoveClick);
    AddSubAction = makeCommand("AddSubAction", &TQxClipForm::tbSubUserAddClick);
    EditSubAction = makeCommand("EditSubAction", &TQxClipForm::tbSubUserEditClick);
    DeleteSubAction = makeCommand("DeleteSubAction", &TQxClipForm::tbSubUserRemoveClick);
    cmAdd = makeCommand("cmAdd", &TQxClipForm::cmAddClick);
    cmRename = makeCommand("cmRename", &TQxClipForm::cmRenameClick);
    cmDelete = makeCommand("cmDelete", &TQxClipForm::cmDeleteClick);
    // Captions for the time before the first show; ApplyLanguage() then replaces them.
    cmAdd->setText(QStringLiteral("Add"));
    cmRename->setText(QStringLiteral("Rename"));
    cmDelete->setText(QStringLiteral("Delete"));

    Panel14 = new QWidget(Splitter2);
    Panel14->setObjectName(QStringLiteral("Panel14"));
    auto *upper = new QVBoxLayout(Panel14);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(0);
    ElToolbar4 = new QToolBar(Panel14);
    ElToolbar4->setObjectName(QStringLiteral("ElToolbar4"));
    ElToolbar4->setIconSize(QSize(16, 16));
    tbUserAdd = makeButton(ElToolbar4, "tbUserAdd", AddAction, QStyle::SP_FileDialogNewFolder);
    tbUserRemove = makeButton(ElToolbar4, "tbUserRemove", DeleteAction, QStyle::SP_TrashIcon);
    tbUserRename = makeButton(ElToolbar4, "tbUserRename", RenameAction, QStyle::SP_FileDialogDetailedView);
    ElToolbar4->addSeparator();
    tbSyntax = new QToolButton(ElToolbar4);
    tbSyntax->setObjectName(QStringLiteral("tbSyntax"));
    tbSyntax->setPopupMode(QToolButton::InstantPopup);
    tbSyntax->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbSyntax->setAutoRaise(true);
    ElSyntaxMenu = new QMenu(tbSyntax);
    ElSyntaxMenu->setObjectName(QStringLiteral("ElSyntaxMenu"));
    tbSyntax->setMenu(ElSyntaxMenu);
    ElToolbar4->addWidget(tbSyntax);
    upper->addWidget(ElToolbar4);
    MenuListBox1 = new QListWidget(Panel14);
    MenuListBox1->setObjectName(QStringLiteral("MenuListBox1"));
    upper->addWidget(MenuListBox1, 1);

    Panel6 = new QWidget(Splitter2);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto *lower = new QVBoxLayout(Panel6);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(0);
    ElToolbar5 = new QToolBar(Panel6);
    ElToolbar5->setObjectName(QStringLiteral("ElToolbar5"));
    ElToolbar5->setIconSize(QSize(16, 16));
    tbSubUserAdd = makeButton(ElToolbar5, "tbSubUserAdd", AddSubAction, QStyle::SP_FileIcon);
    tbSubUserRemove = makeButton(ElToolbar5, "tbSubUserRemove", DeleteSubAction, QStyle::SP_TrashIcon);
    tbSubUserEdit = makeButton(ElToolbar5, "tbSubUserEdit", EditSubAction, QStyle::SP_FileDialogContentsView);
    lower->addWidget(ElToolbar5);
    MenuListBox2 = new QListWidget(Panel6);
    MenuListBox2->setObjectName(QStringLiteral("MenuListBox2"));
    MenuListBox2->setIconSize(QSize(16, 16));
    MenuListBox2->setUniformItemSizes(true);
    // The 18 pixel row height has to agree with the size hint LoadClips() gives each item.
    MenuListBox2->setStyleSheet(QStringLiteral(
        "QListWidget::item { height: 18px; } QListWidget::item:selected { background: silver; color: black; }"));
    // A list widget gets its mouse events through its viewport, so a filter on the list itself
    // would miss the presses and moves that start a drag.
    MenuListBox2->viewport()->installEventFilter(this);
    lower->addWidget(MenuListBox2, 1);

    // Only a real click loads data. A changed current row, whether by keyboard or by code, merely
    // updates the actions, so code that selects a row must call the click handler itself, as
    // SelectMenuRow() does.
    connect(MenuListBox1, &QListWidget::itemClicked, this, [this] { MenuListBox1Click(); });
    connect(MenuListBox2, &QListWidget::itemClicked, this, [this] { MenuListBox2Click(); });
    // The first click of a double click has already run MenuListBox2Click(), so TextA and TextB
    // hold this clip by the time it is inserted.
    connect(MenuListBox2, &QListWidget::itemDoubleClicked, this, [this] { InsertSelectedClip(); });
    connect(MenuListBox1, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    connect(MenuListBox2, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { Splitter2PositionChanged(); });
    UpdateActions();
}

// Every show runs FormShow(), not just the first, so the panel rereads the library and returns to
// the default category each time it appears.
void TQxClipForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

// Serves two objects: the clip list's viewport, where it recognises the start of a drag, and the
// form itself, where a changed dynamic property lays out the splitter anew. The base class gets
// everything but the move that started a drag.
bool TQxClipForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MenuListBox2->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            FPressPos = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            // The drag starts once the pointer, with the left button down, is far enough from the
            // press. With a start distance of 10, a press at (10, 10) and a move to (16, 15) give
            // 6 + 5 = 11, which is enough. Returning true keeps the list from handling that move
            // as well.
            auto *mouse = static_cast<QMouseEvent *>(event);
            if ((mouse->buttons() & Qt::LeftButton)
                && (mouse->position().toPoint() - FPressPos).manhattanLength()
                       >= QApplication::startDragDistance()
                && MenuListBox2->currentItem()) {
                StartClipDrag();
                return true;
            }
        }
    }
    // The property serves only as a signal: neither its name nor its value is looked at, and the
    // height is worked out again from the host's side height and the stored share.
    if (watched == this && event->type() == QEvent::DynamicPropertyChange)
        ApplyUpperHeight();
    return QWidget::eventFilter(watched, event);
}

// Needs a current row in the clip list, which eventFilter() checks before calling. The dragged
// data is the clip's path, for example "Web\Forms\Button" for category, menu and clip, as UTF-8
// and not the clip's text.
void TQxClipForm::StartClipDrag()
{
    auto *data = new QMimeData;
    const QString path = CurrentCategory + QLatin1Char('\\') + CurrentMenu + QLatin1Char('\\')
                         + MenuListBox2->currentItem()->text();
    data->setData(QString::fromLatin1(ClipMimeType), path.toUtf8());
    auto *drag = new QDrag(MenuListBox2);
    // The drag object takes ownership of the mime data. exec() returns only when the drag has
    // ended.
    drag->setMimeData(data);
    drag->setPixmap(ClipGlyph.pixmap(16, 16));
    drag->exec(Qt::CopyAction);
}

void TQxClipForm::FormShow()
{
    // The main window passes the height it wants through "UpperHeight".
    installEventFilter(this);
    // Installing the same filter again on later shows moves it rather than adding a second one, so
    // the form's property changes are still handled once.
    ApplyUpperHeight();
    // The root must be there before LoadCategories(), which may write the category index at once.
    FLibrary->EnsureRoot();
    CurrentCategory = DefaultCategory();
    CurrentMenu.clear();
    Categories.clear();
    Menus.clear();
    Clips.clear();
    LoadCategories();
    // KeyLines is the working copy of the shortcut assignments. The commands change it in memory
    // and WriteKeys() writes it out whole, so it has to be loaded before any of them runs.
    KeyLines = FLibrary->KeysExist() ? FLibrary->ReadKeyLines() : QStringList();
    ApplyLanguage();
    const QColor face = palette().color(QPalette::Button);
    ApplyColors(face, face);
}

// Restores the split from the stored share. Without a usable side height the splitter is left as
// it is. With a total of 600 and nothing stored, the sizes are 180 and 420.
void TQxClipForm::ApplyUpperHeight()
{
    const int total = FHost.SideHeight();
    if (total <= 0)
        return;
    const int upper = UpperHeightFor(FHost.ReadSetting(sClipWindow, sCodeMenuHeight, QString()), total);
    Splitter2->setSizes({upper, qMax(total - upper, 1)});
}

// Stores the split as a share, so it survives a change of window height: 250 of 1000 is written as
// 0.25, with the locale's separator. The limits match those in UpperHeightFor(), and a split
// outside them is stored as 0.3.
void TQxClipForm::Splitter2PositionChanged()
{
    const int total = FHost.SideHeight();
    const int upper = Panel14->height();
    const double ratio = (total <= 0 || upper < 20 || upper > total - 50) ? 0.3 : double(upper) / total;
    FHost.WriteSetting(sClipWindow, sCodeMenuHeight, QLocale().toString(ratio));
}

// The built-in English text goes along with each lookup as the third argument. Texts are set on
// the actions, so the tool buttons and the category menu show them without being touched.
void TQxClipForm::ApplyLanguage()
{
    auto text = [this](const char *section, const char *key, const char *def) {
        return FHost.Text(QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(def));
    };
    ElPanel1->setText(text("Misc", "006", "Text Clips"));
    AddAction->setToolTip(text("Hints", "033", "Add"));
    AddSubAction->setToolTip(text("Hints", "033", "Add"));
    RenameAction->setToolTip(text("Hints", "027", "Rename"));
    DeleteAction->setToolTip(text("Hints", "034", "Remove"));
    DeleteSubAction->setToolTip(text("Hints", "034", "Remove"));
    EditSubAction->setToolTip(text("Hints", "035", "Edit"));
    cmAdd->setText(text("Misc", "030", "Add"));
    cmRename->setText(text("Misc", "031", "Rename"));
    cmDelete->setText(text("Misc", "032", "Delete"));
}

// Each style sheet names its widget by object name, so the style does not spread to child widgets.
// Renaming one of these objects in BuildControls() would cut the label's style off, while the
// toolbars read their name here.
void TQxClipForm::ApplyColors(const QColor &startColor, const QColor &endColor)
{
    const QString bevel = FHost.SkinActive() ? QStringLiteral("border: none;")
                                             : QStringLiteral("border: 1px outset palette(mid);");
    const QString gradient = Gradient(startColor, endColor);
    ElPanel1->setStyleSheet(QStringLiteral("QLabel#ElPanel1 { background: %1; %2 font-weight: bold; }")
                                .arg(gradient, bevel));
    for (QToolBar *bar : {ElToolbar4, ElToolbar5})
        bar->setStyleSheet(QStringLiteral("QToolBar#%1 { background: %2; %3 }")
                               .arg(bar->objectName(), gradient, bevel));
    Splitter2->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }").arg(endColor.name()));
    // A plain widget paints its Window colour only when it fills its own background, so the
    // palette change below needs this flag.
    Panel6->setAutoFillBackground(true);
    QPalette palette = Panel6->palette();
    palette.setColor(QPalette::Window, startColor);
    Panel6->setPalette(palette);
}

// ---------------------------------------------------------------- loading

void TQxClipForm::ClearClip()
{
    CurrentClip.clear();
    TextA.clear();
    TextB.clear();
    // FClipOpen is true only while TextA and TextB come from a clip file that was found, or would
    // be empty because that file is. Deleting a clip depends on it.
    FClipOpen = false;
}

// Rebuilds everything from the category index on disk. CurrentCategory must be set beforehand: if
// the index holds it, its menus are loaded too; if not, both lists stay empty.
void TQxClipForm::LoadCategories()
{
    tbSyntax->setText(CurrentCategory);
    // Deletes the category entries of the last load, which the menu owns. The three cm actions
    // belong to the form, so they survive and are added again below, even when one of them
    // triggered this reload.
    ElSyntaxMenu->clear();
    Categories.clear();
    Menus.clear();
    Clips.clear();
    MenuListBox1->clear();
    MenuListBox2->clear();
    ClearClip();
    Categories = FLibrary->ReadIndex();
    // The default category is added in memory first, so it is offered in the menu even when
    // writing the index fails and only an error is shown.
    if (!Categories.contains(DefaultCategory())) {
        AddSortedName(Categories, DefaultCategory());
        Guarded([this] { FLibrary->WriteIndex(Categories); });
    }
    auto *group = new QActionGroup(ElSyntaxMenu);
    QAction *current = nullptr;
    for (const QString &name : std::as_const(Categories)) {
        QAction *item = ElSyntaxMenu->addAction(name);
        item->setCheckable(true);
        group->addAction(item);
        // The name is captured by value, because Categories may be rebuilt before the entry is
        // clicked.
        connect(item, &QAction::triggered, this, [this, name] { SelectCategory(name); });
        if (name == CurrentCategory)
            current = item;
    }
    ElSyntaxMenu->addSeparator();
    ElSyntaxMenu->addAction(cmAdd);
    ElSyntaxMenu->addAction(cmRename);
    ElSyntaxMenu->addAction(cmDelete);
    if (current) {
        current->setChecked(true);
        SelectCategory(CurrentCategory);
    }
    UpdateActions();
}

// Moves the check mark without rebuilding the menu, as this also runs from the triggered signal of
// one of the menu's own entries.
void TQxClipForm::SelectCategory(const QString &name)
{
    CurrentCategory = name;
    // Only category entries are checkable, which leaves out the separator and the Add, Rename and
    // Delete commands.
    for (QAction *item : ElSyntaxMenu->actions())
        if (item->isCheckable())
            item->setChecked(item->text() == name);
    tbSyntax->setText(name);
    LoadMenus();
}

// Fills the upper list for CurrentCategory and leaves no row selected, so the clip list stays
// empty until a menu is clicked. CurrentMenu is not changed here; that is up to the caller.
void TQxClipForm::LoadMenus()
{
    Menus.clear();
    Clips.clear();
    MenuListBox1->clear();
    MenuListBox2->clear();
    ClearClip();
    // The name may come from an index file rather than from AcceptName(), so it is checked before
    // it is used as part of a path. A refused name gives an empty list.
    if (IsValidClipName(CurrentCategory))
        Menus = FLibrary->ReadIndex(CurrentCategory);
    MenuListBox1->addItems(Menus);
    MenuListBox1->setCurrentRow(-1);
    UpdateActions();
}

// Fills the lower list for CurrentCategory and CurrentMenu. It drops the loaded texts but, unlike
// ClearClip(), keeps CurrentClip.
void TQxClipForm::LoadClips()
{
    Clips.clear();
    MenuListBox2->clear();
    TextA.clear();
    TextB.clear();
    FClipOpen = false;
    if (IsValidClipName(CurrentCategory) && IsValidClipName(CurrentMenu))
        Clips = FLibrary->ReadIndex(CurrentCategory, CurrentMenu);
    for (const QString &name : std::as_const(Clips)) {
        // Passing the list as parent appends the item and hands it to the list, which deletes it
        // on clear(). Item pointers taken before a reload must therefore not be used after it.
        auto *item = new QListWidgetItem(ClipGlyph, name, MenuListBox2);
        item->setSizeHint(QSize(0, 18));
    }
    MenuListBox2->setCurrentRow(-1);
    UpdateActions();
}

void TQxClipForm::FocusEditor()
{
    if (TQxMemo *memo = FHost.ActiveMemo())
        memo->setFocus();
}

// Used after a reload to open a menu again by its position. A row past the end is ignored, and
// setting the row emits no click, so the handler is called directly.
void TQxClipForm::SelectMenuRow(int row)
{
    if (row < MenuListBox1->count()) {
        MenuListBox1->setCurrentRow(row);
        MenuListBox1Click();
    }
}

// Opens the current menu and loads its clips. Focus goes to the clip list first and then on to the
// editor, so it stays in the list only when no editor is active.
void TQxClipForm::MenuListBox1Click()
{
    QListWidgetItem *item = MenuListBox1->currentItem();
    if (!item)
        return;
    CurrentClip.clear();
    CurrentMenu = item->text();
    MenuListBox2->setFocus();
    if (!CurrentMenu.isEmpty())
        LoadClips();
    FocusEditor();
}

// Loads the clicked clip for insertion. When its file is missing, the clip is still the current
// one, but both texts stay empty and FClipOpen stays false.
void TQxClipForm::MenuListBox2Click()
{
    QListWidgetItem *item = MenuListBox2->currentItem();
    if (!item)
        return;
    TextA.clear();
    TextB.clear();
    FClipOpen = false;
    CurrentClip = item->text();
    if (FLibrary->ClipExists(CurrentCategory, CurrentMenu, CurrentClip)) {
        const TClipText clip = FLibrary->ReadClip(CurrentCategory, CurrentMenu, CurrentClip);
        TextA = clip.Start;
        TextB = clip.End;
        FClipOpen = true;
    }
    FocusEditor();
}

// Opens a menu by exact name as if it had been clicked. An unknown name returns false and changes
// nothing.
bool TQxClipForm::SelectMenu(const QString &name)
{
    const auto found = MenuListBox1->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    MenuListBox1->setCurrentItem(found.first());
    MenuListBox1Click();
    return true;
}

// Searches only the clips loaded at the moment, so the right menu has to be opened first, for
// example with SelectMenu().
bool TQxClipForm::SelectClip(const QString &name)
{
    const auto found = MenuListBox2->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    MenuListBox2->setCurrentItem(found.first());
    MenuListBox2Click();
    return true;
}

// Adding a clip needs a current menu, since the clip is stored under it; editing and deleting one
// need a current clip. Must run after each change of the lists or their current rows.
void TQxClipForm::UpdateActions()
{
    const bool menu = MenuListBox1->currentRow() >= 0;
    const bool clip = MenuListBox2->currentRow() >= 0;
    DeleteAction->setEnabled(menu);
    RenameAction->setEnabled(menu);
    AddSubAction->setEnabled(menu);
    EditSubAction->setEnabled(clip);
    DeleteSubAction->setEnabled(clip);
}

// ---------------------------------------------------------------- helpers

void TQxClipForm::Guarded(const std::function<void()> &command)
{
    // Only library errors are caught and shown; other exceptions pass through. The steps before
    // the error remain done and the rest of the command is skipped. The caller then carries on,
    // and its reload brings the lists back in line with the disk.
    try {
        command();
    } catch (const EQxClipError &error) {
        FHost.ShowError(error.Message());
    }
}

// Writes all lines, not just a changed one. Callers run it inside Guarded(), so that a library
// error reaches the user as a message.
void TQxClipForm::WriteKeys()
{
    FLibrary->WriteKeyLines(KeyLines);
}

bool TQxClipForm::AcceptName(const QString &name)
{
    if (IsValidClipName(name))
        return true;
    // A name becomes a folder or file name of the library: one that would
    // reach outside it, or hold a path separator, is refused.
    FHost.ShowMessage(QStringLiteral("\"%1\" cannot be used as a name: it must not be empty "
                                     "or hold \"/\", \"\\\" or \"..\".")
                          .arg(name));
    return false;
}

// ---------------------------------------------------------------- categories

void TQxClipForm::cmAddClick()
{
    QString name;
    // Cancelling or leaving the name empty ends the command silently, because emptiness is tested
    // before AcceptName() could show its message.
    if (!FHost.InputQuery(FHost.Text(QStringLiteral("Hints"), QStringLiteral("033"), QStringLiteral("Add")),
                          FHost.Text(QStringLiteral("Misc"), QStringLiteral("002"), QStringLiteral("Enter a name")),
                          name)
        || name.isEmpty() || !AcceptName(name))
        return;
    // CurrentCategory is set first so that LoadCategories(), which rereads the index written here,
    // checks and opens the new category.
    Guarded([&] {
        CurrentCategory = name;
        QDir().mkpath(FLibrary->FolderPath(name));
        AddSortedName(Categories, name);
        FLibrary->WriteIndex(Categories);
    });
    LoadCategories();
    MenuListBox1->setCurrentRow(-1);
}

// Renames the folder first and the index and key lines after it. If the folder cannot be renamed,
// the command stops with both still matching the old name. A category without a folder is renamed
// in the index and key lines only.
void TQxClipForm::cmRenameClick()
{
    if (CurrentCategory == DefaultCategory()) {
        FHost.ShowMessage(FHost.Text(QStringLiteral("Messages"), QStringLiteral("044"), QString()));
        return;
    }
    QString name = CurrentCategory;
    if (!FHost.InputQuery(FHost.Text(QStringLiteral("Hints"), QStringLiteral("027"), QStringLiteral("Rename")),
                          FHost.Text(QStringLiteral("Misc"), QStringLiteral("002"), QStringLiteral("Enter a name")),
                          name)
        || name == CurrentCategory || !AcceptName(name))
        return;
    const QString oldName = CurrentCategory;
    const QString from = FLibrary->FolderPath(oldName);
    if (QFileInfo::exists(from) && !FLibrary->RenameFolder(from, FLibrary->FolderPath(name))) {
        FHost.ShowError(QStringLiteral("Cannot rename %1 to %2.").arg(from, FLibrary->FolderPath(name)));
        return;
    }
    Guarded([&] {
        Categories.removeAll(oldName);
        AddSortedName(Categories, name);
        FLibrary->WriteIndex(Categories);
        RenameKeysUnder(KeyLines, oldName, name);
        WriteKeys();
    });
    CurrentCategory = name;
    CurrentMenu.clear();
    ClearClip();
    LoadCategories();
}

void TQxClipForm::cmDeleteClick()
{
    if (CurrentCategory == DefaultCategory()) {
        FHost.ShowMessage(FHost.Text(QStringLiteral("Messages"), QStringLiteral("043"), QString()));
        return;
    }
    if (!FHost.AskYesNo(FHost.Text(QStringLiteral("Hints"), QStringLiteral("028"), QStringLiteral("Delete")),
                        Quoted(FHost.Text(QStringLiteral("Messages"), QStringLiteral("042"),
                                          QStringLiteral("Remove the Category?")),
                               CurrentCategory)))
        return;
    const QString name = CurrentCategory;
    Guarded([&] {
        // The index goes first: if writing it fails with a library error, the steps below are
        // skipped and the folder with its clips is still there.
        Categories.removeAll(name);
        FLibrary->WriteIndex(Categories);
        Menus.clear();
        Clips.clear();
        MenuListBox1->clear();
        MenuListBox2->clear();
        ClearClip();
        // The name was read from the index file and may never have passed AcceptName(), so it is
        // checked again before a whole folder is deleted.
        if (IsValidClipName(name))
            FLibrary->DeleteFolder(FLibrary->FolderPath(name));
        RemoveKeysUnder(KeyLines, name);
        WriteKeys();
    });
    CurrentMenu.clear();
    ClearClip();
    // The deleted category can no longer be current, so the panel falls back to the one that
    // cannot be deleted.
    CurrentCategory = DefaultCategory();
    LoadCategories();
}

// ---------------------------------------------------------------- menus

void TQxClipForm::tbUserAddClick()
{
    QString name;
    if (!FHost.InputQuery(FHost.Text(QStringLiteral("Hints"), QStringLiteral("033"), QStringLiteral("Add")),
                          FHost.Text(QStringLiteral("Misc"), QStringLiteral("002"), QStringLiteral("Enter a name")),
                          name)
        || name.isEmpty() || !AcceptName(name) || !IsValidClipName(CurrentCategory))
        return;
    // Creates the folder before listing the menu in its category's index. LoadMenus() then shows
    // the new menu in the list but selects no row.
    Guarded([&] {
        CurrentMenu = name;
        QDir().mkpath(FLibrary->FolderPath(CurrentCategory, name));
        AddSortedName(Menus, name);
        FLibrary->WriteIndex(Menus, CurrentCategory);
    });
    LoadMenus();
}

void TQxClipForm::tbUserRemoveClick()
{
    QListWidgetItem *item = MenuListBox1->currentItem();
    if (!item || item->text().isEmpty())
        return;
    const QString name = item->text();
    if (!FHost.AskYesNo(FHost.Text(QStringLiteral("Hints"), QStringLiteral("028"), QStringLiteral("Delete")),
                        Quoted(FHost.Text(QStringLiteral("Messages"), QStringLiteral("033"),
                                          QStringLiteral("Remove the menu?")),
                               name)))
        return;
    // Same order as for a category: index, folder, key lines. The key lines are matched by the
    // path of the menu, such as "Web\Forms", so the category has to be part of it.
    Guarded([&] {
        Menus.removeAll(name);
        FLibrary->WriteIndex(Menus, CurrentCategory);
        MenuListBox2->clear();
        Clips.clear();
        ClearClip();
        if (IsValidClipName(name) && IsValidClipName(CurrentCategory))
            FLibrary->DeleteFolder(FLibrary->FolderPath(CurrentCategory, name));
        RemoveKeysUnder(KeyLines, CurrentCategory + QLatin1Char('\\') + name);
        WriteKeys();
    });
    CurrentMenu.clear();
    ClearClip();
    LoadMenus();
}

void TQxClipForm::tbUserRenameClick()
{
    QListWidgetItem *item = MenuListBox1->currentItem();
    if (!item)
        return;
    // LoadMenus() empties the list and its selection, so the row is remembered here to open a menu
    // again at the end.
    const int row = MenuListBox1->currentRow();
    const QString oldName = item->text();
    QString name = oldName;
    if (!FHost.InputQuery(FHost.Text(QStringLiteral("Hints"), QStringLiteral("027"), QStringLiteral("Rename")),
                          FHost.Text(QStringLiteral("Misc"), QStringLiteral("002"), QStringLiteral("Enter a name")),
                          name)
        || name == oldName || !AcceptName(name))
        return;
    // As with categories, a folder that cannot be renamed ends the command before the index or the
    // key lines are changed.
    const QString from = FLibrary->FolderPath(CurrentCategory, oldName);
    const QString to = FLibrary->FolderPath(CurrentCategory, name);
    if (QFileInfo::exists(from) && !FLibrary->RenameFolder(from, to)) {
        FHost.ShowError(QStringLiteral("Cannot rename %1 to %2.").arg(from, to));
        return;
    }
    Guarded([&] {
        Menus.removeAll(oldName);
        AddSortedName(Menus, name);
        FLibrary->WriteIndex(Menus, CurrentCategory);
        RenameKeysUnder(KeyLines, CurrentCategory + QLatin1Char('\\') + oldName,
                        CurrentCategory + QLatin1Char('\\') + name);
        WriteKeys();
    });
    CurrentMenu = name;
    ClearClip();
    LoadMenus();
    SelectMenuRow(row);
}

// ---------------------------------------------------------------- clips

void TQxClipForm::tbSubUserAddClick()
{
    QListWidgetItem *menuItem = MenuListBox1->currentItem();
    if (!menuItem)
        return;
    const int menuRow = MenuListBox1->currentRow();
    CurrentMenu = menuItem->text();
    QString proposal;
    // Text selected in the active editor is offered as the start part of the new clip; without an
    // editor or a selection the proposal is empty.
    if (TQxMemo *memo = FHost.ActiveMemo(); memo && memo->Core().EditView().HasSelection())
        proposal = memo->Core().EditView().GetSelText();
    // The dialog gets the key lines as they are on disk now, not the copy in KeyLines.
    TClipEditorForm editor(FHost, FLibrary->KeysExist() ? FLibrary->ReadKeyLines() : QStringList(), window());
    editor.setWindowTitle(FHost.Text(QStringLiteral("Misc"), QStringLiteral("001"), QStringLiteral("Add Item")));
    editor.SetValues(QString(), proposal, QString(), QString());
    if (ShowEditor(editor) != QDialog::Accepted)
        return;
    const QString name = editor.Name();
    if (!AcceptName(name))
        return;
    const TClipText clip{editor.StartText(), editor.EndText(), editor.Shortcut()};
    Guarded([&] {
        CurrentClip = name;
        AddSortedName(Clips, name);
        FLibrary->WriteIndex(Clips, CurrentCategory, CurrentMenu);
        FLibrary->WriteClip(CurrentCategory, CurrentMenu, name, clip);
        if (!clip.Key.isEmpty()) {
            // A key line is the shortcut, a bar and the clip's path, for example
            // "Ctrl+Alt+B|Web\Forms\Button". A clip without a shortcut gets no line.
            KeyLines.append(clip.Key + QLatin1Char('|') + CurrentCategory + QLatin1Char('\\') + CurrentMenu
                            + QLatin1Char('\\') + name);
            WriteKeys();
        }
    });
    LoadClips();
    // Opens the menu as if clicked, which loads its clips again and gives the focus back to the
    // editor. No clip is selected afterwards.
    SelectMenuRow(menuRow);
}

void TQxClipForm::tbSubUserEditClick()
{
    QListWidgetItem *menuItem = MenuListBox1->currentItem();
    QListWidgetItem *clipItem = MenuListBox2->currentItem();
    if (!menuItem || !clipItem)
        return;
    // Both rows are remembered as numbers, because LoadClips() deletes the items the pointers
    // above refer to.
    const int menuRow = MenuListBox1->currentRow();
    const int clipRow = MenuListBox2->currentRow();
    const QString oldName = clipItem->text();
    const TClipText old = FLibrary->ReadClip(CurrentCategory, CurrentMenu, oldName);
    TClipEditorForm editor(FHost, FLibrary->KeysExist() ? FLibrary->ReadKeyLines() : QStringList(), window());
    editor.setWindowTitle(FHost.Text(QStringLiteral("Misc"), QStringLiteral("005"), QStringLiteral("Edit Code")));
    editor.SetValues(oldName, old.Start, old.End, old.Key);
    if (ShowEditor(editor) != QDialog::Accepted)
        return;
    const QString name = editor.Name();
    if (!AcceptName(name))
        return;
    const TClipText clip{editor.StartText(), editor.EndText(), editor.Shortcut()};
    Guarded([&] {
        // The new file is written before the old one goes, so a failed
        // write never loses the clip.
        FLibrary->WriteClip(CurrentCategory, CurrentMenu, name, clip);
        // Only a new name touches the old file and the clip index; a change of text or shortcut
        // just overwrites the clip's own file.
        if (name != oldName) {
            QFile::remove(FLibrary->ClipPath(CurrentCategory, CurrentMenu, oldName));
            Clips.removeAll(oldName);
            AddSortedName(Clips, name);
            FLibrary->WriteIndex(Clips, CurrentCategory, CurrentMenu);
        }
        TextA = clip.Start;
        TextB = clip.End;
        const QString line = clip.Key + QLatin1Char('|') + CurrentCategory + QLatin1Char('\\') + CurrentMenu
                             + QLatin1Char('\\') + name;
        // The line is looked up by the old shortcut, since that is what KeyLines still holds.
        // Changing Ctrl+Alt+B to Ctrl+Alt+C replaces the line in place, clearing the shortcut
        // removes it, and a first shortcut appends one. The line is rebuilt even for an unchanged
        // shortcut, because the clip's name in it may be new.
        const int index = FindKeyLine(KeyLines, old.Key);
        if (index >= 0) {
            if (clip.Key.isEmpty())
                KeyLines.removeAt(index);
            else
                KeyLines[index] = line;
        } else if (!clip.Key.isEmpty()) {
            KeyLines.append(line);
        }
        WriteKeys();
    });
    LoadClips();
    SelectMenuRow(menuRow);
    // The reload emptied TextA and TextB, so the row is clicked again to load a clip for
    // insertion.
    if (clipRow < MenuListBox2->count()) {
        MenuListBox2->setCurrentRow(clipRow);
        MenuListBox2Click();
    }
}

void TQxClipForm::tbSubUserRemoveClick()
{
    QListWidgetItem *clipItem = MenuListBox2->currentItem();
    // Deleting needs a clip whose file was found when it was clicked. ClearClip() below resets the
    // flag, so a further delete has to start with a click on another clip.
    if (!clipItem || !FClipOpen)
        return;
    const QString name = clipItem->text();
    if (!FHost.AskYesNo(FHost.Text(QStringLiteral("Hints"), QStringLiteral("028"), QStringLiteral("Delete")),
                        Quoted(FHost.Text(QStringLiteral("Messages"), QStringLiteral("034"),
                                          QStringLiteral("Remove the menu item?")),
                               name)))
        return;
    // The shortcut is stored in the clip file, so it has to be read before that file is removed;
    // it is needed below to find the key line.
    const QString key = FLibrary->ReadClip(CurrentCategory, CurrentMenu, name).Key;
    ClearClip();
    Guarded([&] {
        QFile::remove(FLibrary->ClipPath(CurrentCategory, CurrentMenu, name));
        Clips.removeAll(name);
        FLibrary->WriteIndex(Clips, CurrentCategory, CurrentMenu);
        const int index = FindKeyLine(KeyLines, key);
        // A clip with no key line leaves the key file unwritten.
        if (index >= 0) {
            KeyLines.removeAt(index);
            WriteKeys();
        }
    });
    LoadClips();
}

// Inserts the texts loaded by the last click on a clip, not the file as it is now. Does nothing
// unless the clips tab is active, a row is current and there is an editor to receive the text.
void TQxClipForm::InsertSelectedClip()
{
    if (!FHost.ClipTabActive() || MenuListBox2->currentRow() < 0)
        return;
    TQxMemo *memo = FHost.ActiveMemo();
    if (!memo)
        return;
    // Only the two text parts matter for inserting, so the shortcut field is left empty.
    InsertClip(*memo, {TextA, TextB, {}});
    memo->setFocus();
}

} // namespace qx
