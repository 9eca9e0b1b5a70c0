// The engine's commands that the layer knows by name.
#include "engine/EngineCommands.h"

namespace {

using R = TEngineRoute;
using V = TEngineValue;
using D = TEngineDialog;

// In the enumeration's order. A command is added with one row here and its name in the
// enumeration; the backend, the agent's states and the editors take it from the row.
constexpr TEngineCommandInfo Table[] = {
    // command, name, commander's name, page's name, route, value, dialog, state, tool bar
    {TEngineCommand::Bold, "Bold", nullptr, "bold", R::Page, V::Plain, D::None, true, true},
    {TEngineCommand::Underline, "Underline", nullptr, "underline", R::Page, V::Plain, D::None, true, true},
    {TEngineCommand::Italic, "Italic", nullptr, "italic", R::Page, V::Plain, D::None, true, true},
    {TEngineCommand::JustifyLeft, "JustifyLeft", nullptr, "justifyLeft", R::Page, V::Plain, D::None, true, true},
    {TEngineCommand::JustifyRight, "JustifyRight", nullptr, "justifyRight", R::Page, V::Plain, D::None, true, true},
    {TEngineCommand::JustifyCenter, "JustifyCenter", nullptr, "justifyCenter", R::Page, V::Plain, D::None, true, true},
    {TEngineCommand::InsertUnorderedList, "insertunorderedlist", "InsertUnOrderedList", "insertUnorderedList",
     R::Page, V::Plain, D::None, true, true},
    {TEngineCommand::InsertOrderedList, "insertorderedlist", "InsertOrderedList", "insertOrderedList", R::Page,
     V::Plain, D::None, true, true},
    {TEngineCommand::StrikeThrough, "StrikeThrough", "Strikethrough", "strikeThrough", R::Page, V::Plain, D::None,
     true, false},
    {TEngineCommand::Subscript, "Subscript", nullptr, "subscript", R::Page, V::Plain, D::None, true, false},
    {TEngineCommand::Superscript, "Superscript", nullptr, "superscript", R::Page, V::Plain, D::None, true, false},
    {TEngineCommand::JustifyFull, "JustifyFull", nullptr, "justifyFull", R::Page, V::Plain, D::None, true, false},
    {TEngineCommand::Indent, "Indent", nullptr, "indent", R::Page, V::Plain, D::None, false, false},
    {TEngineCommand::Outdent, "Outdent", nullptr, "outdent", R::Page, V::Plain, D::None, false, false},
    {TEngineCommand::ForeColor, "ForeColor", nullptr, "foreColor", R::Page, V::Colour, D::None, false, false},
    {TEngineCommand::BackColor, "BackColor", nullptr, "hiliteColor", R::Page, V::Colour, D::None, false, false},
    {TEngineCommand::FontName, "FontName", nullptr, "fontName", R::Page, V::Plain, D::None, false, false},
    {TEngineCommand::FontSize, "FontSize", nullptr, "fontSize", R::Page, V::Plain, D::None, false, false},
    {TEngineCommand::RemoveFormat, "RemoveFormat", "Removeformat", "removeFormat", R::Page, V::Plain, D::None, false,
     false},
    {TEngineCommand::Copy, "Copy", nullptr, "copy", R::Clipboard, V::Plain, D::None, false, false},
    {TEngineCommand::Cut, "Cut", nullptr, "cut", R::Clipboard, V::Plain, D::None, false, false},
    {TEngineCommand::Paste, "Paste", nullptr, "paste", R::Clipboard, V::Plain, D::None, false, false},
    {TEngineCommand::Undo, "Undo", nullptr, "undo", R::History, V::Plain, D::None, false, false},
    {TEngineCommand::Redo, "Redo", nullptr, "redo", R::History, V::Plain, D::None, false, false},
    {TEngineCommand::SelectAll, "SelectAll", nullptr, "selectall", R::Page, V::Plain, D::None, false, false},
    {TEngineCommand::InsertImage, "InsertImage", nullptr, "insertImage", R::Page, V::Plain, D::Picture, false, false},
    {TEngineCommand::CreateLink, "createlink", "CreateLink", "createLink", R::Page, V::Plain, D::Hyperlink, false,
     false},
    {TEngineCommand::InsertHorizontalRule, "InsertHorizontalRule", nullptr, "insertHorizontalRule", R::Page, V::Text,
     D::None, false, false},
    // The old engine's name, which this engine has no command for: running it changes nothing.
    {TEngineCommand::TableInsert, "tableInsert", nullptr, "tableInsert", R::Page, V::Plain, D::None, false, false},
};

static_assert(EngineCommands::InEnumerationOrder(Table), "the table's rows follow the enumeration");

constexpr bool StatesFirst()
{
    bool StatesEnded = false;
    for (const TEngineCommandInfo &Row : Table) {
        if (Row.HasState && StatesEnded)
            return false;
        StatesEnded = StatesEnded || !Row.HasState;
        if (Row.Toolbar && !Row.HasState)
            return false;
    }
    return true;
}
static_assert(StatesFirst(), "the commands with a state come first, and only they feed the tool bar");

QList<TEngineCommand> Select(bool TEngineCommandInfo::*AColumn)
{
    QList<TEngineCommand> Result;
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
    return QString::fromLatin1(Row.CommanderName ? Row.CommanderName : Row.Name);
}

QString EngineCommands::PageName(TEngineCommand ACommand)
{
    return QString::fromLatin1(Info(ACommand).PageName);
}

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
    static const QList<TEngineCommand> List = Select(&TEngineCommandInfo::HasState);
    return List;
}

const QList<TEngineCommand> &EngineCommands::ToolbarStates()
{
    static const QList<TEngineCommand> List = Select(&TEngineCommandInfo::Toolbar);
    return List;
}

const QList<TEngineCommand> &EngineCommands::All()
{
    static const QList<TEngineCommand> List = Select(nullptr);
    return List;
}

int EngineCommands::ColorValue(const QColor &AColor)
{
    const QColor Rgb = AColor.toRgb();
    return Rgb.red() | (Rgb.green() << 8) | (Rgb.blue() << 16);
}
