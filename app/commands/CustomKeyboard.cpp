/*
 * Lets the user give commands new shortcut keys and take keys away. Execute reads the owner's
 * actions into two stores, the sorted categories and the key map of key text and action name, and
 * the list widgets are filled from these: a category shows its commands, a command its keys. Key
 * events of the edit field pass through an event filter; key down writes the key's text, key up
 * looks whether it is free. Assign and Remove then change the actions, both stores and the lists
 * together, so Cancel undoes nothing and only makes Execute return false.
 */
#include "app/commands/CustomKeyboard.h"

#include "app/commands/Shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx {

namespace {

const QString sUnassigned = QStringLiteral("[Unassigned]");

// Sets the object name and hands the widget back, so that the constructor can create, name and
// store each one in a single expression.
template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// What an added key's entry shows: its command's caption and the key.
QString AddedKeyText(const QAction *added)
{
    return CommandCaption(added) + QStringLiteral(" (") + ShortcutToText(added->shortcut()) + QLatin1Char(')');
}

// The texts of a category's commands: their captions, an added key's with
// its key; commands of one caption show their hints, or their names when
// those do not tell them apart either.
QStringList CommandTexts(const QList<QAction *> &commands)
{
    // Both lists run parallel to commands. An added key gets an empty hint, so it can never be
    // shown by hint.
    QStringList texts, hints;
    for (const QAction *action : commands) {
        const bool added = ActionTag(action) == tagAddedShortcut;
        texts << (added ? AddedKeyText(action) : CommandCaption(action));
        hints << (added ? QString() : ActionHint(action));
    }
    // The counts below need the captions as they were. Of two commands captioned Insert, the first
    // is rewritten at once; counted in texts, the second would then look unique and keep its bare
    // caption.
    const QStringList captions = texts;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (captions.count(captions.at(i)) < 2)
            continue;
        // A hint replaces the caption only when it is not empty, belongs to one command alone and
        // equals no caption in the category; otherwise it would bring in a new clash.
        const bool hintTells = !hints.at(i).isEmpty() && hints.at(i) != captions.at(i) && hints.count(hints.at(i)) == 1
                               && !captions.contains(hints.at(i));
        // Two commands captioned Copy, one with the hint Copy all and one without, become Copy all
        // and Copy (its object name).
        texts[i] = hintTells ? hints.at(i)
                             : captions.at(i) + QStringLiteral(" (") + commands.at(i)->objectName() + QLatin1Char(')');
    }
    return texts;
}

// The item holds its action as a plain QObject pointer, so an item must go before its action is
// deleted. No item gives null.
QAction *ItemAction(const QListWidgetItem *item)
{
    return item ? qobject_cast<QAction *>(item->data(Qt::UserRole).value<QObject *>()) : nullptr;
}

} // namespace

