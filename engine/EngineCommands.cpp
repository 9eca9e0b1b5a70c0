// The engine's commands that the layer knows by name.
#include "engine/EngineCommands.h"

namespace {

using C = TEngineCommand;
using R = TEngineRoute;
using V = TEngineValue;
using D = TEngineDialog;

// In the enumeration's order. A command is added with one row here and its name in the
// enumeration; the backend, the agent's states and the editors take it from the row.
constexpr TEngineCommandInfo Table[] = {
    // command, name, commander's name, page's name, route, value, dialog, state, tool bar
    {C::Bold, "Bold", "", "bold", R::Page, V::Plain, D::None, true, true},
    {C::Underline, "Underline", "", "underline", R::Page, V::Plain, D::None, true, true},
    {C::Italic, "Italic", "", "italic", R::Page, V::Plain, D::None, true, true},
    {C::JustifyLeft, "JustifyLeft", "", "justifyLeft", R::Page, V::Plain, D::None, true, true},
    {C::JustifyRight, "JustifyRight", "", "justifyRight", R::Page, V::Plain, D::None, true, true},
    {C::JustifyCenter, "JustifyCenter", "", "justifyCenter", R::Page, V::Plain, D::None, true, true},
    {C::InsertUnorderedList, "insertunorderedlist", "InsertUnOrderedList", "insertUnorderedList", R::Page, V::Plain, D::None, true, true},
    {C::InsertOrderedList, "insertorderedlist", "InsertOrderedList", "insertOrderedList", R::Page, V::Plain, D::None, true, true},
    {C::StrikeThrough, "StrikeThrough", "Strikethrough", "strikeThrough", R::Page, V::Plain, D::None, true, false},
    {C::Subscript, "Subscript", "", "subscript", R::Page, V::Plain, D::None, true, false},
    {C::Superscript, "Superscript", "", "superscript", R::Page, V::Plain, D::None, true, false},
    {C::JustifyFull, "JustifyFull", "", "justifyFull", R::Page, V::Plain, D::None, true, false},
    {C::Indent, "Indent", "", "indent", R::Page, V::Plain, D::None, false, false},
    {C::Outdent, "Outdent", "", "outdent", R::Page, V::Plain, D::None, false, false},
    {C::ForeColor, "ForeColor", "", "foreColor", R::Page, V::Colour, D::None, false, false},
    {C::BackColor, "BackColor", "", "hiliteColor", R::Page, V::Colour, D::None, false, false},
    {C::FontName, "FontName", "", "fontName", R::Page, V::Plain, D::None, false, false},
    {C::FontSize, "FontSize", "", "fontSize", R::Page, V::Plain, D::None, false, false},
    {C::RemoveFormat, "RemoveFormat", "Removeformat", "removeFormat", R::Page, V::Plain, D::None, false, false},
    {C::Copy, "Copy", "", "copy", R::Clipboard, V::Plain, D::None, false, false},
    {C::Cut, "Cut", "", "cut", R::Clipboard, V::Plain, D::None, false, false},
    {C::Paste, "Paste", "", "paste", R::Clipboard, V::Plain, D::None, false, false},
    {C::Undo, "Undo", "", "undo", R::History, V::Plain, D::None, false, false},
    {C::Redo, "Redo", "", "redo", R::History, V::Plain, D::None, false, false},
    {C::SelectAll, "SelectAll", "", "selectall", R::Page, V::Plain, D::None, false, false},
    {C::InsertImage, "InsertImage", "", "insertImage", R::Page, V::Plain, D::Picture, false, false},
    {C::CreateLink, "createlink", "CreateLink", "createLink", R::Page, V::Plain, D::Hyperlink, false, false},
    {C::InsertHorizontalRule, "InsertHorizontalRule", "", "insertHorizontalRule", R::Page, V::Text, D::None, false, false},
    {C::TableInsert, "tableInsert", "", "tableInsert", R::Page, V::Plain, D::None, false, false}, // not in this engine: does nothing
    // Its value is a tag ("<h1>"); the block style at the caret comes with the reports' caret format.
    {C::FormatBlock, "FormatBlock", "", "formatBlock", R::Page, V::Text, D::None, false, false},
};

static_assert(EngineCommands::InEnumerationOrder(Table), "the table's rows follow the enumeration");

// Walks the rows at compile time and fails on the first that breaks one of two rules: no row with
// a state after one without, and no tool bar row without a state.
constexpr bool StatesFirst()
{
    bool StatesEnded = false;
    for (const TEngineCommandInfo &Row : Table) {
        // StatesEnded speaks of the rows before this one: Indent, which has no state, sets it, and
        // a later row with HasState true would then fail.
        if (Row.HasState && StatesEnded)
            return false;
        StatesEnded = StatesEnded || !Row.HasState;
        // Without this rule ToolbarStates could list a command that States does not hold.
        if (Row.Toolbar && !Row.HasState)
            return false;
    }
    return true;
}
static_assert(StatesFirst(), "the commands with a state come first, and only they feed the tool bar");

// Collects, in the table's order, the commands whose row holds true in the column AColumn points
// to; a null AColumn takes every row.
QList<TEngineCommand> Select(bool TEngineCommandInfo::*AColumn)
{
    QList<TEngineCommand> Result;
    // The null test has to come first, as reading Row.*AColumn through a null member pointer is
    // undefined.
    for (const TEngineCommandInfo &Row : Table)
        if (!AColumn || Row.*AColumn)
            Result.append(Row.Command);
    return Result;
}

} // namespace

