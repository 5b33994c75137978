/*
 * Checks zip add-ons, unpacks them below a target folder, and drives the two-page dialog that lets
 * the user do it. CheckArchive and ExtractArchive both go through CollectEntries, so the rules for
 * refusing an archive are the same when looking and when writing. The dialog's constructor picks
 * the target folder and the texts by kind. After that the file button fills FChosen, Next runs
 * InstallArchives over it, and the second page appears only when that succeeds. Undoing works per
 * archive: a failed extraction removes its own files and folders, not those of archives unpacked
 * before it.
 */
#include "app/shell/InstallWizard.h"

#include "app/api/MainFormServices.h"
#include "app/api/Prompts.h"
#include "app/shell/Prompts.h"
#include "zip/ZipEntries.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qx {

namespace {

// The wizard takes an archive whole or not at all: any entry it would not
// write as a plain file inside the folder refuses the archive.
QString CollectEntries(zip_t *zip, const QString &archive, const QString &target, qint64 maxBytes,
                       QList<TZipEntryFacts> &entries)
{
    const QString archiveName = QFileInfo(archive).fileName();
    QList<TZipEntryFacts> all;
    const QString error = ScanZipEntries(zip, archiveName, maxBytes, all);
    if (!error.isEmpty())
        return error;
    // Refusals are gathered rather than returned at the first one, so the message names each
    // offending entry. The else-if chain gives an entry one reason at most.
    QStringList refused;
    for (const TZipEntryFacts &entry : std::as_const(all)) {
        const QString &raw = entry.Raw;
        // An empty Name marks an entry with no usable place below the target. The exception is an
        // entry that stands for the target folder itself, which is harmless and passes.
        if (entry.Name.isEmpty() && !NamesTargetItself(entry))
            refused.append(QStringLiteral("\"%1\" would be written outside the folder").arg(raw));
        else if (entry.Link)
            refused.append(QStringLiteral("\"%1\" is a link").arg(raw));
        else if (entry.Encrypted)
            refused.append(QStringLiteral("\"%1\" is encrypted").arg(raw));
        else if (!entry.Name.isEmpty() && PassesThroughLink(target, entry.Name))
            refused.append(QStringLiteral("\"%1\" would be written through a link").arg(raw));
        // Entries that were just refused can land in the list too. Callers must therefore look at
        // the returned text first and use the list only when that text is empty.
        if (!entry.Name.isEmpty())
            entries.append(entry);
    }
    if (!refused.isEmpty())
        return QStringLiteral("%1 was refused: %2").arg(archiveName, refused.join(QStringLiteral("; ")));
    return QString();
}

} // namespace

QString CheckArchive(const QString &archive, const QString &targetFolder, qint64 maxBytes)
{
    QString error;
    TZip zip = OpenZipForReading(archive, error);
    if (!zip)
        return error;
    QList<TZipEntryFacts> entries;
    return CollectEntries(zip.get(), archive, QDir::cleanPath(targetFolder), maxBytes, entries);
}

