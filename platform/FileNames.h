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
#include <QStringView>

namespace qx::platform {

QString DecodeFileName(QByteArrayView name);
QByteArray EncodeFileName(QStringView name);

} // namespace qx::platform
