// IDocumentControl: what the editors do with a browser's document beyond the document
// interfaces, declared once; the engine implements it and TWebBrowser hands it out.
#pragma once

#include "engine/CaretFormat.h"
#include "engine/DocumentCounts.h"
#include "engine/LinkAddress.h"

#include <QFlags>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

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

// What a save of the document into a file does besides the engine's writing, set by the browser
// control (either may be empty): Markup gives the markup to write into the file AFileName (the
// pictures that go beside it written), Ended hears of the save's end (its success).
struct TSaveHooks
{
    std::function<QString(const QString &AHtml, const QString &AFileName)> Markup; // the markup to write
    std::function<void(bool AOk)> Ended;                                          // the save has ended
};

// What EditTable does to the table around the selection's start.
enum class TTableEdit { InsertRowAbove, InsertRowBelow, InsertColumnLeft, InsertColumnRight, DeleteRow, DeleteColumn,
                        MergeRight, Split, MergeDown };

// The operations of the Qt-facing API on the current document: selecting, finding and replacing
// text, the source, tables, pictures, content from other programs, links, the format at the
// caret, the modified flag and undo states, the hooks of a save, and the calls of a cancellable
// load. An editor reaches them through TWebBrowser::DocumentControl(); a new operation is
// declared here and implemented by each engine (the real one, the recording fake).
// The selection calls raise EOleException without a document.
class IDocumentControl
{
public:
    virtual ~IDocumentControl() = default;

    // The document's modified flag: set by every edit, cleared by a load and by
    // SetModified(false).
    virtual bool Modified() = 0;
    virtual void SetModified(bool AModified) = 0;
    // Whether the document's edit history holds an edit that Undo takes back, and one that Redo
    // does again.
    virtual bool UndoAvailable() = 0;
    virtual bool RedoAvailable() = 0;

    // Selects the next match of AText after the selection (before it with Backward), going round
    // the document's end; false when there is none.
    virtual bool FindText(const QString &AText, TFindFlags AFlags) = 0;
    // Selects ALength characters from AStart, counted in the document body's text in document
    // order; a length of 0 places the caret. A negative start or length raises EOleException.
    virtual void SelectText(int AStart, int ALength) = 0;
    // The selection as SelectText counts it; AStart is -1 without a selection.
    virtual void SelectionOffsets(int &AStart, int &ALength) = 0;
    // The selection's plain text.
    virtual QString SelectedText() = 0;
    // The markup of the selected content.
    virtual QString SelectedHTML() = 0;
    // Replaces the selection with AReplacement (as text) when it is a match of AText, then
    // selects the next match; true when it replaced one.
    virtual bool ReplaceText(const QString &AText, const QString &AReplacement, TFindFlags AFlags) = 0;
    // Replaces every match as one undoable edit; returns how many.
    virtual int ReplaceAll(const QString &AText, const QString &AReplacement, TFindFlags AFlags) = 0;
    // The whole document's markup as the engine serialises it.
    virtual QString DocumentSource() = 0;
    // Makes the document what ASource says (the head's content, the body's attributes and
    // content) as one undo step; the parser mends markup that is not well formed. An empty
    // source raises EOleException and changes nothing.
    virtual void SetDocumentSource(const QString &ASource) = 0;
    // Changes the table around the selection's start (a row or column in or out, a cell merged
    // with the one to its right or the one below, a merged cell split into plain cells again) as
    // one undo step; false when the selection is in no table or there is nothing to merge or
    // split. Merging and splitting follow the table's grid, where the spans of earlier rows
    // shift later cells; two cells merge only when together they make a rectangle.
    virtual bool EditTable(TTableEdit AEdit) = 0;
    // The selected picture's properties; false when no picture is selected as an object.
    virtual bool SelectedPicture(TPictureProperties &AProperties) = 0;
    // Gives the selected picture AProperties' address, alternative text and size as one
    // undoable edit; false when no picture is selected.
    virtual bool SetPictureProperties(const TPictureProperties &AProperties) = 0;
    // The format at the selection's start (see TCaretFormat); empty without a document.
    virtual TCaretFormat CaretFormat() = 0;
    // The link the selection lies in or holds whole: true and its properties; false and
    // AProperties.Text the selected text when there is none.
    virtual bool LinkAtSelection(TLinkProperties &AProperties) = 0;
    // Gives the link at the selection AProperties, or makes the selection (a caret: AProperties'
    // text) a link, as one undoable edit. The address has been checked.
    virtual void SetLink(const TLinkProperties &AProperties) = 0;
    // Takes out the link at the selection and those the selection touches, their text kept, as
    // one undoable edit; false when there is none.
    virtual bool RemoveLink() = 0;
    // Puts AText in at the selection as text, as one undoable edit.
    virtual void InsertPlainText(const QString &AText) = 0;
    // Puts AContent in, as markup made safe (AHtml) or as text, at the document window's point
    // APoint, or at the selection when APoint is negative, as one undoable edit; false where
    // nothing can be edited.
    virtual bool InsertContent(const QString &AContent, bool AHtml, const QPoint &APoint) = 0;
    // The hooks the engine's own saves into a file call (a save into a file stream, the save-as
    // dialog); empty ones stop them.
    virtual void SetSaveHooks(const TSaveHooks &AHooks) = 0;
    // Checks spelling in ALanguage from now on (all documents of the engine share the checker).
    virtual void ApplySpellCheckLanguage(const QString &ALanguage) = 0;

    // The document's tools. The word and character counts of the document and the selection, in
    // one pass over the page; the zoom (1.0: the document's own size), kept over later loads;
    // the document written as a PDF file, which replaces AFileName only once whole.
    virtual TDocumentCounts DocumentCounts() = 0;
    virtual double ZoomFactor() = 0;
    virtual void SetZoomFactor(double AFactor) = 0;
    virtual void PrintToPdf(const QString &AFileName) = 0;

    // A load in steps (a document written into the page in pieces, each a call).
    // Keeps what brings the current document back should the coming load be cancelled: its
    // address, and its markup when it has changed or AMarkup says so (the editors' loads call it
    // first).
    virtual void KeepForCancel(bool AMarkup) = 0;
    // Stops the load that a call waits for: the wait raises EAbort once the document before the
    // load is back. Also asks a load in steps to stop.
    virtual void CancelLoad() = 0;
    // Whether a cancel was asked for since KeepForCancel; the kept document brought back; the
    // cancellable load's end either way.
    virtual bool CancelPending() = 0;
    virtual void ReturnToKept() = 0;
    virtual void EndCancellable() = 0;
    // The written document is whole (AOk), or its load failed or was cancelled: the engine tells
    // LoadFinished as for a load of its own, and counts the written document as loaded, not
    // changed.
    virtual void EndWrittenLoad(bool AOk) = 0;
};
