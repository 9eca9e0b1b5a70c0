// The document object model of the real engine.
#include "engine/EngineDom.h"

#include "engine/WebEngineBackend.h"

#include <QIODevice>
#include <QVariantMap>

namespace {

// What every page-side object shares: the backend it lives in and the navigation it belongs to.
class TEngineObject
{
public:
    // Takes a shared pointer but stores a weak one, so an object that a caller keeps does not hold
    // the backend alive.
    TEngineObject(const std::shared_ptr<TWebEngineBackend> &ABackend, int AGeneration)
        : FBackend(ABackend), FGeneration(AGeneration) {}

protected:
    // Turns the weak reference into a shared one for the length of a call, so the backend cannot
    // be destroyed halfway through it; once the backend is gone, the caller gets an exception and
    // not a dangling pointer.
    std::shared_ptr<TWebEngineBackend> Backend() const
    {
        auto Result = FBackend.lock();
        if (!Result)
            throw EOleException(QStringLiteral("The browser control that showed this document no longer exists"));
        return Result;
    }
    // Sends the generation this object was made with, so that the backend can tell an object of an
    // earlier document from one of the current document.
    QVariant Call(const QString &AOp, const QVariantList &AArgs = {}) const
    {
        return Backend()->Call(AOp, AArgs, FGeneration);
    }

