#pragma once

#include "workspace/QxRegex.h"

namespace qx {

// The replacement text for one match: group references ($1, \1, ${1},
// ${name}, \g<name>), case changes (\U1 \L1 \F1 \I1) and the escapes \\ \$ $$;
// anything else is copied as it stands.
QString ExpandReplacement(QStringView replacement, const TQxRegex &regex, const TQxRegexMatch &match,
                          QStringView subject);

// Appending form of the same, for loops over many matches.
void AppendReplacement(QString &out, QStringView replacement, const TQxRegex &regex,
                       const TQxRegexMatch &match, QStringView subject);

// Case changes of a group's text: 'U' upper, 'L' lower, 'F' first letter upper
// and the rest lower, 'I' first letter of every word upper and the rest lower.
QString ChangeCase(QStringView text, QChar how);

} // namespace qx
