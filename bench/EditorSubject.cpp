// The editor control TZoHTMLEditor as the benchmark measures it.
#include "bench/EditorSubject.h"

#include "editor/ZoHTMLEditor.h"
#include "engine/EngineInterfaces.h"
#include "engine/WebBrowser.h"

#include <QBuffer>
#include <QTest>

TEditorSubject::TEditorSubject()
{
    FEditor = new TZoHTMLEditor(Window());
    Show(FEditor, FEditor->HTMLEditor());
    FEditor->Edit();
}

void TEditorSubject::LoadFromFile(const QString &AFileName)
{
    FEditor->LoadFromFile(AFileName);
}

void TEditorSubject::SaveToFile(const QString &AFileName)
{
    FEditor->SaveToFile(AFileName);
}

void TEditorSubject::Edit()
{
    FEditor->Edit();
}

void TEditorSubject::Bold()
{
    FEditor->Bold();
}

bool TEditorSubject::QueryBold()
{
    // Asks the document's own interface rather than a method of the control. The interface is used
    // without a check, so a document must be present.
    return Supports<IHTMLDocument2>(FEditor->HTMLEditor()->Document())->queryCommandState(QStringLiteral("Bold"));
}

void TEditorSubject::RefreshCommandState()
{
    TWebBrowser *Browser = FEditor->HTMLEditor();
    // Calls the browser's handler directly, with the arguments of a change notification, so the
    // refresh runs inside this call instead of whenever the engine next reports a change.
    Browser->OnCommandStateChange(Browser, TWebBrowser::CSC_UPDATECOMMANDS, true);
}

void TEditorSubject::InsertTable(int ACol, int ARow)
{
    FEditor->InsertTable(ACol, ARow);
}

void TEditorSubject::FontName(const QString &AFontName)
{
    FEditor->FontName(AFontName);
}

void TEditorSubject::LoadDocument(const QString &AFileName)
{
    FEditor->LoadFromFile(AFileName);
    FEditor->Edit();
    // Reading scrollHeight forces layout, and Evaluate() waits for the value. Without it the call
    // could return before the document was laid out.
    Evaluate(QStringLiteral("document.body.scrollHeight"));
}

QString TEditorSubject::SerialiseDocument()
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    FEditor->SaveToStream(&Buffer);
    // The bytes are decoded as UTF-8, which suits the generated documents because their head
    // declares that charset. The buffer keeps disk access out of the operation.
    return QString::fromUtf8(Buffer.data());
}

bool TEditorSubject::SelectAllAndFormat(TSideCommand ACommand, int ADeadline)
{
    // The control's calls wait for the page themselves, under the engine's own call deadline.
    Q_UNUSED(ADeadline)
    FEditor->SelectAll();
    // A new TSideCommand value needs its own case: there is no default, and the result is true
    // whatever was run.
    switch (ACommand) {
    case TSideCommand::Bold: FEditor->Bold(); break;
    case TSideCommand::JustifyCenter: FEditor->AlignCenter(); break;
    case TSideCommand::InsertUnorderedList: FEditor->BulletList(); break;
    }
    return true;
}

void TEditorSubject::SelectEverything()
{
    FEditor->SelectAll();
}

void TEditorSubject::PrepareTyping()
{
    // TypeKey() relies on this counter, so this has to run before the first key is typed.
    FEditor->OnCommandChange = [this](QObject *) { ++FRefreshes; };
    FocusDocument();
}

bool TEditorSubject::TypeKey(int ATyped, int ADeadline)
{
    // Read before the key is sent, because a refresh may already run during keyClick(). If the
    // count goes from 4 to 5 there, starting from 4 still shows it as new.
    const int Before = FRefreshes;
    QTest::keyClick(KeyTarget(), 'x');
    return WaitForTyped(ATyped, FRefreshes, Before, ADeadline);
}
