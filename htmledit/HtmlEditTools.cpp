// THtmlEdit: the document's tools (counts, zoom, text direction, rule, PDF, the actions).
#include "editor/DocumentTools.h"
#include "htmledit/HtmlEdit.h"

#include <QMetaMethod>

void THtmlEdit::CreateTools()
{
    TEditorActionTarget Target;
    Target.Editor = this;
    Target.Browser = this;
    Target.Editing = [this] { return !ReadOnly(); };
    Target.Run = [this](TEditorAction AAction) {
        using A = TEditorAction;
        TEditCommander *Commander = Edit();
        switch (AAction) {
        case A::Undo: Undo(); return;
        case A::Redo: Redo(); return;
        case A::Cut: Cut(); return;
        case A::Copy: Copy(); return;
        case A::Paste: Paste(); return;
        case A::SelectAll: SelectAll(); return;
        case A::Bold: Commander->Bold(); return;
        case A::Italic: Commander->Italic(); return;
        case A::Underline: Commander->UnderLine(); return;
        case A::AlignLeft: Commander->JustifyLeft(); return;
        case A::AlignCenter: Commander->JustifyCenter(); return;
        case A::AlignRight: Commander->JustifyRight(); return;
        case A::BulletList: Commander->InsertUnOrderedList(); return;
        case A::NumberedList: Commander->InsertOrderedList(); return;
        case A::Outdent: Commander->OutDent(); return;
        case A::Indent: Commander->InDent(); return;
        default: return; // the tools' own
        }
    };
    FTools = new TDocumentTools(Target);
}

void THtmlEdit::connectNotify(const QMetaMethod &ASignal)
{
    // Counting costs the page a walk of the document: it runs only for a program that listens.
    if (FTools && ASignal == QMetaMethod::fromSignal(&THtmlEdit::countsChanged))
        FTools->WantCounts();
    TWebBrowser::connectNotify(ASignal);
}
