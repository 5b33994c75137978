#pragma once

// Pictures of windows taken by tests, to be looked at by a person.

#include <QDir>
#include <QString>
#include <QWidget>

namespace qx::test {

// With $QX_PICTURES set, `widget` is saved there as `name`.png.
inline void SavePicture(QWidget &widget, const char *name)
{
    const QString folder = qEnvironmentVariable("QX_PICTURES");
    if (!folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

} // namespace qx::test
