#include "app/shell/InstallWizard.h"

#include "app/api/MainFormServices.h"
#include "app/shell/Prompts.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <zip.h>

#include <memory>

namespace qx {

namespace {

struct TZipCloser
{
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
using TZip = std::unique_ptr<zip_t, TZipCloser>;

struct TZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

TZip OpenZip(const QString &archive, QString &error)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = QStringLiteral("%1: not a readable zip archive (%2)")
                    .arg(QFileInfo(archive).fileName(), QString::fromLocal8Bit(zip_error_strerror(&e)));
        zip_error_fini(&e);
    }
    return TZip(zip);
}

// The entry's name as a relative path below the target, or empty when it
// would leave it. `folder` is set for directory entries.
QString SafeRelativeName(const QString &raw, bool &folder)
{
    QString name = raw;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    folder = name.endsWith(QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name[1] == QLatin1Char(':')))
        return QString();
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return QString();
        if (part == QLatin1String("."))
            continue;
        if (part.contains(QChar(0)))
            return QString();
        parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

// True when some folder between `target` and `path` already exists as a
// link: writing through it would land elsewhere.
bool PassesThroughLink(const QString &target, const QString &relative)
{
    QString path = target;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        const QFileInfo info(path);
        if (info.isSymLink())
            return true;
        if (!info.exists())
            return false;
    }
    return false;
}

struct TEntry
{
    zip_uint64_t Index;
    QString Name;
    bool Folder;
    zip_uint64_t Size;
};

QString CollectEntries(zip_t *zip, const QString &archive, const QString &target, qint64 maxBytes,
                       QList<TEntry> &entries)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || count > TArchiveInstall::MaxEntries)
        return QStringLiteral("%1: too many entries").arg(QFileInfo(archive).fileName());
    const QString archiveName = QFileInfo(archive).fileName();
    QStringList refused;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0 || !stat.name)
            return QStringLiteral("%1: damaged entry %2").arg(archiveName).arg(i + 1);
        const QString raw = QString::fromUtf8(stat.name);
        bool folder = false;
        const QString name = SafeRelativeName(raw, folder);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes);
        const bool link = system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
        if (name.isEmpty() && !(folder && !raw.contains(QLatin1String("..")) && !raw.startsWith(QLatin1Char('/'))
                                && !raw.startsWith(QLatin1Char('\\'))))
            refused.append(QStringLiteral("\"%1\" would be written outside the folder").arg(raw));
        else if (link)
            refused.append(QStringLiteral("\"%1\" is a link").arg(raw));
        else if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            refused.append(QStringLiteral("\"%1\" is encrypted").arg(raw));
        else if (!name.isEmpty() && PassesThroughLink(target, name))
            refused.append(QStringLiteral("\"%1\" would be written through a link").arg(raw));
        if (!(stat.valid & ZIP_STAT_SIZE))
            return QStringLiteral("%1: damaged entry \"%2\"").arg(archiveName, raw);
        total += qint64(qMin<zip_uint64_t>(stat.size, zip_uint64_t(maxBytes) + 1));
        if (total > maxBytes)
            return QStringLiteral("%1: the contents are larger than %2 MB; nothing was unpacked")
                .arg(archiveName)
                .arg(maxBytes / (1024 * 1024));
        if (!name.isEmpty())
            entries.append({zip_uint64_t(i), name, folder, stat.size});
    }
    if (!refused.isEmpty())
        return QStringLiteral("%1 was refused: %2").arg(archiveName, refused.join(QStringLiteral("; ")));
    return QString();
}

} // namespace

QString CheckArchive(const QString &archive, const QString &targetFolder, qint64 maxBytes)
{
    QString error;
    TZip zip = OpenZip(archive, error);
    if (!zip)
        return error;
    QList<TEntry> entries;
    return CollectEntries(zip.get(), archive, QDir::cleanPath(targetFolder), maxBytes, entries);
}

