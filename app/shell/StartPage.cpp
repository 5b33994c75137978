/*
 * Rebuilds the start page on disk and has the browser panel show it. RefreshStartPage collects the
 * recent files, skin and update result; WriteStartPage then writes the style sheet mall.css and
 * updates home.xml in place, so other elements of an installed page survive. The page is
 * serialized, parsed again as a check and only then saved, and problems are gathered as text
 * instead of stopping the work.
 */
#include "app/shell/StartPage.h"

#include "app/settings/Language.h"
#include "app/settings/SessionSettings.h"
#include "app/shell/Main.h"
#include "app/settings/Skin.h"
#include "app/settings/SystemColors.h"

#include <QDate>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace qx {

namespace {

// A page to start from when the installed one is missing or broken.
constexpr char EmptyHome[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<?xml-stylesheet type=\"text/xsl\" href=\"home.xsl\"?>\n"
                             "<home><main/><recent/></home>\n";

// Returns an empty string on success, else the path and the reason. QSaveFile writes to a
// temporary file and puts it in place on commit, so a failure at any step leaves the old file
// whole.
QString WriteWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

// Looks at direct children only and gives the first match, or a null element. The compared name
// includes a prefix, so "x:recent" does not match "recent".
QDomElement ChildElement(const QDomElement &parent, const QString &name)
{
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling())
        if (node.isElement() && node.nodeName() == name)
            return node.toElement();
    return {};
}

// The child `name` of `parent`, appended when missing, in the parent's namespace.
QDomElement EnsureChild(QDomDocument &doc, QDomElement &parent, const QString &name)
{
    QDomElement child = ChildElement(parent, name);
    if (child.isNull()) {
        child = parent.namespaceURI().isEmpty() ? doc.createElement(name)
                                                : doc.createElementNS(parent.namespaceURI(), name);
        parent.appendChild(child);
    }
    return child;
}

void SetText(QDomDocument &doc, QDomElement &element, const QString &text)
{
    // Takes out all child nodes, elements included, not just text; WriteStartPage relies on this
    // to empty the recent list.
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(doc.createTextNode(text));
}

// Attributes without a prefix belong to no namespace, also on an element
// in a default namespace: a namespaced attribute without a prefix would be
// written as ":name", which no XML reader accepts.
void SetAttribute(QDomElement &element, const QString &name, const QString &value)
{
    element.setAttribute(name, value);
}

// Bytes that parse as XML and give themselves again when written: only such
// a page is written, so that no refresh spoils it a little more.
bool ReadsBack(const QByteArray &bytes)
{
    QDomDocument doc;
    // The indent of 1 must be the one WriteStartPage serializes with, or the bytes would differ
    // for a page that is in order.
    return doc.setContent(bytes, true) && doc.toByteArray(1) == bytes;
}

// The page is written as UTF-8 (QDomDocument::toByteArray); a declaration
// naming another encoding would make the next reading take its bytes for that.
// Written the way QDomDocument writes a declaration it has read.
void DeclareUtf8(QDomDocument &doc)
{
    // An XML declaration can stand only at the very start, so the first node is enough to look at.
    // A page without one is left so, as XML then defaults to UTF-8.
    const QDomNode first = doc.firstChild();
    if (first.isProcessingInstruction() && first.nodeName() == QLatin1String("xml"))
        doc.replaceChild(doc.createProcessingInstruction(
                             QStringLiteral("xml"), QStringLiteral("version='1.0' encoding='UTF-8'")),
                         first);
}

// Processing instructions the reader let through but refuses once written
// (a target that is no XML name, "<?l~?>") are dropped: they carry nothing
// the page uses.
void DropUnwritableInstructions(QDomNode parent)
{
    QDomNode node = parent.firstChild();
    while (!node.isNull()) {
        // Fetched before the node may be removed, because a removed node no longer leads to its
        // sibling.
        const QDomNode next = node.nextSibling();
        if (node.isProcessingInstruction() && node.nodeName() != QLatin1String("xml")) {
            // Tests the instruction alone in a tiny document, so that a failure can only come from
            // it. The root element "r" is there because a document without one does not parse.
            QDomDocument probe;
            probe.appendChild(probe.importNode(node, false));
            probe.appendChild(probe.createElement(QStringLiteral("r")));
            if (!ReadsBack(probe.toByteArray(1)))
                parent.removeChild(node);
        } else if (node.hasChildNodes()) {
            // Instructions can sit at any depth, so elements are searched as well.
            DropUnwritableInstructions(node);
        }
        node = next;
    }
}

} // namespace

