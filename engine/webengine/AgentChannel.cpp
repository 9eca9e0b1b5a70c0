// The channel to the page agent of one browser control.
#include "engine/webengine/AgentChannel.h"

#include "engine/EngineCommands.h"
#include "engine/EngineErrors.h"
#include "engine/EventWait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

// A call may wait for the engine to lay out a long document again (tens of seconds for ten
// megabytes on a slow machine); only an engine that stays silent longer is taken as hung.
int GCallTimeout = 120000;
// The engine calls of all controls that wait for the page right now. A control's change
// notification runs handlers that call the page; run inside another control's waiting call, such
// a call waited out its whole deadline while the controls started (its answer came no sooner than
// the outer call's). Nothing of any control's therefore runs nested in a waiting call: change
// notifications wait for the calls to end, and a call that the host's own event processing starts
// inside one fails at once.
int GWaitingCalls = 0;
// Numbers the calls of all controls, so that a late answer can be asked after.
int GCallNumber = 0;
// After how long, in milliseconds, a call's answer is late enough to ask the page about it.
constexpr int LateAnswer = 2000;

// The agent's parts, in the order they load: the formatting and the journal first, then the
// transport with its operation table, the formatting's, the editing's and the selection's
// operations, and the events and reports, which install the agent.
const char *const AgentParts[] = {"FormatShared.js", "FormatInline.js", "FormatValues.js", "FormatParagraphs.js",
                                  "FormatBlock.js", "FormatAlign.js", "FormatStyles.js", "UndoJournal.js", "AgentTransport.js",
                                  "AgentEdit.js", "AgentLinks.js", "AgentFormat.js", "AgentSelection.js", "AgentReports.js"};

// The agent's source with its configuration: the report token, the states it reports (by the
// command table's order) and the operations the C++ side calls. The parts share one namespace
// object; both it and the configuration are local to the block. An agent that is already in
// the page (the source runs again for a document it was not injected into) only installs again.
QString AgentScriptFor(const QString &AToken)
{
    QJsonArray States;
    for (TEngineCommand Command : EngineCommands::States())
        States.append(EngineCommands::PageName(Command));
    const QJsonObject Config{{QStringLiteral("token"), AToken},
                             {QStringLiteral("states"), States},
                             {QStringLiteral("operations"), QJsonArray::fromStringList(AgentOperations::Names())}};
    QString Source = QStringLiteral("if (window.__zo) { window.__zo.install(); } else {\n"
                                    "const __zoConfig = %1;\nconst __zoAgent = { config: __zoConfig };\n")
                         .arg(QString::fromUtf8(QJsonDocument(Config).toJson(QJsonDocument::Compact)));
    for (const char *Name : AgentParts) {
        QFile File(QStringLiteral(":/engine/") + QLatin1String(Name));
        if (!File.open(QIODevice::ReadOnly))
            qFatal("The engine layer's page agent is missing from the resources: %s", Name);
        Source += QString::fromUtf8(File.readAll()) + QLatin1Char('\n');
    }
    return Source + QStringLiteral("}\n");
}

} // namespace

TAgentChannel::TWaitingCall::TWaitingCall(TAgentChannel &AChannel) : FChannel(AChannel)
{
    ++FChannel.FCallDepth;
    ++GWaitingCalls;
}

TAgentChannel::TWaitingCall::~TWaitingCall()
{
    --FChannel.FCallDepth;
    --GWaitingCalls;
}

TAgentChannel::TAgentChannel(QWebEnginePage *APage, std::function<bool()> ARendererGone)
    : FPage(APage), FRendererGone(std::move(ARendererGone))
{
    FToken = QStringLiteral("\x01zo-%1:").arg(QRandomGenerator::global()->generate64(), 0, 36);
    FAgentScript = AgentScriptFor(FToken);
}

void TAgentChannel::SetCallTimeout(int AMilliseconds)
{
    GCallTimeout = AMilliseconds;
}

int TAgentChannel::CallTimeout()
{
    return GCallTimeout;
}

bool TAgentChannel::CallsWaiting()
{
    return GWaitingCalls > 0;
}

