#pragma once

#include <QColor>
#include <QProxyStyle>

namespace qx {

// A splitter's handles filled with one colour, nothing drawn on them. A
// handle draws through its splitter's style, so the splitter alone takes
// this one; a style sheet would do the same but be taken by every widget the
// splitter holds (the whole window below its bars), each polished through it.
class TSplitterStyle : public QProxyStyle
{
    Q_OBJECT

public:
    void SetColor(const QColor &color) { FColor = color; }
    QColor Color() const { return FColor; }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;

private:
    QColor FColor;
};

} // namespace qx
