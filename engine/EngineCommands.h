// The engine's commands that the layer knows by name: one table for the backend, the page agent
// (handed to it in its configuration), the editors' commands and refresh, the bench and the tests.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

// The tool bar's states come first, in the order an editor's refresh reads them; every command
// with a state comes before the first without one, so the states' order never changes when a
// command is added at the end.
enum class TEngineCommand {
    Bold,
    Underline,
    Italic,
    JustifyLeft,
    JustifyRight,
    JustifyCenter,
    InsertUnorderedList,
    InsertOrderedList,
    StrikeThrough,
    Subscript,
    Superscript,
    JustifyFull,
    DirLTR,
    DirRTL,
    Indent,
    Outdent,
    ForeColor,
    BackColor,
    FontName,
    FontSize,
    RemoveFormat,
    Copy,
    Cut,
    Paste,
    Undo,
    Redo,
    SelectAll,
    InsertImage,
    CreateLink,
    InsertHorizontalRule,
    TableInsert,
    FormatBlock,
};

// Where the backend sends a command.
enum class TEngineRoute : std::uint8_t {
    Page,      // the page's own command, or the agent's formatting pass for it
    History,   // the agent's undo journal: the engine's own history misses the agent's formatting
    Clipboard, // the page's clipboard action, waited for until the clipboard holds its result
};

// What a command's value becomes on the page.
enum class TEngineValue : std::uint8_t {
    Plain,  // a text as it is, a number as its digits; a Boolean is no value
    Colour, // a number is a colour, 0x00BBGGRR, and goes as #rrggbb; a text as it is
    Text,   // only a text; a number is no value
};

// The engine's own dialog that the dialog flag (showUI) brings up to ask for the value.
enum class TEngineDialog : std::uint8_t { None, Picture, Hyperlink };

// One command of the table.
struct TEngineCommandInfo
{
    TEngineCommand Command; // the row's command, in the enumeration's order
    // The name TZoHTMLEditor passes to the engine, its spelling fixed (the engine takes any case).
    const char *Name;
    // The name THtmlEdit's commander passes, where its spelling differs from Name; empty where not.
    const char *CommanderName;
    // The name the page's own command goes by.
    const char *PageName;
    TEngineRoute Route;
    TEngineValue Value;
    TEngineDialog Dialog;
    // Whether the command has an on/off state at the selection.
    bool HasState;
    // Whether an editor's tool bar follows that state.
    bool Toolbar;
};

namespace EngineCommands {
// The command's row.
const TEngineCommandInfo &Info(TEngineCommand ACommand);
// The command's name as the editors pass it to the engine (the engine takes any case).
QString Name(TEngineCommand ACommand);
// The command's name as THtmlEdit's commander passes it.
QString CommanderName(TEngineCommand ACommand);
// The name the page's own command goes by: BackColor colours the text's background, which the
// page calls hiliteColor.
QString PageName(TEngineCommand ACommand);
// The command of AName in any case, its own name or the page's, if the table has it.
std::optional<TEngineCommand> Find(const QString &AName);
// Whether the command has an on/off state at the selection that a tool bar follows.
bool HasState(TEngineCommand ACommand);
// Every command with a state, in the table's order: the page reports them together in this
// order, and an index into this list names a state.
const QList<TEngineCommand> &States();
// The states an editor's tool bar refresh reads, in its order.
const QList<TEngineCommand> &ToolbarStates();
// Every command of the table.
const QList<TEngineCommand> &All();
// AColor as the engine's integer colour, 0x00BBGGRR.
int ColorValue(const QColor &AColor);
// Whether the rows of a command table follow their enumeration (row I names enumerator I), so
// that an enumerator indexes its row.
template<class TRow, std::size_t N>
constexpr bool InEnumerationOrder(const TRow (&ATable)[N])
{
    for (std::size_t Index = 0; Index < N; ++Index)
        if (static_cast<std::size_t>(ATable[Index].Command) != Index)
            return false;
    return true;
}
}
