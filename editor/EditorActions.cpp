// TEditorActions: the ready set of QActions an editor hands a program for its tool bar and menus.
#include "editor/EditorActions.h"

#include "engine/ExceptionGuard.h"
#include "engine/WebBrowser.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QIcon>
#include <QKeySequence>

namespace {

// When an action can act.
enum class TNeeds : std::uint8_t {
    Document,        // always, with a document
    Selection,       // something selected, in any mode
    Editing,         // while the editor edits
    EditingSelection,
    EditingUndo,
    EditingRedo,
};

struct TActionRow
{
    TEditorAction Action;
    const char *Name;  // the objectName, "action" + the enumerator
    const char *Text;
    const char *Icon;  // the theme's name, and the library's glyph of that name
    QKeySequence::StandardKey StandardKeys;
    bool Checkable;
    TNeeds Needs;
    std::optional<TEngineCommand> State; // the state a checkable action shows
};

using A = TEditorAction;
using N = TNeeds;
using K = QKeySequence;
using C = TEngineCommand;

// In the enumeration's order. The zoom's keys are the editor's own (TDocumentTools).
const TActionRow Rows[] = {
    {A::Undo, "actionUndo", QT_TRANSLATE_NOOP("TEditorActions", "&Undo"), "edit-undo", K::Undo, false, N::EditingUndo, std::nullopt},
    {A::Redo, "actionRedo", QT_TRANSLATE_NOOP("TEditorActions", "&Redo"), "edit-redo", K::Redo, false, N::EditingRedo, std::nullopt},
    {A::Cut, "actionCut", QT_TRANSLATE_NOOP("TEditorActions", "Cu&t"), "edit-cut", K::Cut, false, N::EditingSelection, std::nullopt},
    {A::Copy, "actionCopy", QT_TRANSLATE_NOOP("TEditorActions", "&Copy"), "edit-copy", K::Copy, false, N::Selection, std::nullopt},
    {A::Paste, "actionPaste", QT_TRANSLATE_NOOP("TEditorActions", "&Paste"), "edit-paste", K::Paste, false, N::Editing, std::nullopt},
    {A::SelectAll, "actionSelectAll", QT_TRANSLATE_NOOP("TEditorActions", "Select &All"), "edit-select-all", K::SelectAll, false, N::Document, std::nullopt},
    {A::Bold, "actionBold", QT_TRANSLATE_NOOP("TEditorActions", "&Bold"), "format-text-bold", K::Bold, true, N::Editing, C::Bold},
    {A::Italic, "actionItalic", QT_TRANSLATE_NOOP("TEditorActions", "&Italic"), "format-text-italic", K::Italic, true, N::Editing, C::Italic},
    {A::Underline, "actionUnderline", QT_TRANSLATE_NOOP("TEditorActions", "&Underline"), "format-text-underline", K::Underline, true, N::Editing, C::Underline},
    {A::AlignLeft, "actionAlignLeft", QT_TRANSLATE_NOOP("TEditorActions", "Align &Left"), "format-justify-left", K::UnknownKey, true, N::Editing, C::JustifyLeft},
    {A::AlignCenter, "actionAlignCenter", QT_TRANSLATE_NOOP("TEditorActions", "&Centre"), "format-justify-center", K::UnknownKey, true, N::Editing, C::JustifyCenter},
    {A::AlignRight, "actionAlignRight", QT_TRANSLATE_NOOP("TEditorActions", "Align &Right"), "format-justify-right", K::UnknownKey, true, N::Editing, C::JustifyRight},
    {A::BulletList, "actionBulletList", QT_TRANSLATE_NOOP("TEditorActions", "Bulleted List"), "format-list-unordered", K::UnknownKey, true, N::Editing, C::InsertUnorderedList},
    {A::NumberedList, "actionNumberedList", QT_TRANSLATE_NOOP("TEditorActions", "Numbered List"), "format-list-ordered", K::UnknownKey, true, N::Editing, C::InsertOrderedList},
    {A::Outdent, "actionOutdent", QT_TRANSLATE_NOOP("TEditorActions", "Decrease Indent"), "format-indent-less", K::UnknownKey, false, N::Editing, std::nullopt},
    {A::Indent, "actionIndent", QT_TRANSLATE_NOOP("TEditorActions", "Increase Indent"), "format-indent-more", K::UnknownKey, false, N::Editing, std::nullopt},
    {A::DirectionLeftToRight, "actionDirectionLeftToRight", QT_TRANSLATE_NOOP("TEditorActions", "Left to Right"), "format-text-direction-ltr", K::UnknownKey, true, N::Editing, C::DirLTR},
    {A::DirectionRightToLeft, "actionDirectionRightToLeft", QT_TRANSLATE_NOOP("TEditorActions", "Right to Left"), "format-text-direction-rtl", K::UnknownKey, true, N::Editing, C::DirRTL},
    {A::HorizontalRule, "actionHorizontalRule", QT_TRANSLATE_NOOP("TEditorActions", "Horizontal &Rule"), "insert-horizontal-rule", K::UnknownKey, false, N::Editing, std::nullopt},
    {A::ZoomIn, "actionZoomIn", QT_TRANSLATE_NOOP("TEditorActions", "Zoom &In"), "zoom-in", K::UnknownKey, false, N::Document, std::nullopt},
    {A::ZoomOut, "actionZoomOut", QT_TRANSLATE_NOOP("TEditorActions", "Zoom &Out"), "zoom-out", K::UnknownKey, false, N::Document, std::nullopt},
    {A::ZoomReset, "actionZoomReset", QT_TRANSLATE_NOOP("TEditorActions", "&Actual Size"), "zoom-original", K::UnknownKey, false, N::Document, std::nullopt},
    {A::ExportToPdf, "actionExportToPdf", QT_TRANSLATE_NOOP("TEditorActions", "Export to &PDF..."), "document-export", K::UnknownKey, false, N::Document, std::nullopt},
};

static_assert(std::size(Rows) == static_cast<std::size_t>(TEditorAction::ExportToPdf) + 1, "a row for every action");

QIcon IconOf(const char *AName)
{
    // The library's own glyphs stand in where the theme has none (no theme at all, say).
    const QString Glyph = QStringLiteral(":/zohtml/glyphs/%1.png").arg(QLatin1String(AName));
    return QIcon::fromTheme(QLatin1String(AName), QFile::exists(Glyph) ? QIcon(Glyph) : QIcon());
}

} // namespace

