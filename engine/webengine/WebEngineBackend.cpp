// The real engine behind TWebBrowser: browser-level commands.
#include "engine/webengine/WebEngineBackend.h"

#include "engine/EngineCommands.h"
#include "engine/EventWait.h"
#include "engine/ExceptionGuard.h"
#include "engine/FileSave.h"
#include "engine/WebBrowser.h"
#include "engine/webengine/EngineContextMenu.h"
#include "engine/webengine/EngineDialogs.h"
#include "engine/webengine/EngineDocument.h"
#include "engine/webengine/EngineProfile.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>

// Carries out the browser control's commands on a page transport, which it reaches through the
// document operations. Calls about the selection, the text and its edits pass through
// SelectionCall, which waits for a load on its way and raises without a document; the edits then
// have the transport report the change before they return. The command status and ExecWB look only
// at whether a document is there. Navigation sends an address down one of three paths: the blank
// page, a local file that is read and published here, or the engine itself. Printing and page
// setup share one printer object.
TEngineBackendPtr CreateWebEngineBackend(QWidget *AHost)
{
    return std::make_shared<TWebEngineBackend>(AHost);
}

// The operations are held by shared pointer because Document() hands the same object to the
// document objects it creates.
TWebEngineBackend::TWebEngineBackend(QWidget *AHost)
    : FOperations(std::make_shared<TDocumentOperations>(AHost))
{
    // The document's news are told through this backend's signals; the browser control connects
    // to them.
    Transport().News().AnnounceThrough(this);
    connect(&Transport(), &TPageTransport::LoadProgress, this, &TEngineBackend::LoadProgress);
    // The backend listens to its own signal here, so a zoom chosen before or during a load reaches
    // the page once that load is announced as finished.
    connect(this, &TEngineBackend::LoadFinished, this, &TWebEngineBackend::ApplyZoom);
    connect(&Transport(), &TPageTransport::PasteRequested, this, &TEngineBackend::PasteRequested);
    // Only the Open action has its address translated; the other link actions pass on the address
    // as the engine resolved it.
    connect(&Transport(), &TPageTransport::LinkActionRequested, this, [this](TLinkAction AAction, const QUrl &AUrl) {
        // OutsideAddress can raise, since it may ask the page for the selected link through
        // SelectionCall. Qt does not support exceptions that leave a slot, so the translation and
        // the emit both run inside the guard.
        RunGuarded([&] { emit LinkActionRequested(AAction, AAction == TLinkAction::Open ? OutsideAddress(AUrl) : AUrl); });
    });
}

QUrl TWebEngineBackend::OutsideAddress(const QUrl &AResolved)
{
    // An address of another scheme already means something outside this engine and goes back
    // unchanged.
    if (AResolved.scheme() != TEngineProfile::SchemeName())
        return AResolved;
    // The engine resolved the link against the document's own address, which only this engine
    // serves: below the loaded file's folder it is that file, else the link as written.
    const QString File = TEngineProfile::LocalFileOf(AResolved);
    if (!File.isEmpty()) {
        // The file path carries neither query nor fragment, so both are copied over: a link to
        // page.html?x=1#part still ends in ?x=1#part as a file address.
        QUrl Local = QUrl::fromLocalFile(File);
        Local.setQuery(AResolved.query());
        Local.setFragment(AResolved.fragment());
        return Local;
    }
    // This relies on the link still being selected in the page. If no link is found there, the
    // resolved address is handed back as it came.
    TLinkProperties Link;
    return LinkAtSelection(Link) ? QUrl(Link.Address) : AResolved;
}

void TWebEngineBackend::KeepForCancel(bool AMarkup)
{
    // The document is kept as it stands in the page, so a load still on its way has to end first.
    Transport().WaitForLoad();
    Transport().KeepForCancel(AMarkup);
}

bool TWebEngineBackend::CancelPending()
{
    return Transport().CancelPending();
}

void TWebEngineBackend::ReturnToKept()
{
    Transport().ReturnToKept();
}

void TWebEngineBackend::EndCancellable()
{
    Transport().EndCancellable();
}

void TWebEngineBackend::CancelLoad()
{
    Transport().CancelLoad();
}

TWebEngineBackend::~TWebEngineBackend() = default;

bool TWebEngineBackend::Modified()
{
    return Transport().Modified();
}

void TWebEngineBackend::SetModified(bool AModified)
{
    // Setting the state waits for a load on its way, while Modified() reads it without waiting.
    Transport().WaitForLoad();
    Transport().SetModified(AModified);
}

