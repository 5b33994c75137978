#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

class QPainter;
class QVBoxLayout;

namespace qx {

// The colour of band `step` (0 .. steps - 1) of a gradient drawn in `steps`
// even bands from `start` to `end`: the first band is `start`, the last `end`.
QColor GradientStepColor(const QColor &start, const QColor &end, int step, int steps);
// Fills `rect` from left to right with such a banded gradient.
void PaintStepGradient(QPainter &painter, const QRect &rect, const QColor &start, const QColor &end, int steps = 64);

// The caption bar of a collapsible group: its text on a banded gradient and a
// round button that shows whether the group is open. Clicking it, or Space
// while it has the focus, toggles the group.
class TGroupCaption : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TGroupCaption(QWidget *parent = nullptr);

    void SetColors(const QColor &start, const QColor &end);
    void SetOpen(bool open);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor FStart, FEnd;
    bool FOpen = true;
};

// A group of an explorer bar: a caption bar over a body of entries. Each
// group opens and closes on its own, so any number of them can be open at
// once (unlike a tool box, which keeps exactly one page open).
class TCollapsibleGroup : public QWidget
{
    Q_OBJECT
public:
    explicit TCollapsibleGroup(QWidget *parent = nullptr);

    void SetCaption(const QString &caption);
    QString Caption() const;
    // Adds an entry at the end of the body.
    void AddWidget(QWidget *widget);
    bool Collapsed() const { return FCollapsed; }
    // Hides or shows the body; CollapsedChanged follows a change only.
    void SetCollapsed(bool collapsed);
    // The caption's gradient runs from `start` to `end`; its button takes `end`.
    void SetColors(const QColor &start, const QColor &end);
    TGroupCaption *CaptionBar() const { return FCaption; }
    QWidget *Body() const { return FBody; }

signals:
    void CollapsedChanged(bool collapsed);

private:
    TGroupCaption *FCaption = nullptr;
    QWidget *FBody = nullptr;
    QVBoxLayout *FBodyLayout = nullptr;
    bool FCollapsed = false;
};

} // namespace qx
