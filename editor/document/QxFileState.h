#pragma once

#include "text/QxStoreChange.h"

#include <QString>

namespace qx {

// The document as a file: its name, format, origin and state. The format
// (TQxStoredFormat) is the one its line stores read.
struct TQxFileState : TQxStoredFormat
{
    bool Modified = false;
    QString FileName;
    QString Password;
    bool Remote = false;
    QString RemoteFolder;
    double FileDate = 0;
    // The last load's tab characters, and the 1-based line of the first
    // (0: none), for the main window's tab warning.
    int FirstTabLine = 0;
    int TabCount = 0;
};

} // namespace qx