QVariant TAgentChannel::RunScript(const QString &AScript, int ATimeout, const QString &AProbe,
                                  const std::function<void()> &AOnEscape)
{
    struct TPending
    {
        bool Done = false;
        QVariant Value;
        TEventWait *Wait = nullptr;
    };
    auto Pending = std::make_shared<TPending>();
    std::shared_ptr<TPending> Probe;
    QList<std::shared_ptr<TPending>> Probes;
    // Input is held back: a key or click must not run inside the caller's call.
    TEventWait Wait(TInputPolicy::HoldUserInput);
    Pending->Wait = &Wait;
    const auto Send = [this](const QString &AText, const std::shared_ptr<TPending> &AAnswer) {
        FPage->runJavaScript(AText, QWebEngineScript::ApplicationWorld, [AAnswer](const QVariant &AValue) {
            AAnswer->Done = true;
            AAnswer->Value = AValue;
            if (AAnswer->Wait)
                AAnswer->Wait->Wake();
        });
    };
    Send(AScript, Pending);
    const int Losses = FRendererLosses;
    const QDeadlineTimer Deadline(ATimeout);
    const auto Lost = [&] { return FRendererGone() || FRendererLosses != Losses; };
    {
        const TWaitingCall Waiting(*this);
        Wait.WakeOn(FPage, &QWebEnginePage::renderProcessTerminated);
        if (AOnEscape)
            Wait.OnEscape(AOnEscape);
        // The engine has been seen to lose a call sent right after a load: its answer never
        // came. A call that is late is asked after (AProbe runs behind it in the page); when it
        // never ran, it is sent again, and when only its answer was lost, the page still has it.
        bool Probing = false;
        int Resent = 0;
        for (;;) {
            const int Slice = AProbe.isEmpty() || Probing ? int(Deadline.remainingTime())
                                                          : int(qMin<qint64>(LateAnswer, Deadline.remainingTime()));
            Wait.Until([&] { return Pending->Done || (Probing && Probe->Done) || Lost(); }, qMax(1, Slice));
            if (Pending->Done || Lost() || Deadline.hasExpired() || AProbe.isEmpty())
                break;
            if (!Probing) {
                Probing = true;
                Probe = std::make_shared<TPending>();
                Probe->Wait = &Wait;
                Probes.append(Probe);
                Send(AProbe, Probe);
                continue;
            }
            if (!Probe->Done)
                continue;
            Probing = false;
            const QVariantMap Known = Probe->Value.toMap();
            if (Known.contains(QStringLiteral("answer"))) {
                Pending->Done = true;
                Pending->Value = Known.value(QStringLiteral("answer"));
                break;
            }
            if ((Known.value(QStringLiteral("unknown")).toBool() || Known.value(QStringLiteral("nolib")).toBool())
                && Resent < 3) {
                ++Resent;
                qWarning("The HTML engine lost a call; it is sent again");
                Send(AScript, Pending);
            }
        }
    }
    // An answer that comes after the deadline finds nobody waiting.
    Pending->Wait = nullptr;
    for (const std::shared_ptr<TPending> &Each : std::as_const(Probes))
        Each->Wait = nullptr;
    if (!Pending->Done) {
        if (FRendererGone())
            throw EOleException::RendererEnded();
        if (FRendererLosses != Losses)
            throw EOleException::RendererRestarting();
        throw EOleException::NoAnswer(ATimeout);
    }
    return Pending->Value;
}

QVariantMap TAgentChannel::Send(const QString &AOp, const QVariantList &AArgs, const std::function<void()> &AOnEscape)
{
    // Arguments travel as JSON, never spliced into the script as text of their own.
    const int Id = ++GCallNumber;
    const QJsonArray Request{AOp, QJsonArray::fromVariantList(AArgs), QJsonArray::fromStringList(FReleased), Id};
    const QString Json = QString::fromUtf8(QJsonDocument(Request).toJson(QJsonDocument::Compact));
    const QString Script =
        QStringLiteral("(function(r){return window.__zo ? window.__zo.call(r[0], r[1], r[2], r[3]) : {nolib:true};})(%1)").arg(Json);
    const QString Probe = QStringLiteral("window.__zo ? window.__zo.answer(%1) : {nolib:true}").arg(Id);
    QVariantMap Result;
    try {
        Result = RunScript(Script, GCallTimeout, Probe, AOnEscape).toMap();
        if (Result.value(QStringLiteral("nolib")).toBool()) {
            // A document that the agent was not injected into (the very first one): install it now.
            RunScript(FAgentScript, GCallTimeout, QString(), AOnEscape);
            Result = RunScript(Script, GCallTimeout, Probe, AOnEscape).toMap();
        }
    } catch (const EOleException &Error) {
        throw EOleException(Error.Message() + QStringLiteral(" (while running \"%1\")").arg(AOp));
    }
    FReleased.clear();
    return Result;
}

void TAgentChannel::ReleaseHandle(const QString &AHandle)
{
    if (!AHandle.isEmpty())
        FReleased.append(AHandle);
}
