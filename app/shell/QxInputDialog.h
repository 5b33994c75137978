#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qx {

// The one-line input box behind WideInputQuery and AnsiInputQuery.
class TInputQ : public QDialog
{
    Q_OBJECT
public:
    explicit TInputQ(QWidget *parent = nullptr);

    QLabel *Prompt;
    QLineEdit *Edit;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Empties the mask, caption, prompt and edit so that no password stays behind.
    void Wipe();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};

} // namespace qx
