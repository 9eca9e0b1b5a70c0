// Helpers shared by the tests.
#include "TestSupport.h"

#include "engine/ExceptionGuard.h"
#include "engine/webengine/WebEngineBackend.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace {
// Drives a real engine browser for the tests: it opens windows, loads documents, places selections
// and reads the result back. Script goes to the page through Evaluate, which needs the browser's
// default interface to be a TWebEngineBackend; BackendOf ends the process with qFatal otherwise.
// The helpers that select, read or load do not wait for a document, so a caller first opens the
// browser here or calls WaitForDocument. CapturedErrors and TempDir each hand out one static
// object shared by the whole process.
std::shared_ptr<TWebEngineBackend> BackendOf(TWebBrowser *ABrowser)
{
    auto Backend = std::dynamic_pointer_cast<TWebEngineBackend>(ABrowser->DefaultInterface());
    if (!Backend)
        qFatal("TestSupport needs a browser over the real engine");
    return Backend;
}
QString Json(const QString &AText)
{
    // The text goes through a one-element array whose brackets are then cut off: a"b becomes
    // ["a\"b"] and then "a\"b", a quoted literal ready to paste into a script.
    return QString::fromUtf8(QJsonDocument(QJsonArray{AText}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}
// Selects the first occurrence of AText inside the body, or (ACaretAfter) puts a collapsed caret
// right after it; false when the body has no such text.
bool SelectAtText(TWebBrowser *ABrowser, const QString &AText, bool ACaretAfter)
{
    // A match must lie within one text node, so "ab" is not found in a<b>b</b>. For "two" in "one
    // two" the index is 4: the selection spans 4 to 7, the caret sits at 7. Both arguments are
    // filled in by one arg call, so a %2 inside AText stays as it is.
    return TestSupport::Evaluate(ABrowser, QStringLiteral(
        "(function(t,after){const w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);"
        "let n;while((n=w.nextNode())){const i=n.data.indexOf(t);if(i>=0){const r=document.createRange();"
        "if(after){r.setStart(n,i+t.length);r.collapse(true);}else{r.setStart(n,i);r.setEnd(n,i+t.length);}"
        "const s=getSelection();s.removeAllRanges();s.addRange(r);return true;}}"
        "return false;})(%1,%2)").arg(Json(AText), ACaretAfter ? QStringLiteral("true") : QStringLiteral("false"))).toBool();
}
}

// QTest::qWaitFor would sleep between single passes over the queued events, and the engine's
// load needs hundreds of passes: a blank page took seconds instead of a tenth of one.
bool TestSupport::WaitUntil(const std::function<bool()> &ADone, int ATimeout)
{
    const QDeadlineTimer Deadline(ATimeout);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0, and one last test follows the final wait.
    while (!ADone()) {
        if (Deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

bool TestSupport::ShowWindow(QWidget *AWindow)
{
    AWindow->show();
    return QTest::qWaitForWindowExposed(AWindow);
}

TZoHTMLEditor *TestSupport::OpenEditorWindow(std::unique_ptr<QWidget> &AWindow)
{
    // The editor is a child of the window, so the returned pointer is valid only while AWindow
    // keeps that window. After a failure AWindow still holds it.
    auto *Editor = NewWindowWith<TZoHTMLEditor>(AWindow, {640, 480});
    if (!ShowWindow(AWindow.get()) || !WaitForDocument(Editor->HTMLEditor()))
        return nullptr;
    return Editor;
}

bool TestSupport::WaitForDocument(TWebBrowser *ABrowser, int ATimeout)
{
    // The document is fetched anew on each pass, and the ready state is asked only once there is
    // one.
    return WaitUntil([&] { return ABrowser->Document() && ABrowser->ReadyState() == READYSTATE_COMPLETE; }, ATimeout);
}

std::unique_ptr<TWebBrowser> TestSupport::OpenBrowser(QSize ASize, TShow AShow)
{
    auto Browser = std::make_unique<TWebBrowser>();
    Browser->resize(ASize);
    if (AShow == TShow::Shown) {
        Browser->show();
        // Not being exposed in time also gives null, and the browser is destroyed with its
        // unique_ptr.
        if (!QTest::qWaitForWindowExposed(Browser.get()))
            return nullptr;
    }
    Browser->Navigate(QStringLiteral("about:blank"));
    if (!WaitForDocument(Browser.get()))
        return nullptr;
    return Browser;
}

QVariant TestSupport::Evaluate(TWebBrowser *ABrowser, const QString &AScript)
{
    return BackendOf(ABrowser)->Transport().Evaluate(AScript);
}

QWidget *TestSupport::FocusForTyping(TWebBrowser *ABrowser, int ATimeout)
{
    QWidget *View = ABrowser->DocumentWindow();
    QWidget *Target = View;
    // Setting the focus on View hands it to the end of its proxy chain, so that widget is the one
    // the caller must send keys to.
    while (Target->focusProxy())
        Target = Target->focusProxy();
    // A widget gets the keyboard focus only in an active window, so the window is activated too.
    View->window()->activateWindow();
    View->setFocus();
    const bool Focused = WaitUntil([&] {
        // The page is asked only once the widget has the focus. The script's value is its last
        // expression, document.hasFocus(); window.focus() is repeated on each pass.
        return Target->hasFocus() && Evaluate(ABrowser, QStringLiteral("window.focus(); document.hasFocus()")).toBool();
    }, ATimeout);
    return Focused ? Target : nullptr;
}

QString TestSupport::BodyHTML(TWebBrowser *ABrowser)
{
    auto Document = Supports<IHTMLDocument2>(ABrowser->Document());
    auto Body = Document ? Document->body() : nullptr;
    // A missing document or body gives a null string, which isEmpty() cannot tell from an empty
    // body.
    return Body ? Body->innerHTML() : QString();
}

bool TestSupport::SelectText(TWebBrowser *ABrowser, const QString &AText)
{
    return SelectAtText(ABrowser, AText, false);
}

bool TestSupport::PlaceCaretAfter(TWebBrowser *ABrowser, const QString &AText)
{
    return SelectAtText(ABrowser, AText, true);
}

bool TestSupport::SelectNode(TWebBrowser *ABrowser, const QString &ASelector)
{
    // selectNode sets the range around the element in its parent, not around its contents. Without
    // a match the selection stays as it was.
    return Evaluate(ABrowser, QStringLiteral(
        "(function(q){const e=document.querySelector(q);if(!e)return false;const r=document.createRange();"
        "r.selectNode(e);const s=getSelection();s.removeAllRanges();s.addRange(r);return true;})(%1)").arg(Json(ASelector))).toBool();
}

QStringList &TestSupport::CapturedErrors()
{
    // Messages pile up across tests until a caller clears the list.
    static QStringList Errors;
    return Errors;
}

void TestSupport::CaptureErrors()
{
    SetApplicationExceptionDisplay([](const QString &AMessage) { CapturedErrors().append(AMessage); });
}

bool TestSupport::FullChecks()
{
    // An unset or non-numeric variable counts as 0; any other integer turns the checks on.
    return qEnvironmentVariableIntValue("ZO_FULL_CHECKS") != 0;
}

QString TestSupport::TempDir()
{
    // Created on the first call; later calls return the same folder, so files need distinct names.
    static QTemporaryDir Dir;
    return Dir.path();
}

bool TestSupport::WriteFile(const QString &APath, const QByteArray &ABytes)
{
    QFile File(APath);
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(ABytes) == ABytes.size();
}

QByteArray TestSupport::ReadFile(const QString &APath)
{
    QFile File(APath);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

QByteArray TestSupport::Utf16LE(const QString &AText)
{
    // The size counts UTF-16 units, two bytes each: "ab" gives 4 bytes, as does one character
    // outside the basic plane. The units are copied in the machine's byte order, which makes them
    // UTF-16LE on a little-endian one.
    return QByteArray(reinterpret_cast<const char *>(AText.utf16()), AText.size() * 2);
}

TestSupport::TSmallDisk::TSmallDisk(const char *ASize)
{
    static int Count = 0;
    // The counter gives each object its own mount point: small-disk-1, then small-disk-2. FPath is
    // set even when nothing gets mounted, which is why Path() checks FMounted.
    FPath = TempDir() + QStringLiteral("/small-disk-%1").arg(++Count);
    if (::geteuid() != 0) {
        FReason = QStringLiteral("mounting a small file system needs the super-user");
        return;
    }
    QDir().mkpath(FPath);
    const QByteArray Options = QByteArray("size=") + ASize;
    FMounted = ::mount("tmpfs", QFile::encodeName(FPath).constData(), "tmpfs", 0, Options.constData()) == 0;
    if (!FMounted)
        FReason = QStringLiteral("mounting a small file system failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

TestSupport::TSmallDisk::~TSmallDisk()
{
    // Detached, so that a file a failed test left open cannot keep the mount.
    if (FMounted)
        ::umount2(QFile::encodeName(FPath).constData(), MNT_DETACH);
}

QString TestSupport::RenderSignature(TWebBrowser *ABrowser)
{
    // Visits the text nodes, skipping blank and hidden ones, and climbs from each parent to the
    // body. The nearest background, raised or lowered position, list and block win, while
    // decoration lines add up, since an ancestor's underline is drawn through its descendants
    // without being inherited. Each list on the way adds to the depth: a UL inside an OL gives
    // "UL2". Neighbours with equal signatures merge, so <b>a</b><b>b</b> reads like <b>ab</b>. The
    // left edge is in viewport pixels, so compare only at equal width and scroll position.
    return Evaluate(ABrowser, QStringLiteral(R"JS((function () {
  const runs = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let t = walker.nextNode(); t; t = walker.nextNode()) {
    const text = t.data.replace(/[\s\u00a0]+/g, ' ');
    if (!text.trim() || !t.parentElement) continue;
    const style = getComputedStyle(t.parentElement);
    if (style.display === 'none' || style.visibility === 'hidden') continue;
    const lines = new Set();
    let background = '', list = '', depth = 0, block = null, raise = '';
    for (let e = t.parentElement; e && e !== document.documentElement; e = e.parentElement) {
      const s = getComputedStyle(e);
      if (s.textDecorationLine !== 'none') s.textDecorationLine.split(' ').forEach((l) => lines.add(l));
      if (!background && s.backgroundColor !== 'rgba(0, 0, 0, 0)') background = s.backgroundColor;
      if (!raise && (s.verticalAlign === 'sub' || s.verticalAlign === 'super')) raise = s.verticalAlign;
      if (!block && s.display !== 'inline') block = e;
      if (e.tagName === 'OL' || e.tagName === 'UL') { if (!list) list = e.tagName; ++depth; }
    }
    // Indentation: where the text's block starts its content.
    const blockStyle = block ? getComputedStyle(block) : null;
    const left = block ? Math.round(block.getBoundingClientRect().left + parseFloat(blockStyle.paddingLeft)
                                    + parseFloat(blockStyle.borderLeftWidth)) : 0;
    const sig = [Number(style.fontWeight) >= 600 ? 'bold' : 'normal', style.fontStyle,
                 Array.from(lines).sort().join('+') || 'none', raise || 'baseline', style.color,
                 background || 'none', style.fontFamily, style.fontSize,
                 blockStyle ? blockStyle.textAlign : '', list ? list + depth : 'nolist',
                 'x' + left].join(' ');
    const last = runs[runs.length - 1];
    if (last && last.sig === sig) last.text += text;
    else runs.push({ sig, text });
  }
  return runs.map((r) => r.sig + ' | ' + r.text.replace(/ +/g, ' ').trim()).join('\n');
})())JS")).toString();
}

void TestSupport::SetFormatThreshold(TWebBrowser *ABrowser, int ACharacters)
{
    Evaluate(ABrowser, QStringLiteral("window.__zo.settings.formatThreshold = %1").arg(ACharacters));
}

void TestSupport::LoadHTML(TWebBrowser *ABrowser, const QByteArray &AHTML)
{
    QBuffer Buffer;
    // QBuffer ignores setData while it is open, so the data goes in first.
    Buffer.setData(AHTML);
    Buffer.open(QIODevice::ReadOnly);
    Supports<IPersistStreamInit>(ABrowser->Document())->Load(&Buffer);
}

void TestSupport::LoadDesignDocument(TWebBrowser *ABrowser, const QByteArray &ABody, int AThreshold)
{
    LoadHTML(ABrowser, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + ABody + "</body></html>");
    // Design mode and the threshold come after the load so that they apply to the new document.
    Supports<IHTMLDocument2>(ABrowser->Document())->setDesignMode(QStringLiteral("On"));
    SetFormatThreshold(ABrowser, AThreshold);
}

bool TestSupport::SelectBetween(TWebBrowser *ABrowser, const QString &AFrom, const QString &ATo)
{
    // In the start node the search for ATo begins at AFrom's own offset, so equal texts select
    // that one word: "a2" to "a2" spans offsets 0 to 2 of "a2". Later nodes are searched from 0. A
    // null n after the loop means the nodes ran out before ATo was found.
    return Evaluate(ABrowser, QStringLiteral(R"JS((function (from, to) {
  const range = document.createRange();
  if (from === '*') { range.selectNodeContents(document.body); }
  else {
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    let start = null, at = 0, n;
    while ((n = walker.nextNode())) {
      const i = n.data.indexOf(from);
      if (!start && i >= 0) { start = n; at = i; range.setStart(n, i); }
      if (start) {
        const j = n.data.indexOf(to, n === start ? at : 0);
        if (j >= 0) { range.setEnd(n, j + to.length); break; }
      }
    }
    if (!start || !n) return false;
  }
  const s = getSelection(); s.removeAllRanges(); s.addRange(range); return true;
})(%1, %2))JS").arg(Json(AFrom), Json(ATo))).toBool();
}
