// The options pages of fonts and colours: fonts of the three document kinds,
// the gutter with its presets, the hex view and the plain highlighters, each
// with a live preview.

#include "hexedit/HexView.h"
#include "app/configure/HexSettings.h"
#include "app/settings/Language.h"
#include "app/options/Options.h"
#include "app/options/OptionsLayout_p.h"
#include "app/options/OptionsColorBox.h"
#include "app/settings/Settings.h"
#include "editor/widget/QxMemo.h"
#include "platform/CodePages.h"

#include <QScopedValueRollback>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx {

using namespace options_p;

namespace {

// The elements of the plain highlighters: language key and English text.
constexpr std::pair<const char *, const char *> PlainElements[] = {
    {"001", "Text"}, {"002", "Background"}, {"003", "Selected Text"}, {"004", "Selected Background"},
    {"005", "Hyperlink"}, {"006", "Hyperlink Background"}, {"015", "Line Highlight"}};

// Maps a row of the plain element list to its field, so the order here must be that of
// PlainElements: row 2, "Selected Text", gives SelColor and row 6, "Line Highlight", gives
// LineHighlightColor. The pointer leads into the caller's record, so writing through it changes
// that record directly. A list without a current row passes -1 and gets null, which callers have
// to check.
quint32 *ElementField(StylesRecord &record, int index)
{
    quint32 *fields[] = {&record.Color,    &record.BkColor,    &record.SelColor,          &record.SelBkColor,
                         &record.HypColor, &record.HypBkColor, &record.LineHighlightColor};
    return index >= 0 && index < 7 ? fields[index] : nullptr;
}

const QString SampleAddress = QStringLiteral("http://www.example.org/");
constexpr char HexSample[] = "This is a simple text to help you see your settings effect on a text.";

// The ASCII sample: a frame of block graphics as the OEM page shows the
// bytes DC, DF, DB, DD, DE and B1, round two centred lines.
QStringList AsciiSample()
{
    auto line = [](const QByteArray &middle) {
        return QByteArray("\xDD") + middle + QByteArray("\xDE");
    };
    // Pads the text to the given width, with the odd space going to the right: 21 characters in a
    // width of 32 get 5 spaces on the left and 6 on the right. Text longer than the width gets no
    // padding and would push the right edge of the frame out.
    auto centred = [](const QByteArray &text, int width) {
        const int left = (width - int(text.size())) / 2;
        return QByteArray(left, ' ') + text + QByteArray(width - left - int(text.size()), ' ');
    };
    const int width = 32;
    // Each row comes to 34 bytes, one frame byte on either side of 32 in the middle, so the edges
    // line up in a fixed-pitch font.
    const QList<QByteArray> bytes = {
        QByteArray("\xDC") + QByteArray(width, '\xDC') + QByteArray("\xDC"),
        line(QByteArray(width, '\xB1')),
        line(centred("A simple ascii sample", width)),
        line(QByteArray(width, ' ')),
        line(centred(SampleAddress.toLatin1(), width)),
        line(QByteArray(width, '\xB1')),
        QByteArray("\xDF") + QByteArray(width, '\xDF') + QByteArray("\xDF"),
    };
    QStringList lines;
    for (const QByteArray &row : bytes) {
        QString text;
        // If decoding fails, the row is read as Latin-1, which still gives one character per byte:
        // the block graphics change into other characters, but the row lengths and the plain text
        // stay.
        if (!platform::DecodeCodePage(platform::CP_OEM_US, row, text))
            text = QString::fromLatin1(row);
        lines << text;
    }
    return lines;
}

// Reads a size box as a whole number. Empty text or "10.5" sets ok to false and returns 0, while
// "-3" parses, so callers test both ok and the sign.
int SizeOf(const QComboBox *box, bool *ok)
{
    return box->currentText().trimmed().toInt(ok);
}

} // namespace

// ---------------------------------------------------------------- building

