// The commands of the editor control, their engine command names and how each runs.
#include "editor/ZoHTMLEditorCommand.h"

#include "engine/EngineInterfaces.h"

namespace {

using E = TEngineCommand;
using Run = TZoHTMLEditorRun;

// In the enumeration's order.
constexpr TZoHTMLEditorCommandInfo Table[] = {
    // command, engine command, own name, dialog flag, how it runs, browser command
    {TZoHTMLEditorCommand::hecBulletList, E::InsertUnorderedList, "", false, Run::Command, 0},
    {TZoHTMLEditorCommand::hecCopy, E::Copy, "", false, Run::Browser, OLECMDID_COPY},
    {TZoHTMLEditorCommand::hecPaste, E::Paste, "", true, Run::Paste, 0},
    {TZoHTMLEditorCommand::hecCut, E::Cut, "", false, Run::Browser, OLECMDID_CUT},
    {TZoHTMLEditorCommand::hecRedo, E::Redo, "", true, Run::Command, 0},
    {TZoHTMLEditorCommand::hecUndo, E::Undo, "", false, Run::Command, 0},
    {TZoHTMLEditorCommand::hecForegroundColor, E::ForeColor, "", false, Run::Colour, 0},
    {TZoHTMLEditorCommand::hecSearch, std::nullopt, "Search", false, Run::Find, 0},
    {TZoHTMLEditorCommand::hecIdentLeft, E::Outdent, "", true, Run::Command, 0},
    {TZoHTMLEditorCommand::hecIdentRight, E::Indent, "", true, Run::Command, 0},
    {TZoHTMLEditorCommand::hecInsertImage, E::InsertImage, "", true, Run::Command, 0},
    {TZoHTMLEditorCommand::hecCreateLink, E::CreateLink, "", true, Run::Command, 0},
    {TZoHTMLEditorCommand::hecInsertTable, E::TableInsert, "", false, Run::Table, 0},
    {TZoHTMLEditorCommand::hecItalic, E::Italic, "", false, Run::Toggle, 0},
    {TZoHTMLEditorCommand::hecNumberedList, E::InsertOrderedList, "", true, Run::Command, 0},
    {TZoHTMLEditorCommand::hecUnderLine, E::Underline, "", false, Run::Toggle, 0},
    {TZoHTMLEditorCommand::hecAlignLeft, E::JustifyLeft, "", false, Run::Command, 0},
    {TZoHTMLEditorCommand::hecAlignCenter, E::JustifyCenter, "", false, Run::Command, 0},
    {TZoHTMLEditorCommand::hecAlignRight, E::JustifyRight, "", false, Run::Command, 0},
    {TZoHTMLEditorCommand::hecBold, E::Bold, "", false, Run::Toggle, 0},
    {TZoHTMLEditorCommand::hecBackGroundColor, E::BackColor, "", false, Run::Colour, 0},
};
// The count is a constant of its own, so a new command needs its enumerator, its row and a raised
// count together.
static_assert(std::size(Table) == HTMLEditorCommandCount, "one row per command");

// HTMLEditorCommandInfo uses a command's ordinal as the row index, so a row out of place would
// hand back another command's settings.
static_assert(EngineCommands::InEnumerationOrder(Table), "the table's rows follow the enumeration");

// A row with an engine command takes its name from EngineCommands::Name; a row without one falls
// back to OwnName, so hecSearch, ordinal 7, puts "Search" in slot 7.
std::array<QString, HTMLEditorCommandCount> Names()
{
    std::array<QString, HTMLEditorCommandCount> Result;
    for (const TZoHTMLEditorCommandInfo &Row : Table)
        Result.at(static_cast<std::size_t>(Row.Command)) =
            Row.Engine ? EngineCommands::Name(*Row.Engine) : QString::fromLatin1(Row.OwnName);
    return Result;
}

} // namespace

// Filled at run time during static initialisation, so static initialisers in other source files
// must not rely on it being ready.
const std::array<QString, HTMLEditorCommandCount> HTMLEditorCommands = Names();

const QString &HTMLEditorCommandName(TZoHTMLEditorCommand ACommand)
{
    // The reference points into the global array and so outlives the call; at() throws
    // std::out_of_range for a value beyond the last command.
    return HTMLEditorCommands.at(static_cast<std::underlying_type_t<TZoHTMLEditorCommand>>(ACommand));
}

const TZoHTMLEditorCommandInfo &HTMLEditorCommandInfo(TZoHTMLEditorCommand ACommand)
{
    // This index is unchecked, unlike the name lookup above, so ACommand must be one of the
    // enumerators.
    return Table[static_cast<std::underlying_type_t<TZoHTMLEditorCommand>>(ACommand)];
}

std::optional<TZoHTMLEditorCommand> HTMLEditorCommandOf(TEngineCommand AEngine)
{
    // An empty optional never equals a value, so the hecSearch row cannot match. Each engine
    // command appears in one row at most, which makes the first match the only one; a second row
    // with the same engine command would never be found here.
    for (const TZoHTMLEditorCommandInfo &Row : Table)
        if (Row.Engine == AEngine)
            return Row.Command;
    return std::nullopt;
}
