#pragma once

// Filler text of a chosen number of words from a word list, and the modal
// dialog that makes it. The random sequence starts from the same state on
// every run, so the same count and list give the same text.

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace qx {

// A linear congruential generator with a fixed start state.
class TFillerRandom
{
public:
    // 0 to range - 1; 0 when range <= 0.
    int Next(int range);

private:
    std::uint32_t FSeed = 0;
};

// The program's generator: the same start state in every run of the program.
TFillerRandom &ProgramFillerRandom();

// "Lorem Ipsum" and count - 2 words, lines kept near 70 characters, CR LF
// between lines, "." at the end; empty for an empty list.
QString FillerText(const QStringList &words, int count, TFillerRandom &random);

// The word list of `fileName`, one word per line (ANSI text); empty when it
// cannot be read.
QStringList LoadFillerWords(const QString &fileName);

class TLoremIpsumForm : public QDialog
{
    Q_OBJECT
public:
    using TTextFn = std::function<QString(const QString &section, const QString &key, const QString &def)>;
    // Reads the word list from `dataFolder` + "/Data/Lorem.txt".
    TLoremIpsumForm(const QString &dataFolder, TTextFn text, QWidget *parent);

    QPlainTextEdit *Memo1 = nullptr;
    QSpinBox *Edit1 = nullptr;
    QLabel *TntLabel1 = nullptr;
    QPushButton *btnCreate = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    // The memo's text with CR LF line ends, as it is inserted.
    QString Text() const;
    void btnCreateClick();
    const QStringList &Words() const { return FWords; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList FWords;
    TTextFn FText;
};

} // namespace qx
