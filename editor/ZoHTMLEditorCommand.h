// TZoHTMLEditorCommand and HTMLEditorCommands: the commands of the editor control that an action
// or a clickable control can be bound to, and the engine command name of each.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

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
