// The commands of the editor control and their engine command names.
#include "editor/ZoHTMLEditorCommand.h"

const std::array<QString, HTMLEditorCommandCount> HTMLEditorCommands = {
    QStringLiteral("insertunorderedlist"),
    QStringLiteral("Copy"),
    QStringLiteral("Paste"),
    QStringLiteral("Cut"),
    QStringLiteral("Redo"),
    QStringLiteral("Undo"),
    QStringLiteral("ForeColor"),
    QStringLiteral("Search"),
    QStringLiteral("Outdent"),
    QStringLiteral("Indent"),
    QStringLiteral("InsertImage"),
    QStringLiteral("createlink"),
    QStringLiteral("tableInsert"),
    QStringLiteral("Italic"),
    QStringLiteral("insertorderedlist"),
    QStringLiteral("Underline"),
    QStringLiteral("JustifyLeft"),
    QStringLiteral("JustifyCenter"),
    QStringLiteral("JustifyRight"),
    QStringLiteral("Bold"),
    QStringLiteral("BackColor"),
};

const QString &HTMLEditorCommandName(TZoHTMLEditorCommand ACommand)
{
    return HTMLEditorCommands.at(static_cast<std::underlying_type_t<TZoHTMLEditorCommand>>(ACommand));
}
