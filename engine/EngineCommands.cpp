// The engine's formatting commands that the layer knows by name.
#include "engine/EngineCommands.h"

#include <iterator>

namespace {

struct TCommandRow
{
    TEngineCommand Command;
    const char *Name;
    const char *PageName;
    bool HasState;
};

// In the enumeration's order.
constexpr TCommandRow Table[] = {
    {TEngineCommand::Bold, "Bold", "bold", true},
    {TEngineCommand::Underline, "Underline", "underline", true},
    {TEngineCommand::Italic, "Italic", "italic", true},
    {TEngineCommand::JustifyLeft, "JustifyLeft", "justifyLeft", true},
    {TEngineCommand::JustifyRight, "JustifyRight", "justifyRight", true},
    {TEngineCommand::JustifyCenter, "JustifyCenter", "justifyCenter", true},
    {TEngineCommand::InsertUnorderedList, "insertunorderedlist", "insertUnorderedList", true},
    {TEngineCommand::InsertOrderedList, "insertorderedlist", "insertOrderedList", true},
    {TEngineCommand::StrikeThrough, "StrikeThrough", "strikeThrough", true},
    {TEngineCommand::Subscript, "Subscript", "subscript", true},
    {TEngineCommand::Superscript, "Superscript", "superscript", true},
    {TEngineCommand::JustifyFull, "JustifyFull", "justifyFull", true},
    {TEngineCommand::Indent, "Indent", "indent", false},
    {TEngineCommand::Outdent, "Outdent", "outdent", false},
    {TEngineCommand::ForeColor, "ForeColor", "foreColor", false},
    {TEngineCommand::BackColor, "BackColor", "hiliteColor", false},
    {TEngineCommand::FontName, "FontName", "fontName", false},
    {TEngineCommand::FontSize, "FontSize", "fontSize", false},
    {TEngineCommand::RemoveFormat, "RemoveFormat", "removeFormat", false},
};

const TCommandRow &Row(TEngineCommand ACommand)
{
    return Table[static_cast<int>(ACommand)];
}

QList<TEngineCommand> Select(bool AOnlyStates, int ALimit)
{
    QList<TEngineCommand> Result;
    for (const TCommandRow &Command : Table)
        if ((!AOnlyStates || Command.HasState) && (ALimit < 0 || Result.size() < ALimit))
            Result.append(Command.Command);
    return Result;
}

} // namespace

QString EngineCommands::Name(TEngineCommand ACommand)
{
    return QString::fromLatin1(Row(ACommand).Name);
}

QString EngineCommands::PageName(TEngineCommand ACommand)
{
    return QString::fromLatin1(Row(ACommand).PageName);
}

std::optional<TEngineCommand> EngineCommands::Find(const QString &AName)
{
    for (const TCommandRow &Command : Table)
        if (AName.compare(QLatin1String(Command.Name), Qt::CaseInsensitive) == 0)
            return Command.Command;
    return std::nullopt;
}

bool EngineCommands::HasState(TEngineCommand ACommand)
{
    return Row(ACommand).HasState;
}

const QList<TEngineCommand> &EngineCommands::States()
{
    static const QList<TEngineCommand> List = Select(true, -1);
    return List;
}

const QList<TEngineCommand> &EngineCommands::ToolbarStates()
{
    static const QList<TEngineCommand> List = Select(true, 8);
    return List;
}

const QList<TEngineCommand> &EngineCommands::All()
{
    static const QList<TEngineCommand> List = Select(false, -1);
    return List;
}

int EngineCommands::ColorValue(const QColor &AColor)
{
    const QColor Rgb = AColor.toRgb();
    return Rgb.red() | (Rgb.green() << 8) | (Rgb.blue() << 16);
}
