// TSideSubject: one editor as the side-by-side comparison measures it, and the page scripts
// the engine-based subjects share for it.
#pragma once

#include "engine/EngineCommands.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The formatting commands compared: one inline command and two block commands.
enum class TSideCommand { Bold, JustifyCenter, InsertUnorderedList };

// One editor (Qt's own rich text, the bare engine, or one of our controls) shown in a window of
// the same size as the others, doing the work a user asks of it. Each operation is what that
// editor offers for the job; a timed operation returns when its result is in the document. The
// controls wait inside their calls, so a blocked page makes them raise; only the raw engine,
// whose calls are asynchronous, takes a deadline instead.
class TSideSubject
{
public:
    virtual ~TSideSubject() = default;

    virtual QString Name() const = 0;
    // Loads the UTF-8 HTML file and returns once the document is laid out and editable.
    virtual void LoadDocument(const QString &AFileName) = 0;
    // The whole document as one string, as the editor serialises it.
    virtual QString SerialiseDocument() = 0;
    // Selects everything and applies ACommand to it; false when ADeadline (ms) passed first.
    virtual bool SelectAllAndFormat(TSideCommand ACommand, int ADeadline) = 0;
    // Selects everything (outside the timings).
    virtual void SelectEverything() = 0;
    // One refresh of the eight states an editor's tool bar shows.
    virtual void RefreshState() = 0;
    // The share (0 to 1) of the document's visible characters that ACommand's format covers:
    // tells whether a formatting run really reached the whole document.
    virtual double Coverage(TSideCommand ACommand) = 0;
    // Puts the caret before the document's first character, gives the document the keyboard
    // focus and switches the state tracking on.
    virtual void PrepareTyping() = 0;
    // One key press of 'x' in front of the ATyped - 1 typed before it; returns once the
    // character is in the document and the state refresh after it has run, false when
    // ADeadline (ms) passed first.
    virtual bool TypeKey(int ATyped, int ADeadline) = 0;
    // Lets layout and painting finish outside the timings.
    virtual void Settle() = 0;
    // Brings the subject's window to the front with the keyboard focus in its document, as a
    // user working in it has it (outside the timings).
    virtual void Activate() = 0;
    // The process id of the renderer behind the subject's document, 0 when it has none. A
    // renderer stuck in a command that blew its deadline would hold a core for minutes: the
    // runner ends it (a child of this process) and makes the subject afresh.
    virtual qint64 RendererPid() const { return 0; }
    // Runs AScript in the isolated world of the subject's page and puts its value into AValue;
    // false when the subject has no page (Qt's own rich text). Used for what only a page has:
    // the floor of restyling the whole body, and the agent's own cost counters.
    virtual bool RunPageScript(const QString &AScript, QVariant *AValue)
    {
        Q_UNUSED(AScript)
        Q_UNUSED(AValue)
        return false;
    }
};

