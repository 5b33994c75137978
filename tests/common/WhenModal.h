#pragma once

// Answers a dialog a command opens: the test arms this before the command,
// and the answer runs on the dialog once it is up.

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

// Runs `answer` on the next visible top-level widget of type T (polled; a
// dialog shown without exec() is not modal to the application).
template <class T> void WhenShown(std::function<void(T &)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<T *>(w); found && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                answer(*found);
                return;
            }
    });
    timer->start();
}

} // namespace qx::test
