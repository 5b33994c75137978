#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QFile>

namespace qx {

class TSettingsIni;

// A read-only hex view of a binary document: offset, sixteen bytes and their
// characters per row. The file is mapped, not read, so size costs nothing.
class TQxHexView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TQxHexView(QWidget *parent = nullptr);

    // Throws std::runtime_error when the file cannot be read.
    void LoadFromFile(const QString &fileName);
    qint64 Size() const { return FSize; }
    // The byte at `offset` (0 outside the data).
    quint8 ByteAt(qint64 offset) const;

    QString FileName;
    double FileDate = 0;
    bool Modified() const { return false; }

    // [Hex General] font and colours, [Hex Gutter] offset colours.
    void ApplyColors(const TSettingsIni &ini);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateScrollBars();
    int RowHeight() const;

    QFile FFile;
    const uchar *FData = nullptr;
    QByteArray FBuffer; // files that cannot be mapped
    qint64 FSize = 0;
    QColor FBackground = Qt::white, FOdd = QColor(0x80, 0, 0), FEven = QColor(0, 0, 0x80);
    QColor FGutterText = Qt::black, FGutterBack = QColor(0xC0, 0xDC, 0xC0);
};

} // namespace qx
