// The HTML engine's interfaces as the editors use them: the browser, its document and what hangs
// off it. Objects are held by counted references; a failing call raises EOleException, and asking
// an object for an interface it lacks raises EIntfCastError.
#pragma once

#include "engine/EngineErrors.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class QIODevice;

// Browser command identifiers, status flags and options.
enum : int {
    OLECMDID_SAVE = 3,
    OLECMDID_SAVEAS = 4,
    OLECMDID_PRINT = 6,
    OLECMDID_PRINTPREVIEW = 7,
    OLECMDID_PAGESETUP = 8,
    OLECMDID_CUT = 11,
    OLECMDID_COPY = 12,
    OLECMDID_PASTE = 13,
    OLECMDID_UNDO = 15,
    OLECMDID_REDO = 16,
    OLECMDID_SELECTALL = 17,
};
enum : int { OLECMDF_SUPPORTED = 1, OLECMDF_ENABLED = 2, OLECMDF_LATCHED = 4, OLECMDF_NINCHED = 8 };
enum : int { OLECMDEXECOPT_DODEFAULT = 0, OLECMDEXECOPT_PROMPTUSER = 1, OLECMDEXECOPT_DONTPROMPTUSER = 2 };
enum : int {
    READYSTATE_UNINITIALIZED = 0,
    READYSTATE_LOADING = 1,
    READYSTATE_LOADED = 2,
    READYSTATE_INTERACTIVE = 3,
    READYSTATE_COMPLETE = 4,
};

// The command group of the engine's own commands, and its find-dialog command.
inline const QString CGID_MSHTML = QStringLiteral("{ED016940-BD5B-11CF-BA4E-00C04FD70816}");
enum : int { IDM_FIND = 1 };

// Root of every engine interface. Concrete objects implement several interfaces at once;
// Supports<> and QueryInterface<> ask for one of them.
class IInterface
{
public:
    virtual ~IInterface() = default;
};
using IInterfacePtr = std::shared_ptr<IInterface>;

// The interface cast: raises "Interface not supported" when AObject does not offer I.
// A null object casts to null, as a nil interface reference does.
template<class I>
std::shared_ptr<I> Supports(const IInterfacePtr &AObject)
{
    if (!AObject)
        return nullptr;
    auto Result = std::dynamic_pointer_cast<I>(AObject);
    if (!Result)
        throw EIntfCastError();
    return Result;
}

// The query that does not raise: null when AObject does not offer I.
template<class I>
std::shared_ptr<I> QueryInterface(const IInterfacePtr &AObject)
{
    return std::dynamic_pointer_cast<I>(AObject);
}

class IHTMLElement;
class IHTMLElementCollection;
class IHTMLStyle;
class IHTMLWindow2;
class IHTMLSelectionObject;
using IHTMLElementPtr = std::shared_ptr<IHTMLElement>;
using IHTMLElementCollectionPtr = std::shared_ptr<IHTMLElementCollection>;

// Late-bound access by name, as the browser's automation object offers it.
class IDispatch : public virtual IInterface
{
public:
    // The value of the property AName (any letter case); an unknown name raises EOleException.
    virtual QVariant GetProperty(const QString &AName) = 0;
    // Calls the method AName (any letter case) with AArgs and returns its result, a null variant
    // for a method without one; an unknown name raises EOleException.
    virtual QVariant Invoke(const QString &AName, const QVariantList &AArgs) = 0;
};
using IDispatchPtr = std::shared_ptr<IDispatch>;
Q_DECLARE_METATYPE(IDispatchPtr)

// An element's inline style.
class IHTMLStyle : public virtual IInterface
{
public:
    // The line height as the style states it ("1.5", "20px"); empty when the style sets none.
    virtual QVariant lineHeight() = 0;
    // Sets the line height: a number is written without a unit (a multiple of the font size),
    // a string as it is ("20px").
    virtual void setLineHeight(const QVariant &AValue) = 0;
};

// An element of the document.
class IHTMLElement : public virtual IInterface
{
public:
    // The tag name in upper case ("TABLE", "P").
    virtual QString tagName() = 0;
    // The element's markup with its own start and end tags.
    virtual QString outerHTML() = 0;
    // The markup of the element's content, without its own tags.
    virtual QString innerHTML() = 0;
    // Replaces the element's content with the markup AValue (an edit that Undo takes back).
    virtual void setInnerHTML(const QString &AValue) = 0;
    // The element's text as it is laid out, line breaks included; outerText and innerText read
    // the same text.
    virtual QString outerText() = 0;
    virtual QString innerText() = 0;
    // The value of the attribute AName; empty when the element lacks it.
    virtual QString getAttribute(const QString &AName) = 0;
    // The element's inline style.
    virtual std::shared_ptr<IHTMLStyle> style() = 0;
};

