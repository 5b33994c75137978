#pragma once

// The syntax wizard: two steps that ask for a syntax's name, its file
// extensions and its syntax-definition file.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace qx {

class TNewWizard : public QDialog
{
    Q_OBJECT
public:
    explicit TNewWizard(const QString &syntaxFolder, QWidget *parent = nullptr);

    // Asks for the syntax file ("..."); unset: a file dialog. Returns the
    // chosen full path or an empty string.
    std::function<QString(const QString &folder, const QString &filter)> ChooseFile;

    int Step() const; // 1 or 2
    QString Name() const;
    QString Extensions() const;
    QString SyntaxFile() const; // the full path chosen

    void ButtonNextClick();
    void ButtonBackClick();
    void NewSynFileClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Prepare();
    void ShowStep(int step);
    void UpdateNext();

    QString FSyntaxFolder;
    QStackedWidget *FSteps = nullptr;
    QLabel *FInfo = nullptr;
    QLabel *FText[4] = {};
    QLineEdit *FName = nullptr;
    QLineEdit *FExt = nullptr;
    QLineEdit *FFile = nullptr;
    QPushButton *FBack = nullptr;
    QPushButton *FNext = nullptr;
    QPushButton *FCancel = nullptr;
};

} // namespace qx
