/*
 * Collects decoded console lines and adds them to a list widget in batches, on a one-shot timer or
 * at once through Flush.
 */
#include "workspace/ConsoleOutput.h"

#include <QListWidget>
#include <QTimer>

namespace qx {

namespace {
// Rows are added at most this often while output streams in.
constexpr int kFlushMs = 40;
} // namespace

TConsoleOutput::TConsoleOutput(QListWidget *list, QObject *parent) : QObject(parent), FList(list)
{
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true);
    FTimer->setInterval(kFlushMs);
    connect(FTimer, &QTimer::timeout, this, &TConsoleOutput::Flush);
}

void TConsoleOutput::Clear()
{
    FTimer->stop();
    FWaiting.clear();
    // The returned rest is dropped on purpose; the call resets the splitter.
    FSplitter.Finish();
    if (FList)
        FList->clear();
}

void TConsoleOutput::Append(const QByteArray &data)
{
    for (const QByteArray &line : FSplitter.Feed(data))
        FWaiting.append(DecodeConsoleLine(line));
    // A running timer is not restarted, or steady output would keep postponing the batch.
    if (!FWaiting.isEmpty() && !FTimer->isActive())
        FTimer->start();
}

void TConsoleOutput::Finish()
{
    for (const QByteArray &line : FSplitter.Finish())
        FWaiting.append(DecodeConsoleLine(line));
    Flush();
}

void TConsoleOutput::Flush()
{
    FTimer->stop();
    // The list may be destroyed first; waiting lines are then discarded instead of piling up.
    if (FWaiting.isEmpty() || !FList) {
        FWaiting.clear();
        return;
    }
    FList->addItems(FWaiting);
    FWaiting.clear();
    FList->scrollToBottom();
}

} // namespace qx
