/*
 * Maps the save dialog's encoding choices to encodings and back, and judges a document by its file
 * name and file date. The functions keep no state between calls. Index and encoding convert both
 * ways without loss except for ANSI, whose mark flag index 0 cannot carry.
 */
#include "app/documents/SaveRules.h"

#include "platform/FileNames.h"
#include "platform/FileStamp.h"

#include <QFileInfo>

#include <cmath>

namespace qx {

std::pair<platform::TTextEncoding, bool> EncodingOfIndex(int index, bool bom)
{
    using platform::TTextEncoding;
    switch (index) {
    case 1: return {TTextEncoding::Utf8, true};
    case 2: return {TTextEncoding::Utf8, false};
    case 3: return {TTextEncoding::Utf16LE, true};
    case 4: return {TTextEncoding::Utf16LE, false};
    case 5: return {TTextEncoding::Utf16BE, true};
    case 6: return {TTextEncoding::Utf16BE, false};
    default: return {TTextEncoding::Ansi, bom};
    }
}

std::pair<platform::TTextEncoding, bool> DefaultEncodingOf(int index)
{
    // Handled apart because EncodingOfIndex would give ANSI with its own default flag, false.
    if (index == 0)
        return {platform::TTextEncoding::Ansi, true};
    return EncodingOfIndex(index >= 1 && index <= 6 ? index : DefaultEncodingIndex);
}

int IndexOfEncoding(platform::TTextEncoding encoding, bool bom)
{
    switch (encoding) {
    case platform::TTextEncoding::Utf8: return bom ? 1 : 2;
    case platform::TTextEncoding::Utf16LE: return bom ? 3 : 4;
    case platform::TTextEncoding::Utf16BE: return bom ? 5 : 6;
    case platform::TTextEncoding::Ansi: break;
    }
    return 0;
}

bool HasRealFile(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return !name.isEmpty() && !name.startsWith(QLatin1Char('*'))
           && platform::FileKindOf(fileName) == platform::TFileKind::Regular;
}

double FileDateOf(const QString &path)
{
    // Cut to whole milliseconds, then turned into days: 43200000000000 ns is 43200000 ms, or 0.5.
    const std::optional<qint64> ns = platform::ModifiedNsOf(path);
    return ns ? double(*ns / 1000000) / 86400000.0 : 0;
}

bool FileDateMoved(double stored, double current)
{
    // FileDateOf gives 0 for a file that has gone, so that too differs from a real stored date.
    return std::abs(stored - current) > 0.0001;
}

QString WithoutFirstStar(QString name)
{
    const int star = name.indexOf(QLatin1Char('*'));
    if (star >= 0)
        name.remove(star, 1);
    return name;
}

} // namespace qx
