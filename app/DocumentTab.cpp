/*
 * Builds a document page whose single child, a label filling the page, shows the file name in
 * place of an editor.
 */
#include "app/DocumentTab.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qx {

TDocumentTab::TDocumentTab(const QString &fileName, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DocumentTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *placeholder = new QLabel(this);
    placeholder->setObjectName(QStringLiteral("Editor"));
    placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeholder->setAutoFillBackground(true);
    placeholder->setBackgroundRole(QPalette::Base);
    placeholder->setMargin(4);
    layout->addWidget(placeholder);
    // Must be set before SetFileName, which writes through FEditor.
    FEditor = placeholder;
    SetFileName(fileName);
}

void TDocumentTab::SetFileName(const QString &fileName)
{
    FFileName = fileName;
    // The cast holds only while FEditor is the constructor's QLabel.
    static_cast<QLabel *>(FEditor)->setText(fileName);
}

} // namespace qx
