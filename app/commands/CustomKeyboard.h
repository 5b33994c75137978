#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qx {

// "Customize keyboard": the commands of the main window by category, their
// keys, and a field that captures a new key. Changes act on the actions at
// once; the caller writes the keyboard file when Execute returns true.
class TfrmCustomKeyboard : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCustomKeyboard(QWidget *parent = nullptr);

    // Fills the lists from the owner's actions and shows the dialog modally;
    // true when it was closed with OK.
    bool Execute(QWidget *owner);
    void ClearLists();
    void LoadActions(QWidget *owner);
    void ShowCategories();
    void ShowCommands(int index);
    QAction *SelectedAction() const;
    // Texts from the language file: section, key, default.
    void ApplyLanguage(const std::function<QString(const QString &, const QString &, const QString &)> &text);

    // Handlers, public so that the window's keys can be driven directly.
    void lbCategoriesClick();
    void lbCommandsClick();
    void lbCurrentKeysClick();
    void edNewShortcutKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void edNewShortcutKeyUp();
    void edNewShortcutChange();
    void btnAssignClick();
    void btnRemoveClick();

    // The key map: shortcut text and the name of the action it runs.
    const QList<QPair<QString, QString>> &KeyMap() const { return FKeyMap; }

    QGroupBox *TntGroupBox1, *TntGroupBox2;
    QLabel *lblCategories, *lblCommands, *lblDescTop, *lblDescription, *lblNewShortcutKey, *lblCurrent,
        *lblAssignedTo, *lblCurrentKeys;
    QListWidget *lbCategories, *lbCommands, *lbCurrentKeys;
    QLineEdit *edNewShortcut;
    QPushButton *btnAssign, *btnRemove, *btnOK, *btnCancel;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TCategory
    {
        QString Name;
        QList<QAction *> Commands;
    };
    TCategory *Category(const QString &name, bool create);
    int KeyMapIndex(const QString &shortcutText) const;
    // A command's entry in lbCommands: its text, and the action it stands for.
    void AddCommandItem(const QString &text, QAction *action);
    // The caption of the owner's action `name` (the name when there is none).
    QString CaptionOf(const QString &name) const;
    void Refuse();

    QWidget *FOwner = nullptr;
    QList<TCategory> FCategories; // sorted by name, case-insensitive
    QList<QPair<QString, QString>> FKeyMap;
    bool FNewKey = false;
};

} // namespace qx
