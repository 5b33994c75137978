#include "app/documents/SaveRules.h"

#include "platform/FileNames.h"
#include "platform/FileStamp.h"

#include <QFileInfo>

#include <cmath>

namespace qx {

std::pair<int, bool> EncodingOfIndex(int index, bool bom)
{
    switch (index) {
    case 1: return {2, true};
    case 2: return {2, false};
    case 3: return {3, true};
    case 4: return {3, false};
    case 5: return {4, true};
    case 6: return {4, false};
    default: return {1, bom};
    }
}

std::pair<int, bool> DefaultEncodingOf(int index)
{
    if (index == 0)
        return {1, true};
    return EncodingOfIndex(index >= 1 && index <= 6 ? index : DefaultEncodingIndex);
}

int IndexOfEncoding(int encoding, bool bom)
{
    switch (encoding) {
    case 2: return bom ? 1 : 2;
    case 3: return bom ? 3 : 4;
    case 4: return bom ? 5 : 6;
    default: return 0;
    }
}

bool HasRealFile(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return !name.isEmpty() && !name.startsWith(QLatin1Char('*'))
           && platform::FileKindOf(fileName) == platform::TFileKind::Regular;
}

double FileDateOf(const QString &path)
{
    const std::optional<qint64> ns = platform::ModifiedNsOf(path);
    return ns ? double(*ns / 1000000) / 86400000.0 : 0;
}

bool FileDateMoved(double stored, double current)
{
    return std::abs(stored - current) > 0.0001;
}

} // namespace qx
