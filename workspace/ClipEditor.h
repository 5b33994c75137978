#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qx {

class IQxClipHost;

// The clip editor: name, start text, end text and shortcut of one clip
// (TUserMenuForm in the clip library's design).
class TClipEditorForm : public QDialog
{
    Q_OBJECT
public:
    TClipEditorForm(IQxClipHost &host, const QStringList &keyLines, QWidget *parent = nullptr);

    void SetValues(const QString &name, const QString &start, const QString &end, const QString &key);
    QString Name() const;
    QString StartText() const;
    QString EndText() const;
    // The chosen shortcut; empty while the warning shows.
    QString Shortcut() const;
    // Chooses a shortcut of the list by its text ("" for none).
    void ChooseShortcut(const QString &key);
    // A shortcut another line of Keys.txt holds was chosen.
    bool Warned() const;

    void ApplyLanguage();
    void ComboBox1Change();

    QLineEdit *txtItem = nullptr;
    QPlainTextEdit *DataMemo = nullptr;
    QPlainTextEdit *DataMemo2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *lblMessage = nullptr;
    QLabel *TntLabel1 = nullptr, *TntLabel2 = nullptr, *TntLabel3 = nullptr, *TntLabel4 = nullptr;
    QPushButton *TntBitBtn1 = nullptr, *TntBitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    IQxClipHost &FHost;
    QStringList KeyLines;
    bool FDuplicate = false;
};

} // namespace qx
