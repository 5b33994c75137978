// Loaded into a real program with LD_PRELOAD, it notes the program's first
// painted screen from inside, so that tests and benchmarks can watch a whole
// fresh process without a hook in the product:
//
//   QX_PROBE_OUT      file written once the first paint has reached the
//                     window: on the first line the CLOCK_MONOTONIC
//                     nanoseconds of that moment, the process's CPU time
//                     (nanoseconds, all threads) and its peak resident memory
//                     (kB) by then; then the process's memory map
//                     (/proc/self/maps) as it was then
//   QX_PROBE_WIDGET   class whose paint counts, itself or as the parent of
//                     the painted widget (a scroll area's viewport); default
//                     the text editor, "qx::TQxMemo"
//   QX_PROBE_QUIT     set: the program quits right after the note
//
// The file appears whole (written aside, then renamed), so a watcher may
// read it as soon as it exists.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <time.h>

namespace {

class TFirstPaintProbe : public QObject
{
public:
    TFirstPaintProbe()
        : FOut(qEnvironmentVariable("QX_PROBE_OUT")),
          FClass(qEnvironmentVariableIsEmpty("QX_PROBE_WIDGET") ? QByteArray("qx::TQxMemo")
                                                                 : qgetenv("QX_PROBE_WIDGET"))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (FDone || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!Counts(widget))
            return false;
        FDone = true;
        qApp->removeEventFilter(this);
        // The paint runs after this filter and the window's backing store is
        // flushed in the same pass: a zero timer fires once both are done.
        QTimer::singleShot(0, qApp, [this] { Note(); });
        return false;
    }

private:
    bool Counts(const QWidget *widget) const
    {
        const QWidget *parent = widget->parentWidget();
        return widget->inherits(FClass.constData()) || (parent && parent->inherits(FClass.constData()));
    }

    static qint64 Nanoseconds(clockid_t clock)
    {
        timespec now{};
        clock_gettime(clock, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    static qint64 PeakKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }

    void Note()
    {
        QByteArray text = QByteArray::number(Nanoseconds(CLOCK_MONOTONIC)) + ' '
                          + QByteArray::number(Nanoseconds(CLOCK_PROCESS_CPUTIME_ID)) + ' '
                          + QByteArray::number(PeakKb()) + '\n';
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (maps.open(QIODevice::ReadOnly))
            text += maps.readAll();
        QSaveFile out(FOut);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text);
            out.commit();
        }
        if (qEnvironmentVariableIsSet("QX_PROBE_QUIT"))
            QCoreApplication::quit();
    }

    const QString FOut;
    const QByteArray FClass;
    bool FDone = false;
};

void InstallProbe()
{
    if (qEnvironmentVariableIsEmpty("QX_PROBE_OUT"))
        return;
    qApp->installEventFilter(new TFirstPaintProbe);
    // The program's own children (helpers, the web engine's processes) run
    // without the probe.
    qunsetenv("LD_PRELOAD");
    qunsetenv("QX_PROBE_OUT");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
