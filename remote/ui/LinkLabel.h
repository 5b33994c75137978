#pragma once

#include <QLabel>

namespace qx {

// A label that reads like a link: while enabled, the pointer over it turns
// into a hand and the text is underlined; a left click released on it is a
// click. Disabled, it is plain grey text that does nothing.
class TLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget *parent = nullptr);
    TLinkLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void SetHot(bool hot);

    bool FPressed = false;
};

} // namespace qx
