// The syntax side of the options dialog's highlighter page: the colours and
// font styles of one syntax with a live preview of its sample, colour scheme
// files, the syntax's author information and opening it in Ruleforge.

#include "app/settings/Language.h"
#include "app/options/Options.h"
#include "app/options/OptionsLayout_p.h"
#include "app/options/OptionsColorBox.h"
#include "app/settings/Settings.h"
#include "syntax/QxSyntax.h"
#include "editor/widget/QxMemo.h"
#include "platform/AppPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace qx {

using namespace options_p;

namespace {

// Labels for the element list. The key picks the entry in the language texts and def is the
// English label handed over with it.
QString Element(const char *key, const char *def)
{
    return LangText(QStringLiteral("Options Elements"), L(key), L(def));
}

// Import and export share this filter, so both offer the same kind of file.
const QString SchemeFilter = QStringLiteral("Syntax Settings Files (*.ssx)");

// The sample the built-in highlighting of syntax files shows.
QStringList SynFileSample()
{
    return {QStringLiteral("{ An incomplete sample syntax file }"),
            QString(),
            QStringLiteral("; Standard Options"),
            QStringLiteral("[Options]"),
            QString(),
            QStringLiteral("  LineCommentA = \"//\""),
            QStringLiteral("  LineCommentB = \"\""),
            QString(),
            QStringLiteral("; 2 different Keyword types"),
            QStringLiteral("[Keywords]"),
            QStringLiteral(">Standard Keywords"),
            QString(),
            QStringLiteral("  Uhh"),
            QStringLiteral("  Puh"),
            QString(),
            QStringLiteral("[Keywords]"),
            QStringLiteral(">Function names"),
            QString(),
            QStringLiteral("  Oops"),
            QStringLiteral("  Auii")};
}

// Folds the three separate flags of an element into the one set that the editor styles take. Bold
// and underline together, for example, give fsBold | fsUnderline, and an element with no flag set
// gives 0.
TFontStyles Styles(const TSyntaxElement &e)
{
    TFontStyles style = 0;
    if (e.Bold)
        style |= fsBold;
    if (e.Italic)
        style |= fsItalic;
    if (e.Underline)
        style |= fsUnderline;
    return style;
}

// The author information of a syntax, in a window of its own that frees
// itself when closed.
class TSyntaxInfo : public QDialog
{
public:
    // The lines are turned into HTML right here and not kept, so the caller's list may be cleared
    // while the window is still open.
    TSyntaxInfo(const QStringList &lines, QWidget *owner) : QDialog(owner)
    {
        setObjectName(QStringLiteral("SyntaxInfo"));
        // The caller shows the window and drops its pointer, so closing has to free it. As a child
        // of the owner it also goes away if the owner is destroyed first.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(LangText(QStringLiteral("Options Syntax"), QStringLiteral("011"),
                                QStringLiteral("Syntax info")));
        auto *view = new QTextBrowser(this);
        view->setObjectName(QStringLiteral("SyntaxInfoView"));
        view->setOpenExternalLinks(false);
        QString html;
        // Escaping makes text such as "<b>" in an info line appear literally instead of being
        // taken as markup. The break tag is needed because HTML would run plain line ends
        // together.
        for (const QString &line : lines)
            html += line.toHtmlEscaped() + QStringLiteral("<br>");
        view->setHtml(html);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(view);
        resize(420, 300);
    }
};

} // namespace

// The folder in which the import and export file dialogs start.
QString TOptionDialog::SyntaxFolder() const
{
    return platform::DataPath(FHost.DataFolder, QStringLiteral("Syntax"));
}

// The host's message callback comes first and its error callback second. The modal message box
// appears only when the host has set neither.
void TOptionDialog::ShowMessage(const QString &text)
{
    if (FHost.ShowMessage)
        FHost.ShowMessage(text);
    else if (FHost.ShowError)
        FHost.ShowError(text);
    else
        QMessageBox::information(this, windowTitle(), text);
}

