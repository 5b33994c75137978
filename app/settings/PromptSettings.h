#pragma once

namespace qx {

class TSettingsIni;

// [EditorMisc]: the questions the user asked not to see again.
struct TPromptSettings
{
    bool NoTabsWarning = false; // the note that a document without tabs keeps them as spaces

    void Load(const TSettingsIni &ini);
    void Save(TSettingsIni &ini) const;
};

} // namespace qx
