// A recording fake of the engine interfaces.
#include "FakeEngine.h"

#include "engine/ExceptionGuard.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Plays the HTML engine for tests: its objects log the calls made on them in one list and answer
// from fields of the engine that the test sets. Documents, elements, collections and ranges are
// throwaway wrappers built anew on request, so what must outlast a wrapper is kept in the engine
// they share. Except in Load, a recorded call goes through Record first, which may throw, and
// touches state only afterwards. Install must run before a browser control is created; GLast then
// points weakly at the newest fake, so it does not prolong its life.
std::weak_ptr<TFakeEngine> GLast;

// Chooses by the stored type, not by what the value could convert to, so that a test notices a
// changed argument type: an integer 2 gives 2, a double 2.0 gives double:2 and a string gives "2"
// with its quotes.
QString Describe(const QVariant &AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("null");
    case QMetaType::Bool:
        return AValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return QString::number(AValue.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        // Fifteen significant digits without trailing zeros: 1.50 becomes double:1.5.
        return QStringLiteral("double:") + QString::number(AValue.toDouble(), 'g', 15);
    // Recurses, so a list inside a list keeps its own brackets: 1 and "a" in a list give [1, "a"].
    case QMetaType::QVariantList: {
        QStringList Items;
        for (const QVariant &Item : AValue.toList())
            Items.append(Describe(Item));
        return QLatin1Char('[') + Items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    default: {
        // Borrows JSON's escaping for quotes, backslashes and line breaks, which keeps a call on
        // one line. The string is written as a one-element array, ["Bold"], and the first and last
        // character are cut off, leaving "Bold". A type without a string form comes out as "".
        const QString Quoted = QString::fromUtf8(QJsonDocument(QJsonArray{AValue.toString()}).toJson(QJsonDocument::Compact));
        return Quoted.mid(1).chopped(1);
    }
    }
}

// Base of the recording wrappers. Each holds the engine by shared pointer, so a wrapper that the
// tested code keeps can still record after the browser control has let go of the engine. The
// engine holds no wrapper in return, so no ownership cycle arises.
class TFakeObject
{
public:
    explicit TFakeObject(std::shared_ptr<TFakeEngine> AEngine) : FEngine(std::move(AEngine)) {}

protected:
    void Record(const QString &AMethod, const QVariantList &AArgs = {}) const { FEngine->Record(AMethod, AArgs); }
    std::shared_ptr<TFakeEngine> FEngine;
};

// The value lives here and not in the engine: it is read back only through this same style object.
// Until it is set, lineHeight answers an empty variant.
class TFakeStyle : public IHTMLStyle, public TFakeObject
{
public:
    using TFakeObject::TFakeObject;
    QVariant lineHeight() override { Record(QStringLiteral("IHTMLStyle.lineHeight")); return FValue; }
    void setLineHeight(const QVariant &AValue) override
    {
        // Recorded before the assignment, so a failure requested through FailOn leaves the old
        // value in place.
        Record(QStringLiteral("IHTMLStyle.lineHeight="), {AValue});
        FValue = AValue;
    }
    QVariant FValue;
};

class TFakeCollection;

// One class serves the body and other elements; the tag alone decides where the content is kept.
// Two wrappers of the body share their inner HTML through the engine, while two wrappers of
// another element share nothing.
class TFakeElement : public IHTMLElement, public IHTMLElement2, public TFakeObject
{
public:
    TFakeElement(std::shared_ptr<TFakeEngine> AEngine, QString ATag, QString AText)
        : TFakeObject(std::move(AEngine)), FTag(std::move(ATag)), FText(std::move(AText)) {}
    QString tagName() override { Record(QStringLiteral("IHTMLElement.tagName")); return FTag; }
    QString outerHTML() override
    {
        Record(QStringLiteral("IHTMLElement.outerHTML"));
        // The two-argument arg replaces both markers in one pass, so a %1 inside the content is
        // left alone. A body holding <p>x</p> gives <body><p>x</p></body>. InnerHTML() is used
        // instead of innerHTML() so that only one call is logged.
        return QStringLiteral("<%1>%2</%1>").arg(FTag.toLower(), InnerHTML());
    }
    QString innerHTML() override { Record(QStringLiteral("IHTMLElement.innerHTML")); return InnerHTML(); }
    void setInnerHTML(const QString &AValue) override
    {
        Record(QStringLiteral("IHTMLElement.innerHTML="), {AValue});
        // The body's content must go to the engine, because the next body() call builds a new
        // wrapper that would not know a value stored in this one.
        if (IsBody())
            FEngine->BodyInnerHTML = AValue;
        else
            FText = AValue;
    }
    QString outerText() override { Record(QStringLiteral("IHTMLElement.outerText")); return InnerHTML(); }
    QString innerText() override { Record(QStringLiteral("IHTMLElement.innerText")); return FText; }
    QString getAttribute(const QString &AName) override
    {
        Record(QStringLiteral("IHTMLElement.getAttribute"), {AName});
        return QString();
    }
    std::shared_ptr<IHTMLStyle> style() override
    {
        Record(QStringLiteral("IHTMLElement.style"));
        // Made on first use and then kept, so repeated style() calls on one element see the line
        // height set before. A new wrapper of the same element starts with a new style.
        if (!FStyle)
            FStyle = std::make_shared<TFakeStyle>(FEngine);
        return FStyle;
    }
    int scrollHeight() override { Record(QStringLiteral("IHTMLElement2.scrollHeight")); return FEngine->ScrollHeightValue; }

protected:
    bool IsBody() const { return FTag == QLatin1String("BODY"); }
    // Reads the content without recording, for use inside calls that have already logged
    // themselves.
    QString InnerHTML() const { return IsBody() ? FEngine->BodyInnerHTML : FText; }
    QString FTag;
    QString FText;
    std::shared_ptr<TFakeStyle> FStyle;
};

// A fixed list of items under a name that prefixes its log entries, so that "rows", "cells", "all"
// and "tags" can be told apart. FAll marks the document's whole collection, the one kind in which
// tags() looks for tables.
class TFakeCollection : public IHTMLElementCollection, public TFakeObject
{
public:
    TFakeCollection(std::shared_ptr<TFakeEngine> AEngine, QString AName, QList<IInterfacePtr> AItems, bool AAll = false)
        : TFakeObject(std::move(AEngine)), FName(std::move(AName)), FItems(std::move(AItems)), FAll(AAll) {}
    int length() override { Record(FName + QStringLiteral(".length")); return FItems.size(); }
    IInterfacePtr item(const QVariant &AName, const QVariant &AIndex) override
    {
        Record(FName + QStringLiteral(".item"), {AName, AIndex});
        // Only AIndex selects; AName is logged and otherwise ignored. A variant that holds no
        // number converts to 0 and so means the first item.
        const int Index = AIndex.toInt();
        // A negative index or one past the end answers null instead of reaching QList::at, which
        // requires a valid index. With two items, 0 and 1 are valid and 2 gives null.
        return Index >= 0 && Index < FItems.size() ? FItems.at(Index) : nullptr;
    }
    IInterfacePtr tags(const QVariant &ATagName) override;

private:
    QString FName;
    QList<IInterfacePtr> FItems;
    bool FAll;
};

class TFakeCell : public TFakeElement, public IHTMLTableCell
{
public:
    TFakeCell(std::shared_ptr<TFakeEngine> AEngine, QString AText, int AIndex)
        : TFakeElement(std::move(AEngine), QStringLiteral("TD"), std::move(AText)), FIndex(AIndex) {}
    int cellIndex() override { Record(QStringLiteral("IHTMLTableCell.cellIndex")); return FIndex; }
    int FIndex;
};

// Holds only the cell texts; the cell objects are built when cells() is called.
class TFakeRow : public TFakeElement, public IHTMLTableRow
{
public:
    TFakeRow(std::shared_ptr<TFakeEngine> AEngine, QStringList ACells)
        : TFakeElement(std::move(AEngine), QStringLiteral("TR"), QString()), FCells(std::move(ACells)) {}
    IHTMLElementCollectionPtr cells() override
    {
        Record(QStringLiteral("IHTMLTableRow.cells"));
        QList<IInterfacePtr> Items;
        // The position in the list becomes the cell's cellIndex, counted from 0. The cells are new
        // on each call, so inner HTML set on one is not seen through a later cells().
        for (int Index = 0; Index < FCells.size(); ++Index)
            Items.append(std::make_shared<TFakeCell>(FEngine, FCells.at(Index), Index));
        return std::make_shared<TFakeCollection>(FEngine, QStringLiteral("cells"), Items);
    }
    QStringList FCells;
};

// A copy of one entry of the engine's Tables: changing that list later does not alter a table
// already handed out.
class TFakeTable : public TFakeElement, public IHTMLTable
{
public:
    TFakeTable(std::shared_ptr<TFakeEngine> AEngine, QList<QStringList> ARows)
        : TFakeElement(std::move(AEngine), QStringLiteral("TABLE"), QString()), FRows(std::move(ARows)) {}
    IHTMLElementCollectionPtr rows() override
    {
        Record(QStringLiteral("IHTMLTable.rows"));
        QList<IInterfacePtr> Items;
        for (const QStringList &Row : std::as_const(FRows))
            Items.append(std::make_shared<TFakeRow>(FEngine, Row));
        return std::make_shared<TFakeCollection>(FEngine, QStringLiteral("rows"), Items);
    }
    QList<QStringList> FRows;
};

// Defined down here because it creates TFakeTable objects, which need the complete class. Without
// a match the answer is an empty collection, not null.
IInterfacePtr TFakeCollection::tags(const QVariant &ATagName)
{
    Record(FName + QStringLiteral(".tags"), {ATagName});
    QList<IInterfacePtr> Items;
    // The tag is compared without regard to case, so "table" and "TABLE" both match. Any other tag
    // finds nothing, even if the body's HTML contains it.
    if (FAll && ATagName.toString().compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0)
        for (const QList<QStringList> &Table : std::as_const(FEngine->Tables))
            Items.append(std::make_shared<TFakeTable>(FEngine, Table));
    return std::make_shared<TFakeCollection>(FEngine, QStringLiteral("tags"), Items);
}

// Reads as empty and changes nothing: pasted HTML shows up in the log, not in BodyInnerHTML, so a
// test checks the recorded call.
class TFakeTextRange : public IHTMLTxtRange, public TFakeObject
{
public:
    using TFakeObject::TFakeObject;
    void pasteHTML(const QString &AHTML) override { Record(QStringLiteral("IHTMLTxtRange.pasteHTML"), {AHTML}); }
    QString text() override { Record(QStringLiteral("IHTMLTxtRange.text")); return QString(); }
    QString htmlText() override { Record(QStringLiteral("IHTMLTxtRange.htmlText")); return QString(); }
    void select() override { Record(QStringLiteral("IHTMLTxtRange.select")); }
};

// A control selection of exactly one element. The index given to item() is logged but does not
// matter; the element's tag comes from ControlTag at the time of the call.
class TFakeControlRange : public IHTMLControlRange, public TFakeObject
{
public:
    using TFakeObject::TFakeObject;
    int length() override { Record(QStringLiteral("IHTMLControlRange.length")); return 1; }
    IHTMLElementPtr item(int AIndex) override
    {
        Record(QStringLiteral("IHTMLControlRange.item"), {AIndex});
        return std::make_shared<TFakeElement>(FEngine, FEngine->ControlTag, QString());
    }
};

// Keeps no state of its own; the type is read from the engine on each call, so a selection object
// obtained earlier follows a later change of SelectionType.
class TFakeSelection : public IHTMLSelectionObject, public TFakeObject
{
public:
    using TFakeObject::TFakeObject;
    QString type() override { Record(QStringLiteral("IHTMLSelectionObject.type")); return FEngine->SelectionType; }
    void clear() override
    {
        Record(QStringLiteral("IHTMLSelectionObject.clear"));
        // After clearing, type() answers None and createRange() gives a text range, also where a
        // control was selected before. empty() does not do this; it is only logged.
        FEngine->SelectionType = QStringLiteral("None");
    }
    void empty() override { Record(QStringLiteral("IHTMLSelectionObject.empty")); }
    IInterfacePtr createRange() override
    {
        Record(QStringLiteral("IHTMLSelectionObject.createRange"));
        // Any type other than Control, None included, yields a text range, so createRange() does
        // not answer null.
        if (FEngine->SelectionType.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0)
            return std::make_shared<TFakeControlRange>(FEngine);
        return std::make_shared<TFakeTextRange>(FEngine);
    }
};

class TFakeWindow : public IHTMLWindow2, public TFakeObject
{
public:
    using TFakeObject::TFakeObject;
    void focus() override { Record(QStringLiteral("IHTMLWindow2.focus")); }
    void scrollBy(int AX, int AY) override { Record(QStringLiteral("IHTMLWindow2.scrollBy"), {AX, AY}); }
    void scrollTo(int AX, int AY) override { Record(QStringLiteral("IHTMLWindow2.scrollTo"), {AX, AY}); }
};

// A document that is no HTML document: it offers none of the document interfaces.
class TFakeOtherDocument : public IInterface
{
};

// The interfaces a document offers are the ones this class derives from. Commands are logged and
// reported as successful without any effect on the content or on CommandStates, so a test that
// expects a state to change must set it itself.
class TFakeDocument : public IHTMLDocument2, public IPersistStreamInit, public IWrittenDocument, public IDispatch,
                      public TFakeObject
{
public:
    using TFakeObject::TFakeObject;
    QString designMode() override { Record(QStringLiteral("IHTMLDocument2.designMode")); return FEngine->DesignModeValue; }
    void setDesignMode(const QString &AValue) override
    {
        Record(QStringLiteral("IHTMLDocument2.designMode="), {AValue});
        FEngine->DesignModeValue = AValue;
    }
    bool execCommand(const QString &ACmdID, bool AShowUI, const QVariant &AValue) override
    {
        Record(QStringLiteral("IHTMLDocument2.execCommand"), {ACmdID, AShowUI, AValue});
        return true;
    }
    bool queryCommandState(const QString &ACmdID) override
    {
        Record(QStringLiteral("IHTMLDocument2.queryCommandState"), {ACmdID});
        // Names are looked up in lower case, so a test must store "bold" for a query of "Bold". A
        // command missing from the hash counts as off.
        return FEngine->CommandStates.value(ACmdID.toLower());
    }
    bool queryCommandEnabled(const QString &ACmdID) override
    {
        Record(QStringLiteral("IHTMLDocument2.queryCommandEnabled"), {ACmdID});
        return true;
    }
    IHTMLSelectionObjectPtr selection() override
    {
        Record(QStringLiteral("IHTMLDocument2.selection"));
        return std::make_shared<TFakeSelection>(FEngine);
    }
    IHTMLElementPtr body() override
    {
        Record(QStringLiteral("IHTMLDocument2.body"));
        if (!FEngine->HasBody)
            return nullptr;
        return std::make_shared<TFakeElement>(FEngine, QStringLiteral("BODY"), QString());
    }
    IHTMLElementCollectionPtr all() override
    {
        Record(QStringLiteral("IHTMLDocument2.all"));
        // The collection itself holds no items, so its length is 0; the final true lets tags()
        // build the tables from the engine.
        return std::make_shared<TFakeCollection>(FEngine, QStringLiteral("all"), QList<IInterfacePtr>(), true);
    }
    QString charset() override { Record(QStringLiteral("IHTMLDocument2.charset")); return FEngine->CharsetValue; }
    void setCharset(const QString &AValue) override
    {
        Record(QStringLiteral("IHTMLDocument2.charset="), {AValue});
        FEngine->CharsetValue = AValue;
    }
    QString title() override { Record(QStringLiteral("IHTMLDocument2.title")); return FEngine->TitleValue; }
    void close() override { Record(QStringLiteral("IHTMLDocument2.close")); }
    void clear() override { Record(QStringLiteral("IHTMLDocument2.clear")); }
    void write(const QVariantList &APsarray) override
    {
        // Wrapped in a variant so that the array counts as one argument: writing a single "x" is
        // logged as IHTMLDocument2.write(["x"]).
        Record(QStringLiteral("IHTMLDocument2.write"), {QVariant(APsarray)});
    }
    IHTMLWindow2Ptr parentWindow() override
    {
        Record(QStringLiteral("IHTMLDocument2.parentWindow"));
        return std::make_shared<TFakeWindow>(FEngine);
    }
    void Load(QIODevice *AStream) override
    {
        // Read before recording because the log entry needs the content. LoadedBytes therefore
        // holds the new bytes even when FailOn makes this call throw. A null stream counts as
        // empty.
        FEngine->LoadedBytes = AStream ? AStream->readAll() : QByteArray();
        Record(QStringLiteral("IPersistStreamInit.Load"), {QString::fromUtf8(FEngine->LoadedBytes)});
    }
    void Save(QIODevice *AStream, bool AClearDirty) override
    {
        Record(QStringLiteral("IPersistStreamInit.Save"), {AClearDirty});
        // A short write and the -1 of a failed one both differ from the size and raise the error.
        // A null stream is skipped after the call has been logged.
        if (AStream && AStream->write(FEngine->SaveBytes) != FEngine->SaveBytes.size())
            throw EWriteError(QStringLiteral("Stream write error"));
    }
    bool IsDirty() override { Record(QStringLiteral("IPersistStreamInit.IsDirty")); return false; }
    // The fake's page is never renewed.
    bool PrepareWrite(qint64 ASize) override
    {
        Record(QStringLiteral("IWrittenDocument.PrepareWrite"), {ASize});
        return false;
    }
    QVariant GetProperty(const QString &AName) override
    {
        Record(QStringLiteral("IDispatch.get"), {AName});
        return QVariant();
    }
    QVariant Invoke(const QString &AName, const QVariantList &AArgs) override
    {
        // The invoked name becomes part of the method, so FailOn and CallsTo need the full form,
        // such as IDispatch.focus for a call of focus.
        Record(QStringLiteral("IDispatch.") + AName, AArgs);
        return QVariant();
    }
};

// Adds the command target as a separate class, since a document can only be without that interface
// if its type does not derive from it.
class TFakeCommandDocument : public TFakeDocument, public IOleCommandTarget
{
public:
    using TFakeDocument::TFakeDocument;
    void Exec(const QString &ACmdGroup, int ACmdID, int ACmdExecOpt, QVariant *AIn, QVariant *AOut) override
    {
        // The values behind the pointers are logged, with an empty variant for a null pointer.
        // AOut is read as it came in and is never written.
        Record(QStringLiteral("IOleCommandTarget.Exec"),
               {ACmdGroup, ACmdID, ACmdExecOpt, AIn ? *AIn : QVariant(), AOut ? *AOut : QVariant()});
    }
};

} // namespace

