#pragma once

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace qx {

// Ends a worker that was told to stop while the window closes. Its blocking
// questions to this thread are still answered while it ends (an event loop,
// not a wait), for at most five seconds; a worker still running after that
// is left rather than deleted under itself.
inline void EndWorkerThread(QThread *thread)
{
    if (!thread->isFinished()) {
        QEventLoop loop;
        QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!thread->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    thread->wait(1000);
    if (thread->isFinished())
        delete thread;
}

} // namespace qx
