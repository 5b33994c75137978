#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace qx {

// The About box: product, version, support links and notice.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    // `web` and `mail` are the installation's web page and support address.
    TAboutBox(QWidget *parent, const QString &web, const QString &mail);

    QLabel *WebLabel;
    QLabel *EMailLabel;
    QPushButton *BitBtn1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void WebLabelClick();
    void EMailLabelClick();
};

} // namespace qx
