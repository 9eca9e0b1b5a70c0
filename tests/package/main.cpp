// Shows a THtmlEdit from the installed package, writes into it and reads it back, then uses it as
// a Qt program would: its load, undo and redo signals and states, and the one-thread rule.
#include <editor/ZoHTMLEditor.h>
#include <engine/EngineErrors.h>
#include <htmledit/HtmlEdit.h>

#include <QApplication>
#include <QBuffer>
#include <cstdio>
#include <thread>

namespace {

// Checks a THtmlEdit and then a TZoHTMLEditor in one process: loading, text search, undo, redo and
// the refusal of a foreign thread. The order matters, as each step builds on the state before it:
// the word is found, Bold edits, and Undo takes that edit back. Signal handlers append to lists in
// main that the checks read. A failed check gives exit code 1, a std::exception 2 and success 0.
int Fail(const char *AWhat)
{
    std::fprintf(stderr, "%s\n", AWhat);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    try {
        THtmlEdit Edit;
        Edit.resize(400, 300);
        Edit.show();
        Edit.Write(QStringLiteral("<p>installed</p>"));
        if (!Edit.GetText().contains(QStringLiteral("installed"))) {
            std::fprintf(stderr, "unexpected text: %s\n", qPrintable(Edit.GetText()));
            return 1;
        }

        // Connected only after the first Write, so the lists hold nothing from it.
        QList<bool> Loads, Undos, Redos;
        QObject::connect(&Edit, &THtmlEdit::loadFinished, [&Loads](bool AOk) { Loads.append(AOk); });
        QObject::connect(&Edit, &THtmlEdit::undoAvailable, [&Undos](bool AOn) { Undos.append(AOn); });
        QObject::connect(&Edit, &THtmlEdit::redoAvailable, [&Redos](bool AOn) { Redos.append(AOn); });
        // THtmlEdit reads a stream as UTF-16LE.
        const QString Markup = QStringLiteral("<p>a loaded word</p>");
        QBuffer Stream;
        Stream.setData(QByteArray(reinterpret_cast<const char *>(Markup.utf16()), Markup.size() * 2));
        Stream.open(QIODevice::ReadOnly);
        Edit.LoadFromStream(&Stream);
        // Compared right after the call with no event loop in between, so the signal must arrive
        // before LoadFromStream returns, and exactly once.
        if (Loads != QList<bool>{true})
            return Fail("no loadFinished(true) after LoadFromStream");
        // Supported without the enabled flag is the expected answer while there is nothing to
        // undo.
        if (Edit.IsUndoAvailable() || Edit.QueryStatusWB(OLECMDID_UNDO) != OLECMDF_SUPPORTED)
            return Fail("undo offered after a load");
        if (!Edit.FindText(QStringLiteral("word")))
            return Fail("the word is not found");
        Edit.Edit()->Bold();
        if (Undos != QList<bool>{true} || !Edit.IsUndoAvailable()
            || Edit.QueryStatusWB(OLECMDID_UNDO) != (OLECMDF_SUPPORTED | OLECMDF_ENABLED))
            return Fail("no undo after an edit");
        Edit.Undo();
        // Undoing the only edit must switch undo off and redo on, each with a single signal.
        if (Undos != QList<bool>{true, false} || Redos != QList<bool>{true} || !Edit.IsRedoAvailable())
            return Fail("no redo after an undo");

        QString Refused;
        // The exception is caught inside the thread, because one leaving its function would end
        // the process and not reach the outer catch.
        std::thread Worker([&] {
            try {
                (void)Edit.GetHTML();
            } catch (const EWrongThread &Error) {
                Refused = Error.Message();
            }
        });
        // Joining first makes it sound to read Refused here; it stays empty if GetHTML did not
        // throw EWrongThread.
        Worker.join();
        if (Refused.isEmpty())
            return Fail("a call from another thread was not refused");

        // The control tells the same through its own signals.
        TZoHTMLEditor Editor;
        QList<bool> EditorUndos, EditorLoads;
        QObject::connect(&Editor, &TZoHTMLEditor::undoAvailable, [&EditorUndos](bool AOn) { EditorUndos.append(AOn); });
        QObject::connect(&Editor, &TZoHTMLEditor::loadFinished, [&EditorLoads](bool AOk) { EditorLoads.append(AOk); });
        Editor.Edit(QStringLiteral("<p>a control's word</p>"), true);
        // Only the last load signal has to be true here, so earlier entries are accepted.
        if (!EditorLoads.endsWith(true) || Editor.IsUndoAvailable() || !Editor.FindText(QStringLiteral("word")))
            return Fail("the control's load");
        Editor.Bold();
        if (EditorUndos != QList<bool>{true} || !Editor.IsUndoAvailable())
            return Fail("no undo in the control after an edit");
    } catch (const std::exception &Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 2;
    }
    return 0;
}