// Runs the full check again even if CheckArchive passed earlier, because the entry list has to
// come from the zip handle opened here and the disk may have changed since. Returning before the
// extraction loop leaves Written and Kept empty.
TArchiveInstall ExtractArchive(const QString &archive, const QString &targetFolder, qint64 maxBytes)
{
    TArchiveInstall result;
    // Made absolute so that the later paths do not depend on the current folder.
    const QString target = QDir::cleanPath(QDir(targetFolder).absolutePath());
    TZip zip = OpenZipForReading(archive, result.Error);
    if (!zip)
        return result;
    QList<TZipEntryFacts> entries;
    result.Error = CollectEntries(zip.get(), archive, target, maxBytes, entries);
    if (!result.Error.isEmpty())
        return result;

    // Holds only folders this call made, outer ones before inner ones. The roll back relies on
    // that order.
    QStringList createdFolders;
    // Creates the target if needed, then each level of the relative path: "a/b" makes target/a,
    // then target/a/b. An empty path, as for a file at the top of the archive, ensures just the
    // target.
    auto makeFolder = [&](const QString &relative) {
        QString path = target;
        QDir root;
        if (!root.exists(target)) {
            if (!root.mkpath(target))
                return false;
            createdFolders.append(target);
        }
        for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            path += QLatin1Char('/') + part;
            // A folder that was already there is not recorded, so a roll back leaves it alone.
            if (QFileInfo(path).isDir())
                continue;
            // This also fails when a plain file already has the folder's name.
            if (!root.mkdir(path))
                return false;
            createdFolders.append(path);
        }
        return true;
    };
    // Set result.Error before calling this; it clears Written but leaves Error and Kept as they
    // are.
    auto rollBack = [&] {
        for (const QString &file : std::as_const(result.Written))
            QFile::remove(target + QLatin1Char('/') + file);
        // Files go first, then folders from the innermost out, since rmdir removes only empty
        // folders. One that has meanwhile received something else stays.
        for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it)
            QDir().rmdir(*it);
        result.Written.clear();
    };

    const QString archiveName = QFileInfo(archive).fileName();
    qint64 total = 0;
    for (const TZipEntryFacts &entry : std::as_const(entries)) {
        // Drops the last part of a file's name: "a/b/c.txt" gives "a/b", and "c.txt" gives an
        // empty string. Files thus get their folders even when the archive has no entries for
        // them.
        const QString relativeFolder = entry.Folder ? entry.Name : entry.Name.section(QLatin1Char('/'), 0, -2);
        if (!makeFolder(relativeFolder)) {
            result.Error = QStringLiteral("%1: cannot create the folder \"%2\"").arg(archiveName, relativeFolder);
            rollBack();
            return result;
        }
        if (entry.Folder)
            continue;
        const QString path = target + QLatin1Char('/') + entry.Name;
        // exists() follows links and is false for a link whose destination is gone, so isSymLink()
        // is needed to keep such a link from being treated as a free name.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
            result.Kept.append(entry.Name);
            continue;
        }
        // The cap covers the archive as a whole, so each copy gets only what is left: with a cap
        // of 100 and 60 already counted, the next entry may take 40.
        const TEntryCopy copy = CopyZipEntry(zip.get(), entry, path, maxBytes - total);
        total += copy.Bytes;
        switch (copy.Fault) {
        case TEntryCopyFault::None:
            result.Written.append(entry.Name);
            // Continues the for loop, not the switch. The failing cases break instead and fall to
            // the roll back below.
            continue;
        case TEntryCopyFault::Open:
        case TEntryCopyFault::WrongPassword:
        case TEntryCopyFault::Create:
            result.Error = QStringLiteral("%1: cannot unpack \"%2\"").arg(archiveName, entry.Name);
            break;
        case TEntryCopyFault::Read:
            result.Error = QStringLiteral("%1: \"%2\" is damaged (%3)").arg(archiveName, entry.Name, copy.Detail);
            break;
        case TEntryCopyFault::TooLarge:
            // Reports the full cap, not the remainder that was passed to the copy.
            result.Error = OverCapText(archiveName, maxBytes);
            break;
        case TEntryCopyFault::Write:
            result.Error = QStringLiteral("%1: cannot write \"%2\": %3").arg(archiveName, entry.Name, copy.Detail);
            break;
        }
        rollBack();
        return result;
    }
    return result;
}

// ---------------------------------------------------------------- the wizard

