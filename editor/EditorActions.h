// TEditorActions: the ready set of QActions an editor hands a program for its tool bar and menus.
#pragma once

#include "engine/EngineCommands.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QWidget;
class TWebBrowser;

// The actions of the set, in the order CreateActions lists them.
enum class TEditorAction {
    Undo, Redo, Cut, Copy, Paste, SelectAll,
    Bold, Italic, Underline,
    AlignLeft, AlignCenter, AlignRight,
    BulletList, NumberedList, Outdent, Indent,
    DirectionLeftToRight, DirectionRightToLeft,
    HorizontalRule,
    ZoomIn, ZoomOut, ZoomReset,
    ExportToPdf,
};

// What an editor tells its set of actions: how each one runs, whether the editor edits now (its
// document in design mode), and the on/off state of a checkable action at the selection.
struct TEditorActionTarget
{
    QWidget *Editor = nullptr;      // owns the actions; their shortcuts work while it has the focus
    TWebBrowser *Browser = nullptr; // its signals drive the refresh
    std::function<void(TEditorAction)> Run;           // carries out an action's command
    std::function<bool()> Editing;                    // whether the document is being edited
    std::function<bool(TEditorAction)> State;         // whether a checkable action's state is on
    // The editor's own zoom actions (in, out, actual size), which hold the zoom's keys.
    QList<QAction *> ZoomActions;
};

// The engine command whose state a checkable action shows; none for the others.
std::optional<TEngineCommand> EditorActionCommand(TEditorAction AAction);

// The editor's actions, owned by the editor. Each action's objectName is "action" followed by
// the enumerator's name ("actionBold", "actionZoomIn", "actionExportToPdf", ...); its icon comes
// from the icon theme, with the library's own glyph where the theme has none; its shortcut works
// while the focus is inside the editor. Checkable actions (the formatting, the alignments, the
// lists, the directions) follow the selection's state as the editor reports it; the editing
// actions are enabled only while the editor edits and they can act (Undo and Redo while the
// history has an edit to take back or do again, Cut and Copy with a selection), the zoom, select
// all and the PDF export whenever there is a document. Triggering an action runs the editor's
// method; a failure goes to the application's error display.
class TEditorActions : public QObject
{
    Q_OBJECT
public:
    // The actions of the editor ATarget names, owned by it.
    explicit TEditorActions(const TEditorActionTarget &ATarget);

    // Every action, in the enumeration's order.
    const QList<QAction *> &Actions() const { return FActions; }
    QAction *Action(TEditorAction AAction) const { return FActions.at(static_cast<int>(AAction)); }
    // Reads the states and the availability again (the editor's signals call it).
    void Refresh();

private:
    void RefreshStates();
    void RefreshSoon();

    TEditorActionTarget FTarget;
    QList<QAction *> FActions;
    // The availability asks the page about the selection and the mode: it is read once the
    // user's input pauses, never on every key.
    QTimer FRefreshTimer;
    int FRefreshRetries = 0; // refreshes in a row refused since the last change
    static constexpr int MaxRefreshRetries = 200; // 30 s of calls that hold the control
    bool FEditing = false; // as the last refresh found it
};
