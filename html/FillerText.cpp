/*
 * Makes filler text from a word list and shows it in a dialog where it can be edited before OK.
 * The dialog loads the list once, at construction; each show and each press of the create button
 * runs FillerText again and replaces the memo's content. All dialogs draw from one program-wide
 * generator, so the text depends on how many numbers were drawn before. Lines end in CR LF outside
 * the memo and in LF inside it.
 */
#include "html/FillerText.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace qx {

int TFillerRandom::Next(int range)
{
    // The multiplication wraps at 32 bits by design. The state moves on even for a range of 0 or
    // less, so such a call still shifts the later numbers.
    FSeed = FSeed * 0x08088405u + 1u;
    if (range <= 0)
        return 0;
    // Scales the state to the range by keeping the high half of the product. The second call has
    // the state 134775814; with range 100 the product is 13477581400, and divided by 2^32 that
    // gives 3.
    return int((std::uint64_t(FSeed) * std::uint64_t(range)) >> 32);
}

TFillerRandom &ProgramFillerRandom()
{
    static TFillerRandom random;
    return random;
}

QString FillerText(const QStringList &words, int count, TFillerRandom &random)
{
    if (words.isEmpty())
        return QString();
    static const QString marks = QStringLiteral(",.;!?");
    constexpr int LineWidth = 70;
    QString text = QStringLiteral("Lorem Ipsum ");
    // The length of "Lorem Ipsum " with its space.
    int lineLength = 12;
    bool capital = false;
    for (int i = 0; i < count - 2; ++i) {
        QString word = words.at(words.size() > 1 ? random.Next(int(words.size()) - 1) : 0);
        // Codes above 90 lie past 'Z'; 'a' is 97 and becomes 65, 'A'.
        if (capital && !word.isEmpty() && word.at(0).unicode() > 90) {
            word[0] = QChar(word.at(0).unicode() - 32);
            capital = false;
        }
        // About 8 words in 60 get a mark. The last word gets none, as the closing "." follows it.
        // The draw stands before the index test, so the last word uses up a number too; swapping
        // them would change the texts that follow.
        if (random.Next(32767) % 60 < 8 && i < count - 3) {
            const QChar mark = marks.at(random.Next(int(marks.size())));
            word += mark;
            capital = mark != QLatin1Char(',');
        }
        const int length = int(word.size());
        // Three cases, with a 10-letter word: at 55 it fits and the line grows to 66. At 62 it
        // would reach 72, and 2 over is less than half the word, so it ends this line. At 66 it
        // would be 6 over, so it starts the next line, which then counts 11.
        if (lineLength + length < LineWidth) {
            text += word + QLatin1Char(' ');
            lineLength += length + 1;
        } else if (lineLength + length - LineWidth < length / 2) {
            text += word + QStringLiteral("\r\n");
            lineLength = 0;
        } else {
            text += QStringLiteral("\r\n") + word + QLatin1Char(' ');
            lineLength = length + 1;
        }
    }
    // Trimming drops the last space or line break, so the full stop touches the last word.
    return text.trimmed() + QLatin1Char('.');
}

QStringList LoadFillerWords(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The decoder can be missing from a Qt build; Latin-1 then differs only for bytes 0x80 to
    // 0x9F.
    QStringDecoder decoder("windows-1252");
    const QString text = decoder.isValid() ? QString(decoder(file.readAll())) : QString::fromLatin1(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // An empty file splits into one empty line, so this also turns it into an empty list. Blank
    // lines further up stay as empty words.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line break that ends the file
    return lines;
}

TLoremIpsumForm::TLoremIpsumForm(const QString &dataFolder, TTextFn text, QWidget *parent)
    : QDialog(parent), FText(std::move(text))
{
    setObjectName(QStringLiteral("LoremIpsumForm"));
    setWindowTitle(QStringLiteral("Lorem Ipsum"));
    FWords = LoadFillerWords(dataFolder + QStringLiteral("/Data/Lorem.txt"));

    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);

    auto *row = new QHBoxLayout;
    TntLabel1 = new QLabel(this);
    TntLabel1->setObjectName(QStringLiteral("TntLabel1"));
    Edit1 = new QSpinBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setRange(1, 30000);
    Edit1->setValue(100);
    TntLabel1->setBuddy(Edit1);
    btnCreate = new QPushButton(this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(TntLabel1);
    row->addWidget(Edit1);
    row->addWidget(btnCreate);
    row->addStretch(1);
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    layout->addLayout(row);
    resize(560, 340);

    connect(btnCreate, &QPushButton::clicked, this, &TLoremIpsumForm::btnCreateClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TLoremIpsumForm::showEvent(QShowEvent *event)
{
    // Texts from the language file, without built-in defaults.
    if (FText) {
        TntLabel1->setText(FText(QStringLiteral("Misc"), QStringLiteral("025"), QString()));
        btnOk->setText(FText(QStringLiteral("Buttons"), QStringLiteral("100"), QString()));
        btnCancel->setText(FText(QStringLiteral("Buttons"), QStringLiteral("101"), QString()));
        btnCreate->setText(FText(QStringLiteral("Buttons"), QStringLiteral("116"), QString()));
    }
    btnCreateClick();
    QDialog::showEvent(event);
}

void TLoremIpsumForm::btnCreateClick()
{
    // Without a word list the memo keeps what it holds.
    if (FWords.isEmpty())
        return;
    QString text = FillerText(FWords, Edit1->value(), ProgramFillerRandom());
    Memo1->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString TLoremIpsumForm::Text() const
{
    return Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace qx