TArchiveInstall ExtractArchive(const QString &archive, const QString &targetFolder, qint64 maxBytes)
{
    TArchiveInstall result;
    const QString target = QDir::cleanPath(QDir(targetFolder).absolutePath());
    TZip zip = OpenZip(archive, result.Error);
    if (!zip)
        return result;
    QList<TEntry> entries;
    result.Error = CollectEntries(zip.get(), archive, target, maxBytes, entries);
    if (!result.Error.isEmpty())
        return result;

    QStringList createdFolders;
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
            if (QFileInfo(path).isDir())
                continue;
            if (!root.mkdir(path))
                return false;
            createdFolders.append(path);
        }
        return true;
    };
    auto rollBack = [&] {
        for (const QString &file : std::as_const(result.Written))
            QFile::remove(target + QLatin1Char('/') + file);
        for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it)
            QDir().rmdir(*it);
        result.Written.clear();
    };

    const QString archiveName = QFileInfo(archive).fileName();
    qint64 total = 0;
    for (const TEntry &entry : std::as_const(entries)) {
        const QString relativeFolder = entry.Folder ? entry.Name : entry.Name.section(QLatin1Char('/'), 0, -2);
        if (!makeFolder(relativeFolder)) {
            result.Error = QStringLiteral("%1: cannot create the folder \"%2\"").arg(archiveName, relativeFolder);
            rollBack();
            return result;
        }
        if (entry.Folder)
            continue;
        const QString path = target + QLatin1Char('/') + entry.Name;
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
            result.Kept.append(entry.Name);
            continue;
        }
        std::unique_ptr<zip_file_t, TZipFileCloser> in(zip_fopen_index(zip.get(), entry.Index, 0));
        QSaveFile out(path);
        if (!in || !out.open(QIODevice::WriteOnly)) {
            result.Error = QStringLiteral("%1: cannot unpack \"%2\"").arg(archiveName, entry.Name);
            rollBack();
            return result;
        }
        char buffer[65536];
        bool ok = true;
        for (;;) {
            const zip_int64_t got = zip_fread(in.get(), buffer, sizeof buffer);
            if (got < 0) {
                ok = false;
                result.Error = QStringLiteral("%1: \"%2\" is damaged (%3)")
                                   .arg(archiveName, entry.Name,
                                        QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(in.get()))));
                break;
            }
            if (got == 0)
                break;
            total += got;
            // The sizes in the directory may lie; the bytes themselves count.
            if (total > maxBytes) {
                ok = false;
                result.Error = QStringLiteral("%1: the contents are larger than %2 MB; nothing was unpacked")
                                   .arg(archiveName)
                                   .arg(maxBytes / (1024 * 1024));
                break;
            }
            if (out.write(buffer, got) != got) {
                ok = false;
                result.Error = QStringLiteral("%1: cannot write \"%2\": %3").arg(archiveName, entry.Name, out.errorString());
                break;
            }
        }
        if (!ok || !out.commit()) {
            if (ok)
                result.Error = QStringLiteral("%1: cannot write \"%2\": %3").arg(archiveName, entry.Name, out.errorString());
            out.cancelWriting();
            rollBack();
            return result;
        }
        result.Written.append(entry.Name);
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

void TInstallWizardForm::SetUp(const char *header, const QString &headerDefault, const char *folder,
                               const char *checkText)
{
    lblHeader1->setText(Misc(header, headerDefault));
    lblInfo->setText(Misc("015", QStringLiteral("info")));
    lblFile->setText(Misc("016", QStringLiteral("Select files")));
    FTargetFolder = FServices.DataFolderPath() + QLatin1Char('/') + QString::fromLatin1(folder);
    FCheckText = Misc(checkText, QString());
}

void TInstallWizardForm::SetUpSkins()
{
    SetUp("011", QStringLiteral("Skins"), "skins", "018");
}

void TInstallWizardForm::SetUpLanguageFiles()
{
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
    const QStringList files = OpenDialog1 ? OpenDialog1() : QStringList();
    if (files.isEmpty())
        return;
    FChosen = files;
    QString text = txtFile->text();
    for (const QString &file : files) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
    }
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
            FServices.MsgBox(windowTitle(), error, mbOK);
            return false;
        }
    }
    for (const QString &archive : std::as_const(FChosen)) {
        const TArchiveInstall result = ExtractArchive(archive, targetFolder, MaxBytes);
        if (!result.Error.isEmpty()) {
            FServices.MsgBox(windowTitle(), result.Error, mbOK);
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
    AdvPageControl1->setCurrentIndex(1);
    cbOpen->setText(FCheckText);
    cbOpen->show();
    cbOpen->setChecked(true);
}

} // namespace qx
