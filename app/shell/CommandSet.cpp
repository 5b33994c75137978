// The window's commands as actions, its menus and its tool bars' buttons,
// made from the rows and items the owners registered.

#include "app/shell/CommandSet.h"

#include "app/commands/Shortcuts.h"
#include "app/shell/CommandTable.h"
#include "app/shell/MainMenus.h"
#include "editor/widget/QxMemo.h"
#include "localfiles/StyleIcon.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIconEngine>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace qx {

namespace {

// A clipboard with a sheet on it, for Paste: the style has no picture that
// reads as pasting.
QIcon ClipboardIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x6b, 0x45, 0x1f), 1.5));
    painter.setBrush(QColor(0xc8, 0x8a, 0x48));
    painter.drawRoundedRect(QRectF(5.5, 5.5, 21, 25), 2.5, 2.5); // the board
    painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9.5, 10.5, 14, 17)); // the sheet
    painter.setPen(QPen(QColor(0x90, 0x90, 0x90), 1.5));
    for (int y = 15; y <= 24; y += 3)
        painter.drawLine(QPointF(12, y), QPointF(21, y)); // its lines
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    painter.setBrush(QColor(0xb0, 0xb0, 0xb0));
    painter.drawRoundedRect(QRectF(11.5, 2.5, 9, 6), 1.5, 1.5); // the clip
    painter.end();
    return QIcon(pixmap);
}

// Open scissors, for Cut.
QIcon ScissorsIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x58), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(11, 19), QPointF(25, 4)); // the blades, crossing
    painter.drawLine(QPointF(21, 19), QPointF(7, 4));
    painter.setPen(QPen(QColor(0xb0, 0x24, 0x24), 2.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(9, 24), 4.5, 4.5); // the handles
    painter.drawEllipse(QPointF(23, 24), 4.5, 4.5);
    painter.end();
    return QIcon(pixmap);
}

// The picture a command's row asks for.
QIcon CommandIcon(const TQxCommandIcon &icon)
{
    switch (icon.Kind) {
    case TQxCommandIcon::Style: return StyleIcon(icon.Pixmap);
    case TQxCommandIcon::Clipboard: return QIcon::fromTheme(QStringLiteral("edit-paste"), ClipboardIcon());
    case TQxCommandIcon::Scissors: return QIcon::fromTheme(QStringLiteral("edit-cut"), ScissorsIcon());
    case TQxCommandIcon::None: break;
    }
    return QIcon();
}

// The picture of a short text in `font`.
QIcon DrawTextIcon(const QString &text, QFont font)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    font.setBold(true);
    font.setPixelSize(text.size() <= 2 ? 18 : text.size() <= 3 ? 14 : 10);
    painter.setFont(font);
    painter.setPen(QColor(0x1c, 0x3f, 0x94));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

// A text's picture drawn when first shown: most of the buttons that carry
// one sit on tool bars of pages not in front when the window comes up.
class TTextIconEngine : public QIconEngine
{
public:
    TTextIconEngine(const QString &text, const QFont &font) : FText(text), FFont(font) {}

    QIconEngine *clone() const override { return new TTextIconEngine(*this); }
    QString key() const override { return QStringLiteral("qx::TTextIconEngine"); }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Drawn().availableSizes(mode, state);
    }
    bool isNull() override { return false; } // a picture of 32 by 32, whatever the text

private:
    const QIcon &Drawn()
    {
        if (FDrawn.isNull())
            FDrawn = DrawTextIcon(FText, FFont);
        return FDrawn;
    }

    QString FText;
    QFont FFont; // the program's font when the icon was asked for
    QIcon FDrawn;
};

// A small picture of a short text, for buttons without a picture of their own.
QIcon TextIcon(const QString &text)
{
    return QIcon(new TTextIconEngine(text, QApplication::font()));
}

// The command a menu item runs (a QAction), when it is not the command itself.
const char *const kItemCommand = "qxCommand";

// An item shows the key of its command while its menu is open, and holds no
// key otherwise: closed, the key belongs to the command alone (two holders
// would make Qt run neither).
void ShowCommandKeys(QMenu *menu, bool shown)
{
    QSet<QObject *> keyed;
    for (QAction *item : menu->actions()) {
        auto *command = qobject_cast<QAction *>(item->property(kItemCommand).value<QObject *>());
        if (!command)
            continue;
        const bool first = !keyed.contains(command);
        keyed.insert(command);
        item->setShortcut(shown && first ? command->shortcut() : QKeySequence());
    }
}