namespace SideScripts {

// The eight states a tool bar refresh reads, in the editor's order.
inline const QStringList &StateNames()
{
    static const QStringList Names = [] {
        QStringList List;
        for (TEngineCommand Command : EngineCommands::ToolbarStates())
            List.append(EngineCommands::Name(Command));
        return List;
    }();
    return Names;
}

// The page's command name of ACommand.
inline QString CommandName(TSideCommand ACommand)
{
    switch (ACommand) {
    case TSideCommand::Bold: return EngineCommands::PageName(TEngineCommand::Bold);
    case TSideCommand::JustifyCenter: return EngineCommands::PageName(TEngineCommand::JustifyCenter);
    case TSideCommand::InsertUnorderedList: return EngineCommands::PageName(TEngineCommand::InsertUnorderedList);
    }
    return QString();
}

// Script: the eight states at once, as an array of Booleans.
inline QString ReadStates()
{
    return QStringLiteral("['%1'].map(n => document.queryCommandState(n))")
        .arg(StateNames().join(QStringLiteral("','")));
}

// Script: the caret before the first visible character of the body, and the window focused;
// true when there was such a character.
inline QString CaretAtStart()
{
    return QStringLiteral(
        "(function() {"
        " const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT,"
        "   { acceptNode: n => n.data.trim() ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_SKIP });"
        " const text = walker.nextNode();"
        " if (!text) return false;"
        " getSelection().collapse(text, 0);"
        " window.focus();"
        " return true;"
        "})()");
}

// Script: whether the ATyped characters 'x' stand right before the caret. Reads only the
// caret's text node, so it costs the same for any document size.
inline QString TypedBeforeCaret(int ATyped)
{
    return QStringLiteral(
        "(function(n) {"
        " const s = getSelection(), a = s.anchorNode;"
        " return !!a && a.nodeType === 3 && s.anchorOffset >= n"
        "   && a.data.slice(s.anchorOffset - n, s.anchorOffset) === 'x'.repeat(n);"
        "})(%1)").arg(ATyped);
}

// Script: ACommand's coverage of the body's visible characters (see TSideSubject::Coverage).
inline QString Coverage(TSideCommand ACommand)
{
    QString Test;
    switch (ACommand) {
    case TSideCommand::Bold: Test = QStringLiteral("parseInt(getComputedStyle(p).fontWeight) >= 600"); break;
    case TSideCommand::JustifyCenter: Test = QStringLiteral("/center/.test(getComputedStyle(p).textAlign)"); break;
    case TSideCommand::InsertUnorderedList: Test = QStringLiteral("!!p.closest('ul')"); break;
    }
    return QStringLiteral(
        "(function() {"
        " const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
        " let all = 0, hit = 0;"
        " for (let t = walker.nextNode(); t; t = walker.nextNode()) {"
        "   const n = t.data.replace(/\\s+/g, '').length, p = t.parentElement;"
        "   if (!n || !p) continue;"
        "   all += n;"
        "   if (%1) hit += n;"
        " }"
        " return all ? hit / all : 0;"
        "})()").arg(Test);
}

// Scripts: the floor of select-all formatting, timed from the same start as the commands (the
// document loaded and settled, nothing selected) and, like them, in two steps the user sees one
// after the other: everything selected the engine's own way and laid out (SelectAllBody), then
// one style given to the whole body and the layout that follows forced (RestyleBody); the least
// any select-all formatting costs the engine. The body's own style attribute is kept for
// RestoreBody.
inline QString SelectAllBody()
{
    return QStringLiteral(
        "(function() {"
        " getSelection().selectAllChildren(document.body);"
        " return document.body.offsetHeight;"
        "})()");
}

inline QString RestyleBody()
{
    return QStringLiteral(
        "(function() {"
        " const b = document.body;"
        " window.__benchBodyStyle = b.getAttribute('style');"
        " b.style.fontWeight = 'bold';"
        " return b.offsetHeight;"
        "})()");
}

// Script: nothing selected, the caret at the start of the body: where every select-all
// measurement starts, so that each also pays for the selection it makes.
inline QString CollapseSelection()
{
    return QStringLiteral("(function() { getSelection().collapse(document.body, 0); return true; })()");
}

// Script: the body's style attribute as it was before RestyleBody.
inline QString RestoreBody()
{
    return QStringLiteral(
        "(function() {"
        " const b = document.body, old = window.__benchBodyStyle;"
        " if (old === null || old === undefined) b.removeAttribute('style'); else b.setAttribute('style', old);"
        " return true;"
        "})()");
}

// Script: the agent's own cost counters, [milliseconds spent in its handlers of the user's
// input, input events handled], or null in a page without the agent.
inline QString OwnCosts()
{
    return QStringLiteral("(window.__zo && window.__zo.costs) ? [window.__zo.costs.time, window.__zo.costs.inputs] : null");
}

} // namespace SideScripts
