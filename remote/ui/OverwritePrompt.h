#pragma once

#include "remote/RemoteContext.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace qx {

// "Overwrite file(s)?": the name of a file that exists on the target side
// and five answers. Answer() is the code of the checked answer after OK
// (TOverwriteAnswer: 0 overwrite, 1 all, 3 older, 2 skip, 4 never) and 5
// (abort) otherwise.
class TOverwritePrompt : public QDialog
{
    Q_OBJECT
public:
    TOverwritePrompt(const TRemoteContext &context, const QString &fileName, QWidget *parent = nullptr);

    int Answer() const { return FAnswer; }
    QString FileName() const;
    // Checks the button of answer `code`.
    void Select(int code);

    QRadioButton *rbYes = nullptr;
    QRadioButton *rbYesAll = nullptr;
    QRadioButton *rbYesOlder = nullptr;
    QRadioButton *rbNo = nullptr;
    QRadioButton *rbNever = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnAbort = nullptr;

public slots:
    void accept() override;

private:
    QLabel *FName = nullptr;
    int FAnswer = 5;
};

} // namespace qx
