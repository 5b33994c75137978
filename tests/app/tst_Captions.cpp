// The caption pass over the main window: the shipped English file reaches
// every named control, and a Cyrillic file shows in menus, tabs and hints.

#include "tests/common/FormControls.h"
#include "app/settings/Language.h"
#include "app/shell/CommandTable.h"
#include "app/shell/Main.h"
#include "platform/AppPaths.h"

#include "MainWindowFixture.h"
#include "ScriptedPrompts.h"
#include "tests/common/TestPaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

using qx::test::Controls;

using namespace qx;

namespace {

// The caption a control shows for its entry, or null when it has none here.
std::optional<QString> Shown(TMainForm &form, QObject *target, const TCaptionEntry &entry)
{
    if (entry.Hint)
        return qobject_cast<QWidget *>(target) ? qobject_cast<QWidget *>(target)->toolTip()
                                               : qobject_cast<QAction *>(target)->toolTip();
    if (auto *menu = qobject_cast<QMenu *>(target))
        return menu->title();
    if (auto *action = qobject_cast<QAction *>(target))
        return action->text();
    if (auto *label = qobject_cast<QLabel *>(target))
        return label->text().mid(1);
    for (QTabWidget *tabs : form.findChildren<QTabWidget *>())
        if (int index = tabs->indexOf(qobject_cast<QWidget *>(target)); index >= 0)
            return tabs->tabText(index);
    return std::nullopt;
}

} // namespace

class tst_Captions : public QObject, protected TMainWindowFixture<TScriptedPrompts>
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void shippedEnglishReachesEveryControl();
    void cyrillicFileGivesCyrillicCaptions();

private:
    std::unique_ptr<TMainForm> MakeForm();
};

void tst_Captions::initTestCase()
{
    UseTemporaryConfig();
}

void tst_Captions::init()
{
    NewFolders();
    QVERIFY(platform::SeedUserDataFolder(platform::ShippedDataFolder(), FData).Error.isEmpty());
}

std::unique_ptr<TMainForm> tst_Captions::MakeForm()
{
    TMainFormOptions options = FormOptions();
    options.RegistryFile.clear(); // the default registry store
    return ShowForm(std::move(options));
}

void tst_Captions::shippedEnglishReachesEveryControl()
{
    auto form = MakeForm();
    QCOMPARE(form->LanguageFile(), QStringLiteral("eng.ini"));
    int checked = 0;
    QStringList wrong;
    // The last entry for a component wins; compare against that one.
    // The table outlives the map of pointers into it.
    const std::vector<TCaptionEntry> table = MainFormCaptionTable(form->CommandSet().Commands());
    QHash<QString, const TCaptionEntry *> last;
    for (const TCaptionEntry &entry : table)
        last.insert(QString::fromLatin1(entry.Component) +
                        (entry.Hint ? QStringLiteral("/hint") : QString()),
                    &entry);
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const TCaptionEntry &entry = **it;
        QObject *target = form->findChild<QObject *>(QString::fromLatin1(entry.Component));
        if (!target)
            continue;
        const std::optional<QString> shown = Shown(*form, target, entry);
        if (!shown)
            continue;
        QString expected =
            LangText(QString::fromLatin1(entry.Section), QString::fromLatin1(entry.Key));
        if (QLatin1String(entry.Component) == QLatin1String("btnFindNext"))
            expected += QStringLiteral(" (F3)");
        ++checked;
        if (expected.isEmpty() || *shown != expected)
            wrong.append(
                QStringLiteral("%1: '%2' not '%3'").arg(entry.Component, *shown, expected));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    QVERIFY2(checked > 400, qPrintable(QString::number(checked)));
}

void tst_Captions::cyrillicFileGivesCyrillicCaptions()
{
    QFile eng(FData + QStringLiteral("/Language/eng.ini"));
    QVERIFY(eng.open(QIODevice::ReadOnly));
    // The English file with some values in Russian.
    const QHash<QString, QString> russian = {
        {"Menu/m00", "&Файл"},       {"Menu/m01", "&Правка"},
        {"Menu/m02", "&Поиск"},      {"Menu/m03", "&Вид"},
        {"Menu/m04", "Фор&мат"},     {"Menu/0000", "Создать"},
        {"Menu/0001", "Открыть..."}, {"Menu/0002", "Недавние"},
        {"Menu/0004", "Сохранить"},  {"Menu/0005", "Сохранить как..."},
        {"Menu/0011", "Выход"},      {"Menu/3001", "Сообщения"},
        {"Tabs/001", "Документы"},   {"Tabs/003", "Начало"},
        {"Tabs/005", "Сообщения"},   {"Hints/001", "Новый документ"}};
    QString section;
    QStringList lines;
    for (QString line : QString::fromUtf8(eng.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('[')))
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
        const QString key = section + QLatin1Char('/') + line.section(QLatin1Char('='), 0, 0);
        lines.append(line.contains(QLatin1Char('=')) && russian.contains(key)
                         ? line.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') +
                               russian.value(key)
                         : line);
    }
    QVERIFY(WriteBytes(FData + QStringLiteral("/Language/rus.ini"),
              lines.join(QStringLiteral("\r\n")).toUtf8()));
    QVERIFY(WriteBytes(FData + QStringLiteral("/Scrivo.ini"), "[Customize]\r\nLanguage=rus.ini\r\n"));
    auto form = MakeForm();
    QCOMPARE(form->LanguageFile(), QStringLiteral("rus.ini"));
    QCOMPARE(Controls(form).FileMenu()->title(), QStringLiteral("&Файл"));
    QCOMPARE(form->findChild<QAction *>("FileExit")->text(), QStringLiteral("Выход"));
    QCOMPARE(form->findChild<QAction *>("ViewMenuMessages")->text(), QStringLiteral("Сообщения"));
    QCOMPARE(Controls(form).ElMainPageControl()->tabText(1), QStringLiteral("Документы"));
    QCOMPARE(form->findChild<QLabel *>("ElPanelMessage")->text(), QStringLiteral(" Сообщения"));
    QCOMPARE(form->findChild<QToolButton *>("TBNew")->toolTip(), QStringLiteral("Новый документ"));

    form->resize(900, 560);
    Controls(form).ElMenuBar()->setActiveAction(Controls(form).FileMenu()->menuAction());
    QTest::qWait(50);
    const QPixmap window = form->grab();
    const QPixmap menu = Controls(form).FileMenu()->grab();
    QPixmap shot(window.width() + menu.width(), window.height());
    shot.fill(Qt::white);
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, window);
    painter.drawPixmap(window.width(), 0, menu);
    painter.end();
    QString folder = QString::fromLocal8Bit(qgetenv("QX_PICTURE_DIR"));
    if (folder.isEmpty())
        folder = (qx::test::BinaryDir() + QStringLiteral("/tests/pictures"));
    QDir().mkpath(folder);
    QVERIFY(shot.save(folder + QStringLiteral("/captions-cyrillic.png")));
    Controls(form).FileMenu()->hide();
}

QTEST_MAIN(tst_Captions)
#include "tst_Captions.moc"