TInstallWizardForm::TInstallWizardForm(QWidget *owner, int kind, IQxMainFormServices &services)
    : QDialog(owner), FServices(services), FKind(kind)
{
    setObjectName(QStringLiteral("InstallWizardForm"));
    AdvPageControl1 = new QStackedWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    auto *page1 = new QWidget(AdvPageControl1);
    auto *page2 = new QWidget(AdvPageControl1);
    AdvPageControl1->addWidget(page1);
    AdvPageControl1->addWidget(page2);
    // Returns the widget with its own type, so creating, naming and assigning fit in one
    // expression.
    auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    lblHeader1 = named(new QLabel(page1), "lblHeader1");
    lblInfo = named(new QLabel(page1), "lblInfo");
    lblFile = named(new QLabel(page1), "lblFile");
    txtFile = named(new QLineEdit(page1), "txtFile");
    btnFile = named(new QPushButton(QStringLiteral("..."), page1), "btnFile");
    lblHeader2 = named(new QLabel(page2), "lblHeader2");
    lblInfo2 = named(new QLabel(QStringLiteral("Done"), page2), "lblInfo2");
    cbOpen = named(new QCheckBox(page2), "cbOpen");
    cbOpen->hide();
    btnNext = named(new QPushButton(this), "btnNext");
    btnOk = named(new QPushButton(this), "btnOk");
    btnCancel = named(new QPushButton(this), "btnCancel");
    btnNext->setEnabled(false);
    btnOk->setDefault(true);
    btnOk->hide();
    QFont header = lblHeader1->font();
    header.setBold(true);
    lblHeader1->setFont(header);
    lblHeader2->setFont(header);

    auto *layout1 = new QVBoxLayout(page1);
    layout1->addWidget(lblHeader1);
    layout1->addWidget(lblInfo);
    layout1->addWidget(lblFile);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(btnFile);
    layout1->addLayout(fileRow);
    layout1->addStretch(1);
    auto *layout2 = new QVBoxLayout(page2);
    layout2->addWidget(lblHeader2);
    layout2->addWidget(lblInfo2);
    layout2->addWidget(cbOpen);
    layout2->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AdvPageControl1, 1);
    layout->addLayout(buttons);

    const QString buttonsSection = QStringLiteral("Buttons");
    setWindowTitle(Misc("010", QStringLiteral("Install")) + QStringLiteral("..."));
    btnOk->setText(FServices.Text(buttonsSection, QStringLiteral("100"), QStringLiteral("Ok")));
    btnNext->setText(FServices.Text(buttonsSection, QStringLiteral("105"), QStringLiteral("Next >")));
    btnCancel->setText(FServices.Text(buttonsSection, QStringLiteral("101"), QStringLiteral("Cancel")));
    // Must come after the labels are created, because the set-up methods write their texts.
    switch (kind) {
    case 1: SetUpSkins(); break;
    case 2: SetUpLanguageFiles(); break;
    case 3: SetUpSyntaxFiles(); break;
    case 4: SetUpDictionaries(); break;
    default: break;
    }

    OpenDialog1 = [this] {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("OpenDialog1"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilter(QStringLiteral("Archived file (*.zip)"));
        dialog.setDefaultSuffix(QStringLiteral("zip"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    connect(btnFile, &QPushButton::clicked, this, &TInstallWizardForm::btnFileClick);
    connect(txtFile, &QLineEdit::textChanged, this, &TInstallWizardForm::txtFileChange);
    connect(btnNext, &QPushButton::clicked, this, &TInstallWizardForm::btnNextClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TInstallWizardForm::Misc(const char *key, const QString &def) const
{
    return FServices.Text(QStringLiteral("Misc"), QString::fromLatin1(key), def);
}

// The header and checkText arguments are text keys, not texts to show; folder is a name below the
// data folder.
void TInstallWizardForm::SetUp(const char *header, const QString &headerDefault, const char *folder,
                               const char *checkText)
{
    lblHeader1->setText(Misc(header, headerDefault));
    lblInfo->setText(Misc("015", QStringLiteral("info")));
    lblFile->setText(Misc("016", QStringLiteral("Select files")));
    FTargetFolder = FServices.DataFolderPath() + QLatin1Char('/') + QString::fromLatin1(folder);
    // Kept until btnNextClick puts it on the check box of the second page.
    FCheckText = Misc(checkText, QString());
}

void TInstallWizardForm::SetUpSkins()
{
    // The folder names differ in case ("skins" but "Language"), which matters on case-sensitive
    // file systems.
    SetUp("011", QStringLiteral("Skins"), "skins", "018");
}

void TInstallWizardForm::SetUpLanguageFiles()
{
    // The header keys do not follow the kind numbers: kind 2 uses "013" and kind 3 uses "012".
    SetUp("013", QStringLiteral("Language files"), "Language", "019");
}

void TInstallWizardForm::SetUpSyntaxFiles()
{
    SetUp("012", QStringLiteral("Syntax files"), "Syntax", "020");
}

void TInstallWizardForm::SetUpDictionaries()
{
    SetUp("014", QStringLiteral("Dictionaries"), "Dictionaries", "021");
}

void TInstallWizardForm::btnFileClick()
{
    // Calling an empty std::function would throw, so an unset dialog counts as a cancel. A cancel
    // keeps the earlier choice.
    const QStringList files = OpenDialog1 ? OpenDialog1() : QStringList();
    if (files.isEmpty())
        return;
    // InstallArchives works from these paths; the edit field shows bare file names only.
    FChosen = files;
    QString text = txtFile->text();
    for (const QString &file : files) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        // Quotes keep names with spaces apart: a.zip and my b.zip show as "a.zip" "my b.zip".
        text += QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
    }
    // Changing the text fires textChanged, and through it txtFileChange enables Next.
    txtFile->setText(text);
}

void TInstallWizardForm::txtFileChange()
{
    btnNext->setEnabled(!txtFile->text().isEmpty());
}

bool TInstallWizardForm::InstallArchives(const QString &targetFolder)
{
    // Every archive is checked before the first is unpacked.
    for (const QString &archive : std::as_const(FChosen)) {
        const QString error = CheckArchive(archive, targetFolder, MaxBytes);
        if (!error.isEmpty()) {
            FServices.Prompts().ErrorBox(windowTitle(), error);
            return false;
        }
    }
    // A failure here stops the loop. Archives unpacked before it stay installed, and later ones
    // are not touched. MaxBytes applies to each archive separately, not to their sum.
    for (const QString &archive : std::as_const(FChosen)) {
        const TArchiveInstall result = ExtractArchive(archive, targetFolder, MaxBytes);
        if (!result.Error.isEmpty()) {
            FServices.Prompts().ErrorBox(windowTitle(), result.Error);
            return false;
        }
    }
    return true;
}

void TInstallWizardForm::btnNextClick()
{
    if (!InstallArchives(FTargetFolder))
        return; // the wizard stays on its first page
    lblHeader2->setText(lblHeader1->text());
    lblInfo2->setText(Misc("017", QStringLiteral("Done!")));
    btnNext->hide();
    btnOk->show();
    // Index 1 is the second page added in the constructor.
    AdvPageControl1->setCurrentIndex(1);
    cbOpen->setText(FCheckText);
    cbOpen->show();
    cbOpen->setChecked(true);
}

} // namespace qx
