// The document editor component THtmlEdit as the benchmark measures it.
#include "bench/HtmlEditSubject.h"

#include "bench/BenchIO.h"
#include "engine/EngineErrors.h"
#include "engine/ExceptionGuard.h"
#include "htmledit/HtmlEdit.h"

#include <QFile>
#include <QTest>

THtmlEditSubject::THtmlEditSubject()
{
    FHtmlEdit = new THtmlEdit(Window());
    Show(FHtmlEdit, FHtmlEdit);
}

void THtmlEditSubject::LoadFromStream(QIODevice *AStream)
{
    FHtmlEdit->LoadFromStream(AStream);
}

void THtmlEditSubject::SaveToStream(QIODevice *AStream)
{
    FHtmlEdit->SaveToStream(AStream);
}

QString THtmlEditSubject::Utf16File(const QString &AFileName)
{
    // The copies are looked up by file name alone, so a source rewritten under the same name keeps
    // its earlier copy for the life of this subject.
    auto Found = FUtf16Files.constFind(AFileName);
    if (Found != FUtf16Files.constEnd())
        return *Found;
    const QString Text = QString::fromUtf8(BenchIO::ReadFile(AFileName));
    const QString Name = AFileName + QStringLiteral(".utf16");
    QFile Output(Name);
    // A size in bytes, not characters: three UTF-16 units take 6 bytes. The units are written in
    // the machine's own byte order with no byte order mark added, so the file is UTF-16LE on a
    // little-endian machine.
    const qint64 Size = Text.size() * qint64(sizeof(char16_t));
    if (!Output.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || Output.write(reinterpret_cast<const char *>(Text.utf16()), Size) != Size)
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(Name, Output.errorString()));
    // Remembered only after a complete write; after a failure the next call converts again.
    FUtf16Files.insert(AFileName, Name);
    return Name;
}

void THtmlEditSubject::LoadDocument(const QString &AFileName)
{
    // The first call for a file also does the conversion, while later calls only look up the name
    // of the copy.
    FHtmlEdit->LoadFromFile(Utf16File(AFileName));
    Evaluate(QStringLiteral("document.body.scrollHeight"));
}

QString THtmlEditSubject::SerialiseDocument()
{
    return FHtmlEdit->GetHTML();
}

bool THtmlEditSubject::SelectAllAndFormat(TSideCommand ACommand, int ADeadline)
{
    // The component's calls wait for the page themselves, under the engine's own call deadline.
    Q_UNUSED(ADeadline)
    FHtmlEdit->SelectAll();
    // Here Edit() returns the commander that carries out the formatting, unlike the Edit() of
    // TZoHTMLEditor, which switches to editing. A new TSideCommand value needs a case here as
    // well.
    switch (ACommand) {
    case TSideCommand::Bold: FHtmlEdit->Edit()->Bold(); break;
    case TSideCommand::JustifyCenter: FHtmlEdit->Edit()->JustifyCenter(); break;
    case TSideCommand::InsertUnorderedList: FHtmlEdit->Edit()->InsertUnOrderedList(); break;
    }
    return true;
}

void THtmlEditSubject::SelectEverything()
{
    FHtmlEdit->SelectAll();
}

void THtmlEditSubject::RefreshState()
{
    const IHTMLDocument2Ptr Document = Supports<IHTMLDocument2>(FHtmlEdit->Document());
    // The answers are dropped, since only the cost of asking matters; each state is a separate
    // query.
    for (const QString &State : SideScripts::StateNames())
        Document->queryCommandState(State);
}

void THtmlEditSubject::PrepareTyping()
{
    // The count rises only after the states have been read, so a counted refresh is a finished
    // one. If RefreshState() raises, the count stays as it was.
    FHtmlEdit->OnCommandStateChange = [this](QObject *, int, bool) {
        RunGuarded([this] {
            RefreshState();
            ++FRefreshes;
        });
    };
    FocusDocument();
}

bool THtmlEditSubject::TypeKey(int ATyped, int ADeadline)
{
    // Read before the key is sent, so that a notification handled during keyClick() still counts
    // as new. PrepareTyping() must have installed the handler.
    const int Before = FRefreshes;
    QTest::keyClick(KeyTarget(), 'x');
    return WaitForTyped(ATyped, FRefreshes, Before, ADeadline);
}