// ---------------------------------------------------------------- choosing

void TOptionDialog::SelectHighlighter(int index)
{
    auto *box = Control<QComboBox>("cboHighlighter");
    // An index outside the list is ignored and leaves the current choice as it is.
    if (index < 0 || index >= box->count())
        return;
    box->setCurrentIndex(index);
    // Called directly because setCurrentIndex emits its change signal only when the index really
    // changes. Choosing the current entry again thus still runs the change handling.
    HighlighterChange();
}

// Returns the page to the state without a syntax. With the name empty, SaveSyntaxColors writes
// nothing, and with no element rows the colour and style handlers return early.
void TOptionDialog::ForgetSyntax()
{
    if (MemoText) {
        MemoText->Core().SetTagMode(false);
        MemoText->Core().SetCaseSensitive(false);
        MemoText->Core().SetStyles(nullptr);
    }
    FSyntaxName.clear();
    // A filled mode name marks the built-in highlighting of syntax files, which FillSyntaxElements
    // and UpdateSyntaxPreview test. ShowSyntaxHighlighter only sets it, so it has to be cleared
    // here before an ordinary syntax is shown.
    FSyntaxModeName.clear();
    FElementCount = 0;
    FSyntaxColours = TSyntaxColours();
    // Without this, a syntax that brings no sample of its own could refill the preview with the
    // previous one's.
    FSampleLines.clear();
    FInfoLines.clear();
    FElementRows.clear();
    if (FReader)
        FReader->ClearNameLists();
    Control<QWidget>("btnSyntaxInfo")->setEnabled(false);
    Control<QWidget>("btnLoadSyntax")->setEnabled(false);
}

// Entry 2 of the box is the built-in highlighting of syntax files, which needs no file to be
// opened. For other entries the trimmed item text is the name of the settings section to open.
void TOptionDialog::ShowSyntaxHighlighter(int index)
{
    if (index == 2) {
        FSyntaxModeName = QStringLiteral("Syntax Files");
        FReader->ApplySynFileStyles(MemoText->Core());
        FSyntaxName = SynFileSection;
        FSyntaxColours = LoadSyntaxColours(FIni, SynFileSection);
        FElementCount = int(FSyntaxColours.Elements.size());
    } else {
        Control<QWidget>("btnImport")->setEnabled(true);
        Control<QWidget>("btnExport")->setEnabled(true);
        Control<QWidget>("btnSyntaxInfo")->setEnabled(true);
        Control<QWidget>("btnLoadSyntax")->setEnabled(true);
        // The result is not needed: after a failure the memo has no styles, so the element list is
        // still filled with its fixed rows while the preview below is skipped.
        OpenSyntaxForColors(Control<QComboBox>("cboHighlighter")->itemText(index).trimmed());
    }
    FillSyntaxElements();
    if (index == 2 || MemoText->Core().Document().Syntax().Styles)
        UpdateSyntaxPreview(true);
}

