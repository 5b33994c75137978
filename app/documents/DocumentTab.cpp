/*
 * Wraps one editor, text or hex, in a tab page and gives both the same interface for name and
 * modified state. The constructor decides which of the two pointers is set, and the other stays
 * null for the page's life. Name and modified flag are read from and written to the editor, so the
 * page holds no copy that could go stale.
 */
#include "app/documents/DocumentTab.h"

#include "hexedit/HexView.h"
#include "editor/widget/QxMemo.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace qx {

TDocumentTab::TDocumentTab(QWidget *parent) : QWidget(parent)
{
    FMemo = new TQxMemo(this);
    FMemo->setObjectName(QStringLiteral("Memo"));
    Host(FMemo);
}

TDocumentTab::TDocumentTab(THex, QWidget *parent) : QWidget(parent)
{
    FHex = new TQxHexView(this);
    Host(FHex);
}

void TDocumentTab::Host(QWidget *editor)
{
    setObjectName(QStringLiteral("DocumentTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    // Focus given to the page goes on to the editor inside it.
    setFocusProxy(editor);
}

QWidget *TDocumentTab::Editor() const
{
    return FMemo ? static_cast<QWidget *>(FMemo) : static_cast<QWidget *>(FHex);
}

QString TDocumentTab::FileName() const
{
    return FMemo ? FMemo->Core().FileState().FileName : FHex->FileName;
}

void TDocumentTab::SetFileName(const QString &fileName)
{
    if (FMemo)
        FMemo->Core().Document().File().FileName = fileName;
    else
        FHex->FileName = fileName;
}

bool TDocumentTab::Modified() const
{
    return FMemo ? FMemo->Core().FileState().Modified : FHex->Modified();
}

void TDocumentTab::SetModified(bool modified)
{
    if (FMemo)
        FMemo->Core().SetModified(modified);
    else
        FHex->SetModified(modified);
}

QString TDocumentTab::Caption() const
{
    QString name = QFileInfo(FileName()).fileName();
    // Dropping the stored star first keeps the two meanings apart: "*New.txt" shows as "New.txt"
    // until it is modified, then as "*New.txt", not "**New.txt".
    if (name.startsWith(QLatin1Char('*')))
        name.remove(0, 1);
    return Modified() ? QLatin1Char('*') + name : name;
}

} // namespace qx