bool TWebEngineBackend::UndoAvailable()
{
    return Transport().UndoAvailable();
}

bool TWebEngineBackend::RedoAvailable()
{
    return Transport().RedoAvailable();
}

void TWebEngineBackend::EndWrittenLoad(bool AOk)
{
    Transport().EndWrittenLoad(AOk);
}

namespace {
// The agent's find operations take the flags as Booleans: case, whole words (and direction).
QVariantList FindFlagArgs(TFindFlags AFlags, bool AWithDirection = true)
{
    // The page receives these by position, so the order matters: CaseSensitive with Backward gives
    // true, false, true, and without the direction just true, false.
    QVariantList Args{AFlags.testFlag(TFindFlag::CaseSensitive), AFlags.testFlag(TFindFlag::WholeWords)};
    if (AWithDirection)
        Args.append(AFlags.testFlag(TFindFlag::Backward));
    return Args;
}
} // namespace

QVariant TWebEngineBackend::SelectionCall(TAgentOp AOp, const QVariantList &AArgs)
{
    Transport().WaitForLoad();
    // Checked after the wait, so a document that was still loading when the call came in is found
    // here instead of being refused.
    if (!Transport().HasDocument())
        throw EOleException(QStringLiteral("The browser control holds no document"));
    return Transport().Call(AOp, AArgs);
}

bool TWebEngineBackend::FindText(const QString &AText, TFindFlags AFlags)
{
    return SelectionCall(TAgentOp::FindText, QVariantList{AText} + FindFlagArgs(AFlags)).toBool();
}

void TWebEngineBackend::SelectText(int AStart, int ALength)
{
    // Negative values are refused before the page is asked, so the selection stays as it was.
    if (AStart < 0 || ALength < 0)
        throw EOleException(QStringLiteral("A selection cannot start at %1 with length %2").arg(AStart).arg(ALength));
    SelectionCall(TAgentOp::SelectText, {AStart, ALength});
}

void TWebEngineBackend::SelectionOffsets(int &AStart, int &ALength)
{
    const QVariantMap Offsets = SelectionCall(TAgentOp::SelectionOffsets).toMap();
    // A key absent from the answer reads as 0, so both outputs are set whenever the call returns.
    AStart = Offsets.value(QStringLiteral("start")).toInt();
    ALength = Offsets.value(QStringLiteral("length")).toInt();
}

TCaretFormat TWebEngineBackend::CaretFormat()
{
    Transport().WaitForLoad();
    // Unlike SelectionCall, this gives a default format instead of raising, so a caller may ask
    // for it with no document there.
    if (!Transport().HasDocument())
        return {};
    return Transport().CaretFormat();
}

bool TWebEngineBackend::LinkAtSelection(TLinkProperties &AProperties)
{
    const QVariantMap Link = SelectionCall(TAgentOp::LinkAtSelection).toMap();
    // The text is filled in even when no link is found; the address, title and window flag then
    // keep the values the caller passed in.
    AProperties.Text = Link.value(QStringLiteral("text")).toString();
    if (!Link.value(QStringLiteral("found")).toBool())
        return false;
    AProperties.Address = Link.value(QStringLiteral("href")).toString();
    AProperties.Title = Link.value(QStringLiteral("title")).toString();
    AProperties.NewWindow = Link.value(QStringLiteral("newWindow")).toBool();
    return true;
}

void TWebEngineBackend::SetLink(const TLinkProperties &AProperties)
{
    SelectionCall(TAgentOp::SetLink, {AProperties.Address, AProperties.Text, AProperties.Title, AProperties.NewWindow});
    Transport().ReportChangeNow();
}

bool TWebEngineBackend::RemoveLink()
{
    const bool Removed = SelectionCall(TAgentOp::RemoveLink).toBool();
    // The report is asked for whether or not a link was removed, and only after the page has done
    // its work.
    Transport().ReportChangeNow();
    return Removed;
}

QString TWebEngineBackend::SelectedText()
{
    return SelectionCall(TAgentOp::SelectedText).toString();
}

QString TWebEngineBackend::SelectedHTML()
{
    return SelectionCall(TAgentOp::SelectedHtml).toString();
}

bool TWebEngineBackend::ReplaceText(const QString &AText, const QString &AReplacement, TFindFlags AFlags)
{
    const bool Replaced = SelectionCall(TAgentOp::ReplaceText, QVariantList{AText, AReplacement} + FindFlagArgs(AFlags)).toBool();
    Transport().ReportChangeNow();
    return Replaced;
}