    std::weak_ptr<TWebEngineBackend> FBackend;
    // Fixed at creation for every class here but TEngineDocument, whose Load moves it on to the
    // new document.
    int FGeneration;
};

// An object with a page-side handle, forgotten on the page when the last reference goes.
class THandleObject : public TEngineObject
{
public:
    THandleObject(const std::shared_ptr<TWebEngineBackend> &ABackend, int AGeneration, QString AHandle)
        : TEngineObject(ABackend, AGeneration), FHandle(std::move(AHandle)) {}
    // Locks the weak pointer itself instead of calling Backend(), which throws: a destructor must
    // not, and with the backend gone there is no page left to tell.
    ~THandleObject()
    {
        if (auto Backend = FBackend.lock())
            Backend->ReleaseHandle(FHandle);
    }

protected:
    // Puts the handle in front of the arguments, so getAttribute("href") sends the handle and then
    // "href". AArgs is a copy, which leaves the caller's list as it was.
    QVariant CallOn(const QString &AOp, QVariantList AArgs = {}) const
    {
        AArgs.prepend(FHandle);
        return Call(AOp, AArgs);
    }
    QString FHandle;
};

// A descriptor that is no map, or has no handle in it, gives an empty string and no error.
QString HandleOf(const QVariant &ADescriptor)
{
    return ADescriptor.toMap().value(QStringLiteral("handle")).toString();
}

// Works on its element's handle but does not hold the element, so a caller must keep the element
// for as long as it uses the style: the element's destructor releases the handle they share.
class TEngineStyle : public IHTMLStyle, public THandleObject
{
public:
    using THandleObject::THandleObject;
    // Runs before the base class's destructor, which then finds FHandle empty and does not pass on
    // the element's handle.
    ~TEngineStyle() override { FHandle.clear(); }
    QVariant lineHeight() override { return CallOn(QStringLiteral("lineHeight")); }
    void setLineHeight(const QVariant &AValue) override
    {
        // A number is written as a plain number, without a unit.
        QString Text = AValue.typeId() == QMetaType::Double ? QString::number(AValue.toDouble(), 'g', 15)
                                                            : AValue.toString();
        // The number 1.5 goes as "1.5" and 2.0 as "2"; a text such as "150%" goes unchanged.
        CallOn(QStringLiteral("setLineHeight"), {Text});
    }
};

// Each property is fetched from the page on every read and nothing is kept here, so two reads can
// differ when the document changes between them. The table classes below derive from this one, so
// a table, row or cell also answers as a plain element.
class TEngineElement : public IHTMLElement, public IHTMLElement2, public THandleObject
{
public:
    using THandleObject::THandleObject;
    QString tagName() override { return CallOn(QStringLiteral("tagName")).toString(); }
    QString outerHTML() override { return CallOn(QStringLiteral("outerHTML")).toString(); }
    QString innerHTML() override { return CallOn(QStringLiteral("innerHTML")).toString(); }
    void setInnerHTML(const QString &AValue) override { CallOn(QStringLiteral("setInnerHTML"), {AValue}); }
    QString outerText() override { return CallOn(QStringLiteral("outerText")).toString(); }
    QString innerText() override { return CallOn(QStringLiteral("innerText")).toString(); }
    QString getAttribute(const QString &AName) override
    {
        return CallOn(QStringLiteral("getAttribute"), {AName}).toString();
    }
    std::shared_ptr<IHTMLStyle> style() override
    {
        // The style shares the element's handle; it must not release it.
        return std::make_shared<TEngineStyle>(Backend(), FGeneration, FHandle);
    }
    int scrollHeight() override { return CallOn(QStringLiteral("scrollHeight")).toInt(); }

protected:
    // Only declared here: the body creates a TEngineCollection, a class not yet defined at this
    // point.
    IHTMLElementCollectionPtr CollectionFrom(const QVariant &ADescriptor);
};

class TEngineCollection : public IHTMLElementCollection, public THandleObject
{
public:
    using THandleObject::THandleObject;
    int length() override { return CallOn(QStringLiteral("collectionLength")).toInt(); }
    // The index may come in either argument: a valid AIndex wins and AName is then ignored;
    // otherwise AName is read as the index. Text made of digits counts, so "3" gives index 3,
    // while a name such as "footer" throws. The result is null when the page's descriptor has no
    // handle.
    IInterfacePtr item(const QVariant &AName, const QVariant &AIndex) override
    {
        bool IsNumber = false;
        // IsNumber is needed because a failed toInt also returns 0, which is a valid index.
        int Index = AIndex.isValid() ? AIndex.toInt(&IsNumber) : AName.toInt(&IsNumber);
        if (!IsNumber)
            throw EOleException(QStringLiteral("Only items by index are supported"));
        return CreateEngineElement(Backend(), FGeneration, CallOn(QStringLiteral("collectionItem"), {Index}));
    }
    IInterfacePtr tags(const QVariant &ATagName) override
    {
        // The page answers with a descriptor, whose handle the new collection then owns and
        // releases.
        const QVariant Descriptor = CallOn(QStringLiteral("collectionTags"), {ATagName.toString()});
        return std::make_shared<TEngineCollection>(Backend(), FGeneration, HandleOf(Descriptor));
    }
};

IHTMLElementCollectionPtr TEngineElement::CollectionFrom(const QVariant &ADescriptor)
{
    return std::make_shared<TEngineCollection>(Backend(), FGeneration, HandleOf(ADescriptor));
}

// CreateEngineElement picks this class for the tag TABLE, so a caller can tell a table by whether
// the element offers IHTMLTable.
class TEngineTable : public TEngineElement, public IHTMLTable
{
public:
    using TEngineElement::TEngineElement;
    IHTMLElementCollectionPtr rows() override { return CollectionFrom(CallOn(QStringLiteral("rows"))); }
};

class TEngineTableRow : public TEngineElement, public IHTMLTableRow
{
public:
    using TEngineElement::TEngineElement;
    IHTMLElementCollectionPtr cells() override { return CollectionFrom(CallOn(QStringLiteral("cells"))); }
};

class TEngineTableCell : public TEngineElement, public IHTMLTableCell
{
public:
    using TEngineElement::TEngineElement;
    int cellIndex() override { return CallOn(QStringLiteral("cellIndex")).toInt(); }
};

// The page holds the range itself; this object has only the handle that names it.
class TEngineTextRange : public IHTMLTxtRange, public THandleObject
{
public:
    using THandleObject::THandleObject;
    void pasteHTML(const QString &AHTML) override { CallOn(QStringLiteral("rangePaste"), {AHTML}); }
    QString text() override { return CallOn(QStringLiteral("rangeText")).toString(); }
    QString htmlText() override { return CallOn(QStringLiteral("rangeHtml")).toString(); }
    void select() override { CallOn(QStringLiteral("rangeSelect")); }
};

// Keeps the descriptors that createRange received, so length and item describe the selection at
// that moment and not a later one. It has no handle of its own.
class TEngineControlRange : public IHTMLControlRange, public TEngineObject
{
public:
    TEngineControlRange(const std::shared_ptr<TWebEngineBackend> &ABackend, int AGeneration, QVariantList AItems)
        : TEngineObject(ABackend, AGeneration), FItems(std::move(AItems)) {}
    int length() override { return FItems.size(); }
    IHTMLElementPtr item(int AIndex) override
    {
        // Valid indexes run from 0 to the length less one: with 2 elements, index 2 throws, and an
        // empty range rejects every index.
        if (AIndex < 0 || AIndex >= FItems.size())
            throw EOleException(QStringLiteral("Invalid index %1 in a control range of %2 elements")
                                    .arg(AIndex).arg(FItems.size()));
        return Supports<IHTMLElement>(CreateEngineElement(Backend(), FGeneration, FItems.at(AIndex)));
    }

private:
    QVariantList FItems;
};

// Carries no handle and no copy of the selection: each call acts on what is selected when it
// reaches the page.
class TEngineSelection : public IHTMLSelectionObject, public TEngineObject
{
public:
    using TEngineObject::TEngineObject;
    QString type() override { return Call(QStringLiteral("selectionType")).toString(); }
    void clear() override { Call(QStringLiteral("selectionClear")); }
    void empty() override { Call(QStringLiteral("selectionEmpty")); }
    // Asks the page once and lets the kind in its answer choose the class: "control" gives a range
    // over the listed elements; anything else, a missing kind included, gives a text range.
    IInterfacePtr createRange() override
    {
        const QVariantMap Range = Call(QStringLiteral("createRange")).toMap();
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
        // The widget takes the focus among Qt's widgets first, then the page is told; without a
        // widget the first step is skipped.
        if (QWidget *Window = Backend()->DocumentWindow())
            Window->setFocus(Qt::OtherFocusReason);
        Call(QStringLiteral("focus"));
    }
    void scrollBy(int AX, int AY) override { Call(QStringLiteral("scrollBy"), {AX, AY}); }
    void scrollTo(int AX, int AY) override { Call(QStringLiteral("scrollTo"), {AX, AY}); }
};

// One object answers through four interfaces. It makes the selection, window, body and collection
// objects anew on each call, so two calls of body() give different pointers for the same element,
// and comparing pointers does not compare elements.
class TEngineDocument : public IHTMLDocument2,
                        public IPersistStreamInit,
                        public IOleCommandTarget,
                        public IDispatch,
                        public TEngineObject
{
public:
    using TEngineObject::TEngineObject;

    QString designMode() override { return Call(QStringLiteral("designMode")).toString(); }
    void setDesignMode(const QString &AValue) override
    {
        // Lower case lets "On" pass as "on". The check comes before the call, so a wrong value
        // never reaches the page.
        const QString Lower = AValue.toLower();
        if (Lower != QLatin1String("on") && Lower != QLatin1String("off") && Lower != QLatin1String("inherit"))
            throw EOleException(QStringLiteral("Invalid argument: design mode \"%1\"").arg(AValue));
        // "inherit" is accepted but goes to the page as "off".
        Call(QStringLiteral("setDesignMode"), {Lower == QLatin1String("on") ? QStringLiteral("on") : QStringLiteral("off")});
    }
    bool execCommand(const QString &ACmdID, bool AShowUI, const QVariant &AValue) override
    {
        // Goes to the backend's ExecCommand and not straight to the page through Call, because the
        // backend chooses a command's route.
        return Backend()->ExecCommand(ACmdID, AShowUI, AValue, FGeneration);
    }
    bool queryCommandState(const QString &ACmdID) override
    {
        return Backend()->QueryCommandState(ACmdID, FGeneration);
    }
    bool queryCommandEnabled(const QString &ACmdID) override
    {
        return Call(QStringLiteral("queryCommandEnabled"), {ACmdID}).toBool();
    }
    IHTMLSelectionObjectPtr selection() override
    {
        return std::make_shared<TEngineSelection>(Backend(), FGeneration);
    }
    IHTMLElementPtr body() override
    {
        // Without a handle for the body CreateEngineElement returns null, and the cast passes the
        // null on to the caller.
        return std::dynamic_pointer_cast<IHTMLElement>(
            CreateEngineElement(Backend(), FGeneration, Call(QStringLiteral("body"))));
    }
    IHTMLElementCollectionPtr all() override
    {
        return std::make_shared<TEngineCollection>(Backend(), FGeneration, HandleOf(Call(QStringLiteral("all"))));
    }
    QString charset() override { return Call(QStringLiteral("charset")).toString(); }
    void setCharset(const QString &AValue) override { Backend()->SetCharset(AValue, FGeneration); }
    QString title() override { return Call(QStringLiteral("title")).toString(); }
    void close() override { Call(QStringLiteral("close")); }
    void clear() override { Call(QStringLiteral("clear")); }
    void write(const QVariantList &APsarray) override
    {
        // The items are joined before the single call, so a tag split between two of them reaches
        // the page whole.
        QString Text;
        for (const QVariant &Item : APsarray)
            Text += Item.toString();
        Call(QStringLiteral("write"), {Text});
    }
    IHTMLWindow2Ptr parentWindow() override { return std::make_shared<TEngineWindow>(Backend(), FGeneration); }

    // IPersistStreamInit: a load replaces the document, and this object follows it.
    void Load(QIODevice *AStream) override
    {
        auto Owner = Backend();
        // An object left behind by a later navigation must not load over the document that
        // followed it.
        if (FGeneration != Owner->Generation())
            throw EOleException(QStringLiteral("The document has been replaced by another document"));
        Owner->LoadDocument(AStream);
        // Elements, ranges and selections made before the load keep the old number. If the load
        // throws, this step is not reached and the object keeps its old generation too.
        FGeneration = Owner->Generation();
    }
    void Save(QIODevice *AStream, bool AClearDirty) override
    {
        Backend()->SaveDocument(AStream, AClearDirty, FGeneration);
    }
    bool IsDirty() override { return Backend()->IsDirty(); }

    // IOleCommandTarget: the engine's own command group knows the find dialog.
    void Exec(const QString &ACmdGroup, int ACmdID, int, QVariant *, QVariant *) override
    {
        // Both the group and the number must match; every other command throws, and the remaining
        // arguments are not read.
        if (ACmdGroup.compare(CGID_MSHTML, Qt::CaseInsensitive) == 0 && ACmdID == IDM_FIND) {
            Backend()->ShowFindDialog();
            return;
        }
        throw EOleException(QStringLiteral("The command %1 of group %2 is not supported").arg(ACmdID).arg(ACmdGroup));
    }

    // IDispatch: the document's methods and properties by name.
    QVariant GetProperty(const QString &AName) override
    {
        // Names match in any case, while the error below quotes the name as the caller wrote it.
        const QString Name = AName.toLower();
        if (Name == QLatin1String("designmode"))
            return designMode();
        if (Name == QLatin1String("title"))
            return title();
        if (Name == QLatin1String("charset"))
            return charset();
        throw EOleException(QStringLiteral("Unknown name: %1").arg(AName));
    }
    // Each method gives back an invalid QVariant, and close, clear and open ignore AArgs. An open
    // is sent as a write of an empty text.
    QVariant Invoke(const QString &AName, const QVariantList &AArgs) override
    {
        const QString Name = AName.toLower();
        if (Name == QLatin1String("close"))
            close();
        else if (Name == QLatin1String("clear"))
            clear();
        else if (Name == QLatin1String("write") || Name == QLatin1String("writeln")) {
            // The line end is added to a copy as one more item, and write joins it on: writeln
            // with "a" and "b" sends "ab" and a line feed.
            QVariantList Items = AArgs;
            if (Name == QLatin1String("writeln"))
                Items.append(QStringLiteral("\n"));
            write(Items);
        } else if (Name == QLatin1String("open"))
            Call(QStringLiteral("write"), {QString()});
        else
            throw EOleException(QStringLiteral("Unknown name: %1").arg(AName));
        return QVariant();
    }
};

} // namespace

