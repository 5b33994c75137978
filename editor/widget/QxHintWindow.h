#pragma once

// The parameter hint of the editor control: a borderless window under (or
// above) the caret line with the call's parameters, the current one in bold,
// and the other signatures of the same name below. It never takes the focus.

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace qx {

class TQxCustomMemo;
class TQxPopupHeader;

class TQxHintWindow : public QWidget
{
public:
    explicit TQxHintWindow(TQxCustomMemo *memo);

    // Takes the hint text from the control's completion logic, sizes and
    // places the window at the anchor column and shows it.
    void ShowHint();
    // Size of the window for the current text (without placing it).
    QSize HintSize() const;

    int LongestEntry = 0;
    QString Prefix;
    QString Current;
    QString Suffix;
    QStringList Entries;
    int Mode = 0;  // bold part: 0 none, 1 Prefix, 2 Current, 3 Suffix
    QColor TextColor = Qt::black;

    TQxPopupHeader *Header() const { return FHeader; }
    int HeaderHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TQxCustomMemo *FMemo;
    TQxPopupHeader *FHeader;
};

// The part of a further signature the hint shows: from behind its first "("
// up to and including its first ")".
QString HintEntryText(const QString &entry);

} // namespace qx
