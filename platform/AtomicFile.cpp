#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace qx::platform {

QString WriteFileAtomically(const QString &path, const QByteArray &data)
{
    // QSaveFile writes to a temporary file in the same folder, copies the old
    // file's permissions to it and renames it into place on commit().
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(data) != data.size()) {
        QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace qx::platform
