// The document object model of the real engine.
#include "engine/webengine/EngineDocument.h"

#include <QIODevice>
#include <QScopeGuard>
#include <QVariantMap>
#include <QWebEngineView>

namespace {

// What every page-side object shares: the backend it lives in and the navigation it belongs to.
class TEngineObject
{
public:
    TEngineObject(const std::shared_ptr<TDocumentOperations> &AOwner, int AGeneration)
        : FBackend(AOwner), FGeneration(AGeneration) {}

protected:
    // Locks the weak reference for one use. The returned pointer keeps the backend alive until the
    // caller's expression or local ends, so a call cannot lose it halfway.
    std::shared_ptr<TDocumentOperations> Backend() const
    {
        auto Result = FBackend.lock();
        if (!Result)
            throw EOleException(QStringLiteral("The browser control that showed this document no longer exists"));
        return Result;
    }
    // Sends FGeneration along with the operation, so the transport learns which navigation the
    // calling object belongs to.
    QVariant Call(TAgentOp AOp, const QVariantList &AArgs = {}) const
    {
        return Backend()->Transport().Call(AOp, AArgs, FGeneration);
    }

    // Weak, so that an element or range still held by a program does not keep the backend alive
    // after its owner lets go.
    std::weak_ptr<TDocumentOperations> FBackend;
    // Set at creation. TEngineDocument moves its own number on in Load and PrepareWrite; elements,
    // ranges and selections handed out earlier keep the old one.
    int FGeneration;
};

// An object with a page-side handle, forgotten on the page when the last reference goes.
class THandleObject : public TEngineObject
{
public:
    // The new object takes over the handle and releases it on destruction; TEngineStyle, which
    // borrows one, is the exception.
    THandleObject(const std::shared_ptr<TDocumentOperations> &AOwner, int AGeneration, QString AHandle)
        : TEngineObject(AOwner, AGeneration), FHandle(std::move(AHandle)) {}
    // Uses lock() and not Backend(), because Backend() throws when the browser is gone, and an
    // exception leaving a destructor would end the program. With no backend left there is nothing
    // to release.
    ~THandleObject()
    {
        if (auto Backend = FBackend.lock())
            Backend->Transport().ReleaseHandle(FHandle);
    }

protected:
    // The handle goes in front of the operation's own arguments: GetAttribute with {"href"} is
    // sent as {FHandle, "href"}. A new operation on a handle must expect this order.
    QVariant CallOn(TAgentOp AOp, QVariantList AArgs = {}) const
    {
        AArgs.prepend(FHandle);
        return Call(AOp, AArgs);
    }
    QString FHandle;
};

// A reply that is no map, or has no "handle" key, gives an empty string and no error.
QString HandleOf(const QVariant &ADescriptor)
{
    return ADescriptor.toMap().value(QStringLiteral("handle")).toString();
}

class TEngineStyle : public IHTMLStyle, public THandleObject
{
public:
    using THandleObject::THandleObject;
    // This body runs before the base destructor, which then finds an empty handle and not the one
    // that belongs to the element.
    ~TEngineStyle() override { FHandle.clear(); }
    QVariant lineHeight() override { return CallOn(TAgentOp::LineHeight); }
    // Fifteen significant digits hide binary rounding: 0.30000000000000004 is sent as "0.3".
    // Values of other types go through as their text, so "20px" keeps its unit.
    void setLineHeight(const QVariant &AValue) override
    {
        // A number is written as a plain number, without a unit.
        QString Text = AValue.typeId() == QMetaType::Double ? QString::number(AValue.toDouble(), 'g', 15)
                                                            : AValue.toString();
        CallOn(TAgentOp::SetLineHeight, {Text});
    }
};

// Tables, rows and cells derive from this class, so one object offers both the element interfaces
// and its table interface, and a caller can cast between them.
class TEngineElement : public IHTMLElement, public IHTMLElement2, public THandleObject
{
public:
    using THandleObject::THandleObject;
    QString tagName() override { return CallOn(TAgentOp::TagName).toString(); }
    QString outerHTML() override { return CallOn(TAgentOp::OuterHTML).toString(); }
    QString innerHTML() override { return CallOn(TAgentOp::InnerHTML).toString(); }
    void setInnerHTML(const QString &AValue) override { CallOn(TAgentOp::SetInnerHTML, {AValue}); }
    QString outerText() override { return CallOn(TAgentOp::OuterText).toString(); }
    QString innerText() override { return CallOn(TAgentOp::InnerText).toString(); }
    QString getAttribute(const QString &AName) override
    {
        return CallOn(TAgentOp::GetAttribute, {AName}).toString();
    }
    std::shared_ptr<IHTMLStyle> style() override
    {
        // The style shares the element's handle; it must not release it.
        return std::make_shared<TEngineStyle>(Backend(), FGeneration, FHandle);
    }
    int scrollHeight() override { return CallOn(TAgentOp::ScrollHeight).toInt(); }

protected:
    // Defined below TEngineCollection, because creating a collection needs the complete class.
    IHTMLElementCollectionPtr CollectionFrom(const QVariant &ADescriptor);
};

class TEngineCollection : public IHTMLElementCollection, public THandleObject
{
public:
    using THandleObject::THandleObject;
    int length() override { return CallOn(TAgentOp::CollectionLength).toInt(); }
    IInterfacePtr item(const QVariant &AName, const QVariant &AIndex) override
    {
        bool IsNumber = false;
        // A valid AIndex wins, even when AName is a number too; without it AName is read as the
        // index, so item(3) and item("3") both ask for element 3. Text such as "logo" does not
        // convert and throws.
        int Index = AIndex.isValid() ? AIndex.toInt(&IsNumber) : AName.toInt(&IsNumber);
        if (!IsNumber)
            throw EOleException(QStringLiteral("Only items by index are supported"));
        // The range is not checked on this side. A reply without a handle becomes a null pointer,
        // so callers must test the result. Each call builds a new object, so comparing pointers
        // does not tell whether two results are the same element.
        return CreateEngineElement(Backend(), FGeneration, CallOn(TAgentOp::CollectionItem, {Index}));
    }
    IInterfacePtr tags(const QVariant &ATagName) override
    {
        // The page builds a separate collection with its own handle, so the result can outlive the
        // collection it was filtered from.
        const QVariant Descriptor = CallOn(TAgentOp::CollectionTags, {ATagName.toString()});
        return std::make_shared<TEngineCollection>(Backend(), FGeneration, HandleOf(Descriptor));
    }
};

IHTMLElementCollectionPtr TEngineElement::CollectionFrom(const QVariant &ADescriptor)
{
    return std::make_shared<TEngineCollection>(Backend(), FGeneration, HandleOf(ADescriptor));
}

class TEngineTable : public TEngineElement, public IHTMLTable
{
public:
    using TEngineElement::TEngineElement;
    IHTMLElementCollectionPtr rows() override { return CollectionFrom(CallOn(TAgentOp::Rows)); }
};

class TEngineTableRow : public TEngineElement, public IHTMLTableRow
{
public:
    using TEngineElement::TEngineElement;
    IHTMLElementCollectionPtr cells() override { return CollectionFrom(CallOn(TAgentOp::Cells)); }
};

class TEngineTableCell : public TEngineElement, public IHTMLTableCell
{
public:
    using TEngineElement::TEngineElement;
    int cellIndex() override { return CallOn(TAgentOp::CellIndex).toInt(); }
};

class TEngineTextRange : public IHTMLTxtRange, public THandleObject
{
public:
    using THandleObject::THandleObject;
    void pasteHTML(const QString &AHTML) override { CallOn(TAgentOp::RangePaste, {AHTML}); }
    QString text() override { return CallOn(TAgentOp::RangeText).toString(); }
    QString htmlText() override { return CallOn(TAgentOp::RangeHtml).toString(); }
    void select() override { CallOn(TAgentOp::RangeSelect); }
};

// Has no handle of its own: it keeps the list of element descriptors that createRange received.
// The length is therefore fixed at creation and costs no call to the page.
class TEngineControlRange : public IHTMLControlRange, public TEngineObject
{
public:
    TEngineControlRange(const std::shared_ptr<TDocumentOperations> &AOwner, int AGeneration, QVariantList AItems)
        : TEngineObject(AOwner, AGeneration), FItems(std::move(AItems)) {}
    int length() override { return FItems.size(); }
    IHTMLElementPtr item(int AIndex) override
    {
        // With 2 elements the valid indexes are 0 and 1; an index of 2 throws here, before
        // FItems.at could be reached with it.
        if (AIndex < 0 || AIndex >= FItems.size())
            throw EOleException(QStringLiteral("Invalid index %1 in a control range of %2 elements")
                                    .arg(AIndex).arg(FItems.size()));
        return Supports<IHTMLElement>(CreateEngineElement(Backend(), FGeneration, FItems.at(AIndex)));
    }

private:
    QVariantList FItems;
};

// Stores nothing about the selection itself. Each method asks the page again, so one object can
// report different types as the user selects.
class TEngineSelection : public IHTMLSelectionObject, public TEngineObject
{
public:
    using TEngineObject::TEngineObject;
    QString type() override { return Call(TAgentOp::SelectionType).toString(); }
    void clear() override { Call(TAgentOp::SelectionClear); }
    void empty() override { Call(TAgentOp::SelectionEmpty); }
    IInterfacePtr createRange() override
    {
        // The reply's "kind" decides the class: "control" carries a list of element descriptors
        // under "items", and anything else is taken as a text range known by its "handle".
        const QVariantMap Range = Call(TAgentOp::CreateRange).toMap();
        if (Range.value(QStringLiteral("kind")).toString() == QLatin1String("control"))
            return std::make_shared<TEngineControlRange>(Backend(), FGeneration,
                                                         Range.value(QStringLiteral("items")).toList());
        return std::make_shared<TEngineTextRange>(Backend(), FGeneration,
                                                  Range.value(QStringLiteral("handle")).toString());
    }
};

class TEngineWindow : public IHTMLWindow2, public TEngineObject
{
public:
    using TEngineObject::TEngineObject;
    void focus() override
    {
        // Focus has two halves: the Qt widget must have it to receive keys, and the page is then
        // told to focus as well. The widget part is skipped when there is no view.
        if (QWidget *Window = Backend()->Transport().View())
            Window->setFocus(Qt::OtherFocusReason);
        Call(TAgentOp::Focus);
    }
    void scrollBy(int AX, int AY) override { Call(TAgentOp::ScrollBy, {AX, AY}); }
    void scrollTo(int AX, int AY) override { Call(TAgentOp::ScrollTo, {AX, AY}); }
};

// One object carries all the document's interfaces, so a caller holding one of them can cast to
// the others. Its state is just the backend reference and the generation.
class TEngineDocument : public IHTMLDocument2,
                        public IPersistStreamInit,
                        public IOleCommandTarget,
                        public IWrittenDocument,
                        public IDispatch,
                        public TEngineObject
{
public:
    using TEngineObject::TEngineObject;

    QString designMode() override { return Call(TAgentOp::DesignMode).toString(); }
    void setDesignMode(const QString &AValue) override
    {
        // Case does not matter. "inherit" is accepted but sent as "off", since the page is given
        // two states; other words throw before the page is called.
        const QString Lower = AValue.toLower();
        if (Lower != QLatin1String("on") && Lower != QLatin1String("off") && Lower != QLatin1String("inherit"))
            throw EOleException(QStringLiteral("Invalid argument: design mode \"%1\"").arg(AValue));
        Call(TAgentOp::SetDesignMode, {Lower == QLatin1String("on") ? QStringLiteral("on") : QStringLiteral("off")});
    }
    bool execCommand(const QString &ACmdID, bool AShowUI, const QVariant &AValue) override
    {
        // Commands and their state go through TDocumentOperations, while queryCommandEnabled below
        // asks the page directly.
        return Backend()->ExecCommand(ACmdID, AShowUI, AValue, FGeneration);
    }
    bool queryCommandState(const QString &ACmdID) override
    {
        return Backend()->QueryCommandState(ACmdID, FGeneration);
    }
    bool queryCommandEnabled(const QString &ACmdID) override
    {
        return Call(TAgentOp::QueryCommandEnabled, {ACmdID}).toBool();
    }
    IHTMLSelectionObjectPtr selection() override
    {
        return std::make_shared<TEngineSelection>(Backend(), FGeneration);
    }
    IHTMLElementPtr body() override
    {
        // Without a body the descriptor has no handle; the null from CreateEngineElement passes
        // through the cast, so the result is null and not an exception.
        return std::dynamic_pointer_cast<IHTMLElement>(
            CreateEngineElement(Backend(), FGeneration, Call(TAgentOp::Body)));
    }
    IHTMLElementCollectionPtr all() override
    {
        return std::make_shared<TEngineCollection>(Backend(), FGeneration, HandleOf(Call(TAgentOp::All)));
    }
    QString charset() override { return Call(TAgentOp::Charset).toString(); }
    void setCharset(const QString &AValue) override { Backend()->SetCharset(AValue, FGeneration); }
    QString title() override { return Call(TAgentOp::Title).toString(); }
    void close() override { Call(TAgentOp::Close); }
    void clear() override { Call(TAgentOp::Clear); }
    void write(const QVariantList &APsarray) override
    {
        // The items are joined and sent in one call, so markup split between them reaches the page
        // whole: {"<b", ">x</b>"} is written as "<b>x</b>".
        QString Text;
        for (const QVariant &Item : APsarray)
            Text += Item.toString();
        Call(TAgentOp::Write, {Text});
    }
    IHTMLWindow2Ptr parentWindow() override { return std::make_shared<TEngineWindow>(Backend(), FGeneration); }

    // IPersistStreamInit: a load replaces the document, and this object follows it.
    void Load(QIODevice *AStream) override
    {
        // Held in a local for the whole load, so the backend cannot be destroyed before the
        // generation is read below.
        auto Owner = Backend();
        // An object left behind by another navigation must not load over its successor: with
        // FGeneration 3 and the transport at 4 this throws.
        if (FGeneration != Owner->Transport().Generation())
            throw EOleException::DocumentReplaced();
        Owner->Load(AStream);
        // Must come after the load. With the old number, the next Load on this object would be
        // refused as replaced.
        FGeneration = Owner->Transport().Generation();
    }
    void Save(QIODevice *AStream, bool AClearDirty) override
    {
        Backend()->Save(AStream, AClearDirty, FGeneration);
    }
    // Answered from the transport without FGeneration and without a call to the page.
    bool IsDirty() override { return Backend()->Transport().Dirty(); }

    // IOleCommandTarget: the engine's own command group knows the find dialog.
    void Exec(const QString &ACmdGroup, int ACmdID, int, QVariant *, QVariant *) override
    {
        // The group is a GUID in text form, which may come in either letter case. IDM_FIND is the
        // one command handled; the rest throw. The option and the in and out values are ignored.
        if (ACmdGroup.compare(CGID_MSHTML, Qt::CaseInsensitive) == 0 && ACmdID == IDM_FIND) {
            Backend()->ShowFindDialog();
            return;
        }
        throw EOleException(QStringLiteral("The command %1 of group %2 is not supported").arg(ACmdID).arg(ACmdGroup));
    }

    // IWrittenDocument: the page is renewed by TPageTransport::RenewForWrittenDocument.
    bool PrepareWrite(qint64 ASize) override
    {
        auto Owner = Backend();
        if (FGeneration != Owner->Transport().Generation())
            throw EOleException::DocumentReplaced();
        // A guard, so that the number is also taken over when the renewal returns false or throws.
        // If the transport goes from 5 to 6, this object is at 6 once the call ends, and the write
        // that follows is sent for the new page.
        const auto Follow = qScopeGuard([&] { FGeneration = Owner->Transport().Generation(); });
        return Owner->Transport().RenewForWrittenDocument(ASize);
    }

    // IDispatch: the document's methods and properties by name.
    QVariant GetProperty(const QString &AName) override
    {
        // Names are matched without regard to case, as callers by name expect; the error repeats
        // the caller's own spelling. A new property needs its lower-case name here.
        const QString Name = AName.toLower();
        if (Name == QLatin1String("designmode"))
            return designMode();
        if (Name == QLatin1String("title"))
            return title();
        if (Name == QLatin1String("charset"))
            return charset();
        throw EOleException(QStringLiteral("Unknown name: %1").arg(AName));
    }
    QVariant Invoke(const QString &AName, const QVariantList &AArgs) override
    {
        // "open" has no operation of its own and is sent as a write of empty text. Arguments
        // matter to "write" and "writeln"; the other methods ignore them.
        const QString Name = AName.toLower();
        if (Name == QLatin1String("close"))
            close();
        else if (Name == QLatin1String("clear"))
            clear();
        else if (Name == QLatin1String("write") || Name == QLatin1String("writeln")) {
            // The line end is one more item, which write() joins after the others: writeln("a",
            // "b") sends "ab" and a newline.
            QVariantList Items = AArgs;
            if (Name == QLatin1String("writeln"))
                Items.append(QStringLiteral("\n"));
            write(Items);
        } else if (Name == QLatin1String("open"))
            Call(TAgentOp::Write, {QString()});
        else
            throw EOleException(QStringLiteral("Unknown name: %1").arg(AName));
        return QVariant();
    }
};

} // namespace