// More of an element: its laid-out size.
class IHTMLElement2 : public virtual IInterface
{
public:
    // The height of the element's whole content in pixels, the part scrolled out of view included.
    virtual int scrollHeight() = 0;
};

// A list of elements in document order.
class IHTMLElementCollection : public virtual IInterface
{
public:
    // The number of elements.
    virtual int length() = 0;
    // The element at AIndex (AName is accepted for the engine's signature; an integer name
    // means the same index). Null past the end.
    virtual IInterfacePtr item(const QVariant &AName, const QVariant &AIndex) = 0;
    // The elements of this collection with the given tag name, as a new collection.
    virtual IInterfacePtr tags(const QVariant &ATagName) = 0;
};

// A table element ("TABLE").
class IHTMLTable : public virtual IInterface
{
public:
    // The table's rows in order, those of its head and foot included; each offers IHTMLTableRow.
    virtual IHTMLElementCollectionPtr rows() = 0;
};

// A table row element ("TR").
class IHTMLTableRow : public virtual IInterface
{
public:
    // The row's cells in order; each offers IHTMLTableCell.
    virtual IHTMLElementCollectionPtr cells() = 0;
};

// A table cell element ("TD" or "TH").
class IHTMLTableCell : public virtual IInterface
{
public:
    // The cell's position in its row, from 0.
    virtual int cellIndex() = 0;
};

// A text range: the place where a selection was, or the caret.
class IHTMLTxtRange : public virtual IInterface
{
public:
    // Replaces the range's content with the markup AHTML, as the engine parses it, and leaves
    // the caret after it (an edit that Undo takes back).
    virtual void pasteHTML(const QString &AHTML) = 0;
    // The range's plain text.
    virtual QString text() = 0;
    // The markup of the range's content.
    virtual QString htmlText() = 0;
    // Makes the range the document's selection.
    virtual void select() = 0;
};

// A control range: the elements selected as objects (a picture, a table).
class IHTMLControlRange : public virtual IInterface
{
public:
    // The number of selected elements.
    virtual int length() = 0;
    // The selected element at AIndex, from 0; an index outside the range raises EOleException.
    virtual IHTMLElementPtr item(int AIndex) = 0;
};

// The document's selection, read at each call: the object follows the selection as it changes.
class IHTMLSelectionObject : public virtual IInterface
{
public:
    // "None" (a caret or no selection), "Text" or "Control" (one whole picture, table or
    // similar element). Compare without regard to case.
    virtual QString type() = 0;
    // Deletes the selected content (an edit that Undo takes back); nothing with a bare caret.
    virtual void clear() = 0;
    // Collapses the selection to a caret without deleting anything.
    virtual void empty() = 0;
    // An IHTMLTxtRange, or an IHTMLControlRange for a control selection.
    virtual IInterfacePtr createRange() = 0;
};
using IHTMLSelectionObjectPtr = std::shared_ptr<IHTMLSelectionObject>;

// The window that shows the document.
class IHTMLWindow2 : public virtual IInterface
{
public:
    // Gives the keyboard focus to the document's window.
    virtual void focus() = 0;
    // Scrolls the view AX pixels right and AY pixels down from where it is.
    virtual void scrollBy(int AX, int AY) = 0;
    // Scrolls the view so that the document point (AX, AY), in pixels, is at its top left.
    virtual void scrollTo(int AX, int AY) = 0;
};
using IHTMLWindow2Ptr = std::shared_ptr<IHTMLWindow2>;

