#pragma once

// Small building helpers shared by the options dialog's page files.

#include <QGroupBox>
#include <QString>
#include <QVBoxLayout>

namespace qx::options_p {

inline QString L(const char *text)
{
    return QString::fromLatin1(text);
}

// A page's main column with the dialog's margins.
inline QVBoxLayout *Column(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    return layout;
}

inline QGroupBox *Group(const char *name, const QString &title, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(L(name));
    return group;
}

} // namespace qx::options_p