void TWebEngineBackend::InsertPlainText(const QString &AText)
{
    SelectionCall(TAgentOp::InsertPlainText, {AText});
    Transport().ReportChangeNow();
}

bool TWebEngineBackend::EditTable(TTableEdit AEdit)
{
    // The table is indexed by the enumerator's value, so its nine names must stand in the order of
    // TTableEdit: value 0 sends insertRowAbove, value 4 deleteRow. A new enumerator needs its name
    // at the matching position.
    static const char *const Names[] = {"insertRowAbove", "insertRowBelow", "insertColumnLeft", "insertColumnRight",
                                        "deleteRow", "deleteColumn", "mergeRight", "split", "mergeDown"};
    const bool Done = SelectionCall(TAgentOp::EditTable, {QLatin1String(Names[int(AEdit)])}).toBool();
    Transport().ReportChangeNow();
    return Done;
}

bool TWebEngineBackend::SelectedPicture(TPictureProperties &AProperties)
{
    const QVariant Answer = SelectionCall(TAgentOp::SelectedPicture);
    // A null answer means no picture is selected; AProperties is then left untouched.
    if (Answer.isNull())
        return false;
    const QVariantMap Picture = Answer.toMap();
    AProperties.Source = Picture.value(QStringLiteral("src")).toString();
    AProperties.AlternativeText = Picture.value(QStringLiteral("alt")).toString();
    AProperties.Width = Picture.value(QStringLiteral("width")).toInt();
    AProperties.Height = Picture.value(QStringLiteral("height")).toInt();
    AProperties.NaturalWidth = Picture.value(QStringLiteral("naturalWidth")).toInt();
    AProperties.NaturalHeight = Picture.value(QStringLiteral("naturalHeight")).toInt();
    const QVariantList Frame = Picture.value(QStringLiteral("frame")).toList();
    // The frame is left, top, width and height, possibly with fractions; toRect rounds them, so a
    // corner at 10.4, 20.6 becomes 10, 21. A list of another length leaves the caller's Frame as
    // it was.
    if (Frame.size() == 4)
        AProperties.Frame = QRectF(Frame[0].toDouble(), Frame[1].toDouble(), Frame[2].toDouble(), Frame[3].toDouble()).toRect();
    return true;
}

bool TWebEngineBackend::SetPictureProperties(const TPictureProperties &AProperties)
{
    // Just the source, the alternative text and the size are sent; the natural size and the frame
    // are values that SelectedPicture reads and this call ignores.
    const bool Done = SelectionCall(TAgentOp::SetPictureProperties, {AProperties.Source, AProperties.AlternativeText,
                                                                     AProperties.Width, AProperties.Height})
                          .toBool();
    Transport().ReportChangeNow();
    return Done;
}

bool TWebEngineBackend::InsertContent(const QString &AContent, bool AHtml, const QPoint &APoint)
{
    // The kind of content travels as a word, and the point as two separate integers.
    const bool Done = SelectionCall(TAgentOp::InsertContent, {AHtml ? QStringLiteral("html") : QStringLiteral("text"),
                                                              AContent, APoint.x(), APoint.y()})
                          .toBool();
    Transport().ReportChangeNow();
    return Done;
}

void TWebEngineBackend::SetSaveHooks(const TSaveHooks &AHooks)
{
    Operations().FSaveHooks = AHooks;
}

void TWebEngineBackend::SaveEnded(bool AOk)
{
    // The hook is optional: with none set, the end of a save passes silently.
    if (Operations().FSaveHooks.Ended)
        Operations().FSaveHooks.Ended(AOk);
}

void TWebEngineBackend::ApplySpellCheckLanguage(const QString &ALanguage)
{
    // The language goes to the engine's profile, not to this browser's page alone.
    EngineContextMenu::ApplySpellChecking(TEngineProfile::Profile(), ALanguage);
}

QString TWebEngineBackend::DocumentSource()
{
    return SelectionCall(TAgentOp::Serialize).toMap().value(QStringLiteral("html")).toString();
}

void TWebEngineBackend::SetDocumentSource(const QString &ASource)
{
    // A source of nothing but spaces and line breaks counts as empty too. Trimming serves this
    // test alone; the page receives the source as given.
    if (ASource.trimmed().isEmpty())
        throw EOleException(QStringLiteral("The source is empty: the document stays as it was"));
    SelectionCall(TAgentOp::SetDocumentSource, {ASource});
    Transport().ReportChangeNow();
}

