/*
 * Shows one tag tree in a frameless pop-up and turns the user's choice into three result fields.
 * The constructor builds the tree widget and fills it from the node data, and each item carries
 * its node's index so a choice can be traced back to that data. Double clicks and keys both lead
 * to PickItem, which stores the results and asks for the close. However the form closes,
 * closeEvent emits Closed a single time, and the results must be in place by then.
 */
#include "html/PopupTree.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

constexpr int KindRole = Qt::UserRole + 1;
constexpr int IndexRole = Qt::UserRole + 2;

// A small coloured mark per node kind, standing in for the kind's image.
QIcon KindIcon(int kind)
{
    static const QColor colors[] = {QColor(0x2E, 0x5C, 0xB8), QColor(0x3C, 0x9A, 0x3C), QColor(0xC8, 0x7A, 0x14),
                                    QColor(0x9A, 0x3C, 0x9A), QColor(0xC0, 0x30, 0x30), QColor(0x40, 0x90, 0x90),
                                    QColor(0x80, 0x80, 0x20), QColor(0x50, 0x50, 0xA0), QColor(0x70, 0x70, 0x70)};
    // Filled on the first call and shared by the forms, because a QPixmap can't be made before the
    // GUI application exists.
    static QList<QIcon> icons;
    if (icons.isEmpty()) {
        for (const QColor &color : colors) {
            QPixmap pixmap(12, 12);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(color.darker(140));
            painter.setBrush(color);
            painter.drawRoundedRect(QRectF(1.5, 1.5, 9, 9), 2, 2);
            icons.append(QIcon(pixmap));
        }
    }
    // Kinds past the last colour start over: with nine colours, kind 10 gets the mark of kind 1.
    return icons.value(kind % icons.size());
}

QSize ClientSize(TTagTreeKind tree)
{
    const bool wide = tree == TTagTreeKind::Php || tree == TTagTreeKind::Script;
    return QSize(wide ? 220 : 204, 266);
}

const char *FormName(TTagTreeKind tree)
{
    switch (tree) {
    case TTagTreeKind::Html: return "HtmlTreeForm";
    case TTagTreeKind::Css: return "CSSTreeForm";
    case TTagTreeKind::Php: return "PHPTreeForm";
    case TTagTreeKind::Script: return "ScriptTreeForm";
    case TTagTreeKind::Xslt: return "XSLTTreeForm";
    }
    return "";
}

} // namespace

TTagTreeForm::TTagTreeForm(TTagTreeKind tree, QWidget *owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), FTree(tree)
{
    setObjectName(QString::fromLatin1(FormName(tree)));
    setAttribute(Qt::WA_DeleteOnClose, false); // the owner releases it after reading the results
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIconSize(QSize(12, 12));
    TreeView1->setUniformRowHeights(true);
    TreeView1->setIndentation(14);
    layout->addWidget(TreeView1);
    // The extra 2 pixels make room for the 1-pixel margin on both sides, so a 204 wide tree sits
    // in a 206 wide form.
    resize(ClientSize(tree) + QSize(2, 2));
    Fill();
    TreeView1->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { PickItem(item); });
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

void TTagTreeForm::Fill()
{
    const QList<TTagTreeNode> &nodes = TagTreeNodes(FTree);
    FItems.reserve(nodes.size());
    for (int i = 0; i < nodes.size(); ++i) {
        const TTagTreeNode &node = nodes.at(i);
        // A parent must stand before its children in the node list, since its item is looked up in
        // the part of FItems built so far.
        auto *item = node.Parent < 0 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(FItems.at(node.Parent));
        item->setText(0, node.Text);
        item->setIcon(0, KindIcon(node.Kind));
        item->setData(0, KindRole, node.Kind);
        item->setData(0, IndexRole, i);
        FItems.append(item);
    }
}

QTreeWidgetItem *TTagTreeForm::ItemOfNode(int index) const
{
    // An index outside the list gives null.
    return FItems.value(index);
}

void TTagTreeForm::PickItem(QTreeWidgetItem *item)
{
    if (!item || FClosing)
        return;
    ResultCaret = -1;
    ResultCloseLength = 0;
    // The stored index leads to the node's path, and the path to the pick. A pick without Close
    // leaves the pop-up open and ResultText untouched.
    const TTagPick pick = PickTagNode(FTree, TagNodePath(FTree, item->data(0, IndexRole).toInt()));
    if (!pick.Close)
        return;
    ResultText = pick.Text;
    ResultCaret = pick.Caret;
    ResultCloseLength = pick.CloseLength;
    RequestClose();
}

void TTagTreeForm::RequestClose()
{
    if (FClosing)
        return;
    // Set before close(), so a request or pick that arrives while the form is closing is ignored.
    FClosing = true;
    close();
}

bool TTagTreeForm::eventFilter(QObject *watched, QEvent *event)
{
    // The tree holds the focus and would handle these keys itself. Returning true keeps them from
    // it.
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            PickItem(TreeView1->currentItem());
            return true;
        case Qt::Key_Control:
            RequestClose();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTagTreeForm::closeEvent(QCloseEvent *event)
{
    // Losing activation closes a pop-up without a close request.
    FClosing = true;
    QWidget::closeEvent(event);
    // A second close event must not emit again, or the owner would handle the same pick twice.
    if (!FClosedSent) {
        FClosedSent = true;
        emit Closed(this);
    }
}

TTagTreeForm *CreateTagTreeForm(TTagTreeKind tree, QWidget *owner)
{
    switch (tree) {
    case TTagTreeKind::Html: return new THtmlTreeForm(owner);
    case TTagTreeKind::Css: return new TCSSTreeForm(owner);
    case TTagTreeKind::Php: return new TPHPTreeForm(owner);
    case TTagTreeKind::Script: return new TScriptTreeForm(owner);
    case TTagTreeKind::Xslt: return new TXSLTTreeForm(owner);
    }
    return nullptr;
}

} // namespace qx
