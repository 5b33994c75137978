/*
 * Drives an undo list with records that carry only a name and an applier that writes each replay
 * down, so the order of undo and redo can be read as plain strings. The list holds the newest
 * record at index 0; undone records stay in it, ahead of the done ones, until a new push drops
 * them. A push answers 0 for a record stored and -1 for one merged or refused. The fixture also
 * counts the list's change notices, which shows which calls did nothing.
 */
#include "editor/document/QxUndoList.h"

#include <QStringList>
#include <QTest>

using namespace qx;

namespace {

// A record that knows its name and, when asked, absorbs newer records
// whose name starts with its own.
class TNamedRecord final : public TQxUndoRecord
{
public:
    explicit TNamedRecord(QString name, bool merges = false) : Name(std::move(name)), Merges(merges) {}
    // True means the newer record was taken in and gets no place of its own: a merging "a" accepts
    // "ab" but not "x". The cast holds because the tests here push no other record type.
    bool Absorb(const TQxUndoRecord &newer) override
    {
        const auto &named = static_cast<const TNamedRecord &>(newer);
        if (!Merges || !named.Name.startsWith(Name))
            return false;
        Absorbed << named.Name;
        return true;
    }
    const char *ClassName() const override { return "TNamedRecord"; }

    QString Name;
    bool Merges;
    QStringList Absorbed;
};

// Writes each replay into a log; may act on the list while it replays.
class TFakeApplier final : public IQxUndoApplier
{
public:
    // The list is kept by reference, so that its state can be read while it is replaying.
    explicit TFakeApplier(TQxUndoList &list) : FList(list) {}
    void ApplyUndo(TQxUndoRecord &record, bool undo) override
    {
        Log << QStringLiteral("%1 %2").arg(undo ? "undo" : "redo", static_cast<TNamedRecord &>(record).Name);
        // Noted inside the call, because the flag is down again once Undo or Redo returns.
        Replaying = FList.Replaying();
        // Empty unless a test sets it, and calling an empty std::function would throw.
        if (WhileReplaying)
            WhileReplaying();
    }

    QStringList Log;
    bool Replaying = false;
    std::function<void()> WhileReplaying;

private:
    TQxUndoList &FList;
};

// The list keeps the address of the applier and a lambda that captures this fixture, so a fixture
// must stay where it was built and not be copied.
struct TFixture
{
    TFixture()
    {
        list.SetApplier(&applier);
        list.Changed = [this] { ++changes; };
    }
    int Push(const QString &name, bool merges = false)
    {
        return list.Push(std::make_unique<TNamedRecord>(name, merges));
    }
    // Gives an empty name where the list has no record at that index.
    QString Name(int index) const
    {
        const auto *record = static_cast<const TNamedRecord *>(list.GetItem(index));
        return record ? record->Name : QString();
    }

    TQxUndoList list;
    // Declared after the list, which its initializer refers to.
    TFakeApplier applier{list};
    int changes = 0;
};

} // namespace

class tst_QxUndoList : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoWalkTheStack();
    void pushAfterUndoDropsTheUndone();
    void newerRecordMergesIntoNewest();
    void limitDropsTheOldest();
    void setLimitClampsAndClears_data();
    void setLimitClampsAndClears();
    void saveClearsOnlyWhenAsked();
    void replayRefusesPushAndDefersClear();
};

void tst_QxUndoList::undoAndRedoWalkTheStack()
{
    TFixture f;
    QVERIFY(!f.list.CanUndo() && !f.list.CanRedo());
    f.list.Undo();
    f.list.Redo();
    QVERIFY(f.applier.Log.isEmpty());
    QCOMPARE(f.Push(QStringLiteral("a")), 0);
    // Also 0: the new record goes in front and "a" moves on to index 1.
    QCOMPARE(f.Push(QStringLiteral("b")), 0);
    QCOMPARE(f.Name(0), QStringLiteral("b"));
    f.list.Undo();
    f.list.Undo();
    f.list.Undo(); // nothing left: not replayed, not told
    QCOMPARE(f.list.UndoneCount(), 2);
    QVERIFY(!f.list.CanUndo() && f.list.CanRedo());
    // Both records are still in the list, but none of them is done.
    QCOMPARE(f.list.NewestDone(), nullptr);
    f.list.Redo();
    // The redo starts with the record undone last, so "a" at index 1 is done again while "b" at
    // index 0 remains undone.
    QCOMPARE(f.list.NewestDone(), f.list.GetItem(1));
    QCOMPARE(f.applier.Log, QStringList({"undo b", "undo a", "redo a"}));
    QVERIFY(f.applier.Replaying);
    QVERIFY(!f.list.Replaying());
    // Two pushes, two undos and one redo; the calls that found nothing to replay add no notice.
    QCOMPARE(f.changes, 5);
}

