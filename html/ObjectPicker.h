#pragma once

// The object picker: the controls registered in our registry store (classes
// under HKEY_CLASSES_ROOT\CLSID with a "Control" sub-key) and the object
// element written for the chosen one.

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace qx {

namespace platform {
class TRegistryStore;
}

struct TRegType
{
    QString Name;
    QString ClassId; // in braces
    QString ProgId;
    QString Version;
    QString ServerPath;
};

// The registered controls, sorted by name; empty when the store has none.
// A key's default value is its value named "@".
QList<TRegType> RegisteredControls(const platform::TRegistryStore &store);

// The object element: `classIdLabel` loses its first and last character
// when it is longer than 2; empty fields leave their attribute out.
QString ObjectMarkup(const QString &id, const QString &classIdLabel, const QString &codeBase, const QString &align,
                     const QString &width, const QString &height, int tabSize);

class TActiveXForm : public QDialog
{
    Q_OBJECT
public:
    using TTextFn = std::function<QString(const QString &section, const QString &key, const QString &def)>;
    TActiveXForm(const QList<TRegType> &controls, TTextFn text, QWidget *parent);

    QListWidget *ListBox1 = nullptr;
    QLabel *lblID = nullptr;
    QLabel *lblCLSID = nullptr;
    QLabel *lblProgID = nullptr;
    QLabel *lblCodeBase = nullptr;
    QLineEdit *txtWidth = nullptr;
    QLineEdit *txtHeight = nullptr;
    QComboBox *cbCodeBase = nullptr;
    QComboBox *cbAlign = nullptr;

    QString ResultText;
    // -1 when the active document is not a text editor: OK then builds nothing.
    int TabSize = -1;

    void ListBox1Click();
    void btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<TRegType> FControls;
    TTextFn FText;
    class QPushButton *FOk = nullptr;
    class QPushButton *FCancel = nullptr;
};

} // namespace qx
