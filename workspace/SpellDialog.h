#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace qx {

class TSpellChecker;

// The modeless spell-check dialog: the chunk with the rejected word in red,
// the suggestions and the buttons that drive the checker on.
class TSpellerDialog2 : public QDialog
{
    Q_OBJECT
public:
    explicit TSpellerDialog2(TSpellChecker &checker, QWidget *parent = nullptr);
    ~TSpellerDialog2() override;

    // Sets the dialog up for the checker's status.
    void SetupForStatus();
    void SetupForWord();
    void SetupNoSuggestions();
    void SetupRepeatedWord();

    void SkipButtonClick();
    void SkipAllButtonClick();
    void AddButtonClick();
    void ChangeButtonClick();
    void ChangeAllButtonClick();
    void DelButtonClick();
    void CancelButtonClick();

    QLabel *InfoMsg = nullptr;
    QFrame *Shape1 = nullptr, *Shape2 = nullptr;
    QTextEdit *RichEdit = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *Variants = nullptr;
    QPushButton *ChangeButton = nullptr, *SkipButton = nullptr, *ChangeAllButton = nullptr,
                *SkipAllButton = nullptr, *AddButton = nullptr, *DelButton = nullptr,
                *CancelButton = nullptr;
    QLabel *lblUserDic = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // The checker's chunk into the text box, the current word in red.
    void Highlight();
    void FillSuggestions(const QStringList &items);
    QString SelectedSuggestion() const;

    TSpellChecker &FChecker;
    QString FShown; // the chunk the text box holds
};

} // namespace qx