QString TFakeCall::ToString() const
{
    QStringList Items;
    for (const QVariant &Arg : Args)
        Items.append(Describe(Arg));
    // Property setters are recorded with a trailing equals sign and read as assignments, as in
    // IHTMLDocument2.designMode="On". Other calls keep their parentheses even without arguments.
    if (Method.endsWith(QLatin1Char('=')) && Items.size() == 1)
        return Method + Items.first();
    return Method + QLatin1Char('(') + Items.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList TFakeEngine::CallLines() const
{
    QStringList Lines;
    for (const TFakeCall &Call : Calls)
        Lines.append(Call.ToString());
    return Lines;
}

QStringList TFakeEngine::CallsTo(const QString &AMethod) const
{
    QStringList Lines;
    // The whole name must match, case included: asking for IHTMLDocument2.charset leaves out the
    // setter, whose name ends in an equals sign.
    for (const TFakeCall &Call : Calls)
        if (Call.Method == AMethod)
            Lines.append(Call.ToString());
    return Lines;
}

// The one place where calls enter the log and where failures are produced.
void TFakeEngine::Record(const QString &AMethod, const QVariantList &AArgs)
{
    Calls.append({AMethod, AArgs});
    // Thrown after the append, so the failing call is still found in the log. FailOn is not reset
    // here: each further call of that method fails too until the test clears it.
    if (!FailOn.isEmpty() && AMethod == FailOn)
        throw EOleException(QStringLiteral("Unspecified error in %1").arg(AMethod));
}

// Emits the signal directly and records nothing, since it comes from the engine's side and is not
// a call made on it.
void TFakeEngine::RaiseCommandStateChange(int ACommand, bool AEnable)
{
    emit CommandStateChanged(ACommand, AEnable);
}

// Only logged: no document is loaded and no LoadFinished follows by itself.
void TFakeEngine::Navigate(const QString &AURL)
{
    Record(QStringLiteral("IWebBrowser2.Navigate"), {AURL});
}

// The flags are checked in order, so HasDocument false overrides the other two, and
// OffersCommandTarget counts only for an HTML document. Each call builds a new object, so pointers
// from two calls differ although both work on the same engine state. shared_from_this() requires
// the engine to be owned by a shared pointer, as Install creates it.
IInterfacePtr TFakeEngine::Document()
{
    Record(QStringLiteral("IWebBrowser2.Document"));
    if (!HasDocument)
        return nullptr;
    if (!DocumentIsHTML)
        return std::make_shared<TFakeOtherDocument>();
    if (OffersCommandTarget)
        return std::make_shared<TFakeCommandDocument>(shared_from_this());
    return std::make_shared<TFakeDocument>(shared_from_this());
}

int TFakeEngine::ReadyState()
{
    Record(QStringLiteral("IWebBrowser2.ReadyState"));
    return ReadyStateValue;
}

// Gives the same status for whatever command is asked about.
int TFakeEngine::QueryStatusWB(int ACmdID)
{
    Record(QStringLiteral("IWebBrowser2.QueryStatusWB"), {ACmdID});
    return StatusValue;
}

void TFakeEngine::ExecWB(int ACmdID, int ACmdExecOpt, QVariant *AIn, QVariant *AOut)
{
    Record(QStringLiteral("IWebBrowser2.ExecWB"), {ACmdID, ACmdExecOpt, AIn ? *AIn : QVariant(), AOut ? *AOut : QVariant()});
}

namespace {
// Throws without recording, so these calls do not show up in Calls. Being noreturn, it lets the
// functions below that have a result type do without a return statement.
[[noreturn]] void Unsupported(const char *ACall)
{
    throw EOleException(QStringLiteral("The HTML engine does not support %1").arg(QLatin1String(ACall)));
}
} // namespace

bool TFakeEngine::FindText(const QString &, TFindFlags) { Unsupported("finding text"); }
void TFakeEngine::SelectText(int, int) { Unsupported("selecting text"); }
void TFakeEngine::SelectionOffsets(int &, int &) { Unsupported("reading the selection"); }
QString TFakeEngine::SelectedText() { Unsupported("reading the selection"); }
QString TFakeEngine::SelectedHTML() { Unsupported("reading the selection"); }
bool TFakeEngine::ReplaceText(const QString &, const QString &, TFindFlags) { Unsupported("replacing text"); }
int TFakeEngine::ReplaceAll(const QString &, const QString &, TFindFlags) { Unsupported("replacing text"); }
QString TFakeEngine::DocumentSource() { Unsupported("reading the source"); }
void TFakeEngine::SetDocumentSource(const QString &) { Unsupported("editing the source"); }
TDocumentCounts TFakeEngine::DocumentCounts() { Unsupported("counting words"); }
void TFakeEngine::PrintToPdf(const QString &) { Unsupported("writing PDF files"); }
void TFakeEngine::InsertPlainText(const QString &) { Unsupported("inserting text"); }
bool TFakeEngine::EditTable(TTableEdit) { Unsupported("editing tables"); }
bool TFakeEngine::SelectedPicture(TPictureProperties &) { Unsupported("reading pictures"); }
bool TFakeEngine::SetPictureProperties(const TPictureProperties &) { Unsupported("editing pictures"); }

// The point is logged as two integers, which Describe can print; the line reads, for instance,
// InsertContent("x", false, 10, 20).
bool TFakeEngine::InsertContent(const QString &AContent, bool AHtml, const QPoint &APoint)
{
    Record(QStringLiteral("InsertContent"), {AContent, AHtml, APoint.x(), APoint.y()});
    return InsertContentValue;
}

// The fields are logged in the order address, text, title, new window; a test's expected line must
// follow it.
void TFakeEngine::SetLink(const TLinkProperties &AProperties)
{
    Record(QStringLiteral("SetLink"), {AProperties.Address, AProperties.Text, AProperties.Title, AProperties.NewWindow});
}

bool TFakeEngine::RemoveLink()
{
    Record(QStringLiteral("RemoveLink"));
    return false;
}

// The signal goes out inside RunGuarded, so slots connected directly run within that guard.
void TFakeEngine::EndWrittenLoad(bool AOk)
{
    RunGuarded([&] { emit LoadFinished(AOk); });
}

// The factory creates one fake per call and notes it in GLast, so with two controls only the
// second one's fake is reached through Last(). GLast being weak, the returned pointer is what
// keeps the fake alive.
void TFakeEngine::Install()
{
    TWebBrowser::SetEngineFactory([](QWidget *) {
        auto Engine = std::make_shared<TFakeEngine>();
        GLast = Engine;
        return Engine;
    });
}

// Affects only later creations: controls that already hold a fake keep it, and Last() still finds
// the newest while it lives.
void TFakeEngine::Uninstall()
{
    TWebBrowser::SetEngineFactory(nullptr);
}

// Null when no fake was created yet or the newest is gone, even if an older one is still alive.
// The temporary shared pointer ends with this statement, so the caller gets no ownership and must
// not use the result after the control has released its engine.
TFakeEngine *TFakeEngine::Last()
{
    return GLast.lock().get();
}