// Loads the syntax file named in the section into the preview and then reads its colours. It
// returns true only when both are in place. A section without a file entry returns false with no
// message, while a missing or unreadable file is reported.
bool TOptionDialog::OpenSyntaxForColors(const QString &name)
{
    const QString file = FIni.ReadString(name, QStringLiteral("File"), QString());
    if (name.isEmpty() || file.isEmpty())
        return false;
    const QString path = platform::DataPath(FHost.DataFolder, QStringLiteral("Syntax/") + file);
    // A syntax file that cannot be read leaves the section as it is: its
    // counts would otherwise drop to nothing and renumber its colours.
    QString error;
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("%1: no such file").arg(QDir::toNativeSeparators(path));
    } else {
        try {
            // The loader reports a bad file by throwing, and also fills the sample and the info
            // lines. Catching here lets both kinds of failure share the cleanup below.
            FReader->LoadSyntaxForOptions(MemoText->Core(), path, name, FSampleLines, FInfoLines);
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
    }
    if (!error.isEmpty()) {
        // A load that broke off may have left names and styles behind. Dropping them keeps
        // FillSyntaxElements from listing groups of a syntax that did not open.
        FReader->ClearNameLists();
        MemoText->Core().SetStyles(nullptr);
        MemoText->Core().SetTagMode(false);
        ShowMessage(LangText(QStringLiteral("Messages"), QStringLiteral("013"),
                             QStringLiteral("Could not open the syntax definition file!")) +
                    QLatin1Char('\n') + error);
        return false;
    }
    // The counts are written before LoadSyntaxColours runs, since that call is given only the
    // settings and the section name and no counts of its own.
    FIni.WriteInteger(name, QStringLiteral("Keys"), int(FReader->KeywordGroupNames.size()));
    FIni.WriteInteger(name, QStringLiteral("Tags"), int(FReader->TagGroupNames.size()));
    FIni.WriteInteger(name, QStringLiteral("Blocks"), int(FReader->BlockNames.size()));
    // Set only after a successful load, so that a failed one does not make its section the target
    // of SaveSyntaxColors.
    FSyntaxName = name;
    FSyntaxColours = LoadSyntaxColours(FIni, name);
    FElementCount = int(FSyntaxColours.Elements.size());
    return true;
}

// Writes the colours being edited to the settings section of the current syntax. The handlers for
// single colours and styles change only FSyntaxColours, so their edits last only if this is
// called.
void TOptionDialog::SaveSyntaxColors()
{
    if (FSyntaxName.isEmpty())
        return;
    const bool synFile = FSyntaxName == SynFileSection;
    // The built-in highlighting passes zero for all three counts: its two keyword rows are fixed
    // and do not come from the reader's name lists.
    SaveSyntaxColours(FIni, FSyntaxName, FSyntaxColours,
                      synFile ? 0 : int(FReader->KeywordGroupNames.size()),
                      synFile ? 0 : int(FReader->TagGroupNames.size()),
                      synFile ? 0 : int(FReader->BlockNames.size()));
}

// ---------------------------------------------------------------- element list

void TOptionDialog::FillSyntaxElements()
{
    using R = TElementRow;
    const bool synFile = !FSyntaxModeName.isEmpty();
    const QStringList tags = synFile ? QStringList() : FReader->TagGroupNames;
    const QStringList keywords =
        synFile ? QStringList{Element("009", "Keyword"), Element("010", "Option Key")}
                : FReader->KeywordGroupNames;
    const QStringList blocks = synFile ? QStringList() : FReader->BlockNames;

    FElementRows.clear();
    QStringList names;
    // Name and record are added together, so row i of the list widget belongs to FElementRows[i].
    // The handlers index by the current row and rely on this.
    auto row = [&](const QString &name, R::TKind kind, int first = 0, int second = 0) {
        names << name;
        FElementRows.push_back(R{kind, first, second});
    };
    row(Element("002", "Background"), R::Bk);
    row(Element("003", "Selected Text"), R::Sel);
    row(Element("004", "Selected Background"), R::SelBk);
    // One row stands for two elements, 1 for character literals and 2 for strings, and edits go to
    // both.
    row(Element("007", "String"), R::Element, 1, 2);
    row(Element("008", "Symbol"), R::Element, 3);
    // From here the numbers depend on the group counts. With one tag group and two keyword groups,
    // the tag is 4, the keywords 5 and 6, comment 7, number 8, text 9, hyperlink 10, the
    // attributes 11 and 12, and blocks start at 13. UpdateSyntaxPreview walks the elements in the
    // same order, so a change to one needs the same change in the other.
    int n = 4;
    for (const QString &name : tags)
        row(name, R::Element, n++);
    for (const QString &name : keywords)
        row(name, R::Element, n++);
    row(Element("011", "Comment"), R::Element, n++);
    row(Element("012", "Number"), R::Element, n++);
    row(Element("001", "Text"), R::Element, n++);
    if (!synFile)
        row(Element("005", "Hyperlink"), R::Element, n++);
    // The attribute elements are numbered whenever there are tag groups,
    // as the documents read them; the list shows them in tag mode only.
    if (!tags.isEmpty()) {
        if (MemoText->Core().Document().Syntax().TagMode) {
            row(Element("013", "Attribute Name"), R::Element, n);
            row(Element("014", "Attribute Vale"), R::Element, n + 1);
        }
        // Counted even when the two rows are hidden, because the blocks that follow would
        // otherwise edit the attribute colours.
        n += 2;
    }
    for (const QString &name : blocks)
        row(name, R::Element, n++);
    row(Element("015", "Line Highlight"), R::LineHighlight);
    row(Element("016", "Brace Highlight"), R::BraceHighlight);

    auto *elements = Control<QListWidget>("SyntaxElements");
    {
        // With signals blocked, clearing and refilling cannot trigger row handling while the list
        // is half built. SyntaxElementShow then runs once, for the finished list.
        const QSignalBlocker block(elements);
        elements->clear();
        elements->addItems(names);
        elements->setCurrentRow(0);
    }
    SyntaxElementShow();
}

