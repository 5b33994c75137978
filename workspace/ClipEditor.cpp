/*
 * Lets the user edit one clip's name, start text, end text and shortcut in a modal-style form that
 * stores nothing itself. The caller fills it with SetValues and reads the getters after the dialog
 * is accepted. A change of the shortcut box runs ComboBox1Change, which looks the key up in the
 * lines given to the constructor and sets FDuplicate. That flag drives the warning label and makes
 * Shortcut return an empty string.
 */
#include "workspace/ClipEditor.h"

#include "workspace/ClipHost.h"
#include "workspace/ClipLibrary.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qx {

// The host is held by reference and must outlive the dialog. The key lines are copied, so the
// duplicate check works on their state at opening time.
TClipEditorForm::TClipEditorForm(IQxClipHost &host, const QStringList &keyLines, QWidget *parent)
    : QDialog(parent), FHost(host), KeyLines(keyLines)
{
    setObjectName(QStringLiteral("UserMenuForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *grid = new QGridLayout(this);
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto memo = [this](const char *name) {
        auto *m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves to the next control here, so it does not type a tab character; tabs already in
        // a clip's text are kept.
        m->setTabChangesFocus(true);
        return m;
    };
    TntLabel2 = label("TntLabel2", "Item");
    txtItem = new QLineEdit(this);
    txtItem->setObjectName(QStringLiteral("txtItem"));
    TntLabel3 = label("TntLabel3", "Start text");
    DataMemo = memo("DataMemo");
    TntLabel1 = label("TntLabel1", "End text");
    DataMemo2 = memo("DataMemo2");
    TntLabel4 = label("TntLabel4", "Shortcut:");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(ClipShortcutTexts());
    ComboBox1->setMaxVisibleItems(20);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    TntBitBtn1 = new QPushButton(QStringLiteral("Ok"), this);
    TntBitBtn1->setObjectName(QStringLiteral("TntBitBtn1"));
    TntBitBtn1->setDefault(true);
    TntBitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    TntBitBtn2->setObjectName(QStringLiteral("TntBitBtn2"));

    grid->addWidget(TntLabel2, 0, 0);
    grid->addWidget(txtItem, 1, 0, 1, 2);
    grid->addWidget(TntLabel3, 2, 0);
    grid->addWidget(DataMemo, 3, 0, 1, 2);
    grid->addWidget(TntLabel1, 4, 0);
    grid->addWidget(DataMemo2, 5, 0, 1, 2);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(TntLabel4);
    keyRow->addWidget(ComboBox1);
    // The stretch gives the warning the rest of the row.
    keyRow->addWidget(lblMessage, 1);
    grid->addLayout(keyRow, 6, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(TntBitBtn1);
    buttons->addWidget(TntBitBtn2);
    grid->addLayout(buttons, 7, 0, 1, 2);
    setFixedSize(440, 400);

    // Accept and reject only close the dialog with a result; saving is up to the caller.
    connect(TntBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(TntBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the list is filled, because adding the first items already changes the
    // current index and would run the check.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    ApplyLanguage();
}

void TClipEditorForm::SetValues(const QString &name, const QString &start, const QString &end,
                              const QString &key)
{
    txtItem->setText(name);
    DataMemo->setPlainText(start);
    DataMemo2->setPlainText(end);
    // The stored shortcut is chosen without the duplicate check: the
    // warning is for a shortcut the user picks.
    const QSignalBlocker blocker(ComboBox1);
    // findText matches the whole text with its case; a key that is not in the list selects the
    // first row.
    const int index = ComboBox1->findText(key);
    ComboBox1->setCurrentIndex(index < 0 ? 0 : index);
}

QString TClipEditorForm::Name() const
{
    return txtItem->text();
}

QString TClipEditorForm::StartText() const
{
    return DataMemo->toPlainText();
}

QString TClipEditorForm::EndText() const
{
    return DataMemo2->toPlainText();
}

QString TClipEditorForm::Shortcut() const
{
    // A key that is already taken is withheld from the caller. Going from the clip's own key to
    // another and back also warns, since its own line is among the key lines, and the result is
    // then empty.
    return FDuplicate ? QString() : ComboBox1->currentText();
}

void TClipEditorForm::ChooseShortcut(const QString &key)
{
    const int index = ComboBox1->findText(key);
    // Signals stay on here, unlike in SetValues, so a new row goes through the duplicate check.
    // Choosing the row that is already current emits no signal and checks nothing.
    ComboBox1->setCurrentIndex(index < 0 ? 0 : index);
}

bool TClipEditorForm::Warned() const
{
    return FDuplicate;
}

void TClipEditorForm::ApplyLanguage()
{
    // The labels have an empty fallback text and the buttons an English one. This needs the
    // controls to exist, so the constructor calls it last.
    const QString misc = QStringLiteral("Misc");
    TntLabel2->setText(FHost.Text(misc, QStringLiteral("003"), QString()));
    TntLabel3->setText(FHost.Text(misc, QStringLiteral("004"), QString()));
    TntLabel1->setText(FHost.Text(misc, QStringLiteral("009"), QString()));
    TntLabel4->setText(FHost.Text(misc, QStringLiteral("023"), QString()));
    TntBitBtn1->setText(FHost.Text(QStringLiteral("Buttons"), QStringLiteral("100"), QStringLiteral("Ok")));
    TntBitBtn2->setText(FHost.Text(QStringLiteral("Buttons"), QStringLiteral("101"), QStringLiteral("Cancel")));
}

void TClipEditorForm::ComboBox1Change()
{
    const QString key = ComboBox1->currentText();
    if (key.isEmpty())
        return;
    // Every line counts, the edited clip's own included. The flag, not the
    // label's text, decides: a language file without the text still warns.
    FDuplicate = FindKeyLine(KeyLines, key) >= 0;
    lblMessage->setText(FDuplicate ? FHost.Text(QStringLiteral("Misc"), QStringLiteral("022"), QString())
                                   : QString());
}

void TClipEditorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Puts the cursor in the name field whenever the dialog is shown.
    txtItem->setFocus();
}

} // namespace qx