TfrmCustomKeyboard::TfrmCustomKeyboard(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCustomKeyboard"));
    setWindowTitle(QStringLiteral("Keyboard"));
    TntGroupBox1 = Named(new QGroupBox(QStringLiteral("Select command"), this), "TntGroupBox1");
    TntGroupBox2 = Named(new QGroupBox(QStringLiteral("Enter key sequence"), this), "TntGroupBox2");
    lblCategories = Named(new QLabel(QStringLiteral("Categories"), TntGroupBox1), "lblCategories");
    lbCategories = Named(new QListWidget(TntGroupBox1), "lbCategories");
    lblCommands = Named(new QLabel(QStringLiteral("Commands"), TntGroupBox1), "lblCommands");
    lbCommands = Named(new QListWidget(TntGroupBox1), "lbCommands");
    lblDescTop = Named(new QLabel(QStringLiteral("Description:"), this), "lblDescTop");
    lblDescription = Named(new QLabel(this), "lblDescription");
    lblNewShortcutKey = Named(new QLabel(QStringLiteral("Press new shortcut key"), TntGroupBox2), "lblNewShortcutKey");
    edNewShortcut = Named(new QLineEdit(TntGroupBox2), "edNewShortcut");
    lblCurrent = Named(new QLabel(QStringLiteral("Assigned to:"), TntGroupBox2), "lblCurrent");
    lblAssignedTo = Named(new QLabel(TntGroupBox2), "lblAssignedTo");
    lblCurrentKeys = Named(new QLabel(QStringLiteral("Current Keys"), TntGroupBox2), "lblCurrentKeys");
    lbCurrentKeys = Named(new QListWidget(TntGroupBox2), "lbCurrentKeys");
    btnAssign = Named(new QPushButton(QStringLiteral("Assign"), this), "btnAssign");
    btnRemove = Named(new QPushButton(QStringLiteral("Remove"), this), "btnRemove");
    btnOK = Named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    btnOK->setDefault(true);
    // A push button in a dialog is auto-default and would take Enter while it has the focus; these
    // two must not.
    btnAssign->setAutoDefault(false);
    btnRemove->setAutoDefault(false);
    lblCurrent->hide();
    lblAssignedTo->hide();
    // Assign opens only after key up has found the key free, Remove only when a key in the list is
    // picked.
    btnAssign->setEnabled(false);
    btnRemove->setEnabled(false);

    auto *select = new QGridLayout(TntGroupBox1);
    select->addWidget(lblCategories, 0, 0);
    select->addWidget(lblCommands, 0, 1);
    select->addWidget(lbCategories, 1, 0);
    select->addWidget(lbCommands, 1, 1);
    auto *keys = new QGridLayout(TntGroupBox2);
    keys->addWidget(lblNewShortcutKey, 0, 0);
    keys->addWidget(lblCurrentKeys, 0, 1);
    keys->addWidget(edNewShortcut, 1, 0);
    keys->addWidget(lbCurrentKeys, 1, 1, 3, 1);
    keys->addWidget(lblCurrent, 2, 0);
    keys->addWidget(lblAssignedTo, 3, 0);
    auto *description = new QHBoxLayout;
    description->addWidget(lblDescTop);
    description->addWidget(lblDescription, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAssign);
    buttons->addWidget(btnRemove);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TntGroupBox1, 1);
    layout->addLayout(description);
    layout->addWidget(TntGroupBox2);
    layout->addLayout(buttons);

    edNewShortcut->installEventFilter(this);
    // Both signals are needed: a click on the row that is already current changes no row, yet
    // should list the commands again.
    connect(lbCategories, &QListWidget::itemClicked, this, &TfrmCustomKeyboard::lbCategoriesClick);
    connect(lbCategories, &QListWidget::currentRowChanged, this, &TfrmCustomKeyboard::lbCategoriesClick);
    connect(lbCommands, &QListWidget::currentRowChanged, this, &TfrmCustomKeyboard::lbCommandsClick);
    connect(lbCurrentKeys, &QListWidget::itemClicked, this, &TfrmCustomKeyboard::lbCurrentKeysClick);
    // Clearing the list reports row -1, which must not enable Remove.
    connect(lbCurrentKeys, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lbCurrentKeysClick();
    });
    // textChanged also comes when code clears the field, so each clear() in this class resets
    // Assign and the two labels as well.
    connect(edNewShortcut, &QLineEdit::textChanged, this, &TfrmCustomKeyboard::edNewShortcutChange);
    connect(btnAssign, &QPushButton::clicked, this, &TfrmCustomKeyboard::btnAssignClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmCustomKeyboard::btnRemoveClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmCustomKeyboard::Execute(QWidget *owner)
{
    // LoadActions only adds, so what an earlier run left must go first or every command and key
    // would be there twice.
    ClearLists();
    lblDescription->clear();
    LoadActions(owner);
    return exec() == QDialog::Accepted;
}

// Empties the two stores only; the list widgets keep their entries until ShowCategories fills them
// again.
void TfrmCustomKeyboard::ClearLists()
{
    FCategories.clear();
    FKeyMap.clear();
}

// Walks the sorted list up to the name or the first greater one, whose index is also the place to
// insert. With Edit and Tools present, File stops at Tools and goes in at 1. Names that differ
// only in case share the category made first. The pointer holds only until the next insertion.
TfrmCustomKeyboard::TCategory *TfrmCustomKeyboard::Category(const QString &name, bool create)
{
    int i = 0;
    for (; i < FCategories.size(); ++i) {
        const int order = FCategories[i].Name.compare(name, Qt::CaseInsensitive);
        if (order == 0)
            return &FCategories[i];
        if (order > 0)
            break;
    }
    if (!create)
        return nullptr;
    FCategories.insert(i, TCategory{name, {}});
    return &FCategories[i];
}

void TfrmCustomKeyboard::LoadActions(QWidget *owner)
{
    FOwner = owner;
    for (QAction *action : owner->actions()) {
        const int tag = ActionTag(action);
        // Nameless actions are left out because the key map and FindAction refer to actions by
        // name.
        if (tag == tagNeverListed || action->objectName().isEmpty())
            continue;
        if (tag == tagAddedShortcut) {
            // The hint of an added key is the name of the command it repeats. Filed under that
            // name, the key shows among that command's keys.
            if (!action->shortcut().isEmpty())
                FKeyMap.append({ShortcutToText(action->shortcut()), ActionHint(action)});
            continue;
        }
        Category(ActionCategory(action), true)->Commands.append(action);
        if (!action->shortcut().isEmpty())
            FKeyMap.append({ShortcutToText(action->shortcut()), action->objectName()});
    }
    ShowCategories();
}

void TfrmCustomKeyboard::ShowCategories()
{
    // Without the block, clear() and setCurrentRow() would each run lbCategoriesClick; the
    // commands are filled once, by the call below. With no categories, ShowCommands finds 0 out of
    // range and leaves its list empty.
    const QSignalBlocker block(lbCategories);
    lbCategories->clear();
    for (const TCategory &category : FCategories)
        lbCategories->addItem(category.Name);
    if (lbCategories->count() > 0)
        lbCategories->setCurrentRow(0);
    ShowCommands(0);
}

void TfrmCustomKeyboard::ShowCommands(int index)
{
    // Keys shown or typed so far belong to the command that was selected before, so they go even
    // when the index is out of range.
    edNewShortcut->clear();
    lbCurrentKeys->clear();
    // Clearing would otherwise move the current row and run lbCommandsClick in the middle of the
    // refill.
    const QSignalBlocker block(lbCommands);
    lbCommands->clear();
    if (index < 0 || index >= FCategories.size())
        return;
    const QList<QAction *> &commands = FCategories[index].Commands;
    const QStringList texts = CommandTexts(commands);
    for (qsizetype i = 0; i < commands.size(); ++i)
        AddCommandItem(texts.at(i), commands.at(i));
}

void TfrmCustomKeyboard::AddCommandItem(const QString &text, QAction *action)
{
    auto *item = new QListWidgetItem(text, lbCommands);
    item->setData(Qt::UserRole, QVariant::fromValue<QObject *>(action));
}

QString TfrmCustomKeyboard::CaptionOf(const QString &name) const
{
    const QAction *action = FOwner ? FindAction(FOwner, name) : nullptr;
    return action ? CommandCaption(action) : name;
}

QAction *TfrmCustomKeyboard::SelectedAction() const
{
    const int category = lbCategories->currentRow();
    if (category < 0 || category >= FCategories.size())
        return nullptr;
    QAction *action = ItemAction(lbCommands->currentItem());
    // The item's action counts only if the current category holds it. A null action is in no
    // category, so having no current item also gives null.
    return FCategories[category].Commands.contains(action) ? action : nullptr;
}

void TfrmCustomKeyboard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edNewShortcut->clear();
    lbCurrentKeys->clear();
    ShowCategories();
    // The focus starts away from the key field, where every key press would be captured.
    lbCategories->setFocus();
}

