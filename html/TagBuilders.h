#pragma once

// The markup of the tag dialogs, built from the dialogs' field values. Pure
// functions: the dialogs and their commands fill the structs from their
// controls and call these. Field values go in as typed (users type entities
// on purpose), except that a value can never end its attribute: a double
// quote in it is written as &quot;.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace qx {

// Markup with the length of its closing part (0: none) and the caret offset
// (-1: just before the closing part), as InsertMarkup takes them.
struct TTagMarkup
{
    QString Text;
    int CloseLen = 0;
    int Caret = -1;
};

// A typed value as it stands between an attribute's double quotes.
QString AttributeValue(const QString &typed);

// ---- Text-building dialogs ----

QString ButtonMarkup(const QString &name, const QString &value, const QString &type);
QString TextareaMarkup(const QString &name, const QString &cols, const QString &rows);
QString FormMarkup(const QString &action, const QString &method, const QString &enctype, const QString &charset);

// The input dialog's type list, in order.
QStringList InputTypes();
// The page of the input dialog that holds a type's fields (0 to 3), -1 for none.
int InputTypePage(const QString &type);
struct TInputFields
{
    QString Type;
    QString Name1, Value1;
    bool Checked = false;
    QString Name2, Value2, Accept2, Size2 = QStringLiteral("0"), Maxlength2 = QStringLiteral("0");
    QString Name3, Src3, Align3;
    QString Value4;
};
QString InputMarkup(const TInputFields &f);

struct TSelectOption
{
    QString Text, Value, Label;
};
// `selected`: the 1-based row number that is selected, 0 for none.
QString SelectMarkup(const QString &name, const QString &size, bool multiple, const QList<TSelectOption> &options,
                     int selected, int tabSize);

struct TMetaFields
{
    QString Description, Keywords, Author, Copyright, Expires, Rating, Robots, Revisit = QStringLiteral("30");
};
QString MetaMarkup(const TMetaFields &f);

// ---- Field dialogs, built by their commands ----

// A colour attribute's value: empty for "none" (an invalid colour), else
// "#RRGGBB" in upper case.
QString ColorAttribute(const QColor &color);

struct TImageFields
{
    QString Src, Alt, Align, Height, Width, HSpace, VSpace, Border, Name, Id, Class, Style, Longdesc, Usemap;
    bool Ismap = false;
};
TTagMarkup ImageMarkup(const TImageFields &f);

struct TAnchorFields
{
    QString Href, Title, Name, Id, Class, Style, Target, AccessKey, TabIndex, Shape, Coords;
};
TTagMarkup AnchorMarkup(const TAnchorFields &f);

struct TBodyFields
{
    QString Background;
    QColor Bk, Text, Link, VLink, ALink; // invalid: "none"
    QString Id, Class, Style;
    bool EndTag = false;
};
TTagMarkup BodyMarkup(const TBodyFields &f);

struct THrFields
{
    QString Align, Size, Width;
    bool NoShade = false;
    QString Id, Class, Style;
};
TTagMarkup HrMarkup(const THrFields &f);

struct TFontFields
{
    QString Face, Size;
    QColor Color;
    QString Id, Class, Style;
};
TTagMarkup FontMarkup(const TFontFields &f);

// `items` holds one text per list row.
TTagMarkup ListMarkup(bool ordered, const QString &type, const QStringList &items, int tabSize);

struct TTableFields
{
    QString Caption;
    QColor BgColor;
    int Rows = 0, Cols = 0;
    QString Frame = QStringLiteral("border"), Rules = QStringLiteral("all");
    QString Width = QStringLiteral("0"), Height = QStringLiteral("0"), Align = QStringLiteral("left");
    QString Padding = QStringLiteral("0"), Spacing = QStringLiteral("0"), Border = QStringLiteral("0");
    bool Header = false;
    QColor HeaderBgColor, HeaderFontColor;
    QString Weight = QStringLiteral("bold");
};
TTagMarkup TableMarkup(const TTableFields &f, int tabSize);

// ---- Helpers of the pickers ----

// The anchor's protocol menu entries, the first a blank.
QStringList AnchorProtocols();
// Replaces the protocol of `address` by `prefix` (" " strips it).
QString ReplaceProtocol(const QString &address, const QString &prefix);
// `file` relative to `folder`; everything before the first ".." is removed.
QString PickerRelativePath(const QString &folder, const QString &file);

// The font dialog's face list before the installed fonts.
QStringList FontFaceFamilies();

} // namespace qx

namespace qx {

// ---- Frame sets ----

// The eight settings of one frame, with the values a new frame gets.
struct TFrameSettings
{
    QString FrameName, Src, Longdesc;
    QString MarginWidth = QStringLiteral("0"), MarginHeight = QStringLiteral("0");
    QString Scrolling = QStringLiteral("auto"), FrameBorder = QStringLiteral("1");
    QString NoResize;
};

// One row (or column) of the layout: its frame count and the settings of
// the frames drawn for it; a frame without settings is written "<frame >".
struct TFramesetLine
{
    int Count = 1;
    QList<TFrameSettings> Frames;
};

// The frame-set text: rows of frames (rowMode) or columns of frames, with an
// optional noframes paragraph; lines end in CR LF but the last.
QString FramesetMarkup(bool rowMode, const QList<TFramesetLine> &lines, const QString &noframes, int tabSize);
// A frame's attributes: name and src always, the others when they differ
// from their defaults.
QString FrameAttributes(const TFrameSettings &s);

} // namespace qx