const TEngineCommandInfo &EngineCommands::Info(TEngineCommand ACommand)
{
    return Table[static_cast<int>(ACommand)];
}

QString EngineCommands::Name(TEngineCommand ACommand)
{
    return QString::fromLatin1(Info(ACommand).Name);
}

QString EngineCommands::CommanderName(TEngineCommand ACommand)
{
    const TEngineCommandInfo &Row = Info(ACommand);
    // An empty name is found by its first character, so the table must hold "" there and not a
    // null pointer. StrikeThrough gives "Strikethrough" from its own column, while Bold falls back
    // to "Bold".
    return QString::fromLatin1(*Row.CommanderName ? Row.CommanderName : Row.Name);
}

QString EngineCommands::PageName(TEngineCommand ACommand)
{
    return QString::fromLatin1(Info(ACommand).PageName);
}

// Takes the first row whose Name or PageName matches, so "backcolor" and "hiliteColor" both give
// BackColor. The commander's names need no comparison of their own: where one is set, it differs
// from Name in case alone. An empty or unknown name gives nullopt.
std::optional<TEngineCommand> EngineCommands::Find(const QString &AName)
{
    for (const TEngineCommandInfo &Row : Table)
        if (AName.compare(QLatin1String(Row.Name), Qt::CaseInsensitive) == 0
            || AName.compare(QLatin1String(Row.PageName), Qt::CaseInsensitive) == 0)
            return Row.Command;
    return std::nullopt;
}

bool EngineCommands::HasState(TEngineCommand ACommand)
{
    return Info(ACommand).HasState;
}

const QList<TEngineCommand> &EngineCommands::States()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and the indexes stay fixed: Bold is 0, StrikeThrough 8, JustifyFull 11.
    static const QList<TEngineCommand> List = Select(&TEngineCommandInfo::HasState);
    return List;
}

const QList<TEngineCommand> &EngineCommands::ToolbarStates()
{
    // These are the first eight commands of States, so an index below 8 means the same command in
    // both lists.
    static const QList<TEngineCommand> List = Select(&TEngineCommandInfo::Toolbar);
    return List;
}

const QList<TEngineCommand> &EngineCommands::All()
{
    static const QList<TEngineCommand> List = Select(nullptr);
    return List;
}

// Red goes into the low byte, the reverse of #rrggbb: red 255, green 128, blue 0 gives 255 + 32768
// = 33023, or 0x000080FF. The alpha is dropped, and an invalid QColor gives 0, the same as black.
int EngineCommands::ColorValue(const QColor &AColor)
{
    // A colour held in another model, such as HSV, is converted once here before its parts are
    // read.
    const QColor Rgb = AColor.toRgb();
    return Rgb.red() | (Rgb.green() << 8) | (Rgb.blue() << 16);
}
