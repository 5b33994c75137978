#pragma once

#include <QString>

namespace qx {

// A key of Scrivo.ini: its section and its name, as the file spells them.
struct TSettingKey
{
    const char *Section;
    const char *Name;

    QString SectionText() const { return QString::fromLatin1(Section); }
    QString NameText() const { return QString::fromLatin1(Name); }
};

} // namespace qx
