#pragma once

#include <QElapsedTimer>

#include <memory>

namespace qx {

class TSplashScreen;

// The splash form of a start that keeps the user waiting. A start that puts
// its window up within the grace time shows no splash: the main window is
// the first picture on the screen, not a splash, the empty screen it leaves
// and only then the window. A start past it (cold disk caches, a loaded
// machine, the first run filling the data folder) shows the splash at the
// next check, until the main window is made.
class TStartupSplash
{
public:
    static constexpr int GraceMs = 400;

    // since: started when the process's own work began (main).
    explicit TStartupSplash(const QElapsedTimer &since, int graceMs = GraceMs);
    ~TStartupSplash();
    TStartupSplash(const TStartupSplash &) = delete;
    TStartupSplash &operator=(const TStartupSplash &) = delete;

    // A point of the start where the splash may come up: shown (and
    // painted) once the grace time has passed, repainted when already up.
    void Check();
    // Hides and frees the splash: the main window is made.
    void Close();
    TSplashScreen *Splash() const { return FSplash.get(); }

private:
    QElapsedTimer FSince;
    int FGraceMs;
    bool FClosed = false;
    std::unique_ptr<TSplashScreen> FSplash;
};

} // namespace qx