void TfrmCustomKeyboard::lbCategoriesClick()
{
    lblDescription->clear();
    ShowCommands(lbCategories->currentRow());
}

void TfrmCustomKeyboard::lbCommandsClick()
{
    QAction *action = SelectedAction();
    edNewShortcut->clear();
    lbCurrentKeys->clear();
    // The keys listed next belong to another command, so Remove waits until one of them is picked.
    btnRemove->setEnabled(false);
    if (!action)
        return;
    // An added key's hint is a command name, not a text for the user, so that command's caption is
    // shown instead.
    lblDescription->setText(ActionTag(action) == tagAddedShortcut ? CaptionOf(ActionHint(action)) : ActionHint(action));
    // A command without a key of its own has no added ones to list: Assign fills its own key
    // first, and Remove moves an added key up into its place.
    if (action->shortcut().isEmpty())
        return;
    // Its own key first, then its added keys, as the key map holds them.
    for (const auto &[key, name] : FKeyMap)
        if (name == action->objectName())
            lbCurrentKeys->addItem(key);
}

// Picking an existing key switches the dialog from assigning to removing.
void TfrmCustomKeyboard::lbCurrentKeysClick()
{
    btnAssign->setEnabled(false);
    btnRemove->setEnabled(true);
}

bool TfrmCustomKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edNewShortcut)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Once the override is accepted, Qt sends the key on as a KeyPress instead of running a
        // shortcut with it.
        event->accept(); // every key comes here, none runs a command
        return true;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        edNewShortcutKeyDown(key->key(), key->modifiers());
        return true; // the key never reaches the edit
    }
    case QEvent::KeyRelease:
        edNewShortcutKeyUp();
        return true;
    // Composed text comes without a key press and would land in the field as typed characters, so
    // it is swallowed.
    case QEvent::InputMethod:
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void TfrmCustomKeyboard::edNewShortcutKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Plain Escape closes the dialog and plain Backspace empties the field. With Ctrl, Alt or
    // Shift held, both are taken as shortcut keys like others.
    if (key == Qt::Key_Escape && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        ClearLists();
        reject();
        return;
    }
    if (key == Qt::Key_Backspace && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        edNewShortcut->clear();
        return;
    }
    // Qt reports Shift+Tab as Backtab; stored as Tab, with Shift among the modifiers, it has one
    // form only.
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    modifiers &= Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier;
    // A modifier pressed alone, an unknown key or a refused one leaves the field as it was and
    // does not set FNewKey, so key up has nothing to check.
    if (IsModifierKey(key) || key == 0 || key == Qt::Key_unknown || IsRefusedShortcutKey(key, modifiers))
        return;
    edNewShortcut->setText(ShortcutToText(QKeyCombination(modifiers, Qt::Key(key))));
    edNewShortcut->end(false);
    FNewKey = true;
}