// Brings the colour box and the three style boxes in line with the selected row.
void TOptionDialog::SyntaxElementShow()
{
    const char *boxes[] = {"SyntaxBold", "SyntaxItalic", "SyntaxUnderline"};
    // Enabled first because a previously selected colour-only row may have left them disabled.
    for (const char *name : boxes)
        Control<QWidget>(name)->setEnabled(true);
    const int index = Control<QListWidget>("SyntaxElements")->currentRow();
    if (index < 0 || index >= int(FElementRows.size()))
        return;
    const TElementRow &row = FElementRows[size_t(index)];
    auto *colour = Control<TQxColorBox>("SyntaxColors");
    // For rows that are a single colour without font styles: the style boxes are switched off.
    auto fixed = [&](quint32 value) {
        colour->SetValue(value);
        for (const char *name : boxes)
            Control<QWidget>(name)->setEnabled(false);
    };
    switch (row.Kind) {
    case TElementRow::Bk:
        fixed(FSyntaxColours.BkColor);
        return;
    case TElementRow::Sel:
        fixed(FSyntaxColours.SelColor);
        return;
    case TElementRow::SelBk:
        fixed(FSyntaxColours.SelBkColor);
        return;
    case TElementRow::LineHighlight:
        fixed(FSyntaxColours.LineHighlightColor);
        return;
    case TElementRow::BraceHighlight:
        fixed(FSyntaxColours.BraceHighlightColor);
        return;
    case TElementRow::Element:
        break;
    }
    // A row with two elements shows the values of the second, so "String" displays element 2. An
    // unused Second is 0 and falls back to First.
    const int shown = row.Second > 0 ? row.Second : row.First;
    if (shown < 1 || shown > int(FSyntaxColours.Elements.size()))
        return; // a syntax without colours: nothing to show
    // Element numbers start at 1 and the vector at 0, so element 4 is stored at index 3.
    const TSyntaxElement &e = FSyntaxColours.Elements[size_t(shown - 1)];
    colour->SetValue(e.Color);
    SetChecked("SyntaxBold", e.Bold);
    SetChecked("SyntaxItalic", e.Italic);
    SetChecked("SyntaxUnderline", e.Underline);
}

