// What the formatting tests share: one browser in design mode in which a command runs either as
// the engine's own (threshold -1) or as the agent's (threshold 0), what the command left behind,
// and a count of the agent's fallbacks to the engine's command.
#pragma once

#include "TestSupport.h"

#include "engine/EngineInterfaces.h"

#include <QStringList>
#include <QVariant>

// What a command left behind, compared between the engine's command and the agent's.
struct TFormatOutcome
{
    QString Html;
    QString Signature;
    QString Text;
    QString States;
    QString Selected;
};

class TFormatFixture
{
public:
    // How the outcome is read: which states, and whether text and selection are compared by
    // their lines and characters only (block commands: the two may end a selection or set
    // margins on either side of a line end).
    struct TRules
    {
        QStringList TrackedStates;
        bool LinesOnly = false;
    };
    explicit TFormatFixture(TRules ARules) : FRules(std::move(ARules)) {}

    // Opens the browser; false when its blank document does not arrive.
    bool Open(QSize ASize = {800, 600});
    void Close() { FBrowser.reset(); }
    TWebBrowser *Browser() const { return FBrowser.get(); }
    IHTMLDocument2Ptr Doc() const { return Supports<IHTMLDocument2>(FBrowser->Document()); }

    // Loads ABody as a standards-mode document in design mode; AThreshold decides who formats.
    void Load(const QByteArray &ABody, int AThreshold);
    bool Select(const QString &AFrom, const QString &ATo);
    // The tracked states that are on, in the rules' order.
    QString States() const;
    TFormatOutcome Outcome() const;
    // Loads, selects and runs each of ACommands (with AValue) in turn.
    TFormatOutcome Run(const QByteArray &ABody, const QString &AFrom, const QString &ATo, const QStringList &ACommands,
                       const QVariant &AValue, int AThreshold);

private:
    TRules FRules;
    std::unique_ptr<TWebBrowser> FBrowser;
};

// The sections of a page (divisions and other structural blocks that carry a class, as a
// generated manual has them). MarkSections records each with the text it holds and answers how
// many there are; SectionsMoved answers, one line each, the sections that lost or gained text or
// left the document, and a change in their number (a section split in two, a copy of one); empty
// when every section holds what it held.
int MarkSections(TWebBrowser *ABrowser);
QString SectionsMoved(TWebBrowser *ABrowser);

// Counts the warnings of the agent's formatting fallbacks while it lives.
class TFallbackCounter
{
public:
    TFallbackCounter();
    ~TFallbackCounter();
    static QStringList &Messages();
};