QStringList StartPageStyleLines(const TQxSkin *skin)
{
    // A null or inactive skin falls back to the system colours.
    const bool skinned = skin && skin->Active();
    const QString top =
        ColorToRRGGBB(skinned ? skin->CustomColor(2) : SystemColor(sys::clHighlight));
    const QString mid =
        ColorToRRGGBB(skinned ? skin->CustomColor(3) : SystemColor(sys::clInactiveCaption));
    const QString indent(15, QLatin1Char(' '));
    QStringList lines = {
        QStringLiteral(".ms-classic4-main { border-left: .75pt solid #406080; border-right: .75pt "
                       "solid #406080;"),
        indent + QStringLiteral("border-top: .75pt solid #406080; border-bottom: .75pt solid "
                                "#406080; font-size: 9pt;"),
        indent + QStringLiteral("font-family: sans-serif, Helvetica, serif}"),
        QStringLiteral(".ms-classic4-top { font-weight: normal; color: white; border-left-style: "
                       "none; border-right-style:"),
        indent + QStringLiteral("none; border-top-style: none;"),
        indent + QStringLiteral("background-color: #") + top + QLatin1Char('}'),
        QStringLiteral(".ms-classic4-mid { font-weight: normal; color: black; border-left-style: "
                       "none; border-right-style:"),
        indent + QStringLiteral("none; border-top-style: none;"),
        indent + QStringLiteral("background-color: #") + mid + QLatin1Char('}'),
        QStringLiteral(".ms-classic4-even { color: black; border-style: none; background-color: "
                       "white; font-size: 9pt}"),
        QStringLiteral(".ms-classic4-odd { color: black; border-style: none; background-color: "
                       "#F0F0F0; font-size: 9pt}"),
        QStringLiteral(".link { color: black; text-decoration: none; font-weight: normal;}"),
        QStringLiteral(".text { font-family: sans-serif, Helvetica, serif; font-size: 9pt; }"),
        QStringLiteral("A:hover {color: blue;}"),
    };
    // The scroll bar rule is added only under an active skin; otherwise the browser's own colours
    // stay.
    if (skinned)
        lines.append(QStringLiteral("body.scroll {scrollbar-base-color: #") +
                     ColorToRRGGBB(skin->ButtonFace()) + QLatin1Char('}'));
    return lines;
}