IInterfacePtr CreateEngineDocument(const std::shared_ptr<TWebEngineBackend> &ABackend, int AGeneration)
{
    return std::make_shared<TEngineDocument>(ABackend, AGeneration);
}

// Turns the page's descriptor, a map with a handle and a tag, into the class whose interfaces fit
// the tag. The new object releases the handle when it is destroyed.
IInterfacePtr CreateEngineElement(const std::shared_ptr<TWebEngineBackend> &ABackend, int AGeneration,
                                  const QVariant &ADescriptor)
{
    const QVariantMap Map = ADescriptor.toMap();
    const QString Handle = Map.value(QStringLiteral("handle")).toString();
    // No handle means there is no element to stand for, so callers must be ready for null.
    if (Handle.isEmpty())
        return nullptr;
    // Upper case makes the comparisons below work for a tag reported in lower case, such as "td".
    const QString Tag = Map.value(QStringLiteral("tag")).toString().toUpper();
    if (Tag == QLatin1String("TABLE"))
        return std::make_shared<TEngineTable>(ABackend, AGeneration, Handle);
    if (Tag == QLatin1String("TR"))
        return std::make_shared<TEngineTableRow>(ABackend, AGeneration, Handle);
    if (Tag == QLatin1String("TD") || Tag == QLatin1String("TH"))
        return std::make_shared<TEngineTableCell>(ABackend, AGeneration, Handle);
    // Any other tag, a missing one included, gives the plain element without a table interface.
    return std::make_shared<TEngineElement>(ABackend, AGeneration, Handle);
}
