// What an engine without a page to select in (the recording fake) answers to the selection calls.
#include "engine/EngineBackend.h"

#include "engine/EngineErrors.h"

namespace {

// Answers the calls for finding, selecting, replacing, inserting and editing by throwing
// EOleException, so a caller meets an error and not an empty result that looks real. Each method
// hands Unsupported the phrase that ends the message, and none looks at its arguments.
[[noreturn]] void Unsupported(const char *ACall)
{
    // With ACall "finding text" the message reads: The HTML engine does not support finding text.
    throw EOleException(QStringLiteral("The HTML engine does not support %1").arg(QLatin1String(ACall)));
}

} // namespace

// No return statement is needed here or in the other methods with a result, because Unsupported is
// marked noreturn.
bool TEngineBackend::FindText(const QString &, TFindFlags) { Unsupported("finding text"); }
void TEngineBackend::SelectText(int, int) { Unsupported("selecting text"); }
// The exception leaves both reference arguments as the caller set them.
void TEngineBackend::SelectionOffsets(int &, int &) { Unsupported("reading the selection"); }
QString TEngineBackend::SelectedText() { Unsupported("reading the selection"); }
QString TEngineBackend::SelectedHTML() { Unsupported("reading the selection"); }
bool TEngineBackend::ReplaceText(const QString &, const QString &, TFindFlags) { Unsupported("replacing text"); }
int TEngineBackend::ReplaceAll(const QString &, const QString &, TFindFlags) { Unsupported("replacing text"); }
QString TEngineBackend::DocumentSource() { Unsupported("reading the source"); }
void TEngineBackend::SetDocumentSource(const QString &) { Unsupported("editing the source"); }
void TEngineBackend::InsertPlainText(const QString &) { Unsupported("inserting text"); }
bool TEngineBackend::EditTable(TTableEdit) { Unsupported("editing tables"); }
bool TEngineBackend::SelectedPicture(TPictureProperties &) { Unsupported("reading pictures"); }
bool TEngineBackend::SetPictureProperties(const TPictureProperties &) { Unsupported("editing pictures"); }
bool TEngineBackend::InsertContent(const QString &, bool, const QPoint &) { Unsupported("inserting content"); }