void TOptionDialog::BuildFontsPage()
{
    QWidget *page = NewPage(pgFonts, QStringLiteral("Text Files"));
    QVBoxLayout *layout = Column(page);
    // The control names in this table are the strings by which BindColourPages and
    // UpdateTextPreview find the controls again. Their pattern differs between the three kinds, so
    // they cannot be built from a prefix. Control casts without a check, so a name must also keep
    // its widget type.
    struct TGroup
    {
        const char *Group, *Title, *FontLabel, *Font, *SizeLabel, *Size, *TabLabel, *Tab, *SpaceLabel, *Space;
    };
    const TGroup groups[] = {
        {"gbTextFiles", "Text files", "lblTextFont", "TextFont", "lblTextSize", "TextSize", "lblTextTabSize",
         "TextTabSize", "lblTextFontEx", "TextFontEx"},
        {"gbAsciiFiles", "Ascii files", "lblAsciiFont", "cboAsciiFont", "lblTerminalFontSize", "TerminalFontSize",
         "lblTermTabSize", "TermTabSize", "lblAsciiLineSpace", "txtAsciiLineSpace"},
        {"gbSourceFiles", "Source files", "lblSyntaxFont", "SyntaxFont", "lblSyntaxSize", "SyntaxSize",
         "lblSynTabSize", "SynTabSize", "lblSyntaxFontEx", "SyntaxFontEx"}};
    for (const TGroup &g : groups) {
        auto *group = Group(g.Group, L(g.Title), page);
        auto *grid = new QGridLayout(group);
        grid->addWidget(Label(g.FontLabel, QStringLiteral("Text Font:")), 0, 0);
        grid->addWidget(FontBox(g.Font), 0, 1);
        grid->addWidget(Label(g.SizeLabel, QStringLiteral("Font Size:")), 0, 2);
        grid->addWidget(SizeBox(g.Size), 0, 3);
        grid->addWidget(Label(g.TabLabel, QStringLiteral("TabSize:")), 1, 0);
        QLineEdit *tab = Edit(g.Tab);
        tab->setMaximumWidth(60);
        grid->addWidget(tab, 1, 1, Qt::AlignLeft);
        grid->addWidget(Label(g.SpaceLabel, QStringLiteral("Line space:")), 1, 2);
        grid->addWidget(Spin(g.Space, 0, 20), 1, 3);
        grid->setColumnStretch(1, 1);
        layout->addWidget(group);
    }
    layout->addStretch();
}

void TOptionDialog::BuildGutterPage()
{
    QWidget *page = NewPage(pgGutter, QStringLiteral("Left Margin"));
    QVBoxLayout *layout = Column(page);
    auto *top = new QGridLayout;
    top->addWidget(Label("lblPresets", QStringLiteral("Presets")), 0, 0);
    auto *presets = Add(new QComboBox, "cbEdMarginPresets");
    // The row number is the preset number that ApplyGutterPreset hands to GutterPreset, so these
    // entries cannot be reordered on their own. Row 0 is also where GutterChangedByHand puts the
    // box.
    presets->addItems({QStringLiteral("None"), QStringLiteral("Standard (Theme + gradient)"),
                       QStringLiteral("Classic IDE"), QStringLiteral("MS Visual Studio"),
                       QStringLiteral("Modern IDE")});
    top->addWidget(presets, 0, 1, Qt::AlignLeft);
    top->addWidget(Label("lblGutterBkColor", QStringLiteral("Background:")), 1, 0);
    top->addWidget(ColorBox("TextGutterBkColor"), 1, 1, Qt::AlignLeft);
    top->addWidget(Label("lblGutterColor", QStringLiteral("Text:")), 2, 0);
    top->addWidget(ColorBox("TextGutterColor"), 2, 1, Qt::AlignLeft);
    top->addWidget(Check("chEdGradientGutter", QStringLiteral("Gradient")), 3, 0, 1, 2);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);

    auto *row = new QHBoxLayout;
    auto *numbers = Group("gbLineNumbers", QStringLiteral("Show line numbers in"), page);
    auto *numbersLayout = new QVBoxLayout(numbers);
    numbersLayout->addWidget(Check("TextLines", QStringLiteral("Text Files")));
    numbersLayout->addWidget(Check("TerminalLines", QStringLiteral("Ascii Files")));
    numbersLayout->addWidget(Check("SyntaxLines", QStringLiteral("Source Files")));
    row->addWidget(numbers);
    auto *margin = Group("gbMarginLine", QStringLiteral("Margin line"), page);
    auto *marginLayout = new QGridLayout(margin);
    // The three buttons exclude one another because the layout makes them children of the same
    // group box; with different parents, two could be checked at once.
    marginLayout->addWidget(Add(new QRadioButton(QStringLiteral("None")), "rbLineNone"), 0, 0);
    marginLayout->addWidget(Add(new QRadioButton(QStringLiteral("Dotted")), "rbLineDotted"), 1, 0);
    marginLayout->addWidget(Add(new QRadioButton(QStringLiteral("Solid")), "rbLineSolid"), 2, 0);
    marginLayout->addWidget(Label("lblMarginLineColor", QStringLiteral("Color")), 0, 1);
    marginLayout->addWidget(ColorBox("cbMarginLineColor"), 1, 1);
    row->addWidget(margin, 1);
    layout->addLayout(row);

    MemoTextGutter = Add(new TQxMemo(page), "MemoTextGutter");
    MemoTextGutter->setMinimumHeight(110);
    layout->addWidget(MemoTextGutter, 1);
}

