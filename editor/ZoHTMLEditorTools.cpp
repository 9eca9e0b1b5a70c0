// TZoHTMLEditor: the document's tools (counts, zoom, text direction, rule, PDF, the actions).
#include "editor/DocumentTools.h"
#include "editor/ZoHTMLEditor.h"

#include "engine/EngineInterfaces.h"
#include "engine/WebBrowser.h"

#include <QMetaMethod>

void TZoHTMLEditor::CreateTools()
{
    TEditorActionTarget Target;
    Target.Editor = this;
    Target.Browser = FHTMLEditor;
    Target.Editing = [this] { return HasDocument() && GetDocument()->designMode().compare(QLatin1String("on"), Qt::CaseInsensitive) == 0; };
    Target.Run = [this](TEditorAction AAction) {
        using A = TEditorAction;
        switch (AAction) {
        case A::Undo: Undo(); return;
        case A::Redo: Redo(); return;
        case A::Cut: Cut(); return;
        case A::Copy: Copy(); return;
        case A::Paste: Paste(); return;
        case A::SelectAll: SelectAll(); return;
        case A::Bold: Bold(); return;
        case A::Italic: Italic(); return;
        case A::Underline: UnderLine(); return;
        case A::AlignLeft: AlignLeft(); return;
        case A::AlignCenter: AlignCenter(); return;
        case A::AlignRight: AlignRight(); return;
        case A::BulletList: BulletList(); return;
        case A::NumberedList: NumberedList(); return;
        case A::Outdent: IdentLeft(); return;
        case A::Indent: IdentRight(); return;
        default: return; // the tools' own
        }
    };
    FTools = new TDocumentTools(Target);
}

void TZoHTMLEditor::connectNotify(const QMetaMethod &ASignal)
{
    // Counting costs the page a walk of the document: it runs only for a program that listens.
    if (FTools && ASignal == QMetaMethod::fromSignal(&TZoHTMLEditor::countsChanged))
        FTools->WantCounts();
    QWidget::connectNotify(ASignal);
}