// Stores the picked colour in the field or elements behind the selected row and repaints the
// preview. Nothing is written to the settings here.
void TOptionDialog::SyntaxElementColourChange(quint32 value)
{
    const int index = Control<QListWidget>("SyntaxElements")->currentRow();
    if (index < 0 || index >= int(FElementRows.size()))
        return;
    const TElementRow &row = FElementRows[size_t(index)];
    switch (row.Kind) {
    case TElementRow::Bk:
        FSyntaxColours.BkColor = value;
        break;
    case TElementRow::Sel:
        FSyntaxColours.SelColor = value;
        break;
    case TElementRow::SelBk:
        FSyntaxColours.SelBkColor = value;
        break;
    case TElementRow::LineHighlight:
        FSyntaxColours.LineHighlightColor = value;
        break;
    case TElementRow::BraceHighlight:
        FSyntaxColours.BraceHighlightColor = value;
        break;
    case TElementRow::Element:
        // An unused Second is 0 and fails the range check, so single rows change one element and
        // "String" changes two.
        for (int n : {row.First, row.Second})
            if (n >= 1 && n <= int(FSyntaxColours.Elements.size()))
                FSyntaxColours.Elements[size_t(n - 1)].Color = value;
        break;
    }
    UpdateSyntaxPreview(false);
}

// A flag of 0 means bold, 1 italic and any other value underline. Rows that are only a colour have
// no font style and are ignored.
void TOptionDialog::SyntaxFlagChange(int flag, bool on)
{
    if (Control<QComboBox>("cboHighlighter")->currentIndex() < 2)
        return;
    const int index = Control<QListWidget>("SyntaxElements")->currentRow();
    if (index < 0 || index >= int(FElementRows.size()))
        return;
    const TElementRow &row = FElementRows[size_t(index)];
    if (row.Kind != TElementRow::Element)
        return;
    for (int n : {row.First, row.Second}) {
        // Skips just this number rather than returning, since a row may have a valid First and an
        // unused Second.
        if (n < 1 || n > int(FSyntaxColours.Elements.size()))
            continue;
        TSyntaxElement &e = FSyntaxColours.Elements[size_t(n - 1)];
        (flag == 0 ? e.Bold : flag == 1 ? e.Italic : e.Underline) = on;
    }
    UpdateSyntaxPreview(false);
}

// ---------------------------------------------------------------- preview

