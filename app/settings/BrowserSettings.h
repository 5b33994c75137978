#pragma once

#include <QString>

namespace qx {

class TSettingsIni;

// [Customize]: the outside browsers the Browsers menu offers. The first
// three have fixed captions; the fourth is named by the user.
struct TBrowserSettings
{
    static constexpr int Count = 4;
    QString Programs[Count]; // Browser1..Browser4, empty where none is set
    QString FourthName;      // Browser4Name

    void Load(const TSettingsIni &ini);
};

} // namespace qx