QString WriteStartPage(const TStartPageInput &input)
{
    QStringList errors;
    // The result is not checked here: if the folder cannot be made, the writes below fail and
    // report it.
    QDir().mkpath(input.HomeFolder);

    // The style sheet: 8-bit text, CR LF after every line.
    QByteArray css;
    for (const QString &line : StartPageStyleLines(input.Skin))
        css += line.toLatin1() + "\r\n";
    // A failed style sheet is noted, and the page is still rebuilt.
    if (QString error = WriteWhole(input.HomeFolder + QStringLiteral("/mall.css"), css);
        !error.isEmpty())
        errors.append(error);

    const QString homePath = input.HomeFolder + QStringLiteral("/home.xml");
    QDomDocument doc;
    QFile file(homePath);
    bool loaded = false;
    // Files of 16777216 bytes (16 MiB) or more are not parsed and count as not loaded, which leads
    // to the built-in page below.
    if (file.open(QIODevice::ReadOnly) && file.size() < 16 * 1024 * 1024)
        loaded = doc.setContent(&file, true);
    // Closed before the same path is written further down; on Windows an open handle can keep a
    // file from being replaced.
    file.close();
    // The built-in page brings both a main and a recent element, so the steps below fill it like
    // an installed one.
    if (!loaded || doc.documentElement().isNull())
        doc.setContent(QByteArray(EmptyHome));
    QDomElement root = doc.documentElement();

    // The recent documents: positions follow the list, files that are gone are left out.
    QDomElement recent = EnsureChild(doc, root, QStringLiteral("recent"));
    // Entries of the previous refresh go first, or the list would grow with each one.
    SetText(doc, recent, {});
    // Clamps the setting to the list: -3 gives 0, and 10 with four files gives 4.
    const int count = qMin(qMax(input.RecentCount, 0), int(input.RecentFiles.size()));
    for (int i = 0; i < count; ++i) {
        const QString path = input.RecentFiles.at(i);
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        QDomElement entry =
            recent.namespaceURI().isEmpty()
                ? doc.createElement(QStringLiteral("file"))
                : doc.createElementNS(recent.namespaceURI(), QStringLiteral("file"));
        // The number is the place in the full list, so gaps stay: if the second of three files is
        // gone, the entries carry 1 and 3.
        SetAttribute(entry, QStringLiteral("nr"), QString::number(i + 1));
        SetAttribute(entry, QStringLiteral("image"),
                     path.endsWith(QLatin1String(".qxproj")) ? QStringLiteral("edit-1.gif")
                                                             : QStringLiteral("edit-2.gif"));
        SetAttribute(entry, QStringLiteral("modified"),
                     QLocale().toString(info.lastModified().date(), QLocale::ShortFormat));
        // A plain absolute path with forward slashes, not a URL with a scheme or escapes; whatever
        // reads the attribute has to expect that.
        SetAttribute(entry, QStringLiteral("url"), info.absoluteFilePath());
        entry.appendChild(doc.createTextNode(info.fileName()));
        recent.appendChild(entry);
    }

    // Unlike the recent element, a missing main is not created: such a page gets no labels and no
    // update notice.
    QDomElement main = ChildElement(root, QStringLiteral("main"));
    if (!main.isNull()) {
        const std::tuple<const char *, const char *, const char *> labels[] = {
            {"Title", "001", "Recently opened documents"},
            {"Name", "002", "Name"},
            {"Modified", "003", "Modified"},
            {"Online", "004", "Online resources"},
            {"GotoHomePage", "005", "Go to the program home-page"},
            {"Email", "006", "E-mail support"},
            {"SendMail", "007", "Send a mail to support"},
            {"Help", "008", "Help"},
            {"GetHelp", "009", "Get some help using the editor"},
            {"Updates", "010", "Check for updates"},
            {"Check", "011", "Check"},
            {"Support", "016", "Support"},
        };
        const QString home = QStringLiteral("Home");
        // Labels already there are found and refilled, so a changed language shows at the next
        // refresh, and missing ones are appended in this order.
        for (const auto &[element, key, def] : labels) {
            QDomElement label = EnsureChild(doc, main, QString::fromLatin1(element));
            SetText(doc, label, LangText(home, QString::fromLatin1(key), QString::fromLatin1(def)));
        }
        // Empty means nothing to report, "None" and "Error" are fixed words, and any other text is
        // taken as a version: with the default texts "3.2" gives "Version 3.2 is available for
        // download".
        const QString v = input.UpdateResult;
        QString download, message;
        if (!v.isEmpty() && v != QLatin1String("Error") && v != QLatin1String("None")) {
            download =
                LangText(home, QStringLiteral("012"), QStringLiteral("Version")) +
                QLatin1Char(' ') + v + QLatin1Char(' ') +
                LangText(home, QStringLiteral("013"), QStringLiteral("is available for download"));
        } else if (v == QLatin1String("None")) {
            message = LangText(home, QStringLiteral("014"), QStringLiteral("No update available"));
        } else if (v == QLatin1String("Error")) {
            message = LangText(home, QStringLiteral("015"),
                               QStringLiteral("Could not connect to server"));
        }
        // Both elements are written even with empty text, so that a notice from an earlier refresh
        // disappears. At most one of them holds text.
        QDomElement downloadElement = EnsureChild(doc, main, QStringLiteral("VersionDownload"));
        SetText(doc, downloadElement, download);
        QDomElement messageElement = EnsureChild(doc, main, QStringLiteral("VersionMessage"));
        SetText(doc, messageElement, message);
    }

    // Both clean-ups must run before the page is serialized, since the check below compares the
    // very bytes that get saved.
    DeclareUtf8(doc);
    DropUnwritableInstructions(doc);
    const QByteArray page = doc.toByteArray(1);
    if (!ReadsBack(page))
        errors.append(QStringLiteral("%1: the rebuilt page would not read back; it was left as it is.")
                          .arg(QDir::toNativeSeparators(homePath)));
    else if (QString error = WriteWhole(homePath, page); !error.isEmpty())
        errors.append(error);
    return errors.join(QLatin1Char('\n'));
}

void TMainForm::RefreshStartPage()
{
    // Asks whether the panel exists instead of calling Panel, so a refresh never creates the
    // browser panel just to update a page nobody has opened.
    if (!FPanels->Exists(panels::WebForm))
        return;
    TStartPageInput input;
    input.HomeFolder = FDataFolder + QStringLiteral("/Home");
    input.RecentFiles = FDocuments->RecentFiles().Files();
    // A count that is no number reads as the default.
    TSessionSettings session;
    // Stands in when there is no settings file; loading from an empty set leaves the session's
    // defaults, the recent count among them.
    const TSettingsIni none;
    session.Load(FSettingsIni ? *FSettingsIni : none);
    input.RecentCount = session.RecentCount;
    input.Skin = &FAppliedSettings->Skin();
    IQxBrowserFeature *browser = FServices.Find<IQxBrowserFeature>();
    // Without the browser feature the result is empty, which writes neither update notice.
    input.UpdateResult = browser ? browser->UpdateCheckResult() : QString();
    // An error is only logged. The page is still shown below, because a home.xml from an earlier
    // refresh or the installation may be usable.
    const QString error = WriteStartPage(input);
    if (!error.isEmpty())
        qWarning("Scrivo: start page: %s", qPrintable(error));
    const QString home = input.HomeFolder + QStringLiteral("/home.xml");
    // Checks the disk rather than the error text: a failed style sheet should not keep the page
    // from being shown, and a missing page must not be opened.
    if (QFileInfo(home).isFile()) {
        FStartPageShown = home;
        if (browser)
            browser->ShowStartPageFile(home);
    }
}

} // namespace qx
