// Helpers shared by the tests: waiting for the engine, reading and shaping the real document.
#pragma once

#include "editor/ZoHTMLEditor.h"
#include "engine/WebBrowser.h"

#include <QString>
#include <QVariant>

#include <QSize>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>

namespace TestSupport {
// How a test's browser is shown.
enum class TShow { Hidden, Shown };
// The engine-level tests' browser: a TWebBrowser of ASize over the real engine with its blank
// document ready; shown (and exposed) when AShow says so. Null when the blank document does not
// arrive in time.
std::unique_ptr<TWebBrowser> OpenBrowser(QSize ASize, TShow AShow = TShow::Hidden);
// A new window of ASize with one control of type TControl alone in a vertical layout, not shown
// yet; AWindow takes the window.
template <class TControl>
TControl *NewWindowWith(std::unique_ptr<QWidget> &AWindow, QSize ASize)
{
    AWindow = std::make_unique<QWidget>();
    auto *Layout = new QVBoxLayout(AWindow.get());
    auto *Control = new TControl(AWindow.get());
    Layout->addWidget(Control);
    AWindow->resize(ASize);
    return Control;
}
// Shows AWindow and waits until it is exposed; false when it is not in time.
bool ShowWindow(QWidget *AWindow);
// A shown 640 x 480 window with one TZoHTMLEditor in a vertical layout, its blank document ready.
// AWindow takes the window; null when the window is not exposed or the document does not come
// in time.
TZoHTMLEditor *OpenEditorWindow(std::unique_ptr<QWidget> &AWindow);
// Waits (on the engine's own state, never a fixed sleep) until ABrowser has a document that is
// not loading. Returns false after ATimeout ms (generous: a busy machine starts renderers slowly).
bool WaitForDocument(TWebBrowser *ABrowser, int ATimeout = 90000);
// Waits until ADone holds, running the event loop all the while; false after ATimeout ms.
bool WaitUntil(const std::function<bool()> &ADone, int ATimeout);
// Runs AScript in the engine layer's isolated world of ABrowser's page and returns its value.
QVariant Evaluate(TWebBrowser *ABrowser, const QString &AScript);
// The body's innerHTML, read through the engine interface.
QString BodyHTML(TWebBrowser *ABrowser);
// Selects the first occurrence of AText inside the body (a text selection).
bool SelectText(TWebBrowser *ABrowser, const QString &AText);
// Puts a collapsed caret right after the first occurrence of AText.
bool PlaceCaretAfter(TWebBrowser *ABrowser, const QString &AText);
// Selects the first element matching ASelector as one node (a control selection for a picture).
bool SelectNode(TWebBrowser *ABrowser, const QString &ASelector);
// How the body renders, one line per run of text that looks the same: the run's text (white space
// collapsed) and what a reader sees of it: weight, slant, lines, raised or lowered, colours, font,
// size, alignment, list and indentation. Two documents that read and look alike give the same
// lines, however their markup differs.
QString RenderSignature(TWebBrowser *ABrowser);
// Loads AHTML as ABrowser's document through the document's stream persistence.
void LoadHTML(TWebBrowser *ABrowser, const QByteArray &AHTML);
// Loads ABody as the body of a standards-mode UTF-8 document, switches design mode on and sets
// the formatting threshold (see SetFormatThreshold) of the new document.
void LoadDesignDocument(TWebBrowser *ABrowser, const QByteArray &ABody, int AThreshold);
// Selects from the start of the first AFrom to the end of the first ATo from there on; "*"
// selects the whole body. False when either text is missing.
bool SelectBetween(TWebBrowser *ABrowser, const QString &AFrom, const QString &ATo);
// Over how many selected characters the engine layer formats by itself (0: always, -1: never).
void SetFormatThreshold(TWebBrowser *ABrowser, int ACharacters);
// Gives ABrowser's page the keyboard focus as a click would, and waits until both the view and the
// page itself report it: keys sent before the renderer knows it has the focus may be dropped.
// Returns the widget that takes key events until the next load, or nullptr after ATimeout ms.
QWidget *FocusForTyping(TWebBrowser *ABrowser, int ATimeout = 10000);
// Records messages of the application's exception display instead of showing a box.
QStringList &CapturedErrors();
void CaptureErrors();
// A directory for the test's files that is removed when the process ends.
QString TempDir();
// Writes ABytes into the file APath, replacing what it held; false when it cannot be written whole.
bool WriteFile(const QString &APath, const QByteArray &ABytes);
// The bytes of the file APath, or "<missing>" when it cannot be read, which no expected content is.
QByteArray ReadFile(const QString &APath);
// Whether ZO_FULL_CHECKS=1 asks for the long checks in full (every seed, every page, every size);
// the default run takes a set that still covers each structure and command.
bool FullChecks();
// AText as UTF-16LE bytes without a byte order mark, as THtmlEdit reads a stream.
QByteArray Utf16LE(const QString &AText);
// A small file system (tmpfs of ASize, "64k" say) mounted on a new folder while the object
// lives, for tests of a full disk. Mounting needs the super-user: otherwise, or when the mount
// fails, Path is empty and Reason says why.
class TSmallDisk
{
public:
    explicit TSmallDisk(const char *ASize);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;
    QString Path() const { return FMounted ? FPath : QString(); }
    QString Reason() const { return FReason; }

private:
    QString FPath;
    QString FReason;
    bool FMounted = false;
};
}
