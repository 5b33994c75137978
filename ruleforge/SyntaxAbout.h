#pragma once

#include <QDialog>
#include <QPixmap>

namespace qx {

// The program's picture: a ruled page with a spark, drawn at any size.
QPixmap RuleforgePicture(int size);

// The about box: the picture, the program's name and version, OK.
class TSyntaxAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TSyntaxAbout(QWidget *parent = nullptr);
};

} // namespace qx
