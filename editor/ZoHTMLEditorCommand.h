// TZoHTMLEditorCommand and HTMLEditorCommands: the commands of the editor control that an action
// or a clickable control can be bound to, the engine command name of each, and how each runs.
#pragma once

#include "engine/EngineCommands.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The 21 commands that an action or a clickable control can be bound to.
enum class TZoHTMLEditorCommand : std::uint8_t {
    hecBulletList,
    hecCopy,
    hecPaste,
    hecCut,
    hecRedo,
    hecUndo,
    hecForegroundColor,
    hecSearch,
    hecIdentLeft,
    hecIdentRight,
    hecInsertImage,
    hecCreateLink,
    hecInsertTable,
    hecItalic,
    hecNumberedList,
    hecUnderLine,
    hecAlignLeft,
    hecAlignCenter,
    hecAlignRight,
    hecBold,
    hecBackGroundColor,
};
// How many commands TZoHTMLEditorCommand has.
constexpr int HTMLEditorCommandCount = 21;

// The engine command name of each command, indexed by its ordinal; also the key of the command's
// entry in the control's command table.
extern const std::array<QString, HTMLEditorCommandCount> HTMLEditorCommands;

// The engine command name of ACommand.
const QString &HTMLEditorCommandName(TZoHTMLEditorCommand ACommand);

// How an editor command runs.
enum class TZoHTMLEditorRun : std::uint8_t {
    Command, // its engine command with the value 0
    Toggle,  // its engine command with the opposite of the state it feeds as the value
    Colour,  // its engine command with a colour; a bound object asks for it in a colour dialog
    Browser, // the browser's command BrowserCommand (ExecWB), while the browser offers it
    Find,    // the find dialog (TZoHTMLEditor::Search)
    Table,   // its engine command with the value 0; a bound object inserts a 2 x 2 table instead
    Paste,   // the browser control's paste of pictures when the clipboard holds them, else Command
};

// One command of the editor control: a command is added with its row and its enumerator.
struct TZoHTMLEditorCommandInfo
{
    TZoHTMLEditorCommand Command; // the row's command, in the enumeration's order
    // The engine command it runs, which names it; none for a command the engine does not run.
    std::optional<TEngineCommand> Engine;
    // The name of a command without an engine command; empty for the others.
    const char *OwnName;
    // The dialog flag (showUI) the engine command gets.
    bool ShowUI;
    TZoHTMLEditorRun Run;
    // The browser's command (OLECMDID_...) of a Browser command; 0 for the others.
    int BrowserCommand;
};

// The row of ACommand.
const TZoHTMLEditorCommandInfo &HTMLEditorCommandInfo(TZoHTMLEditorCommand ACommand);
// The command whose engine command is AEngine, if there is one.
std::optional<TZoHTMLEditorCommand> HTMLEditorCommandOf(TEngineCommand AEngine);
