#include "app/shell/StartupSplash.h"
#include "app/shell/Splash.h"

#include <QApplication>

namespace qx {

TStartupSplash::TStartupSplash(const QElapsedTimer &since, int graceMs) : FSince(since), FGraceMs(graceMs) {}

TStartupSplash::~TStartupSplash() = default;

void TStartupSplash::Check()
{
    if (FClosed)
        return;
    if (FSplash) {
        FSplash->repaint();
        return;
    }
    if (FSince.isValid() && FSince.elapsed() < FGraceMs)
        return;
    FSplash = std::make_unique<TSplashScreen>();
    FSplash->show();
    // Mapped and painted now: the main window is made without the event loop.
    QApplication::processEvents();
}

void TStartupSplash::Close()
{
    FClosed = true;
    if (!FSplash)
        return;
    FSplash->hide();
    FSplash.reset();
}

} // namespace qx
