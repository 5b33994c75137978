// Encrypted documents, encodings, code pages and line ends in the main
// window, drawn offscreen with scripted prompts and save dialogs.

#include "ScriptedPrompts.h"

#include "app/DocumentFiles.h"
#include "app/DocumentTab.h"
#include "app/EncryptedFile.h"
#include "app/Main.h"
#include "app/SaveRules.h"
#include "app/Settings.h"
#include "editor/QxMemoStrings.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace qx;

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Decrypted(const QString &path, const QByteArray &password)
{
    QByteArray plain;
    return DecryptDocument(ReadFile(path), password, plain) ? plain : QByteArray("<not encrypted>");
}

class TTestFileDialogs : public IQxFileDialogs
{
public:
    bool OpenFileName(QString &, int &) override { return false; }
    bool ExecuteSave(TSaveDialogState &state) override
    {
        if (Names.isEmpty())
            return false;
        state.FileName = Names.takeFirst();
        if (Encoding >= 0)
            state.EncodingIndex = Encoding;
        return !state.FileName.isEmpty();
    }
    QStringList Names;
    int Encoding = -1;
};

} // namespace

class tst_Encodings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveAsEncryptedAndReopen_data();
    void saveAsEncryptedAndReopen();
    void wrongPasswordIsNotSavedOverTheOriginal();
    void lineFormatOpens();
    void damagedEncryptedFilesOpenWithAMessage();

private:
    std::unique_ptr<TMainForm> MakeForm(const QStringList &commandLine = {});
    QString Path(const QString &name) const { return FRoot->filePath(name); }
    void SetSetting(const QString &section, const QString &key, const QString &value);

    std::unique_ptr<QTemporaryDir> FRoot;
    QString FData;
    TScriptedPrompts FPrompts;
    TTestFileDialogs FDialogs;
};

void tst_Encodings::initTestCase()
{
    static QTemporaryDir env;
    QDir().mkpath(env.filePath(QStringLiteral("config")));
    qputenv("XDG_CONFIG_HOME", env.filePath(QStringLiteral("config")).toLocal8Bit());
}

void tst_Encodings::init()
{
    FRoot = std::make_unique<QTemporaryDir>();
    FData = FRoot->filePath(QStringLiteral("Qx Scrivo"));
    platform::SeedUserDataFolder(QStringLiteral(QX_SOURCE_DIR "/data"), FData);
    FPrompts = TScriptedPrompts();
    FDialogs = TTestFileDialogs();
}

void tst_Encodings::cleanup()
{
    FRoot.reset();
}

void tst_Encodings::SetSetting(const QString &section, const QString &key, const QString &value)
{
    TSettingsIni ini(FData + QStringLiteral("/Scrivo.ini"));
    ini.WriteString(section, key, value);
    QVERIFY(ini.UpdateFile().isEmpty());
}

std::unique_ptr<TMainForm> tst_Encodings::MakeForm(const QStringList &commandLine)
{
    TMainFormOptions options;
    options.DataFolder = FData;
    options.Prompts = &FPrompts;
    options.FileDialogs = &FDialogs;
    options.RegistryFile = FRoot->filePath(QStringLiteral("registry.ini"));
    options.CommandLine = commandLine;
    options.ListenForInstances = false;
    auto form = std::make_unique<TMainForm>(std::move(options));
    form->show();
    QTest::qWait(20);
    return form;
}

// ---------------------------------------------------------------- encrypted documents

void tst_Encodings::saveAsEncryptedAndReopen_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("ANSI") << QByteArray("Hello\r\n") << 0 << QByteArray("Hello\r\n");
    QTest::newRow("UTF-16 LE with mark")
        << QByteArray("\xFF\xFE" "a\0\xE9\0\n\0", 8) << 3 << QByteArray("\xFF\xFE" "a\0\xE9\0\n\0", 8);
    QTest::newRow("UTF-16 BE with mark")
        << QByteArray("a\xC3\xA9\r\n") << 5 << QByteArray("\xFE\xFF\0a\0\xE9\0\r\0\n", 10);
    // Only leading bytes are a mark: FF FE later leaves an ANSI document.
    QTest::newRow("ANSI with FF FE inside") << QByteArray("x\xFF\xFEy\r\n") << 0 << QByteArray("x\xFF\xFEy\r\n");
}

