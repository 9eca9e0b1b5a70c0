// The real engine's document tools: the word and character counts, the zoom and the PDF export.
#include "engine/webengine/WebEngineBackend.h"

#include "engine/EngineErrors.h"
#include "engine/EventWait.h"
#include "engine/FileSave.h"
#include "engine/webengine/PageTransport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QWebEnginePage>
#include <memory>

TDocumentCounts TWebEngineBackend::DocumentCounts()
{
    const QVariantMap Counts = SelectionCall(TAgentOp::DocumentCounts).toMap();
    TDocumentCounts Result;
    Result.Words = Counts.value(QStringLiteral("words")).toLongLong();
    Result.Characters = Counts.value(QStringLiteral("characters")).toLongLong();
    Result.SelectionWords = Counts.value(QStringLiteral("selectionWords")).toLongLong();
    Result.SelectionCharacters = Counts.value(QStringLiteral("selectionCharacters")).toLongLong();
    return Result;
}

double TWebEngineBackend::ZoomFactor()
{
    return FZoomFactor;
}

void TWebEngineBackend::SetZoomFactor(double AFactor)
{
    FZoomFactor = AFactor;
    ApplyZoom();
}

void TWebEngineBackend::ApplyZoom()
{
    // The engine keeps a zoom per site and may forget it with a new document or page: it is
    // given again after every load.
    if (QWebEnginePage *Page = Transport().Page())
        if (!qFuzzyCompare(Page->zoomFactor(), FZoomFactor))
            Page->setZoomFactor(FZoomFactor);
}

void TWebEngineBackend::PrintToPdf(const QString &AFileName)
{
    Transport().WaitForLoad();
    if (!Transport().HasDocument())
        throw EOleException(QStringLiteral("The browser control holds no document"));
    // The file is opened first: a folder that cannot be written is refused before the engine
    // lays out a long document, and the old file stays until the new one is whole.
    FileSave::Atomically(AFileName, AFileName, [this](QIODevice *AFile) {
        // The engine's answer may come after the wait gave up: it writes into state of its own.
        struct TPrint
        {
            bool Finished = false;
            QByteArray Pdf;
            TEventWait *Wait = nullptr;
        };
        const auto Print = std::make_shared<TPrint>();
        TEventWait Wait(TInputPolicy::HoldUserInput); // the pages are laid out from the document as it is now
        Print->Wait = &Wait;
        const QPageLayout Layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                 QPageLayout::Millimeter);
        Transport().Page()->printToPdf([Print](const QByteArray &AData) {
            Print->Pdf = AData;
            Print->Finished = true;
            if (Print->Wait)
                Print->Wait->Wake();
        }, Layout);
        // A long document takes the engine a while to lay out in pages.
        const bool Finished = Wait.Until([&] { return Print->Finished; }, 4 * TPageTransport::CallTimeout());
        Print->Wait = nullptr;
        if (!Finished)
            throw EOleException::NotInTime(QStringLiteral("write the PDF file"));
        if (Print->Pdf.isEmpty())
            throw EOleException(QStringLiteral("The engine could not turn the document into PDF"));
        FileSave::WriteWhole(AFile, Print->Pdf);
    });
}
