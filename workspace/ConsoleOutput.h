#pragma once

// Console output shown in a list: each line of the child's output becomes
// one row, appended in batches so that a fast writer does not stall the
// window with one repaint per line.

#include "workspace/ConsoleLines.h"

#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTimer;

namespace qx {

class TConsoleOutput : public QObject
{
    Q_OBJECT
public:
    explicit TConsoleOutput(QListWidget *list, QObject *parent = nullptr);

    // Empties the list and forgets any unfinished line.
    void Clear();
    // One read of output; complete lines reach the list within a moment.
    void Append(const QByteArray &data);
    // The output has ended: the unfinished last line and everything still
    // waiting go into the list now.
    void Finish();
    // Everything complete so far goes into the list now.
    void Flush();
    QListWidget *List() const { return FList; }

private:
    QPointer<QListWidget> FList;
    TConsoleLineSplitter FSplitter;
    QStringList FWaiting;
    QTimer *FTimer = nullptr;
};

} // namespace qx
