#pragma once

// The borderless pop-up forms that show one tag tree each. A pick (double
// click, Enter or Space) computes ResultText, ResultCaret and
// ResultCloseLength and closes the pop-up; Ctrl or losing activation closes
// it without a pick. The owner reads the results on Closed and releases it.

#include "html/TagTrees.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace qx {

class TTagTreeForm : public QWidget
{
    Q_OBJECT
public:
    TTagTreeForm(TTagTreeKind tree, QWidget *owner);

    TTagTreeKind Tree() const { return FTree; }

    QTreeWidget *TreeView1 = nullptr;
    bool FClosing = false;
    QString ResultText;
    int ResultCaret = -1;
    int ResultCloseLength = 0;

    // Acts on the node as a double click does.
    void PickItem(QTreeWidgetItem *item);
    // The item of data node `index` (tests walk the tree through it).
    QTreeWidgetItem *ItemOfNode(int index) const;
    // A close request: only the first one closes.
    void RequestClose();

signals:
    void Closed(qx::TTagTreeForm *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Fill();

    TTagTreeKind FTree;
    QList<QTreeWidgetItem *> FItems;
    bool FClosedSent = false;
};

class THtmlTreeForm : public TTagTreeForm
{
    Q_OBJECT
public:
    explicit THtmlTreeForm(QWidget *owner) : TTagTreeForm(TTagTreeKind::Html, owner) {}
};

class TCSSTreeForm : public TTagTreeForm
{
    Q_OBJECT
public:
    explicit TCSSTreeForm(QWidget *owner) : TTagTreeForm(TTagTreeKind::Css, owner) {}
};

class TPHPTreeForm : public TTagTreeForm
{
    Q_OBJECT
public:
    explicit TPHPTreeForm(QWidget *owner) : TTagTreeForm(TTagTreeKind::Php, owner) {}
};

class TScriptTreeForm : public TTagTreeForm
{
    Q_OBJECT
public:
    explicit TScriptTreeForm(QWidget *owner) : TTagTreeForm(TTagTreeKind::Script, owner) {}
};

class TXSLTTreeForm : public TTagTreeForm
{
    Q_OBJECT
public:
    explicit TXSLTTreeForm(QWidget *owner) : TTagTreeForm(TTagTreeKind::Xslt, owner) {}
};

// The pop-up of a kind, made with `owner` as its owner.
TTagTreeForm *CreateTagTreeForm(TTagTreeKind tree, QWidget *owner);

} // namespace qx
