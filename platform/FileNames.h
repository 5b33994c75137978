#pragma once

// File names between the system and the program. A Linux name is bytes, not
// always UTF-8; Qt's own conversion turns the bytes that are no UTF-8 into
// U+FFFD, and such a name then opens nothing. Here a name that is UTF-8
// reads as its text, and each byte outside UTF-8 becomes the lone surrogate
// U+DC80..U+DCFF, which EncodeFileName turns back into that byte: every name
// read from a folder opens again.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

class QFile;

namespace qx::platform {

QString DecodeFileName(QByteArrayView name);
QByteArray EncodeFileName(QStringView name);

// The arguments a program was started with after its own name, and the
// folder it runs in, by their bytes.
QStringList DecodeArguments(int argc, const char *const *argv);
QString CurrentFolder();

// A name as a settings file keeps it: as it is when its bytes are UTF-8,
// else "file://" and its bytes percent-encoded (a text file cannot hold
// them as they are); NameFromSettings reads either back.
QString NameForSettings(const QString &name);
QString NameFromSettings(const QString &stored);

// What a name stands for on disk (links followed), looked up by its bytes:
// QFileInfo would look up another name where the bytes are not UTF-8.
enum class TFileKind { Missing, Regular, Folder, Other };
TFileKind FileKindOf(const QString &name);
// Opens `file` for reading on the file `name` stands for, by its bytes;
// false with the reason in `error`. Never waits on a FIFO.
bool OpenFileForReading(QFile &file, const QString &name, QString *error = nullptr);

} // namespace qx::platform