void TOptionDialog::BuildHexPage()
{
    QWidget *page = NewPage(pgHexGeneral, QStringLiteral("General"));
    QVBoxLayout *layout = Column(page);
    auto *grid = new QGridLayout;
    grid->addWidget(Label("lblHexFont", QStringLiteral("Font:")), 0, 0);
    grid->addWidget(FontBox("HexFont"), 0, 1);
    grid->addWidget(Label("lblHexFontSize", QStringLiteral("Size:")), 0, 2);
    grid->addWidget(SizeBox("HexFontSize"), 0, 3);
    grid->addWidget(Label("lblHexBkColor", QStringLiteral("Background:")), 1, 0);
    grid->addWidget(ColorBox("HexBkColor"), 1, 1, Qt::AlignLeft);
    grid->addWidget(Label("lblHexColor1", QStringLiteral("Text col 1:")), 2, 0);
    grid->addWidget(ColorBox("HexColor1"), 2, 1, Qt::AlignLeft);
    grid->addWidget(Label("lblHexColor2", QStringLiteral("Text col 2:")), 3, 0);
    grid->addWidget(ColorBox("HexColor2"), 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(4, 1);
    layout->addLayout(grid);
    auto *gutter = Group("gbHexGutter", QStringLiteral("Gutter"), page);
    auto *g = new QGridLayout(gutter);
    g->addWidget(Label("lblHexGutterColor", QStringLiteral("Text:")), 0, 0);
    g->addWidget(ColorBox("HexGutterColor"), 0, 1);
    g->addWidget(Label("lblHexGutterBkColor", QStringLiteral("Background:")), 0, 2);
    g->addWidget(ColorBox("HexGutterBkColor"), 0, 3);
    g->addWidget(Label("lblHexGutterSelColor", QStringLiteral("Selected Text:")), 1, 0);
    g->addWidget(ColorBox("HexGutterSelColor"), 1, 1);
    g->addWidget(Label("lblHexGutterSelBkColor", QStringLiteral("Selected Background:")), 1, 2);
    g->addWidget(ColorBox("HexGutterSelBkColor"), 1, 3);
    layout->addWidget(gutter);
    // The view gets no data here: UpdateHexPreview loads the sample when called with refill true.
    MemoHex = Add(new TQxHexView(page), "MemoHex");
    MemoHex->SetOffsetFormat(QStringLiteral("-!10:0x|"));
    MemoHex->setMinimumHeight(110);
    layout->addWidget(MemoHex, 1);
}

// Plain highlighters and syntaxes share one element list, one colour box and one preview on this
// page. Which of them is being edited follows from the row of cboHighlighter: 0 and 1 are plain, 2
// and above are syntaxes, and the handlers of the shared controls branch on that.
void TOptionDialog::BuildHighlighterPages()
{
    {
        QWidget *page = NewPage(pgSyntaxHighlighting, QStringLiteral("Syntax Highlighting"));
        QVBoxLayout *layout = Column(page);
        auto *top = new QHBoxLayout;
        top->addWidget(Label("lblHighlighter", QStringLiteral("Highlighter")));
        auto *highlighter = Add(new QComboBox, "cboHighlighter");
        highlighter->addItems({QStringLiteral("Default"), QStringLiteral("Ascii")}); // FillHighlighterList adds the syntaxes
        highlighter->setMinimumWidth(160);
        top->addWidget(highlighter);
        top->addStretch();
        top->addWidget(Label("lblSettings", QStringLiteral("Settings:")));
        top->addWidget(Add(new QPushButton(QStringLiteral("Import")), "btnImport"));
        top->addWidget(Add(new QPushButton(QStringLiteral("Export")), "btnExport"));
        auto *info = Add(new QToolButton, "btnSyntaxInfo");
        info->setText(QStringLiteral("i"));
        info->setEnabled(false);
        top->addWidget(info);
        auto *ruleforge = Add(new QToolButton, "btnLoadSyntax");
        ruleforge->setText(QStringLiteral("R"));
        ruleforge->setEnabled(false);
        top->addWidget(ruleforge);
        layout->addLayout(top);
        layout->addWidget(Label("lblSelectColors", QStringLiteral("Select colors for syntax highlighting")));
        auto *row = new QHBoxLayout;
        auto *elements = Add(new QListWidget, "SyntaxElements");
        elements->setMaximumWidth(200);
        row->addWidget(elements);
        auto *right = new QVBoxLayout;
        right->addWidget(ColorBox("SyntaxColors"));
        auto *attributes = Group("gbTextAttributes", QStringLiteral("Text attributes"), page);
        auto *attributesLayout = new QVBoxLayout(attributes);
        // Numbers the boxes in loop order, so Bold passes 0, Italic 1 and Underline 2 to
        // SyntaxFlagChange. The lambda keeps its own copy of the number; a reference to this local
        // would dangle once the method returns.
        int flag = 0;
        for (const auto &[name, text] : {std::pair{"SyntaxBold", "Bold"}, std::pair{"SyntaxItalic", "Italic"},
                                         std::pair{"SyntaxUnderline", "Underline"}}) {
            QCheckBox *box = Check(name, L(text));
            box->setEnabled(false);
            // Uses clicked rather than toggled because clicked is not sent when code sets the
            // check mark, so showing an element's styles does not count as an edit.
            connect(box, &QCheckBox::clicked, this, [this, f = flag++](bool on) { SyntaxFlagChange(f, on); });
            attributesLayout->addWidget(box);
        }
        right->addWidget(attributes);
        right->addStretch();
        row->addLayout(right, 1);
        layout->addLayout(row);
        MemoText = Add(new TQxMemo(page), "MemoText");
        MemoText->setMinimumHeight(130);
        layout->addWidget(MemoText, 1);
    }
    BuildSourceControlPage();
}

// ---------------------------------------------------------------- bindings

void TOptionDialog::BindColourPages()
{
    // Finds the box by name, so the pages must be built before this method runs.
    // currentTextChanged also reports typed text and selections made by code, not just a pick from
    // the list.
    auto combo = [this](const char *name, auto handler) {
        connect(Control<QComboBox>(name), &QComboBox::currentTextChanged, this, handler);
    };
    // ColorChanged comes from a choice by the user and not from SetValue, so ShowGutterColours and
    // ShowHexColours can fill the boxes without running these handlers.
    auto colourBox = [this](const char *name, auto handler) {
        connect(Control<TQxColorBox>(name), &TQxColorBox::ColorChanged, this, handler);
    };

    // Fonts.
    for (const char *name : {"TextFont", "TextSize"})
        combo(name, [this] { UpdateTextPreview(1, false); });
    for (const char *name : {"cboAsciiFont", "TerminalFontSize"})
        combo(name, [this] { UpdateTextPreview(2, false); });
    // UpdateTextPreview has no kind for source files, so these two handlers patch the font
    // MemoText has at the moment: the family here and the size below, each leaving the other part
    // alone.
    combo("SyntaxFont", [this](const QString &family) {
        QFont font = MemoText->Core().EditView().Metrics().Font;
        font.setFamily(family);
        MemoText->Core().SetFont(font);
        MemoText->viewport()->update();
    });
    combo("SyntaxSize", [this] {
        bool ok = false;
        const int size = SizeOf(Control<QComboBox>("SyntaxSize"), &ok);
        // An empty or unreadable size leaves the preview font as it is, since QFont does not
        // accept a point size of zero or less.
        if (!ok || size <= 0)
            return;
        QFont font = MemoText->Core().EditView().Metrics().Font;
        font.setPointSize(size);
        MemoText->Core().SetFont(font);
        MemoText->viewport()->update();
    });
    // The three boxes act on the one MemoText, whichever kind of document it shows at the moment.
    for (const char *name : {"TextFontEx", "txtAsciiLineSpace", "SyntaxFontEx"})
        connect(Control<QSpinBox>(name), &QSpinBox::valueChanged, this, [this](int pixels) {
            MemoText->Core().Look().SetExtraLineSpacing(pixels);
            MemoText->viewport()->update();
        });

    // Gutter.
    connect(Control<QComboBox>("cbEdMarginPresets"), &QComboBox::currentIndexChanged, this,
            [this] { ApplyGutterPreset(); });
    // The colour handlers of the gutter share one order: take the preset box off its preset, store
    // the value, redraw. ApplyGutterToPreviews reads the colours from the fields and not from the
    // boxes, so the field has to be set before it runs.
    colourBox("TextGutterBkColor", [this](quint32 value) {
        GutterChangedByHand();
        GutterBkColor = value;
        ApplyGutterToPreviews();
    });
    colourBox("TextGutterColor", [this](quint32 value) {
        GutterChangedByHand();
        GutterColor = value;
        ApplyGutterToPreviews();
    });
    colourBox("cbMarginLineColor", [this](quint32 value) {
        GutterChangedByHand();
        GutterLineColor = value;
        ApplyGutterToPreviews();
    });
    for (const char *name : {"TextLines", "TerminalLines", "SyntaxLines"})
        connect(Control<QCheckBox>(name), &QCheckBox::toggled, this, [this](bool on) {
            GutterChangedByHand();
            for (TQxMemo *memo : {MemoText, MemoTextGutter})
                memo->Core().Look().SetLineNumbers(on);
        });
    for (const char *name : {"rbLineNone", "rbLineDotted", "rbLineSolid"})
        connect(Control<QRadioButton>(name), &QRadioButton::toggled, this, [this](bool on) {
            // Changing the margin line sends two signals, one from the button going off and one
            // from the button going on; handling the second avoids doing the work twice.
            if (!on)
                return;
            GutterChangedByHand();
            ApplyGutterToPreviews();
        });
    // Takes the line colour from its box again, so that box must be up to date whenever this check
    // mark changes, also when code changes it.
    connect(Control<QCheckBox>("chEdGradientGutter"), &QCheckBox::toggled, this, [this] {
        GutterChangedByHand();
        GutterLineColor = Control<TQxColorBox>("cbMarginLineColor")->Value();
        ApplyGutterToPreviews();
    });

    // Hex.
    const std::pair<const char *, quint32 TOptionDialog::*> hexColours[] = {
        {"HexBkColor", &TOptionDialog::HexBkColor},
        {"HexColor1", &TOptionDialog::HexColor1},
        {"HexColor2", &TOptionDialog::HexColor2},
        {"HexGutterColor", &TOptionDialog::HexGutterColor},
        {"HexGutterBkColor", &TOptionDialog::HexGutterBkColor},
        {"HexGutterSelColor", &TOptionDialog::HexGutterSelColor},
        {"HexGutterSelBkColor", &TOptionDialog::HexGutterSelBkColor}};
    // Each box writes straight into its own field through the member pointer, then the hex look is
    // rebuilt. A further hex colour needs an entry here, in ShowHexColours and in
    // UpdateHexPreview, or it would be missing from editing, display or preview.
    for (const auto &[name, field] : hexColours)
        colourBox(name, [this, field = field](quint32 value) {
            this->*field = value;
            UpdateHexPreview(false);
        });
    for (const char *name : {"HexFont", "HexFontSize"})
        combo(name, [this] { UpdateHexPreview(false); });

    // Plain highlighters.
    connect(Control<QComboBox>("cboHighlighter"), &QComboBox::activated, this, [this] { HighlighterChange(); });
    connect(Control<QListWidget>("SyntaxElements"), &QListWidget::currentRowChanged, this,
            [this] { SyntaxElementsClick(); });
    colourBox("SyntaxColors", [this] { SyntaxColorsChange(); });
    connect(Control<QPushButton>("btnImport"), &QPushButton::clicked, this, &TOptionDialog::btnImportClick);
    connect(Control<QPushButton>("btnExport"), &QPushButton::clicked, this, &TOptionDialog::btnExportClick);
    connect(Control<QToolButton>("btnSyntaxInfo"), &QToolButton::clicked, this, &TOptionDialog::btnSyntaxInfoClick);
    connect(Control<QToolButton>("btnLoadSyntax"), &QToolButton::clicked, this, &TOptionDialog::btnLoadSyntaxClick);
}

// ---------------------------------------------------------------- previews

void TOptionDialog::UpdateTextPreview(int kind, bool refill)
{
    // Kind 1 shows the text settings in MemoText, 2 the ASCII settings in MemoText and 3 the text
    // settings in MemoTextGutter. With refill false the lines stay and the look alone is set,
    // which is what the handlers ask for while the user edits. A memo that does not exist yet is
    // skipped.
    TQxMemo *memo = kind == 3 ? MemoTextGutter : MemoText;
    if (!memo)
        return;
    const bool ascii = kind == 2;
    if (refill) {
        memo->Core().SetUrlAware(true);
        memo->Core().SetLines(
            ascii ? AsciiSample()
                  : QStringList{QStringLiteral("This is a simple text to help you"),
                                QStringLiteral("see your settings effect on a text."), QString(),
                                SampleAddress});
    }
    const StylesRecord &colours = ascii ? AsciiColors : TextColors;
    auto *fontBox = Control<QComboBox>(ascii ? "cboAsciiFont" : "TextFont");
    auto *sizeBox = Control<QComboBox>(ascii ? "TerminalFontSize" : "TextSize");
    QFont font(fontBox->currentText());
    font.setStyleHint(QFont::Monospace);
    bool ok = false;
    const int size = SizeOf(sizeBox, &ok);
    // A size that does not parse keeps the memo's present one. The lower bound of 1 covers a font
    // set in pixels, whose pointSize() is -1.
    font.setPointSize(ok && size > 0 ? size
                                     : qMax(1, memo->Core().EditView().Metrics().Font.pointSize()));
    memo->Core().SetFont(font);
    memo->Core().Look().SetExtraLineSpacing(ascii ? 0 : Control<QSpinBox>("TextFontEx")->value());
    memo->Core().Look().Style().FontStyle = 0;
    memo->Core().Look().Style().FontColor = colours.Color;
    memo->Core().Look().SetIndexedColor(0, colours.BkColor);
    memo->Core().Look().SetIndexedColor(1, colours.SelColor);
    memo->Core().Look().SetIndexedColor(2, colours.SelBkColor);
    memo->Core().Look().Style().UrlStyle =
        TCharStyle{colours.HypColor, colours.HypBkColor, fsUnderline};
    memo->Core().Look().SetLineNumbers(Checked(ascii ? "TerminalLines" : "TextLines"));
    memo->Core().Look().Style().LineHighlightColor = colours.LineHighlightColor;
    memo->Core().Look().SetHighlightLine(true);
    // The gradient ends in the view's background, which may just have changed with the colours
    // above, so its end colour is set again after them.
    if (Checked("chEdGradientGutter"))
        memo->Core().Look().SetGutterColorTo(memo->Core().Look().ViewStyle().BkColor);
    memo->viewport()->update();
}

void TOptionDialog::UpdateHexPreview(bool refill)
{
    if (!MemoHex)
        return;
    if (refill) {
        // qstrlen leaves out the terminating zero, which sizeof would add to the dump as one more
        // byte.
        MemoHex->LoadFromData(QByteArray(HexSample, int(qstrlen(HexSample))));
        MemoHex->SetReadOnly(true); // a sample to look at, not a document
    }
    // The hex view takes its look from settings: hand it the dialog's values.
    TSettingsIni values;
    const QString general = QStringLiteral("Hex General");
    const QString gutter = QStringLiteral("Hex Gutter");
    // These writes go to the local object and not to FIni, so a preview leaves the settings being
    // edited untouched. The size goes over as the box's text, with no check here.
    values.WriteString(general, QStringLiteral("Font"), Control<QComboBox>("HexFont")->currentText());
    values.WriteString(general, QStringLiteral("FontSize"), Control<QComboBox>("HexFontSize")->currentText());
    values.WriteColour(general, QStringLiteral("BkColor"), HexBkColor);
    values.WriteColour(general, QStringLiteral("Color1"), HexColor1);
    values.WriteColour(general, QStringLiteral("Color2"), HexColor2);
    values.WriteColour(gutter, QStringLiteral("Color"), HexGutterColor);
    values.WriteColour(gutter, QStringLiteral("BkColor"), HexGutterBkColor);
    values.WriteColour(gutter, QStringLiteral("SelColor"), HexGutterSelColor);
    values.WriteColour(gutter, QStringLiteral("SelBkColor"), HexGutterSelBkColor);
    ApplyHexSettings(*MemoHex, values);
}

void TOptionDialog::ShowHexColours()
{
    const std::pair<const char *, quint32> boxes[] = {
        {"HexBkColor", HexBkColor},          {"HexColor1", HexColor1},
        {"HexColor2", HexColor2},            {"HexGutterColor", HexGutterColor},
        {"HexGutterBkColor", HexGutterBkColor}, {"HexGutterSelColor", HexGutterSelColor},
        {"HexGutterSelBkColor", HexGutterSelBkColor}};
    // SetValue emits nothing, so filling the seven boxes does not rebuild the preview seven times;
    // a caller that wants the new colours previewed calls UpdateHexPreview as well.
    for (const auto &[name, value] : boxes)
        Control<TQxColorBox>(name)->SetValue(value);
}

// ---------------------------------------------------------------- gutter

void TOptionDialog::ApplyGutterPreset()
{
    const int preset = Control<QComboBox>("cbEdMarginPresets")->currentIndex();
    if (preset <= 0)
        return; // "None" keeps the custom look
    // A preset is no change by hand; the flag may already be up while the dialog loads.
    const QScopedValueRollback presetting(FPresetFlag, true);
    const TGutterPreset look = GutterPreset(preset, FThemeColor);
    GutterBkColor = look.Background;
    GutterColor = look.Text;
    GutterLineColor = look.LineColor;
    // Must come before the Gradient box is set below: its handler reads GutterLineColor back from
    // cbMarginLineColor, and a box still showing the old colour would overwrite the preset's.
    ShowGutterColours();
    for (const char *name : {"TextLines", "TerminalLines", "SyntaxLines"})
        SetChecked(name, true);
    // The line type travels through the buttons: type 1 checks rbLineDotted, which
    // ApplyGutterToPreviews reads back as 1.
    SetChecked(look.LineType == 0 ? "rbLineNone" : look.LineType == 1 ? "rbLineDotted" : "rbLineSolid", true);
    SetChecked("chEdGradientGutter", look.Gradient);
    ApplyGutterToPreviews();
    // Set directly as well, because toggled is not sent for boxes that were already checked, so
    // their handler may not have run.
    for (TQxMemo *memo : {MemoText, MemoTextGutter})
        memo->Core().Look().SetLineNumbers(true);
}

void TOptionDialog::ShowGutterColours()
{
    Control<TQxColorBox>("TextGutterBkColor")->SetValue(GutterBkColor);
    Control<TQxColorBox>("TextGutterColor")->SetValue(GutterColor);
    Control<TQxColorBox>("cbMarginLineColor")->SetValue(GutterLineColor);
}

// A look changed in one detail no longer matches its preset, so the handlers of the gutter
// controls call this to put the preset box on row 0. Signals are blocked so that the move does not
// reach ApplyGutterPreset. While FPresetFlag is up the change comes from code, and the row stays.
void TOptionDialog::GutterChangedByHand()
{
    if (FPresetFlag)
        return;
    auto *presets = Control<QComboBox>("cbEdMarginPresets");
    const QSignalBlocker block(presets);
    presets->setCurrentIndex(0);
}

void TOptionDialog::ApplyGutterToPreviews()
{
    const bool gradient = Checked("chEdGradientGutter");
    // Solid is what remains when neither of the other two buttons is checked.
    const int lineType = Checked("rbLineNone") ? 0 : Checked("rbLineDotted") ? 1 : 2;
    for (TQxMemo *memo : {MemoText, MemoTextGutter}) {
        if (!memo)
            continue;
        memo->Core().Look().Style().FaceColor = FThemeColor;
        memo->Core().Look().Style().ThemeLight = clWhite;
        memo->Core().Look().SetGutterColor(GutterBkColor);
        // With a gradient the gutter runs from GutterBkColor into the view's own background;
        // clNone means there is no second colour.
        memo->Core().Look().SetGutterColorTo(gradient ? memo->Core().Look().ViewStyle().BkColor
                                                      : clNone);
        memo->Core().Look().Style().Gutter.TextColor = GutterColor;
        memo->Core().Look().Style().GutterLineColor = GutterLineColor;
        memo->Core().Look().Style().GutterLineStyle = lineType;
        memo->viewport()->update();
    }
}

// ---------------------------------------------------------------- plain highlighters

void TOptionDialog::HighlighterChange()
{
    // The box already shows the new entry here, but the fields still belong to the syntax being
    // left. Its colours are therefore saved first and the syntax is forgotten after that; the
    // other way round there would be nothing left to save.
    SaveSyntaxColors();
    ForgetSyntax();
    const int index = Control<QComboBox>("cboHighlighter")->currentIndex();
    if (index >= 2) {
        ShowSyntaxHighlighter(index);
        return;
    }
    Control<QWidget>("btnImport")->setEnabled(false);
    Control<QWidget>("btnExport")->setEnabled(false);
    // MemoText also serves as the preview for syntaxes, so their modes and styles are taken off
    // before the plain sample goes in.
    MemoText->Core().SetTagMode(false);
    MemoText->Core().SetCaseSensitive(false);
    MemoText->Core().SetStyles(nullptr);
    auto *elements = Control<QListWidget>("SyntaxElements");
    {
        // Clearing and filling the list moves its current row, and each move would run
        // SyntaxElementsClick on a half-filled list. With the signals blocked, the one call after
        // this block does that work.
        const QSignalBlocker block(elements);
        elements->clear();
        // Rows go in by table order, on which ElementField depends. The language key is not the
        // row number: row 6 has the key 015.
        for (const auto &[key, text] : PlainElements)
            elements->addItem(LangText(QStringLiteral("Options Elements"), L(key), L(text)));
        elements->setCurrentRow(0);
    }
    SyntaxElementsClick();
    const bool ascii = Control<QComboBox>("cboHighlighter")->currentIndex() == 1;
    UpdateTextPreview(ascii ? 2 : 1, true);
}

void TOptionDialog::SyntaxElementsClick()
{
    if (Control<QComboBox>("cboHighlighter")->currentIndex() >= 2) {
        SyntaxElementShow();
        return;
    }
    for (const char *name : {"SyntaxBold", "SyntaxItalic", "SyntaxUnderline"})
        Control<QWidget>(name)->setEnabled(false); // plain highlighters have no font styles
    const bool ascii = Control<QComboBox>("cboHighlighter")->currentIndex() == 1;
    StylesRecord &record = ascii ? AsciiColors : TextColors;
    // SetValue is silent, so selecting an element does not come back as a colour change. Without a
    // current row the box keeps what it shows.
    if (quint32 *field = ElementField(record, Control<QListWidget>("SyntaxElements")->currentRow()))
        Control<TQxColorBox>("SyntaxColors")->SetValue(*field);
}

void TOptionDialog::SyntaxColorsChange()
{
    if (Control<QComboBox>("cboHighlighter")->currentIndex() >= 2) {
        SyntaxElementColourChange(Control<TQxColorBox>("SyntaxColors")->Value());
        return;
    }
    const bool ascii = Control<QComboBox>("cboHighlighter")->currentIndex() == 1;
    StylesRecord &record = ascii ? AsciiColors : TextColors;
    // With "Ascii" chosen and row 1 current, for example, this is AsciiColors.BkColor, and the
    // preview is then redrawn as kind 2 with its lines kept. The new colour stays in the dialog's
    // record here; nothing is written to the settings.
    quint32 *field = ElementField(record, Control<QListWidget>("SyntaxElements")->currentRow());
    if (!field)
        return;
    *field = Control<TQxColorBox>("SyntaxColors")->Value();
    UpdateTextPreview(ascii ? 2 : 1, false);
}

} // namespace qx
