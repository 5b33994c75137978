#pragma once

#include <QWidget>

class QLabel;

namespace qx {

// The page of one document in the document tabs. It carries the per-document
// state the main window needs and hosts the document's editor widget. Until
// the editor control is wired in, the editor is a read-only placeholder.
class TDocumentTab : public QWidget
{
    Q_OBJECT
public:
    explicit TDocumentTab(const QString &fileName, QWidget *parent = nullptr);

    QString FileName() const { return FFileName; }
    void SetFileName(const QString &fileName);
    // A name beginning with "*" has no file of its own.
    bool Untitled() const { return FFileName.startsWith(QLatin1Char('*')); }

    bool Modified() const { return FModified; }
    void SetModified(bool modified) { FModified = modified; }

    // The editor widget shown on the page.
    QWidget *Editor() const { return FEditor; }

private:
    QString FFileName;
    bool FModified = false;
    QWidget *FEditor = nullptr;
};

} // namespace qx
