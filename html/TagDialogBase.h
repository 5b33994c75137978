#pragma once

// What the tag dialogs share: the services they ask of the main window, a
// colour box with a "none" entry, and a base with the OK and Cancel buttons,
// page helpers and the style-sheet page.

#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QString>

#include <functional>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace qx {

struct TTagDialogServices
{
    // Text from the language file with an English default.
    std::function<QString(const QString &section, const QString &key, const QString &def)> Text;
    // The shared open dialog (picture: the picture-open dialog); the chosen
    // file's full path, empty when cancelled.
    std::function<QString(QWidget *parent, bool picture)> PickFile;
    // The outside style editor on an empty style attribute; true and the
    // edited text when the user confirmed.
    std::function<bool(QString &text)> EditStyleAttribute;
    // Shows an error message.
    std::function<void(const QString &text)> ShowError;

    QString LangText(const QString &section, const QString &key, const QString &def) const
    {
        return Text ? Text(section, key, def) : def;
    }
};

// The tag dialogs' colour box: "none" first, then the standard colours, then "Custom..."
// which asks for any colour.
class TTagColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TTagColorBox(QWidget *parent = nullptr);
    // The chosen colour; invalid for "none".
    QColor Color() const;
    // Selects the colour (adding it when it is not listed); invalid: "none".
    void SetColor(const QColor &color);

    // Asks for a custom colour; tests answer here.
    std::function<QColor(QWidget *parent, const QColor &initial)> PickColor;

private:
    void Activated(int index);
    int FLast = 0;
};

class TTagDialog : public QDialog
{
    Q_OBJECT
public:
    TTagDialog(const QString &name, const TTagDialogServices &services, QWidget *parent);

    // The folder of the active document; base of the pickers' paths.
    QString DocumentFolder;

    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    // Lays out `body` above the button row; OK runs OkClick first, which may
    // keep the dialog open by returning false.
    void Finish(QWidget *body, const QString &okName = QStringLiteral("btnOk"),
                const QString &cancelName = QStringLiteral("btnCancel"));
    virtual bool OkClick() { return true; }

    QLineEdit *Edit(QFormLayout *form, const QString &name, const QString &label, const QString &text = {});
    QComboBox *Combo(QFormLayout *form, const QString &name, const QString &label, const QStringList &items,
                     bool editable, int current = -1);
    TTagColorBox *ColorBox(QFormLayout *form, const QString &name, const QString &label);
    // An edit with a browse button to its right.
    QLineEdit *PickerEdit(QFormLayout *form, const QString &name, const QString &label, const QString &buttonName,
                          QPushButton **button);
    // A bold white heading on the shadow colour.
    QLabel *CaptionBar(const QString &name, const QString &text);
    // The "Style Sheets" page: txtStyle with btnStyle, txtId, txtClass.
    QWidget *StylePage();
    // Runs the style editor on an empty text into txtStyle.
    void StyleClick();
    // Picks a file and makes it relative to DocumentFolder; empty: cancelled.
    QString PickRelative(bool picture);

    const TTagDialogServices &FServices;
    QLineEdit *txtStyle = nullptr;
    QPushButton *btnStyle = nullptr;
    QLineEdit *txtId = nullptr;
    QLineEdit *txtClass = nullptr;
};

// A page control with the first field of each page focused on a switch.
QTabWidget *NewPageControl(QWidget *parent, const QList<QWidget *> &firstFields);

} // namespace qx
