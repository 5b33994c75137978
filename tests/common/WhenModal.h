#pragma once

// Answers a modal dialog a command opens with exec(): the test arms this
// before the command, and `act` runs on the dialog once it is up.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qx::test {

// Runs `act` on the next modal window to appear (polled, bounded in time).
inline void WhenModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal || ++*tries > 200) {
            timer->stop();
            timer->deleteLater();
            if (modal)
                act(modal);
        }
    });
    timer->start(20);
}

} // namespace qx::test