// Finds the first entry with this key text, ignoring case, or -1.
int TfrmCustomKeyboard::KeyMapIndex(const QString &shortcutText) const
{
    for (int i = 0; i < FKeyMap.size(); ++i)
        if (FKeyMap[i].first.compare(shortcutText, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TfrmCustomKeyboard::edNewShortcutKeyUp()
{
    // Letting go of Ctrl+K sends two releases, one for each key. The flag makes only the first of
    // them check the key.
    if (!FNewKey)
        return;
    FNewKey = false;
    lblCurrent->setVisible(true);
    lblAssignedTo->setVisible(true);
    const int index = KeyMapIndex(edNewShortcut->text());
    // A key in use anywhere stays with its command: Qt would run neither
    // of two actions sharing it.
    const QKeySequence key = TextToShortcut(edNewShortcut->text());
    // The key map lacks the actions LoadActions passes over, so the owner's actions are asked as
    // well.
    QAction *holder = FOwner ? ActionWithShortcut(FOwner, key) : nullptr;
    if (index < 0 && !holder) {
        lblAssignedTo->setText(sUnassigned);
        btnAssign->setEnabled(true);
    } else {
        // The key map's name comes first. Otherwise the holder gives it: the hint for an added
        // key, which names its command, or else its own object name.
        lblAssignedTo->setText(CaptionOf(index >= 0 ? FKeyMap[index].second
                                                    : (ActionTag(holder) == tagAddedShortcut ? ActionHint(holder)
                                                                                             : holder->objectName())));
        btnAssign->setEnabled(false);
    }
}

void TfrmCustomKeyboard::edNewShortcutChange()
{
    // Only an emptied field resets the display; a new key's text is judged at key up.
    if (!edNewShortcut->text().isEmpty())
        return;
    btnAssign->setEnabled(false);
    lblCurrent->hide();
    lblAssignedTo->hide();
}

void TfrmCustomKeyboard::Refuse()
{
    QApplication::beep();
    edNewShortcut->setFocus();
}

void TfrmCustomKeyboard::btnAssignClick()
{
    const QString text = edNewShortcut->text();
    if (text.isEmpty())
        return;
    QAction *action = SelectedAction();
    const QKeySequence key = TextToShortcut(text);
    // Tested again here, because the selected command can change after key up enabled the button.
    // Nothing has been altered yet when this refuses.
    if (!action || !FOwner || key.isEmpty() || KeyMapIndex(text) >= 0 || ActionWithShortcut(FOwner, key)) {
        Refuse();
        return;
    }
    // The first key becomes the action's own shortcut. Each further key gets an extra action,
    // which is listed in the command's category.
    if (action->shortcut().isEmpty()) {
        action->setShortcut(key);
    } else {
        QAction *added = AddShortcutAction(FOwner, action, key);
        if (!added) {
            Refuse();
            return;
        }
        if (TCategory *category = Category(ActionCategory(action), false)) {
            category->Commands.append(added);
            const QSignalBlocker block(lbCommands);
            AddCommandItem(AddedKeyText(added), added);
        }
    }
    // Filed under the command's name even when an extra action holds the key, so lbCommandsClick
    // finds all its keys.
    FKeyMap.append({ShortcutToText(key), action->objectName()});
    lbCurrentKeys->addItem(ShortcutToText(key));
    btnAssign->setEnabled(false);
}

// Row 0 is the command's own key, later rows are added ones. With keys A, B and C, removing A
// deletes B's extra action, makes B the command's own key and leaves B and C listed.
void TfrmCustomKeyboard::btnRemoveClick()
{
    const int row = lbCurrentKeys->currentRow();
    QAction *command = SelectedAction();
    if (row < 0 || !command || !FOwner)
        return;
    const QString keyText = lbCurrentKeys->item(row)->text();
    // Takes the action out of the categories, the command list and the owner before deleting it,
    // so none of them keeps a pointer to it.
    auto dropAdded = [this](QAction *added) {
        for (TCategory &category : FCategories)
            category.Commands.removeAll(added);
        // Runs backwards, since taking an item out shifts the rows after it.
        for (int i = lbCommands->count() - 1; i >= 0; --i)
            if (ItemAction(lbCommands->item(i)) == added)
                delete lbCommands->takeItem(i);
        FOwner->removeAction(added);
        delete added;
    };
    if (row == 0) {
        if (lbCurrentKeys->count() < 2) {
            command->setShortcut(QKeySequence());
        } else {
            // The next key becomes the command's own; its extra action goes,
            // so that no two actions hold the key.
            const QString next = lbCurrentKeys->item(1)->text();
            if (QAction *added = FindAction(FOwner, ActionNameForShortcut(next));
                added && ActionTag(added) == tagAddedShortcut)
                dropAdded(added);
            command->setShortcut(TextToShortcut(next));
        }
    } else {
        QAction *added = FindAction(FOwner, ActionNameForShortcut(keyText));
        // Without a matching added action nothing is changed, and the key stays in the list and
        // the map.
        if (!added || ActionTag(added) != tagAddedShortcut)
            return;
        dropAdded(added);
    }
    delete lbCurrentKeys->takeItem(row);
    // The map must lose the key too, or KeyMapIndex would go on reporting it as taken and Assign
    // would refuse it.
    if (const int index = KeyMapIndex(keyText); index >= 0)
        FKeyMap.removeAt(index);
    // Taking the item out can make a neighbouring key current, and Remove then stays enabled for
    // that one.
    btnRemove->setEnabled(lbCurrentKeys->currentRow() >= 0);
}

void TfrmCustomKeyboard::ApplyLanguage(
    const std::function<QString(const QString &, const QString &, const QString &)> &text)
{
    // The two sections looked up below: one for the dialog's own texts, one for the button
    // captions. The third argument is the text to fall back on.
    const QString k = QStringLiteral("Keyboard");
    const QString b = QStringLiteral("Buttons");
    setWindowTitle(text(k, QStringLiteral("001"), QStringLiteral("Customize keyboard")));
    TntGroupBox1->setTitle(text(k, QStringLiteral("002"), QStringLiteral("Select command")));
    TntGroupBox2->setTitle(text(k, QStringLiteral("003"), QStringLiteral("Enter key sequence")));
    lblDescTop->setText(text(k, QStringLiteral("004"), QStringLiteral("Description")));
    lblCategories->setText(text(k, QStringLiteral("005"), QStringLiteral("Categories")));
    lblCommands->setText(text(k, QStringLiteral("006"), QStringLiteral("Commands")));
    lblCurrentKeys->setText(text(k, QStringLiteral("007"), QStringLiteral("Current keys")));
    lblNewShortcutKey->setText(text(k, QStringLiteral("008"), QStringLiteral("Press new shortcut key")));
    lblCurrent->setText(text(k, QStringLiteral("009"), QStringLiteral("Assigned to:")));
    btnAssign->setText(text(b, QStringLiteral("124"), QStringLiteral("Assign")));
    btnRemove->setText(text(b, QStringLiteral("125"), QStringLiteral("Remove")));
    btnOK->setText(text(b, QStringLiteral("100"), QStringLiteral("Ok")));
    btnCancel->setText(text(b, QStringLiteral("101"), QStringLiteral("Cancel")));
}

} // namespace qx
