// Copying the selected lines as HTML.

#include "editor/widget/QxMemo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qx {

// Rich-text programs take the text/html form; text editors the source.
void TQxSystemClipboard::SetHtml(const QString &html)
{
    QClipboard *c = QGuiApplication::clipboard();
    if (!c)
        return;
    auto *data = new QMimeData;
    data->setHtml(html);
    data->setText(html);
    c->setMimeData(data);
}

void TQxCustomMemo::CopyAsHtml()
{
    Clipboard().SetHtml(TQxMemoExport::HtmlFragment(Core(), true));
}

void TQxCustomMemo::CopyAsPlainHtml()
{
    Clipboard().SetHtml(TQxMemoExport::HtmlFragment(Core(), false));
}

} // namespace qx
