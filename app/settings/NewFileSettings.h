#pragma once

#include <QString>

namespace qx {

class TSettingsIni;

// [EditorMisc]: what a new document is: its extension and its encoding.
struct TNewFileSettings
{
    QString DefaultExt;
    int DefaultEncoding = 0; // an index of the options' encoding list

    void Load(const TSettingsIni &ini);
};

} // namespace qx
