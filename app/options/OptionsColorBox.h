#pragma once

#include <QComboBox>

namespace qx {

// A colour drop-down: the standard, extended and system colours and a
// custom colour chosen in the colour dialog. Values are settings colours
// ($00BBGGRR; $FF0000nn for system colour nn).
class TQxColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TQxColorBox(QWidget *parent = nullptr);

    quint32 Value() const { return FValue; }
    // Selects the colour, adding it as a custom entry when it is not listed.
    // Emits nothing.
    void SetValue(quint32 value);

signals:
    // The user chose a colour.
    void ColorChanged(quint32 value);

private:
    void Chosen(int index);
    int AddColour(quint32 value, const QString &name);

    quint32 FValue = 0;
    int FCustomIndex = -1;
};

} // namespace qx
