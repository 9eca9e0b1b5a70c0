// The bare engine side by side with the editors: a shown page driven by its own scripts.
#include "bench/RawEngineSubject.h"

#include "bench/BarePage.h"
#include "bench/BenchIO.h"
#include "bench/BenchTiming.h"
#include "engine/EngineErrors.h"

#include <QTest>

TRawEngineSubject::TRawEngineSubject()
    : FPage(std::make_unique<TBarePage>(true))
{
}

TRawEngineSubject::~TRawEngineSubject() = default;

void TRawEngineSubject::LoadDocument(const QString &AFileName)
{
    FPage->LoadBytes(BenchIO::ReadFile(AFileName));
    // Design mode ends with every load; reading the height lays the document out.
    FPage->Evaluate(QStringLiteral("document.designMode = 'on'; document.body.scrollHeight"));
}

QString TRawEngineSubject::SerialiseDocument()
{
    return FPage->SerializeDocument();
}

bool TRawEngineSubject::SelectAllAndFormat(TSideCommand ACommand, int ADeadline)
{
    return FPage->TryEvaluate(QStringLiteral("document.execCommand('selectAll'); document.execCommand('%1', false, null)")
                                  .arg(SideScripts::CommandName(ACommand)),
                              ADeadline);
}

void TRawEngineSubject::SelectEverything()
{
    FPage->Evaluate(QStringLiteral("document.execCommand('selectAll')"));
}

void TRawEngineSubject::RefreshState()
{
    FPage->Evaluate(SideScripts::ReadStates());
}

void TRawEngineSubject::Activate()
{
    FPage->FocusView(false);
}

void TRawEngineSubject::PrepareTyping()
{
    FPage->FocusView(true);
    if (!FPage->Evaluate(SideScripts::CaretAtStart()).toBool())
        throw Exception(QStringLiteral("The raw engine's document has no text to type into"));
}

bool TRawEngineSubject::TypeKey(int ATyped, int ADeadline)
{
    // The page has no notification of its own: the refresh polls, each poll one round trip that
    // checks the character and reads the eight states, as an editor's refresh would.
    const QString Poll = QStringLiteral("(function() { const typed = %1; %2; return typed; })()")
                             .arg(SideScripts::TypedBeforeCaret(ATyped), SideScripts::ReadStates());
    QTest::keyClick(FPage->KeyTarget(), 'x');
    return BenchTiming::WaitUntil([&] { return FPage->Evaluate(Poll).toBool(); }, ADeadline);
}

QWebEnginePage *TRawEngineSubject::Page() const
{
    return FPage->Page();
}
