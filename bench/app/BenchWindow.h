// The main window a benchmark child process measures: a fresh user-data
// folder seeded from the shipped data, shown offscreen.
#pragma once

#include "app/shell/Main.h"
#include "app/settings/Settings.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace qx::bench {

struct TBenchWindow
{
    QTemporaryDir Root;
    std::unique_ptr<TMainForm> Form;

    // `settings` may change the fresh Scrivo.ini before the window reads it.
    explicit TBenchWindow(const std::function<void(TSettingsIni &)> &settings = {})
    {
        const QString data = Root.filePath(QStringLiteral("Qx Scrivo"));
        platform::SeedUserDataFolder(platform::ShippedDataFolder(), data);
        qputenv("XDG_CONFIG_HOME", Root.filePath(QStringLiteral("config")).toLocal8Bit());
        if (settings) {
            TSettingsIni ini(data + QStringLiteral("/Scrivo.ini"));
            settings(ini);
            ini.UpdateFile();
        }
        TMainFormOptions options;
        options.DataFolder = data;
        options.ListenForInstances = false;
        Form = std::make_unique<TMainForm>(std::move(options));
        Form->show();
        QApplication::processEvents();
    }
};

// Repaints `widget` and returns once its paint event has run: the end of
// "to the first painted screen".
inline void WaitForPaint(QWidget *widget)
{
    struct TPaintWatch : QObject
    {
        bool Painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                Painted = true;
            return false;
        }
    } watch;
    widget->installEventFilter(&watch);
    widget->update();
    while (!watch.Painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    widget->removeEventFilter(&watch);
}

} // namespace qx::bench