std::optional<TEngineCommand> EditorActionCommand(TEditorAction AAction)
{
    return Rows[static_cast<int>(AAction)].State;
}

TEditorActions::TEditorActions(const TEditorActionTarget &ATarget)
    : QObject(ATarget.Editor), FTarget(ATarget)
{
    // Each pair of alignments and directions excludes the other; all may be off.
    auto *Alignments = new QActionGroup(this);
    auto *Directions = new QActionGroup(this);
    for (QActionGroup *Group : {Alignments, Directions})
        Group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const TActionRow &Row : Rows) {
        const int Zoom = static_cast<int>(Row.Action) - static_cast<int>(TEditorAction::ZoomIn);
        if (Zoom >= 0 && Zoom < FTarget.ZoomActions.size()) {
            // The editor's zoom actions run and hold their keys already.
            QAction *Action = FTarget.ZoomActions.at(Zoom);
            Action->setIcon(IconOf(Row.Icon));
            Action->setText(tr(Row.Text));
            Action->setObjectName(QLatin1String(Row.Name));
            FActions.append(Action);
            continue;
        }
        auto *Action = new QAction(IconOf(Row.Icon), tr(Row.Text), this);
        Action->setObjectName(QLatin1String(Row.Name));
        Action->setShortcuts(Row.StandardKeys);
        Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        Action->setCheckable(Row.Checkable);
        if (Row.Action >= TEditorAction::AlignLeft && Row.Action <= TEditorAction::AlignRight)
            Alignments->addAction(Action);
        if (Row.Action == TEditorAction::DirectionLeftToRight || Row.Action == TEditorAction::DirectionRightToLeft)
            Directions->addAction(Action);
        const TEditorAction Which = Row.Action;
        connect(Action, &QAction::triggered, this, [this, Which] {
            RunGuarded([&] { FTarget.Run(Which); });
            // A checkable action shows what the selection has, not what the click toggled.
            RefreshStates();
        });
        FTarget.Editor->addAction(Action);
        FActions.append(Action);
    }
    FRefreshTimer.setSingleShot(true);
    FRefreshTimer.setInterval(150);
    // A refresh in the background can land inside another call of the same control (a call the
    // program or the picture handles wait for), which refuses it: it runs again a little later, a
    // bounded number of times, so the actions do not keep a stale state until the next change.
    // One that fails for good (the document went while it waited) is dropped: the next change
    // refreshes again.
    connect(&FRefreshTimer, &QTimer::timeout, this, [this] {
        try {
            Refresh();
            FRefreshRetries = 0;
        } catch (...) {
            if (++FRefreshRetries <= MaxRefreshRetries)
                FRefreshTimer.start();
            else
                FRefreshRetries = 0;
        }
    });
    TWebBrowser *Browser = FTarget.Browser;
    for (auto Signal : {&TWebBrowser::selectionChanged, &TWebBrowser::contentsChanged, &TWebBrowser::commandStateChanged})
        connect(Browser, Signal, this, &TEditorActions::RefreshSoon);
    // The states come with the page's report of the change, read at once while they are known
    // without asking the page again; outside editing the reports carry none.
    connect(Browser, &TWebBrowser::commandStateChanged, this, [this] {
        if (FEditing)
            RunGuarded([this] { RefreshStates(); });
    });
    connect(Browser, &TWebBrowser::loadFinished, this, &TEditorActions::RefreshSoon);
    connect(Browser, &TWebBrowser::undoAvailable, this, &TEditorActions::RefreshSoon);
    connect(Browser, &TWebBrowser::redoAvailable, this, &TEditorActions::RefreshSoon);
    FRefreshTimer.start(0);
}

void TEditorActions::RefreshSoon()
{
    FRefreshRetries = 0;
    FRefreshTimer.start();
}

void TEditorActions::RefreshStates()
{
    for (const TActionRow &Row : Rows)
        if (Row.Checkable)
            Action(Row.Action)->setChecked(FTarget.State(Row.Action));
}

void TEditorActions::Refresh()
{
    TWebBrowser *Browser = FTarget.Browser;
    const bool HasDocument = Browser->Document() != nullptr;
    const bool Editing = FEditing = HasDocument && FTarget.Editing();
    const bool Selected = HasDocument && Browser->SelectionLength() > 0;
    for (const TActionRow &Row : Rows) {
        bool Enabled = HasDocument;
        switch (Row.Needs) {
        case TNeeds::Document: break;
        case TNeeds::Selection: Enabled = Selected; break;
        case TNeeds::Editing: Enabled = Editing; break;
        case TNeeds::EditingSelection: Enabled = Editing && Selected; break;
        case TNeeds::EditingUndo: Enabled = Editing && Browser->IsUndoAvailable(); break;
        case TNeeds::EditingRedo: Enabled = Editing && Browser->IsRedoAvailable(); break;
        }
        Action(Row.Action)->setEnabled(Enabled);
    }
    if (HasDocument)
        RefreshStates();
}
