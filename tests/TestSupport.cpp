// Helpers shared by the tests.
#include "TestSupport.h"

#include "engine/ExceptionGuard.h"
#include "engine/WebEngineBackend.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {
std::shared_ptr<TWebEngineBackend> BackendOf(TWebBrowser *ABrowser)
{
    auto Backend = std::dynamic_pointer_cast<TWebEngineBackend>(ABrowser->DefaultInterface());
    if (!Backend)
        qFatal("TestSupport needs a browser over the real engine");
    return Backend;
}
QString Json(const QString &AText)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{AText}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}
}

bool TestSupport::WaitForDocument(TWebBrowser *ABrowser, int ATimeout)
{
    QElapsedTimer Timer;
    Timer.start();
    while (Timer.elapsed() < ATimeout) {
        if (ABrowser->Document() && ABrowser->ReadyState() == READYSTATE_COMPLETE)
            return true;
        QTest::qWait(10);
    }
    return false;
}

QVariant TestSupport::Evaluate(TWebBrowser *ABrowser, const QString &AScript)
{
    return BackendOf(ABrowser)->EvaluateForTest(AScript);
}

QString TestSupport::BodyHTML(TWebBrowser *ABrowser)
{
    auto Document = Supports<IHTMLDocument2>(ABrowser->Document());
    auto Body = Document ? Document->body() : nullptr;
    return Body ? Body->innerHTML() : QString();
}

bool TestSupport::SelectText(TWebBrowser *ABrowser, const QString &AText)
{
    return Evaluate(ABrowser, QStringLiteral(
        "(function(t){const w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);"
        "let n;while((n=w.nextNode())){const i=n.data.indexOf(t);if(i>=0){const r=document.createRange();"
        "r.setStart(n,i);r.setEnd(n,i+t.length);const s=getSelection();s.removeAllRanges();s.addRange(r);return true;}}"
        "return false;})(%1)").arg(Json(AText))).toBool();
}

bool TestSupport::PlaceCaretAfter(TWebBrowser *ABrowser, const QString &AText)
{
    return Evaluate(ABrowser, QStringLiteral(
        "(function(t){const w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);"
        "let n;while((n=w.nextNode())){const i=n.data.indexOf(t);if(i>=0){const r=document.createRange();"
        "r.setStart(n,i+t.length);r.collapse(true);const s=getSelection();s.removeAllRanges();s.addRange(r);return true;}}"
        "return false;})(%1)").arg(Json(AText))).toBool();
}

bool TestSupport::SelectNode(TWebBrowser *ABrowser, const QString &ASelector)
{
    return Evaluate(ABrowser, QStringLiteral(
        "(function(q){const e=document.querySelector(q);if(!e)return false;const r=document.createRange();"
        "r.selectNode(e);const s=getSelection();s.removeAllRanges();s.addRange(r);return true;})(%1)").arg(Json(ASelector))).toBool();
}

QStringList &TestSupport::CapturedErrors()
{
    static QStringList Errors;
    return Errors;
}

void TestSupport::CaptureErrors()
{
    SetApplicationExceptionDisplay([](const QString &AMessage) { CapturedErrors().append(AMessage); });
}

QString TestSupport::TempDir()
{
    static QTemporaryDir Dir;
    return Dir.path();
}