// Esc in a menu of the menu bar closes it and leaves the bar taking the keys,
// with the focus away from the editor; here the bar lets go of them and the
// focus goes back to the editor, as closing a menu should.
class TMenuEscape : public QObject
{
public:
    TMenuEscape(QMenuBar *bar, std::function<QWidget *()> editor)
        : QObject(bar), FBar(bar), FEditor(std::move(editor))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            QTimer::singleShot(0, FBar, [this] {
                if (QApplication::activePopupWidget() || FBar->window()->focusWidget() != FBar)
                    return;
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(FBar, &escape);
                QWidget *editor = FEditor();
                if (editor && FBar->window()->focusWidget() == FBar)
                    editor->setFocus(Qt::OtherFocusReason);
            });
        return false;
    }

private:
    QMenuBar *FBar;
    std::function<QWidget *()> FEditor;
};

} // namespace

QKeySequence ShortcutFromText(QString text)
{
    text.replace(QStringLiteral("PgDn"), QStringLiteral("PgDown"));
    return QKeySequence::fromString(text, QKeySequence::PortableText);
}

TCommandSet::TCommandSet(QMainWindow &window) : FWindow(window)
{
}

void TCommandSet::SetToolPlace(QToolBar *bar, QAction *commandsEnd)
{
    FToolBar = bar;
    FFeatureCommandsEnd = commandsEnd;
}

void TCommandSet::AddMenu(QMenu *menu)
{
    FMenus.insert(menu->objectName(), menu);
}

void TCommandSet::Register(const TQxFeatures &features)
{
    for (const TCommand &command : CommandTable())
        FCommands.Add(command.Spec);
    for (const std::unique_ptr<IQxFeature> &feature : features)
        feature->RegisterCommands(FCommands);
    FItems = FCommands.PlaceItems(MainMenuTable());
}

void TCommandSet::BuildActions()
{
    for (const TQxCommandSpec *command : FCommands.Commands()) {
        const QString name = QString::fromLatin1(command->Id);
        auto *action = new QAction(QString::fromUtf8(command->Caption), &FWindow);
        action->setObjectName(name);
        action->setIcon(CommandIcon(command->Icon));
        if (*command->Shortcut) {
            action->setShortcut(ShortcutFromText(QString::fromLatin1(command->Shortcut)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setCheckable(command->Checkable);
        TagCommand(action, command->Category, command->Listed);
        // Commands whose owner has not bound them stay disabled.
        action->setEnabled(false);
        FWindow.addAction(action);
        FActions.insert(name, action);
    }
}

QMenuBar *TCommandSet::BuildMenus(std::function<QWidget *()> activeEditor)
{
    QMenuBar *bar = FWindow.menuBar();
    bar->setObjectName(QStringLiteral("ElMenuBar"));
    auto *escape = new TMenuEscape(bar, std::move(activeEditor));
    QHash<QString, QMenu *> menus;
    for (const TQxItemEntry &entry : FItems) {
        const QString parentName = QString::fromLatin1(entry.Parent);
        const QString name = QString::fromLatin1(entry.Name);
        const QString caption = QString::fromUtf8(entry.Caption);
        QMenu *parentMenu = parentName.isEmpty() ? nullptr : menus.value(parentName);
        if (entry.Flags & TQxItemEntry::Separator) {
            if (parentMenu)
                parentMenu->addSeparator();
            continue;
        }
        if (entry.Flags & TQxItemEntry::Popup) {
            auto *menu = new QMenu(&FWindow);
            menu->setObjectName(name);
            menus.insert(name, menu);
            continue;
        }
        if (entry.Flags & TQxItemEntry::SubMenu) {
            auto *menu = parentMenu ? parentMenu->addMenu(caption) : bar->addMenu(caption);
            if (!parentMenu)
                menu->installEventFilter(escape);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name + QStringLiteral("Item"));
            menus.insert(name, menu);
            continue;
        }
        if (!parentMenu)
            continue;
        QAction *target = Action(QString::fromLatin1(entry.Command));
        if (target && name == target->objectName()) {
            parentMenu->addAction(target);
            continue;
        }
        auto *item = parentMenu->addAction(caption);
        item->setObjectName(name);
        if (!FMenuItems.value(name))
            FMenuItems.insert(name, item);
        item->setCheckable(entry.Flags & (TQxItemEntry::Checkable | TQxItemEntry::Radio));
        item->setEnabled(false); // until its command is bound
        if (target) {
            // The item runs its action and follows its state.
            item->setEnabled(target->isEnabled());
            item->setShortcutContext(Qt::WidgetShortcut);
            item->setProperty(kItemCommand, QVariant::fromValue<QObject *>(target));
            item->setIcon(target->icon());
            QObject::connect(item, &QAction::triggered, target, [target] { target->trigger(); });
            QObject::connect(target, &QAction::changed, item, [item, target] {
                item->setEnabled(target->isEnabled());
                if (target->isCheckable())
                    item->setChecked(target->isChecked());
            });
        }
    }
    for (QMenu *menu : std::as_const(menus)) {
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { ShowCommandKeys(menu, true); });
        QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] { ShowCommandKeys(menu, false); });
    }
    FMenus = menus;

    // The encoding items are one radio group.
    if (QMenu *encodings = menus.value(QStringLiteral("ConvertEncoding"))) {
        auto *group = new QActionGroup(encodings);
        for (QAction *item : encodings->actions())
            group->addAction(item);
    }
    return bar;
}

