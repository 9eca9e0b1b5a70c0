// The channel to the page agent: its token and script, the synchronous call with its deadline,
// the probe and resend of a late answer, and the handles released with the next call.
#pragma once

#include "engine/webengine/AgentOperations.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWebEnginePage;

class TAgentChannel
{
public:
    // ARendererGone tells whether the page has no renderer (a call then fails at once).
    TAgentChannel(QWebEnginePage *APage, std::function<bool()> ARendererGone);

    // The prefix of the agent's console reports, and the agent's source configured with it.
    const QString &Token() const { return FToken; }
    const QString &AgentScript() const { return FAgentScript; }

    // Sends operation AOp with AArgs (and the handles released since the last call) and waits for
    // the agent's answer, the whole map ({ok, value, error, state}); installs the agent first in a
    // document it was not injected into. AOnEscape, when given, runs on the Escape key. A
    // timeout, a renderer's end or a lost page raise EOleException naming the operation.
    QVariantMap Send(const QString &AOp, const QVariantList &AArgs, const std::function<void()> &AOnEscape);
    // Runs AScript in the agent's world and waits for its value; AProbe, when given, asks the
    // page about an answer that is late (see Send).
    QVariant RunScript(const QString &AScript, int ATimeout, const QString &AProbe = QString(),
                       const std::function<void()> &AOnEscape = nullptr);
    // Forgets a page-side object once the C++ side no longer holds it (sent with the next call);
    // on the channel's thread only.
    void ReleaseHandle(const QString &AHandle);

    // Every end of the renderer: a waiting call compares the count and stops.
    void NoteRendererLost() { ++FRendererLosses; }
    int RendererLosses() const { return FRendererLosses; }
    // Whether a call of this channel, or of any, waits for its page now.
    bool Waiting() const { return FCallDepth > 0; }
    static bool CallsWaiting();

    // Counts a wait for the page (a call's or a load's) while it lives.
    class TWaitingCall
    {
    public:
        explicit TWaitingCall(TAgentChannel &AChannel);
        ~TWaitingCall();
        TWaitingCall(const TWaitingCall &) = delete;
        TWaitingCall &operator=(const TWaitingCall &) = delete;

    private:
        TAgentChannel &FChannel;
    };

    // Deadline of one engine call in milliseconds (default 120000); tests shorten it.
    static void SetCallTimeout(int AMilliseconds);
    static int CallTimeout();

private:
    QWebEnginePage *FPage;
    std::function<bool()> FRendererGone;
    QString FToken;
    QString FAgentScript;
    QStringList FReleased;
    int FCallDepth = 0;
    int FRendererLosses = 0;
};
