#pragma once

#include <QWidget>

namespace qx {

// The borderless start-up form shown while the main window is made.
class TSplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashScreen(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qx