// AGeneration should be the transport's current number, since Load and PrepareWrite refuse an
// object whose number differs.
IInterfacePtr CreateEngineDocument(const std::shared_ptr<TDocumentOperations> &AOwner, int AGeneration)
{
    return std::make_shared<TEngineDocument>(AOwner, AGeneration);
}

IInterfacePtr CreateEngineElement(const std::shared_ptr<TDocumentOperations> &AOwner, int AGeneration,
                                  const QVariant &ADescriptor)
{
    const QVariantMap Map = ADescriptor.toMap();
    const QString Handle = Map.value(QStringLiteral("handle")).toString();
    // No handle means that the page had no such element; callers get null and must check for it.
    if (Handle.isEmpty())
        return nullptr;
    // The tag is compared in upper case, so "td" and "TD" both give a TEngineTableCell. Header
    // cells share that class, which gives them cellIndex too; a tag not listed here gets the plain
    // element.
    const QString Tag = Map.value(QStringLiteral("tag")).toString().toUpper();
    if (Tag == QLatin1String("TABLE"))
        return std::make_shared<TEngineTable>(AOwner, AGeneration, Handle);
    if (Tag == QLatin1String("TR"))
        return std::make_shared<TEngineTableRow>(AOwner, AGeneration, Handle);
    if (Tag == QLatin1String("TD") || Tag == QLatin1String("TH"))
        return std::make_shared<TEngineTableCell>(AOwner, AGeneration, Handle);
    return std::make_shared<TEngineElement>(AOwner, AGeneration, Handle);
}
