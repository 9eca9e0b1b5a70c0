// The engine's formatting commands that the layer knows by name: one table for the backend, the
// page agent (handed to it in its configuration), the editors' refresh, the bench and the tests.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// The tool bar's states come first, in the order an editor's refresh reads them.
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
    Indent,
    Outdent,
    ForeColor,
    BackColor,
    FontName,
    FontSize,
    RemoveFormat,
};

namespace EngineCommands {
// The command's name as the editors pass it to the engine (the engine takes any case).
QString Name(TEngineCommand ACommand);
// The name the page's own command goes by: BackColor colours the text's background, which the
// page calls hiliteColor.
QString PageName(TEngineCommand ACommand);
// The command of AName in any case, if the table has it.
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
}
