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
    virtual QVariant GetProperty(const QString &AName) = 0;
    virtual QVariant Invoke(const QString &AName, const QVariantList &AArgs) = 0;
};
using IDispatchPtr = std::shared_ptr<IDispatch>;
Q_DECLARE_METATYPE(IDispatchPtr)

class IHTMLStyle : public virtual IInterface
{
public:
    virtual QVariant lineHeight() = 0;
    virtual void setLineHeight(const QVariant &AValue) = 0;
};

class IHTMLElement : public virtual IInterface
{
public:
    virtual QString tagName() = 0;
    virtual QString outerHTML() = 0;
    virtual QString innerHTML() = 0;
    virtual void setInnerHTML(const QString &AValue) = 0;
    virtual QString outerText() = 0;
    virtual QString innerText() = 0;
    virtual QString getAttribute(const QString &AName) = 0;
    virtual std::shared_ptr<IHTMLStyle> style() = 0;
};

class IHTMLElement2 : public virtual IInterface
{
public:
    virtual int scrollHeight() = 0;
};

class IHTMLElementCollection : public virtual IInterface
{
public:
    virtual int length() = 0;
    // The element at AIndex (AName is accepted for the engine's signature; an integer name
    // means the same index). Null past the end.
    virtual IInterfacePtr item(const QVariant &AName, const QVariant &AIndex) = 0;
    // The elements of this collection with the given tag name, as a new collection.
    virtual IInterfacePtr tags(const QVariant &ATagName) = 0;
};

class IHTMLTable : public virtual IInterface
{
public:
    virtual IHTMLElementCollectionPtr rows() = 0;
};

class IHTMLTableRow : public virtual IInterface
{
public:
    virtual IHTMLElementCollectionPtr cells() = 0;
};

class IHTMLTableCell : public virtual IInterface
{
public:
    virtual int cellIndex() = 0;
};

// A text range: the place where a selection was, or the caret.
class IHTMLTxtRange : public virtual IInterface
{
public:
    virtual void pasteHTML(const QString &AHTML) = 0;
    virtual QString text() = 0;
    virtual QString htmlText() = 0;
    virtual void select() = 0;
};

// A control range: the elements selected as objects (a picture, a table).
class IHTMLControlRange : public virtual IInterface
{
public:
    virtual int length() = 0;
    virtual IHTMLElementPtr item(int AIndex) = 0;
};

class IHTMLSelectionObject : public virtual IInterface
{
public:
    // "None", "Text" or "Control".
    virtual QString type() = 0;
    // Deletes the selected content.
    virtual void clear() = 0;
    // Collapses the selection to a caret without deleting anything.
    virtual void empty() = 0;
    // An IHTMLTxtRange, or an IHTMLControlRange for a control selection.
    virtual IInterfacePtr createRange() = 0;
};
using IHTMLSelectionObjectPtr = std::shared_ptr<IHTMLSelectionObject>;

class IHTMLWindow2 : public virtual IInterface
{
public:
    virtual void focus() = 0;
    virtual void scrollBy(int AX, int AY) = 0;
    virtual void scrollTo(int AX, int AY) = 0;
};
using IHTMLWindow2Ptr = std::shared_ptr<IHTMLWindow2>;

class IHTMLDocument2 : public virtual IInterface
{
public:
    virtual QString designMode() = 0;
    virtual void setDesignMode(const QString &AValue) = 0;
    virtual bool execCommand(const QString &ACmdID, bool AShowUI, const QVariant &AValue) = 0;
    virtual bool queryCommandState(const QString &ACmdID) = 0;
    virtual bool queryCommandEnabled(const QString &ACmdID) = 0;
    virtual IHTMLSelectionObjectPtr selection() = 0;
    virtual IHTMLElementPtr body() = 0;
    virtual IHTMLElementCollectionPtr all() = 0;
    virtual QString charset() = 0;
    virtual void setCharset(const QString &AValue) = 0;
    virtual QString title() = 0;
    virtual void close() = 0;
    virtual void clear() = 0;
    // Each element of APsarray is turned into text and written, in order.
    virtual void write(const QVariantList &APsarray) = 0;
    virtual IHTMLWindow2Ptr parentWindow() = 0;
};
using IHTMLDocument2Ptr = std::shared_ptr<IHTMLDocument2>;

// The document's persistence to byte streams. Load reads from the device's current position
// to its end; Save writes at the device's current position.
class IPersistStreamInit : public virtual IInterface
{
public:
    virtual void Load(QIODevice *AStream) = 0;
    virtual void Save(QIODevice *AStream, bool AClearDirty) = 0;
    virtual bool IsDirty() = 0;
};

class IOleCommandTarget : public virtual IInterface
{
public:
    virtual void Exec(const QString &ACmdGroup, int ACmdID, int ACmdExecOpt,
                      QVariant *AIn, QVariant *AOut) = 0;
};

// The browser itself.
class IWebBrowser2 : public virtual IInterface
{
public:
    virtual void Navigate(const QString &AURL) = 0;
    // Null before the first document arrives; otherwise the document object, which offers
    // IHTMLDocument2, IPersistStreamInit, IOleCommandTarget and IDispatch.
    virtual IInterfacePtr Document() = 0;
    virtual int ReadyState() = 0;
    virtual int QueryStatusWB(int ACmdID) = 0;
    virtual void ExecWB(int ACmdID, int ACmdExecOpt, QVariant *AIn = nullptr, QVariant *AOut = nullptr) = 0;
};
using IWebBrowser2Ptr = std::shared_ptr<IWebBrowser2>;