// The HTML document that a browser shows. Its objects (elements, ranges, collections) belong to
// it: once a load replaces the document, calls on them raise EOleException.
class IHTMLDocument2 : public virtual IInterface
{
public:
    // "On" while the document is editable, else "Off".
    virtual QString designMode() = 0;
    // Makes the document editable ("On") or not ("Off", or "Inherit"); any letter case. Another
    // value raises EOleException.
    virtual void setDesignMode(const QString &AValue) = 0;
    // Runs the engine's editing command ACmdID (any letter case) on the selection, with AValue as
    // its argument: an integer colour is 0x00BBGGRR, a string goes as it is, a Boolean means no
    // argument. With AShowUI, "InsertImage" and "CreateLink" ask the user in the engine's own
    // dialog (false when the user cancels it). Returns whether the engine carried the command
    // out; a command it does not know returns false or raises EOleException, as it decides.
    virtual bool execCommand(const QString &ACmdID, bool AShowUI, const QVariant &AValue) = 0;
    // Whether the selection has the command's formatting ("Bold" inside bold text, say).
    virtual bool queryCommandState(const QString &ACmdID) = 0;
    // Whether the command can run on the selection now.
    virtual bool queryCommandEnabled(const QString &ACmdID) = 0;
    // The document's selection.
    virtual IHTMLSelectionObjectPtr selection() = 0;
    // The body element; null while the document has none.
    virtual IHTMLElementPtr body() = 0;
    // Every element of the document in document order.
    virtual IHTMLElementCollectionPtr all() = 0;
    // The character set the engine read the document in ("UTF-8", say).
    virtual QString charset() = 0;
    // Makes AValue the character set the document is saved in until the next load; the saved
    // text declares it. A name the engine does not know raises EOleException.
    virtual void setCharset(const QString &AValue) = 0;
    // The document's title, empty without one.
    virtual QString title() = 0;
    // Ends the text that write has been adding to: the next write starts a new document.
    virtual void close() = 0;
    // Kept for callers that reset a document with close, clear, write: it changes nothing, the
    // write after close is what empties the document.
    virtual void clear() = 0;
    // Each element of APsarray is turned into text and written, in order. While the document is
    // open (since the last write that followed a close) the text continues it; after close it
    // replaces the document. Design mode stays as it was; writing is no edit that Undo takes back.
    virtual void write(const QVariantList &APsarray) = 0;
    // The window that shows the document.
    virtual IHTMLWindow2Ptr parentWindow() = 0;
};
using IHTMLDocument2Ptr = std::shared_ptr<IHTMLDocument2>;

// The document's persistence to byte streams. Load reads from the device's current position
// to its end; Save writes at the device's current position.
class IPersistStreamInit : public virtual IInterface
{
public:
    // Replaces the document with the one the bytes from AStream make, and waits until it is
    // loaded; the object then stands for the new document. A load that fails raises EOleException.
    virtual void Load(QIODevice *AStream) = 0;
    // Writes the whole document's markup, encoded in its character set; with AClearDirty the
    // document counts as unmodified afterwards. A short write raises EWriteError.
    virtual void Save(QIODevice *AStream, bool AClearDirty) = 0;
    // Whether the document has changed since it was loaded or last saved with AClearDirty.
    virtual bool IsDirty() = 0;
};

// A document that a load in steps writes into the page piece by piece.
class IWrittenDocument : public virtual IInterface
{
public:
    // Before a document of ASize bytes (UTF-8) is written: the page may be replaced by an empty
    // one in a renderer process of its own (see TWebBrowser::OwnRendererSize); true when it was.
    // The object follows the new page in place, as whoever shares it must go on reaching the
    // document, also when a cancel brings back the document before the load (EAbort).
    virtual bool PrepareWrite(qint64 ASize) = 0;
};

// Commands addressed by a command group and a number.
class IOleCommandTarget : public virtual IInterface
{
public:
    // Runs command ACmdID of group ACmdGroup; AIn and AOut carry its argument and result where it
    // has them. The document knows IDM_FIND of CGID_MSHTML: it shows the engine's find dialog and
    // returns. Any other command raises EOleException.
    virtual void Exec(const QString &ACmdGroup, int ACmdID, int ACmdExecOpt,
                      QVariant *AIn, QVariant *AOut) = 0;
};

// The browser itself.
class IWebBrowser2 : public virtual IInterface
{
public:
    // Starts loading AURL and returns without waiting: "about:blank" (or an empty URL) gives an
    // empty document, a local file's path or file URL that file (one that cannot be read raises
    // EOleException); any other URL goes to the engine, which fetches nothing from the network.
    virtual void Navigate(const QString &AURL) = 0;
    // Null before the first navigation; otherwise the document object, which offers
    // IHTMLDocument2, IPersistStreamInit, IOleCommandTarget and IDispatch. Calls on it wait for
    // a load still under way.
    virtual IInterfacePtr Document() = 0;
    // How far the current load has come: READYSTATE_UNINITIALIZED to READYSTATE_COMPLETE.
    virtual int ReadyState() = 0;
    // The OLECMDF_ flags of browser command ACmdID (an OLECMDID_ value); 0 without a document
    // or for a command the browser does not have.
    virtual int QueryStatusWB(int ACmdID) = 0;
    // Runs browser command ACmdID: the clipboard, undo, redo and select-all on the document, or
    // the engine's save-as, print, print-preview and page-setup dialogs (OLECMDID_SAVE shows
    // save-as too; AOut, when given, receives the name of the file the dialog wrote). Without a
    // document, or for a command the browser does not have, raises EOleException.
    virtual void ExecWB(int ACmdID, int ACmdExecOpt, QVariant *AIn = nullptr, QVariant *AOut = nullptr) = 0;
};
using IWebBrowser2Ptr = std::shared_ptr<IWebBrowser2>;