int TWebEngineBackend::ReplaceAll(const QString &AText, const QString &AReplacement, TFindFlags AFlags)
{
    // The direction is left out, as every match is replaced; the page answers with the number of
    // replacements.
    const int Count = SelectionCall(TAgentOp::ReplaceAll, QVariantList{AText, AReplacement} + FindFlagArgs(AFlags, false)).toInt();
    Transport().ReportChangeNow();
    return Count;
}

QWidget *TWebEngineBackend::DocumentWindow()
{
    return Transport().View();
}

void TWebEngineBackend::Navigate(const QString &AURL)
{
    const QUrl URL(AURL);
    if (AURL.isEmpty() || AURL.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
        Transport().Load(TEngineProfile::BlankURL());
        return;
    }
    // Both a file address and a plain absolute path are taken. A Windows path such as
    // C:\docs\a.html parses as a URL with the scheme "c", so isLocalFile() misses it and
    // isAbsolute() catches it.
    if (URL.isLocalFile() || QFileInfo(AURL).isAbsolute()) {
        QFile File(URL.isLocalFile() ? URL.toLocalFile() : AURL);
        if (!File.open(QIODevice::ReadOnly))
            throw EOleException(QStringLiteral("Cannot open %1: %2").arg(File.fileName(), File.errorString()));
        // The whole file is read here and the engine loads the address Publish returns. A file
        // that cannot be opened has raised before this point, so no navigation starts and the
        // current document stays.
        Transport().Load(Transport().Publish(File.readAll(), File.fileName()));
        return;
    }
    // Anything else goes to the engine; the request filter keeps it off the network.
    Transport().Load(URL);
}

IInterfacePtr TWebEngineBackend::Document()
{
    Transport().RequireOwnThread();
    // Once a navigation has been asked for, the document exists: calls on it wait for the load,
    // so a caller that loads content right after creating a browser does not lose it.
    if (Transport().Generation() == 0)
        return nullptr;
    // The generation tells the document object which load it belongs to; ExecCommand and Serialize
    // are given the same number.
    return CreateEngineDocument(FOperations, Transport().Generation());
}

int TWebEngineBackend::ReadyState()
{
    return Transport().ReadyState();
}

int TWebEngineBackend::QueryStatusWB(int ACmdID)
{
    if (!Transport().HasDocument())
        return 0;
    switch (ACmdID) {
    case OLECMDID_COPY:
    case OLECMDID_CUT: {
        const bool Selected = Transport().Call(TAgentOp::HasSelection).toBool();
        // The answer is a bit set: 1 (supported) with nothing selected, 3 (supported and enabled)
        // with a selection.
        return OLECMDF_SUPPORTED | (Selected ? OLECMDF_ENABLED : 0);
    }
    case OLECMDID_UNDO:
    case OLECMDID_REDO: {
        // The page's own history answers: with nothing to take back or do again, the command is
        // offered but disabled.
        const QString Name = EngineCommands::PageName(ACmdID == OLECMDID_UNDO ? TEngineCommand::Undo : TEngineCommand::Redo);
        const bool Available = Transport().Call(TAgentOp::QueryCommandEnabled, {Name}).toBool();
        return OLECMDF_SUPPORTED | (Available ? OLECMDF_ENABLED : 0);
    }
    // These are offered whenever a document is there, without asking the page; paste does not look
    // at the clipboard.
    case OLECMDID_PASTE: case OLECMDID_SELECTALL:
    case OLECMDID_SAVE: case OLECMDID_SAVEAS: case OLECMDID_PRINT: case OLECMDID_PRINTPREVIEW:
    case OLECMDID_PAGESETUP:
        return OLECMDF_SUPPORTED | OLECMDF_ENABLED;
    // An unknown command is reported as unsupported here, whereas ExecWB raises for it.
    default:
        return 0;
    }
}

// The execution option and the input value are ignored. AOut is used by the save commands alone,
// to return the file name.
void TWebEngineBackend::ExecWB(int ACmdID, int, QVariant *, QVariant *AOut)
{
    if (!Transport().HasDocument())
        throw EOleException(QStringLiteral("The browser has no document for command %1").arg(ACmdID));
    const auto Run = [this](TEngineCommand ACommand) {
        Operations().ExecCommand(EngineCommands::PageName(ACommand), false, {}, Transport().Generation());
    };
    switch (ACmdID) {
    case OLECMDID_COPY: Run(TEngineCommand::Copy); return;
    case OLECMDID_CUT: Run(TEngineCommand::Cut); return;
    case OLECMDID_PASTE: Run(TEngineCommand::Paste); return;
    case OLECMDID_UNDO: Run(TEngineCommand::Undo); return;
    case OLECMDID_REDO: Run(TEngineCommand::Redo); return;
    case OLECMDID_SELECTALL: Run(TEngineCommand::SelectAll); return;
    // A plain save asks for a name as well, exactly like save-as.
    case OLECMDID_SAVE:
    case OLECMDID_SAVEAS: SaveAsDialog(AOut); return;
    case OLECMDID_PRINT: PrintDocument(false); return;
    case OLECMDID_PRINTPREVIEW: PrintDocument(true); return;
    case OLECMDID_PAGESETUP: PageSetup(); return;
    default:
        throw EOleException(QStringLiteral("The browser command %1 is not supported").arg(ACmdID));
    }
}

