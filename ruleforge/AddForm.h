#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace qx {

// The add-words dialog of keyword and tag groups: words typed one at a time
// gather in a list; OK hands the list over.
class TAddForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAddForm(QWidget *parent = nullptr);

    // Empties the edit and the list.
    void Clear();
    // The gathered words, in order.
    QStringList Words() const;

    // Appends the edit's text when it is not empty and empties the edit.
    void btnAddClick();
    // Removes every selected entry.
    void btnDelClick();

    QLineEdit *Edit = nullptr;
    QListWidget *List = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDel = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnAbort = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace qx
