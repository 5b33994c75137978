/*
 * Builds the two 27-byte marks of an encrypted document, which differ in one format byte, and
 * tests a file's first bytes against both.
 */
#include "platform/EncryptedSignature.h"

namespace qx::platform {

namespace {

QByteArray Signature(char formatByte)
{
    QByteArray bytes("\x01\x01Qx Scrivo Encrypted\x01\x02", 23);
    bytes.append(formatByte);
    bytes.append("\x06\x01\x01", 3);
    return bytes;
}

} // namespace

QByteArray EncryptedSignature()
{
    return Signature('\x06');
}

QByteArray EncryptedLinesSignature()
{
    return Signature('\x05');
}

bool HasEncryptedSignature(QByteArrayView head)
{
    return head.startsWith(EncryptedSignature()) || head.startsWith(EncryptedLinesSignature());
}

} // namespace qx::platform