void TOptionDialog::UpdateSyntaxPreview(bool refill)
{
    if (!MemoText)
        return;
    const bool synFile = !FSyntaxModeName.isEmpty();
    // Text is replaced only on request, so a colour or style edit leaves the sample in place. A
    // syntax without sample lines keeps whatever the memo holds.
    if (refill) {
        if (synFile)
            MemoText->Core().SetLines(SynFileSample());
        else if (!FSampleLines.isEmpty())
            MemoText->Core().SetLines(FSampleLines);
    }
    MemoText->Core().Look().SetLineNumbers(Checked("SyntaxLines"));
    MemoText->Core().Look().SetHighlightLine(true);
    QFont font(Control<QComboBox>("SyntaxFont")->currentText());
    font.setStyleHint(QFont::Monospace);
    bool ok = false;
    // Text that is not a plain positive number, such as "12pt" or an empty box, falls back to the
    // preview's present size. QFont reports -1 as the point size of a font set in pixels and
    // accepts only sizes above 0, hence the lower limit of 1.
    const int size = Control<QComboBox>("SyntaxSize")->currentText().trimmed().toInt(&ok);
    font.setPointSize(
        ok && size > 0 ? size : qMax(1, MemoText->Core().EditView().Metrics().Font.pointSize()));
    MemoText->Core().SetFont(font);
    MemoText->Core().Look().SetExtraLineSpacing(Control<QSpinBox>("SyntaxFontEx")->value());

    const TSyntaxColours &c = FSyntaxColours;
    const TColor background = c.BkColor;
    MemoText->Core().Look().SetIndexedColor(0, background);
    MemoText->Core().Look().SetIndexedColor(1, c.SelColor);
    MemoText->Core().Look().SetIndexedColor(2, c.SelBkColor);
    MemoText->Core().Look().Style().LineHighlightColor = c.LineHighlightColor;
    MemoText->Core().Look().Style().BraceHighlightColor = c.BraceHighlightColor;
    if (Checked("chEdGradientGutter"))
        MemoText->Core().Look().SetGutterColorTo(MemoText->Core().Look().ViewStyle().BkColor);

    // Without styles only the general colours and the font above apply.
    if (MemoText->Core().Document().Syntax().Styles) {
        TQxCustomMemoStyles &styles = *MemoText->Core().Document().Syntax().Styles;
        // The element number, advanced in the order in which FillSyntaxElements numbers its rows.
        // Every style has to take its number even if its row is hidden, or all later styles get
        // their neighbour's colours.
        int n = 1;
        // The next element, or none past the records the dialog holds.
        auto next = [&]() -> const TSyntaxElement * {
            // The number moves on even when there is no record for it. Styles past the end then
            // keep the text colour and font style they had.
            const int i = n++;
            return i <= int(c.Elements.size()) ? &c.Elements[size_t(i - 1)] : nullptr;
        };
        // Takes the next element for a plain character style. The background is set even when no
        // element is left, so the style follows the page colour.
        auto slot = [&](TCharStyle &style) {
            style.BkColor = background;
            if (const TSyntaxElement *e = next()) {
                style.TextColor = e->Color;
                style.Style = Styles(*e);
            }
        };
        // Tags, keywords and blocks take only colour and font style from their element; their
        // background is not touched.
        auto group = [&](auto &target) {
            if (const TSyntaxElement *e = next()) {
                target.Color = e->Color;
                target.Style = Styles(*e);
            }
        };
        slot(styles.CharLiteralStyle);
        slot(styles.StringStyle);
        slot(styles.SymbolStyle);
        for (auto &tag : styles.Tags)
            group(*tag);
        for (auto &keyword : styles.KeyWords)
            group(*keyword);
        slot(styles.CommentStyle);
        slot(styles.NumberStyle);
        // The text element goes to the view's own font settings, not to the syntax styles, but
        // still uses up a number.
        if (const TSyntaxElement *text = next()) {
            MemoText->Core().Look().Style().FontColor = text->Color;
            MemoText->Core().Look().Style().FontStyle = Styles(*text);
        }
        // Starts from the present link style, so that its colour and font style survive when there
        // is no hyperlink element.
        TCharStyle url = MemoText->Core().Look().ViewStyle().UrlStyle;
        url.BkColor = background;
        // The built-in highlighting has no hyperlink row, so no number may be taken for it.
        if (!synFile) {
            if (const TSyntaxElement *link = next()) {
                url.TextColor = link->Color;
                url.Style = Styles(*link);
            }
        }
        MemoText->Core().Look().Style().UrlStyle = url;
        // Depends on tag groups being present and not on tag mode, matching the two numbers that
        // FillSyntaxElements reserves.
        if (!styles.Tags.empty()) {
            slot(styles.AttributeNameStyle);
            slot(styles.AttributeValueStyle);
        }
        for (TBlock &block : styles.Blocks)
            group(block);
        MemoText->Core().SetStyles(
            MemoText->Core().Document().Syntax().Styles); // the scanner takes the new styles
    }
    MemoText->Core().LinesChanged(true);
    MemoText->viewport()->update();
    MemoText->setFocus();
}

// ---------------------------------------------------------------- schemes

TSchemeImport TOptionDialog::ImportColorScheme(const QString &path, bool store)
{
    // A path that is not a file gives an empty result without a message.
    if (!QFileInfo(path).isFile())
        return {};
    // The import works on a copy, so a scheme that is not applied leaves the current colours
    // unchanged.
    TSyntaxColours colours = FSyntaxColours;
    TSchemeImport result = ImportColourSchemeFile(path, colours);
    if (result.Applied) {
        FSyntaxColours = colours;
        // With store set, the colours go straight to the settings and the controls are not
        // refreshed. Otherwise the page shows them and they stay unsaved until SaveSyntaxColors is
        // called.
        if (store) {
            SaveSyntaxColors();
        } else {
            auto *elements = Control<QListWidget>("SyntaxElements");
            {
                const QSignalBlocker block(elements);
                elements->setCurrentRow(0);
            }
            SyntaxElementShow();
            UpdateSyntaxPreview(true);
        }
    }
    // Problems are reported whether or not the scheme was applied, as an import may succeed in
    // part.
    if (!result.Problems.isEmpty())
        ShowMessage(QDir::toNativeSeparators(path) + QLatin1Char('\n') +
                    result.Problems.join(QLatin1Char('\n')));
    return result;
}