void TCommandSet::AddToolButtons(QToolBar *bar)
{
    const QString barName = bar->objectName();
    for (const TQxItemEntry &item : FItems) {
        if (barName != QLatin1String(item.Parent))
            continue;
        if (item.Flags & TQxItemEntry::Separator)
            bar->addSeparator();
        else
            AddToolButton(bar, QString::fromLatin1(item.Name), QString::fromLatin1(item.Command),
                          QString::fromUtf8(item.Caption));
    }
}

QToolButton *TCommandSet::AddToolButton(QToolBar *bar, const QString &name,
                                      const QString &actionName, const QString &text)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setAutoRaise(true);
    if (QAction *action = Action(actionName)) {
        if (action->icon().isNull() && !text.isEmpty())
            action->setIcon(TextIcon(text));
        button->setDefaultAction(action);
    } else {
        button->setText(text);
        button->setEnabled(false);
    }
    // Buttons without a picture of their own show their short text as one.
    if (button->icon().isNull() && !text.isEmpty())
        button->setIcon(TextIcon(text));
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    bar->addWidget(button);
    return button;
}

void TCommandSet::AddFeatureToolButton(QToolButton *button, TQxToolPlace place)
{
    button->setParent(FToolBar);
    button->setAutoRaise(true);
    if (button->icon().isNull() && button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->text().isEmpty())
        button->setIcon(TextIcon(button->text()));
    if (place == TQxToolPlace::Commands)
        FToolBar->insertWidget(FFeatureCommandsEnd, button);
    else
        FToolBar->addWidget(button);
    if (QMenu *menu = button->menu())
        FMenus.insert(menu->objectName(), menu);
}

QAction *TCommandSet::Action(const QString &name) const
{
    QAction *action = FActions.value(name);
    // Callers fall back to a menu item of that name, and the enabling pass
    // asks for those often: misses are only noted here, sorted out on request.
    if (!action && !name.isEmpty())
        FMissedCommands.insert(name);
    return action;
}

QAction *TCommandSet::MenuItem(const QString &name) const
{
    // An item the table built keeps its name; one gone since is looked for.
    if (QAction *item = FMenuItems.value(name); item && item->objectName() == name)
        return item;
    return FWindow.findChild<QAction *>(name);
}

QStringList TCommandSet::UnknownCommands() const
{
    QStringList unknown;
    for (const QString &name : FMissedCommands)
        if (!FActions.contains(name) && !FWindow.findChild<QAction *>(name))
            unknown << name;
    return unknown;
}

QList<QMenu *> TCommandSet::StyledMenus() const
{
    QList<QMenu *> menus;
    for (const char *name : {"PopupMenu",
                             "HexPopupMenu",
                             "ElPopupMenuNew",
                             "ElPopupMenuSpell",
                             "PopupMenuBook",
                             "PopupMenuGotoBook",
                             "ElPopupMenuQuickTags",
                             "ElPopupMenuTextTags",
                             "ElPopupMenuParagraphTags",
                             "ElPopupMenuListTags",
                             "ElPopupMenuTableTags",
                             "ElPopupMenuFrameTags",
                             "ElPopupOpenMenu",
                             "ElPopupUploadMenu",
                             "ElPopupMenuMacro",
                             "ElPopupRecent",
                             "ElSyntaxMenu",
                             "ElphpDocMenu",
                             "ElPhpBraceMenu",
                             "ElPhpToMenu",
                             "ElPopupBrowsers"})
        if (QMenu *menu = FMenus.value(QString::fromLatin1(name)))
            menus.append(menu);
    return menus;
}

void TCommandSet::UpdateRules(bool documentsShown, int documentCount, const TQxMemo *memo)
{
    const bool documents = documentsShown;
    const bool caret = memo && memo->Core().HasCaret();
    const bool focus = memo && memo->hasFocus();
    for (const TQxCommandSpec *command : FCommands.Commands()) {
        bool enabled;
        switch (command->Enabled) {
        case TQxEnabledWhen::Caret: enabled = caret; break;
        case TQxEnabledWhen::DocumentsShown: enabled = documents; break;
        case TQxEnabledWhen::SeveralDocuments: enabled = documents && documentCount > 1; break;
        case TQxEnabledWhen::TextFocus: enabled = focus; break;
        default: continue; // set once, or by the owner's pass
        }
        Action(command->Id)->setEnabled(enabled);
    }
}

} // namespace qx