// The list is c, b, a before the undos. These leave c and b undone, so pushing d drops both and
// the list becomes d, a.
void tst_QxUndoList::pushAfterUndoDropsTheUndone()
{
    TFixture f;
    f.Push(QStringLiteral("a"));
    f.Push(QStringLiteral("b"));
    f.Push(QStringLiteral("c"));
    f.list.Undo();
    f.list.Undo();
    f.Push(QStringLiteral("d"));
    QCOMPARE(f.list.Count(), 2);
    QCOMPARE(f.list.UndoneCount(), 0);
    QVERIFY(!f.list.CanRedo());
    QCOMPARE(f.Name(0), QStringLiteral("d"));
    QCOMPARE(f.Name(1), QStringLiteral("a"));
}

void tst_QxUndoList::newerRecordMergesIntoNewest()
{
    TFixture f;
    f.Push(QStringLiteral("a"), true);
    // Merged into "a", so the count stays at 1 until "x", which does not match, gets its own
    // place.
    QCOMPARE(f.Push(QStringLiteral("ab")), -1);
    QCOMPARE(f.Push(QStringLiteral("x")), 0);
    QCOMPARE(f.list.Count(), 2);
    QCOMPARE(static_cast<TNamedRecord *>(f.list.GetItem(1))->Absorbed, QStringList({"ab"}));
    // An undone newest record takes nothing in: the push starts a new branch.
    f.list.Undo();
    f.list.Undo();
    // The name would match "a", yet the record is stored: the undone "x" and "a" are dropped and
    // it stands alone.
    QCOMPARE(f.Push(QStringLiteral("ac")), 0);
    QCOMPARE(f.list.Count(), 1);
    QCOMPARE(f.Push(QStringLiteral(""), false), 0);
    QCOMPARE(f.list.Count(), 2);
    // A null record is refused with the same answer as a merge.
    QCOMPARE(f.list.Push(nullptr), -1);
}

void tst_QxUndoList::limitDropsTheOldest()
{
    TFixture f;
    // Of five pushes the last three stay, e, d, c, with the oldest dropped from the far end.
    f.list.SetLimit(3);
    for (const char *name : {"a", "b", "c", "d", "e"})
        f.Push(QLatin1String(name));
    QCOMPARE(f.list.Count(), 3);
    QCOMPARE(f.Name(0), QStringLiteral("e"));
    QCOMPARE(f.Name(2), QStringLiteral("c"));
}

void tst_QxUndoList::setLimitClampsAndClears_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("cleared");
    // The value is first brought into the range 1 to 100, then compared with the limit in force,
    // here 100. Only a real change empties the list, so 256 keeps the record while 50 does not.
    QTest::newRow("0 becomes 1") << 0 << 1 << true;
    QTest::newRow("negative becomes 1") << -5 << 1 << true;
    QTest::newRow("256 becomes 100, the same: kept") << 256 << 100 << false;
    QTest::newRow("100 the same: kept") << 100 << 100 << false;
    QTest::newRow("50 kept, list cleared") << 50 << 50 << true;
}

void tst_QxUndoList::setLimitClampsAndClears()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    QFETCH(bool, cleared);
    TFixture f;
    f.Push(QStringLiteral("a"));
    f.list.SetLimit(value);
    QCOMPARE(f.list.Limit(), stored);
    QCOMPARE(f.list.Count(), cleared ? 0 : 1);
}

void tst_QxUndoList::saveClearsOnlyWhenAsked()
{
    for (const bool clear : {false, true}) {
        // A new fixture for each pass, so the count of notices starts from zero.
        TFixture f;
        f.list.SetClearOnSave(clear);
        f.Push(QStringLiteral("a"));
        f.list.Saved();
        QCOMPARE(f.list.Count(), clear ? 0 : 1);
        // The push gives one notice; a save adds a second only when it clears.
        QCOMPARE(f.changes, clear ? 2 : 1);
    }
}

void tst_QxUndoList::replayRefusesPushAndDefersClear()
{
    TFixture f;
    f.Push(QStringLiteral("a"));
    f.Push(QStringLiteral("b"));
    // Starts at 0, the answer of a successful push, so the -1 expected later must come from the
    // refused one.
    int pushed = 0;
    int countDuringReplay = -1;
    f.applier.WhileReplaying = [&] {
        pushed = f.Push(QStringLiteral("during"));
        f.list.Clear();
        countDuringReplay = f.list.Count();
    };
    f.list.Undo();
    QCOMPARE(pushed, -1);
    // The clear waits until the replay is over; done at once, it would destroy the record the
    // applier still holds by reference.
    QCOMPARE(countDuringReplay, 2);
    QCOMPARE(f.list.Count(), 0);
    QCOMPARE(f.list.UndoneCount(), 0);
    QVERIFY(!f.list.Replaying());
    // The deferred clear happens once: the next push stays.
    f.applier.WhileReplaying = nullptr;
    QCOMPARE(f.Push(QStringLiteral("c")), 0);
    QCOMPARE(f.list.Count(), 1);
}

// Needs no application object, as nothing here uses an event loop.
QTEST_APPLESS_MAIN(tst_QxUndoList)
#include "tst_QxUndoList.moc"