void TWebEngineBackend::SaveAsDialog(QVariant *AWritten)
{
    QString Suggestion = Transport().Page()->title();
    if (Suggestion.isEmpty())
        Suggestion = QStringLiteral("document");
    const QString FileName = EngineDialogs::AskSaveFileName(Transport().View(), Suggestion + QStringLiteral(".html"));
    // Cancelling is not a failed save: the hooks hear nothing, no error is raised and the unsaved
    // state stays.
    if (FileName.isEmpty())
        return;
    try {
        // The document is serialized before the file is touched, so a failure in the page leaves
        // an existing file alone. It happens inside the try so that this failure also reaches the
        // save hooks.
        const QByteArray Bytes = Operations().Serialize(Transport().Generation(), FileName);
        FileSave::Atomically(FileName, FileName, [&](QIODevice *AFile) {
            // A short write, as on a full disk, must raise so that the incomplete file does not
            // take the place of the old one.
            if (AFile->write(Bytes) != Bytes.size())
                throw EWriteError::FromFile(FileName, AFile->errorString());
        });
    } catch (...) {
        SaveEnded(false);
        throw;
    }
    // Told outside the try block: if the hook itself raises, it is not called a second time with
    // false.
    SaveEnded(true);
    Transport().ClearDirty();
    // Saved under a name the user chose, the document no longer has unsaved changes.
    SetModified(false);
    if (AWritten)
        *AWritten = FileName;
}

namespace {
QPrinter &SharedPrinter()
{
    // Created at first use and kept until the program ends, so choices made in the page setup
    // carry over to later prints and previews, from other browser controls too.
    static QPrinter Printer(QPrinter::HighResolution);
    return Printer;
}

void PrintInto(QWebEngineView *AView, QPrinter *APrinter)
{
    bool Finished = false;
    TEventWait Wait(TInputPolicy::HoldUserInput); // the printer's pages are laid out from the page as it is now
    QObject::connect(AView, &QWebEngineView::printFinished, AView, [&Finished, &Wait](bool) {
        Finished = true;
        Wait.Wake();
    }, Qt::SingleShotConnection);
    // Printing is asynchronous: this returns before the pages are done, so the wait below holds
    // the caller until printFinished arrives, or raises when the time runs out.
    AView->print(APrinter);
    if (!Wait.Until([&] { return Finished; }, TPageTransport::CallTimeout()))
        throw EOleException::NotInTime(QStringLiteral("finish printing"));
}
} // namespace

void TWebEngineBackend::PrintDocument(bool APreview)
{
    QWebEngineView *View = Transport().View();
    QPrinter &Printer = SharedPrinter();
    if (APreview) {
        QPrintPreviewDialog Preview(&Printer, View);
        Preview.setObjectName(QStringLiteral("printPreviewDialog"));
        QString Failure;
        // The preview asks for its pages from inside its own event loop, where an exception must
        // not escape through Qt. The message is kept instead and raised once the dialog has
        // closed.
        QObject::connect(&Preview, &QPrintPreviewDialog::paintRequested, &Preview, [View, &Failure](QPrinter *APrinter) {
            try {
                PrintInto(View, APrinter);
            } catch (const Exception &Error) {
                Failure = Error.Message();
            }
        });
        Preview.exec();
        if (!Failure.isEmpty())
            throw EOleException(Failure);
        return;
    }
    QPrintDialog Dialog(&Printer, View);
    Dialog.setObjectName(QStringLiteral("printDialog"));
    // Settings chosen in the dialog are already in the shared printer at this point; any other way
    // of closing it prints nothing.
    if (Dialog.exec() == QDialog::Accepted)
        PrintInto(View, &Printer);
}

void TWebEngineBackend::PageSetup()
{
    // The dialog edits the shared printer directly, so its result needs no handling here.
    QPageSetupDialog Dialog(&SharedPrinter(), Transport().View());
    Dialog.setObjectName(QStringLiteral("pageSetupDialog"));
    Dialog.exec();
}