// Imports into the page only, without storing.
void TOptionDialog::btnImportClick()
{
    if (Control<QComboBox>("cboHighlighter")->currentIndex() < 2)
        return;
    // A host callback replaces the Qt dialog. Its first argument is false for opening and true for
    // saving, and an empty path from either means that nothing was chosen.
    const QString path =
        FHost.ChooseFile
            ? FHost.ChooseFile(false, SyntaxFolder(), QString(), SchemeFilter)
            : QFileDialog::getOpenFileName(this, QString(), SyntaxFolder(), SchemeFilter);
    if (!path.isEmpty())
        ImportColorScheme(path, false);
}

// Exports the colours as they stand on the page, including edits not yet saved.
void TOptionDialog::btnExportClick()
{
    if (Control<QComboBox>("cboHighlighter")->currentIndex() < 2)
        return;
    // Backslashes are turned because Qt treats them as separators only on Windows. "Web\Page.syn"
    // thus suggests "Page.ssx" on every platform. The replacement is made on a temporary string,
    // leaving the stored file name alone.
    const QString base =
        QFileInfo(QString(FSyntaxColours.File).replace(QLatin1Char('\\'), QLatin1Char('/')))
            .completeBaseName();
    const QString suggested = base.isEmpty() ? QString() : base + QStringLiteral(".ssx");
    QString path;
    if (FHost.ChooseFile) {
        path = FHost.ChooseFile(true, SyntaxFolder(), suggested, SchemeFilter);
    } else {
        QFileDialog dialog(this, QString(), SyntaxFolder(), SchemeFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("ssx"));
        dialog.selectFile(suggested);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return;
    // Also covers paths from the host callback, which bypass the dialog's default suffix. "dark"
    // becomes "dark.ssx", while "dark.v2" already has a suffix and stays.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ssx");
    const QString error = ExportColourScheme(path, FSyntaxColours);
    if (!error.isEmpty())
        ShowMessage(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error));
}

// ---------------------------------------------------------------- info, Ruleforge

void TOptionDialog::btnSyntaxInfoClick()
{
    // One entry higher than the limit for import and export, because the built-in highlighting at
    // 2 has no author information.
    if (Control<QComboBox>("cboHighlighter")->currentIndex() < 3)
        return;
    auto *info = new TSyntaxInfo(FInfoLines, this);
    // Shown without blocking the options dialog, so several of these windows can be open at once.
    info->show();
}

// Starts the program on the current syntax file as a separate process that can outlive the dialog.
// Without a file name there is nothing to open and the click does nothing.
void TOptionDialog::btnLoadSyntaxClick()
{
    if (FSyntaxColours.File.isEmpty())
        return;
    // A program folder set by the host takes precedence over the platform's. It also becomes the
    // working directory of the started process.
    const QString folder =
        FHost.ProgramFolder.isEmpty() ? platform::ProgramFolder() : FHost.ProgramFolder;
    const QString program = folder + QStringLiteral("/ruleforge");
    const QString file =
        platform::DataPath(FHost.DataFolder, QStringLiteral("Syntax/") + FSyntaxColours.File);
    // A missing program, one that is not executable and a failed start all end in the same message
    // below.
    const QFileInfo found(program);
    // The file goes as one argument, never through a shell.
    if (found.isFile() && found.isExecutable() && QProcess::startDetached(program, {file}, folder))
        return;
    ShowMessage(LangText(QStringLiteral("Messages"), QStringLiteral("004"),
                         QStringLiteral("Sorry! But I can not find the Ruleforge.")));
}

} // namespace qx
