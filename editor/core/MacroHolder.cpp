/*
 * Keeps a macro as text lines, one per step, and moves them to and from files in one folder.
 * AddStep packs a step into a line and GetStep unpacks it, so the two must agree on the layout and
 * on the character standing for line breaks. LoadMacro takes lines as they are; numbers are parsed
 * only in GetStep, so a malformed line shows up there and not while loading.
 */
#include "editor/core/MacroHolder.h"

#include "text/QxWideStrings.h"
#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qx {

namespace {

const QChar StepBreak(0x0008);

QString ConversionError(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

// Parses into 64 bits so that the range test comes before the caller narrows the result: a step
// value of 2147483648 is refused instead of wrapping to a negative number. Empty text is refused
// too.
qint64 ParseInteger(const QString &text, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || value < low || value > high)
        throw EQxMacroError(ConversionError(text));
    return value;
}

} // namespace

TMacroHolder::TMacroHolder(const QString &folder)
    : Folder(folder)
{
    // File names are appended directly to Folder, so the paths built later rely on this slash.
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    QDir().mkdir(Folder);
}

void TMacroHolder::AddStep(std::uint8_t kind, std::int32_t value, const QString &text)
{
    QString stored = text;
    // The pair has to go first: replaced singly, its CR and LF would leave two marks and read back
    // as two line breaks.
    stored.replace(QLatin1String("\r\n"), QString(StepBreak));
    // A lone CR or LF would become a line break of the file and split the step.
    stored.replace(QLatin1Char('\r'), StepBreak);
    stored.replace(QLatin1Char('\n'), StepBreak);
    // The text comes last because it may hold spaces itself: kind 1, value 13 and "a b" give "1 13
    // a b", and GetStep splits at the first two spaces only.
    Steps.append(QString::number(kind) + QLatin1Char(' ') + QString::number(value)
                 + QLatin1Char(' ') + stored);
}

void TMacroHolder::GetStep(int index, int &kind, std::int32_t &value, QString &text) const
{
    if (index < 0 || index >= Steps.size())
        throw EQxMacroError(QStringLiteral("List index out of bounds (%1)").arg(index));
    QString line = Steps.at(index);
    // Every mark comes back as CR LF, even where AddStep was given a lone CR or LF.
    line.replace(StepBreak, QLatin1String("\r\n"));

    const qsizetype first = line.indexOf(QLatin1Char(' '));
    const QString kindText = first < 0 ? line : line.left(first);
    const QString rest = first < 0 ? QString() : line.mid(first + 1);
    // The kind is stored before the value is parsed, so it has already changed when a bad value
    // throws.
    kind = int(ParseInteger(kindText, 0, 255));
    const qsizetype second = rest.indexOf(QLatin1Char(' '));
    // A line such as "5 abc" ends here with kind 5 and text "abc".
    if (second < 0) {
        text = rest;
        return;
    }
    value = std::int32_t(ParseInteger(rest.left(second), INT32_MIN, INT32_MAX));
    text = rest.mid(second + 1);
}

void TMacroHolder::Clear()
{
    Steps.clear();
    MacroName.clear();
}

QString TMacroHolder::CheckMacroName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The macro name is empty.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("The macro name \"%1\" is not allowed.").arg(name);
    // The name is pasted between Folder and the extension, so a separator inside it would lead to
    // another folder.
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            return QStringLiteral("The macro name \"%1\" must not contain \"/\", \"\\\" or NUL.")
                .arg(name);
    }
    return {};
}

QString TMacroHolder::MacroFileName(const QString &name) const
{
    return Folder + name + QStringLiteral(".mcr");
}

bool TMacroHolder::LoadMacro(const QString &name)
{
    const QString problem = CheckMacroName(name);
    if (!problem.isEmpty())
        throw EQxMacroError(problem);
    // From here on the previous macro is gone: when no file exists, false is returned and the
    // holder keeps the new name with no steps.
    Steps.clear();
    MacroName = name;
    const QString path = MacroFileName(name);
    if (!QFileInfo(path).isFile())
        return false;
    TQxWideStringList file;
    file.LoadFromFile(path);
    Steps = file.ToStringList();
    return true;
}

void TMacroHolder::SaveMacro(const QString &name)
{
    const QString problem = CheckMacroName(name);
    if (!problem.isEmpty())
        throw EQxMacroError(problem);
    TQxWideStringList file;
    file.Assign(Steps);
    file.FileFormat = {platform::TTextEncoding::Utf16LE, true};
    QByteArray bytes = file.Encoded();
    const QString error = platform::WriteFileAtomically(MacroFileName(name), bytes);
    if (!error.isEmpty())
        throw EQxMacroError(QStringLiteral("Could not save the macro \"%1\": %2").arg(name, error));
    // Set only once the write has succeeded, so a failed save leaves the earlier name in place.
    MacroName = name;
}

void TMacroHolder::LoadMacroList(QStringList &list) const
{
    list.clear();
    const QString path = Folder + QStringLiteral("_macrolist.txt");
    if (!QFileInfo(path).isFile())
        return;
    TQxWideStringList file;
    file.LoadFromFile(path);
    list = file.ToStringList();
    // The sort is stable, so names differing only in case keep their order from the file.
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace qx
