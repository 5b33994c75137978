// The commands' registry: rows kept by id whoever registers them first, and
// owners' items placed after the item they name, in a chain of owners too,
// or at the end when that item is missing.

#include "app/api/CommandRegistry.h"

#include <QStringList>
#include <QTest>

using namespace qx;

namespace {

constexpr int Item = TQxItemEntry::Item;
constexpr int Sep = TQxItemEntry::Separator;

TQxCommandSpec Spec(const char *id, const char *caption)
{
    return {id, caption, {}, {}, "", "", "Edit", kNoIcon, TQxEnabledWhen::Bound, false, true};
}

QStringList Names(const std::vector<TQxItemEntry> &items)
{
    QStringList names;
    for (const TQxItemEntry &item : items) {
        const QString name = QString::fromLatin1(item.Name);
        names << (item.Flags & Sep ? QStringLiteral("|%1").arg(name) : name);
    }
    return names;
}

} // namespace

class tst_CommandRegistry : public QObject
{
    Q_OBJECT

private slots:
    void commandsAreKeptByIdFirstComeFirst();
    void itemsGoAfterTheItemTheyName();
};

void tst_CommandRegistry::commandsAreKeptByIdFirstComeFirst()
{
    const TQxCommandSpec window[] = {Spec("CutAction", "Cut"), Spec("UndoAction", "Undo")};
    const TQxCommandSpec feature[] = {Spec("InsertBoldAction", "Bold"), Spec("CutAction", "Snip"),
                                      Spec("AddHtmlLineBreaksAction", "Breaks")};
    TQxCommandRegistry commands;
    commands.Add(window);
    commands.Add(feature);
    QStringList ids;
    for (const TQxCommandSpec *command : commands.Commands())
        ids << QString::fromLatin1(command->Id);
    QCOMPARE(ids, (QStringList{"AddHtmlLineBreaksAction", "CutAction", "InsertBoldAction", "UndoAction"}));
    QCOMPARE(commands.Find("CutAction"), &window[0]);
    QCOMPARE(commands.Find("InsertBoldAction"), &feature[0]);
    QVERIFY(!commands.Find("CutActoin"));
    QVERIFY(!commands.Find(""));
}

void tst_CommandRegistry::itemsGoAfterTheItemTheyName()
{
    const TQxItemEntry own[] = {{"", "ToolsMenu", "Tools", "", TQxItemEntry::SubMenu},
                                {"ToolsMenu", "ToolsEnd", "", "", Sep},
                                {"ToolsMenu", "ToolsCfg", "Config", "", Item}};
    const TQxItemEntry first[] = {{"ToolsMenu", "ToolsSyntax", "Syntax", "", Item}};
    const TQxItemEntry second[] = {{"ToolsMenu", "ToolsColor", "Colors", "", Item}};
    const TQxItemEntry chained[] = {{"ToolsMenu", "ToolsCmd", "Prompt", "", Item}};
    const TQxItemEntry astray[] = {{"ToolsMenu", "ToolsLost", "Lost", "", Item}};
    const TQxItemEntry last[] = {{"HtmlMenu", "HtmlBold", "Bold", "", Item}};
    TQxCommandRegistry commands;
    // The chain is registered before the item it follows.
    commands.AddItems("ToolsColor", chained);
    commands.AddItems("ToolsMenu", first);
    commands.AddItems("ToolsEnd", second);
    commands.AddItems("NoSuchItem", astray);
    commands.AddItems(nullptr, last);
    QCOMPARE(Names(commands.PlaceItems(own)),
             (QStringList{"ToolsMenu", "ToolsSyntax", "|ToolsEnd", "ToolsColor", "ToolsCmd", "ToolsCfg", "ToolsLost",
                          "HtmlBold"}));
    // Without owners the window's items are as they were.
    QCOMPARE(Names(TQxCommandRegistry().PlaceItems(own)), (QStringList{"ToolsMenu", "|ToolsEnd", "ToolsCfg"}));
}

QTEST_MAIN(tst_CommandRegistry)
#include "tst_CommandRegistry.moc"
