#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qx {

// The kind names of the item dialog, entry i showing picture i; the last,
// "None", shows none.
const QStringList &ItemKindNames();

// Kind-list entry to image index: 0..19 stay, anything else (including
// "None" and no selection) is 20.
int ComboIndexToImageIndex(int index);
// Image index to kind-list entry: 0..19 stay, anything else is -1.
int ImageIndexToComboIndex(int imageIndex);

// The code text between the dialog and the definition. The definition keeps
// it as plain text with CR LF line breaks (the writer escapes quotes and
// writes the breaks as "#12", which every reader turns back into CR LF);
// the dialog shows it with plain line breaks. A form feed, the line break
// of older definitions, shows as a line break too.
QString CodeTextToModel(const QString &typed);
QString CodeTextFromModel(const QString &stored);

// The item dialog of completion lists and the user menu: caption, code text
// and kind of one item (the Ruleforge design calls it TUserMenuForm).
class TUserMenuItemForm : public QDialog
{
    Q_OBJECT

public:
    explicit TUserMenuItemForm(QWidget *parent = nullptr);

    // For a new item: caption and code emptied, the kind as last chosen.
    void PrepareAdd();
    // For an existing item; text as the definition keeps it.
    void PrepareEdit(const QString &caption, const QString &text, int imageIndex);

    QString Caption() const;
    // The code text in the definition's form.
    QString ModelText() const;
    int ImageIndex() const;

    QLineEdit *txtItem = nullptr;
    QPlainTextEdit *DataMemo = nullptr;
    QComboBox *ComboBoxEx1 = nullptr;
    QLabel *Warning = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CheckText();
};

} // namespace qx
