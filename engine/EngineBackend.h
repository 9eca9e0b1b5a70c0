// What a browser control needs of an engine, and where the real one comes from.
#pragma once

#include "engine/EngineInterfaces.h"

#include <QFlags>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

// How FindText matches.
enum class TFindFlag { CaseSensitive = 1, WholeWords = 2, Backward = 4 };
using TFindFlags = QFlags<TFindFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindFlags)

// A picture's address, alternative text and size in pixels (0: as the picture is); Natural is
// the size of the picture itself.
struct TPictureProperties
{
    QString Source;          // the address as written in the document
    QString AlternativeText; // the text shown in the picture's place
    int Width = 0;           // the width it is shown in
    int Height = 0;          // the height it is shown in
    int NaturalWidth = 0;    // the picture's own width
    int NaturalHeight = 0;   // the picture's own height
    QRect Frame;             // where it shows in the document window (read only)
};

// What EditTable does to the table around the selection's start.
enum class TTableEdit { InsertRowAbove, InsertRowBelow, InsertColumnLeft, InsertColumnRight, DeleteRow, DeleteColumn,
                        MergeRight, Split, MergeDown };

// What the engine tells a browser control about its document besides command states.
enum class TDocumentEvent { LoadFinished, ModificationChanged, ContentsChanged, SelectionChanged, UndoAvailable,
                            RedoAvailable };

// The browser interface, the widget that shows the document, and a way to say that command
// states may have changed.
class TEngineBackend : public virtual IWebBrowser2
{
public:
    // The widget that shows the document, placed inside the browser control; null when the
    // engine shows nothing (the recording fake).
    virtual QWidget *DocumentWindow() = 0;
    // Set by the browser control; the engine calls it with (command, enable) whenever the
    // selection or the content may have changed.
    std::function<void(int, bool)> FCommandStateChanged;
    // Set by the browser control; the engine calls it with each event of TDocumentEvent and its
    // value (the load's success, the modified flag; false for the others). Never called while
    // an engine call waits.
    std::function<void(TDocumentEvent, bool)> FDocumentEvent;

    // The document's modified flag: set by every edit, cleared by a load and by
    // SetModified(false). An engine without an edit history (the recording fake) keeps none.
    virtual bool Modified() { return false; }
    virtual void SetModified(bool) {}
    // Whether the document's edit history holds an edit that Undo takes back, and one that Redo
    // does again; false in an engine without one.
    virtual bool UndoAvailable() { return false; }
    virtual bool RedoAvailable() { return false; }
    // A document written into the page (a load in steps) has been written whole (AOk) or its
    // load failed or was cancelled: the engine tells TDocumentEvent::LoadFinished as for a load
    // of its own, and counts the written document as loaded, not changed.
    virtual void EndWrittenLoad(bool AOk)
    {
        if (FDocumentEvent)
            FDocumentEvent(TDocumentEvent::LoadFinished, AOk);
    }
    // Set by the browser control; the engine calls it with its estimate (0 to 100) of a load's
    // progress, from inside the wait for the load: the handler may cancel the load, and must not
    // otherwise call the engine.
    std::function<void(int)> FLoadProgress;
    // Keeps what brings the current document back should the coming load be cancelled (with
    // its markup when AMarkup says so), and stops the load that a call waits for (the wait
    // raises EAbort once the document before the load is back). For a load in steps: whether a
    // cancel was asked for, the kept document brought back, and the load's end. An engine that
    // loads at once (the recording fake) has nothing to cancel.
    virtual void KeepForCancel(bool /*AMarkup*/) {}
    virtual void CancelLoad() {}
    virtual bool CancelPending() { return false; }
    virtual void ReturnToKept() {}
    virtual void EndCancellable() {}

    // The selection calls raise EOleException without a document, and in an engine without a
    // page to select in (the recording fake) always.

    // Selects the next match of AText after the selection (before it with Backward), going round
    // the document's end; false when there is none.
    virtual bool FindText(const QString &AText, TFindFlags AFlags);
    // Selects ALength characters from AStart, counted in the document body's text in document
    // order; a length of 0 places the caret. A negative start or length raises EOleException.
    virtual void SelectText(int AStart, int ALength);
    // The selection as SelectText counts it; AStart is -1 without a selection.
    virtual void SelectionOffsets(int &AStart, int &ALength);
    // The selection's plain text.
    virtual QString SelectedText();
    // The markup of the selected content.
    virtual QString SelectedHTML();
    // Replaces the selection with AReplacement (as text) when it is a match of AText, then
    // selects the next match; true when it replaced one.
    virtual bool ReplaceText(const QString &AText, const QString &AReplacement, TFindFlags AFlags);
    // Replaces every match as one undoable edit; returns how many.
    virtual int ReplaceAll(const QString &AText, const QString &AReplacement, TFindFlags AFlags);
    // The whole document's markup, and the document made what a source says as one undoable
    // edit (the head's content, the body's attributes and content).
    virtual QString DocumentSource();
    virtual void SetDocumentSource(const QString &ASource);
    // Changes the table around the selection's start as AEdit says, as one undoable edit;
    // false when the selection is in no table or there is nothing to merge or split.
    virtual bool EditTable(TTableEdit AEdit);
    // The selected picture's properties; false when no picture is selected as an object.
    virtual bool SelectedPicture(TPictureProperties &AProperties);
    // Gives the selected picture AProperties' address, alternative text and size as one
    // undoable edit; false when no picture is selected.
    virtual bool SetPictureProperties(const TPictureProperties &AProperties);
    // Puts AText in at the selection as text, as one undoable edit.
    virtual void InsertPlainText(const QString &AText);
    // Puts AContent in, as markup made safe (AHtml) or as text, at the document window's point
    // APoint, or at the selection when APoint is negative, as one undoable edit; false where
    // nothing can be edited.
    virtual bool InsertContent(const QString &AContent, bool AHtml, const QPoint &APoint);
    // Set by the browser control: the markup of a document about to be saved as the file named
    // second (empty for a stream), as it is to be written; and the end of that save (its success).
    std::function<QString(const QString &, const QString &)> FSavingMarkup;
    std::function<void(bool)> FSaveEnded;
    // Checks spelling in ALanguage from now on (all documents of the engine share the checker).
    virtual void ApplySpellCheckLanguage(const QString &) {}
};
using TEngineBackendPtr = std::shared_ptr<TEngineBackend>;
using TEngineFactory = std::function<TEngineBackendPtr(QWidget *AHost)>;

// The real engine (Qt WebEngine) for a browser control whose widget is AHost.
TEngineBackendPtr CreateWebEngineBackend(QWidget *AHost);
