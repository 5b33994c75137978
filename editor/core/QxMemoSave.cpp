// Saving of the control core: the store writes the document's lines.

#include "editor/core/QxMemoCore.h"
#include "editor/core/QxMemo_p.h"

namespace qx {

using namespace memo_p;

void TQxMemoCore::SaveToFile(const QString &fileName, bool keepMarks)
{
    // The document holds whole lines whatever the rows: no copy is made.
    CurrentLines()->SaveToFile(fileName);
    if (!keepMarks)
        MarkLinesSaved();
}

void TQxMemoCore::SaveToFile(const QString &fileName, const platform::TTextFormat &format, bool keepMarks)
{
    CurrentLines()->SaveToFile(fileName, format);
    if (!keepMarks)
        MarkLinesSaved();
}

void TQxMemoCore::SaveToStream(QIODevice &stream)
{
    CurrentLines()->SaveToStream(stream);
}

QString TQxMemoCore::GetAllText() const
{
    QString text;
    const int count = StoreCount(Lines());
    for (int i = 0; i < count; ++i) {
        AppendTo(text, StoreChars(Lines(), i));
        text += QLatin1String("\r\n");
    }
    return text;
}

} // namespace qx