void tst_Encodings::saveAsEncryptedAndReopen()
{
    QFETCH(QByteArray, source);
    QFETCH(int, index);
    QFETCH(QByteArray, plain);
    const QString file = Path(QStringLiteral("source.txt"));
    const QString target = Path(QStringLiteral("secret.txt"));
    WriteFile(file, source);
    {
        auto form = MakeForm({file});
        TQxMemo *memo = form->ActiveMemo();
        QVERIFY(memo);
        FDialogs.Names = {target};
        FDialogs.Encoding = index;
        // The empty password is refused with a message, then "secret" is taken.
        FPrompts.PushInput(QStringLiteral(""));
        FPrompts.PushInput(QStringLiteral("secret"));
        FPrompts.PushAnswer(mrYes); // the ANSI question, where it is asked
        QVERIFY(form->SaveActiveDocumentEncrypted());
        QVERIFY(FPrompts.Asked.at(1).contains(QStringLiteral("must not be empty")));
        QCOMPARE(ReadFile(target).left(27), EncryptedSignature());
        QCOMPARE(ReadFile(target).size(), 27 + plain.size());
        QCOMPARE(Decrypted(target, "secret"), plain);
        QCOMPARE(memo->FileName, target);
        QCOMPARE(memo->Password, QStringLiteral("secret"));
        QVERIFY(!memo->Modified);
        QCOMPARE(form->PageControl->tabText(form->PageControl->currentIndex()), QStringLiteral("secret.txt"));
        QCOMPARE(ReadFile(file), source); // the source stays as it was
    }
    // Reopened: the password is asked, the text and encoding come back, and
    // a later Save writes it encrypted again, byte for byte the same.
    FPrompts = TScriptedPrompts();
    FPrompts.PushInput(QStringLiteral("secret"));
    auto form = MakeForm({target});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    QCOMPARE(FPrompts.Asked.value(0), QStringLiteral("Password|Enter password"));
    QCOMPARE(FPrompts.Asked.size(), 1); // no wrong-password warning
    QCOMPARE(IndexOfEncoding(memo->Encoding, memo->SaveWithBom), index);
    QVERIFY(!memo->Modified);
    const QByteArray before = ReadFile(target);
    memo->SetModified(true);
    QVERIFY(form->FileSaveClick());
    QCOMPARE(ReadFile(target), before);
}

void tst_Encodings::wrongPasswordIsNotSavedOverTheOriginal()
{
    const QString target = Path(QStringLiteral("letter.txt"));
    const QByteArray text = QByteArray("Dear reader, this is a plain text letter.\r\n").repeated(8);
    WriteFile(target, EncryptDocument(text, "right"));
    const QByteArray original = ReadFile(target);
    SetSetting(QStringLiteral("AutoSave"), QStringLiteral("Enable"), QStringLiteral("1"));

    FPrompts.PushInput(QStringLiteral("wrong"));
    auto form = MakeForm({target});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    // (The noise may also bring the tab-character notice.)
    QCOMPARE(FPrompts.Asked.filter(QStringLiteral("password seems to be wrong")).size(), 1);
    const qsizetype asked = FPrompts.Asked.size();
    QVERIFY(form->SuspectPassword(*memo));

    memo->InsertText(QStringLiteral("x"));
    form->TimerAutoSaveTimer(); // auto-save leaves it alone, asking nothing
    QCOMPARE(FPrompts.Asked.size(), asked);
    QCOMPARE(ReadFile(target), original);

    FPrompts.PushAnswer(mrNo); // Save: "Save it anyway?" No
    QVERIFY(!form->FileSaveClick());
    QCOMPARE(ReadFile(target), original);
    QVERIFY(memo->Modified);

    FPrompts.PushAnswer(mrYes); // confirmed: written with the typed password
    QVERIFY(form->FileSaveClick());
    QVERIFY(ReadFile(target) != original);
    QVERIFY(!form->SuspectPassword(*memo));
    QCOMPARE(Decrypted(target, "wrong").size(), ReadFile(target).size() - 27);
}

void tst_Encodings::lineFormatOpens()
{
    const QString target = Path(QStringLiteral("old.txt"));
    WriteFile(target, EncryptedLinesSignature() + "\r\n7P0=\r\n\r\nBg==\r\n");
    FPrompts.PushInput(QStringLiteral("secret"));
    auto form = MakeForm({target});
    TQxMemo *memo = form->ActiveMemo();
    QVERIFY(memo);
    QCOMPARE(memo->Lines->Count(), 3);
    QCOMPARE(memo->Lines->Get(0), QStringLiteral("ab"));
    QCOMPARE(memo->Lines->Get(1), QString());
    QCOMPARE(memo->Lines->Get(2), QStringLiteral("c"));
    QVERIFY(!memo->Modified);
    QVERIFY(!form->SuspectPassword(*memo));
    // Saved, it takes the current format with the same password.
    memo->SetModified(true);
    QVERIFY(form->FileSaveClick());
    QCOMPARE(Decrypted(target, "secret"), QByteArray("ab\r\n\r\nc\r\n"));
}

void tst_Encodings::damagedEncryptedFilesOpenWithAMessage()
{
    // Random bytes after the signature: opened, warned about, never crashing;
    // a cancelled password prompt opens nothing.
    const QString target = Path(QStringLiteral("noise.txt"));
    QByteArray noise(300, Qt::Uninitialized);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 37) % 31);
    WriteFile(target, EncryptedSignature() + noise);
    auto form = MakeForm();
    FPrompts.PushInput(QString()); // cancel
    QVERIFY(!form->OpenFile(target));
    QCOMPARE(form->Documents().size(), 0);
    FPrompts.PushInput(QStringLiteral("any"));
    QVERIFY(form->OpenFile(target));
    QVERIFY(form->SuspectPassword(*form->ActiveMemo()));
    QCOMPARE(FPrompts.Asked.filter(QStringLiteral("password seems to be wrong")).size(), 1);
    QCOMPARE(ReadFile(target), EncryptedSignature() + noise);
}

QTEST_MAIN(tst_Encodings)
#include "tst_Encodings.moc"
