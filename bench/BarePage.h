// TBarePage: the baseline of the benchmark, a plain Qt WebEngine page without a view.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

class QWebEnginePage;
class QWebEngineProfile;
class QWidget;
class TBareSchemeHandler;

// A QWebEnginePage with nothing around it: no view, no agent script, no request filter. It
// does the editors' work the shortest way Qt WebEngine offers (one script in the isolated
// world, one load through a URL scheme), so the ratio of an editor's time over this page's
// time is the cost of the editor's layers. Its profile switches page scripts off as the
// editors' profile does, so both run their scripts in the same isolated world.
class TBarePage : public QObject
{
    Q_OBJECT
public:
    // The page's URL scheme; must run before the application object exists.
    static void RegisterScheme();

    // Creates a profile of its own and the page, loads a blank document and switches design
    // mode on: the bare start-up to an editable blank document. With AShown the page is shown
    // in a QWebEngineView in a window of the editors' size, which tells the cost of being on
    // screen from the cost of the editors' layers.
    explicit TBarePage(bool AShown = false);
    ~TBarePage() override;

    // Loads ABytes as a UTF-8 HTML document through the page's scheme and waits until it has
    // loaded; raises when the load fails.
    void LoadBytes(const QByteArray &ABytes);
    // Runs AScript in the isolated world and waits for its value; raises when the page gives
    // no answer within the deadline.
    QVariant Evaluate(const QString &AScript);
    // Forces layout and lets a shown page paint, so its rendering stays out of the next timing.
    void Settle();
    static void SettlePage(QWebEnginePage *APage);
    // One serialisation of the whole document (doctype and root element).
    QString SerializeDocument();

    // Runs AScript in APage's isolated world and waits for its value, as Evaluate does.
    static QVariant EvaluateOn(QWebEnginePage *APage, const QString &AScript);
    // Runs AScript and waits at most ADeadline milliseconds for its value (into AValue when
    // given); false when no answer came in time, the script may then still be running.
    static bool TryEvaluateOn(QWebEnginePage *APage, const QString &AScript, int ADeadline,
                              QVariant *AValue = nullptr);
    bool TryEvaluate(const QString &AScript, int ADeadline, QVariant *AValue = nullptr);

    // The widget that takes a shown page's key presses: the view's innermost focus proxy.
    static QWidget *KeyTargetOf(QWidget *AView);
    // Activates the shown page's window and gives its view and document the keyboard focus;
    // AClick also clicks into the document.
    void FocusView(bool AClick);
    // Clicks into the top left corner of a shown page's document.
    static void ClickInto(QWidget *AView);
    QWidget *KeyTarget() const;
    QWebEnginePage *Page() const { return FPage; }

private:
    void Load(const QUrl &AURL);

    QWebEngineProfile *FProfile = nullptr;
    TBareSchemeHandler *FHandler = nullptr;
    QWebEnginePage *FPage = nullptr;
    QWidget *FWindow = nullptr;
    QWidget *FView = nullptr;
};
