// A recording fake of the engine interfaces: every call is logged with its exact name and
// arguments, and its answers are set by the test. Install() makes new browser controls use it.
#pragma once

#include "engine/WebBrowser.h"

#include <QHash>
#include <QList>
#include <QStringList>

struct TFakeCall
{
    QString Method;    // "IHTMLDocument2.execCommand", "IWebBrowser2.ExecWB", ...
    QVariantList Args;
    // Method(arg, ...): strings quoted, Booleans true/false, integers plain, doubles "double:x",
    // an empty variant "null". Example: IHTMLDocument2.execCommand("Bold", false, true)
    QString ToString() const;
};

class TFakeEngine : public TEngineBackend, public std::enable_shared_from_this<TFakeEngine>
{
public:
    // Answers and state, set by the test.
    bool HasDocument = true;          // Document() is null when false
    bool DocumentIsHTML = true;       // false: the document offers no IHTMLDocument2
    bool OffersCommandTarget = true;  // false: the document offers no IOleCommandTarget
    int ReadyStateValue = READYSTATE_COMPLETE;
    int StatusValue = OLECMDF_SUPPORTED | OLECMDF_ENABLED; // QueryStatusWB's answer
    QString SelectionType = QStringLiteral("None");
    QString ControlTag = QStringLiteral("IMG");            // the element of a control selection
    QHash<QString, bool> CommandStates;                    // by lower-case command name
    QString DesignModeValue = QStringLiteral("Off");
    QString CharsetValue = QStringLiteral("utf-8");
    QString BodyInnerHTML;
    bool HasBody = true;
    QString TitleValue;
    int ScrollHeightValue = 1000;
    QList<QList<QStringList>> Tables;                      // tables -> rows -> cell texts
    QByteArray SaveBytes = QByteArrayLiteral("<html><body></body></html>"); // what Save writes
    QByteArray LoadedBytes;                                // what the last Load read
    QString FailOn;                                        // a Method that raises EOleException
    // The fake keeps no history: it offers Undo and Redo unless a test says otherwise.
    bool UndoAvailableValue = true;
    bool RedoAvailableValue = true;
    bool InsertContentValue = true;                        // InsertContent's answer
    TSaveHooks SaveHooks;                                  // as the browser control set them

    QList<TFakeCall> Calls;
    QStringList CallLines() const;
    // The lines of the calls whose Method is AMethod.
    QStringList CallsTo(const QString &AMethod) const;
    void ClearCalls() { Calls.clear(); }
    void Record(const QString &AMethod, const QVariantList &AArgs = {});
    // Raises the command-state notification as the engine does.
    void RaiseCommandStateChange(int ACommand = -1, bool AEnable = true);

    // IWebBrowser2
    void Navigate(const QString &AURL) override;
    IInterfacePtr Document() override;
    int ReadyState() override;
    int QueryStatusWB(int ACmdID) override;
    void ExecWB(int ACmdID, int ACmdExecOpt, QVariant *AIn, QVariant *AOut) override;
    QWidget *DocumentWindow() override { return nullptr; }

    // IDocumentControl: the fake keeps no modified flag and has no page to select in (the
    // selection calls raise EOleException); a written load ends as the engine's does, and there
    // is nothing to cancel.
    bool Modified() override { return false; }
    void SetModified(bool) override {}
    bool UndoAvailable() override { return UndoAvailableValue; }
    bool RedoAvailable() override { return RedoAvailableValue; }
    bool FindText(const QString &AText, TFindFlags AFlags) override;
    void SelectText(int AStart, int ALength) override;
    void SelectionOffsets(int &AStart, int &ALength) override;
    QString SelectedText() override;
    QString SelectedHTML() override;
    bool ReplaceText(const QString &AText, const QString &AReplacement, TFindFlags AFlags) override;
    int ReplaceAll(const QString &AText, const QString &AReplacement, TFindFlags AFlags) override;
    QString DocumentSource() override;
    void SetDocumentSource(const QString &ASource) override;
    bool EditTable(TTableEdit AEdit) override;
    bool SelectedPicture(TPictureProperties &AProperties) override;
    bool SetPictureProperties(const TPictureProperties &AProperties) override;
    void InsertPlainText(const QString &AText) override;
    // Recorded as InsertContent(content, html, x, y); answers InsertContentValue.
    bool InsertContent(const QString &AContent, bool AHtml, const QPoint &APoint) override;
    // Kept in SaveHooks, not recorded: every browser control sets them as it starts.
    void SetSaveHooks(const TSaveHooks &AHooks) override { SaveHooks = AHooks; }
    // No format at the caret and no link; SetLink and RemoveLink are recorded.
    TCaretFormat CaretFormat() override { return {}; }
    bool LinkAtSelection(TLinkProperties &) override { return false; }
    void SetLink(const TLinkProperties &AProperties) override;
    bool RemoveLink() override;
    void ApplySpellCheckLanguage(const QString &) override {}
    TDocumentCounts DocumentCounts() override;
    double ZoomFactor() override { return ZoomFactorValue; }
    void SetZoomFactor(double AFactor) override { ZoomFactorValue = AFactor; }
    void PrintToPdf(const QString &AFileName) override;
    void KeepForCancel(bool) override {}
    void CancelLoad() override {}
    bool CancelPending() override { return false; }
    void ReturnToKept() override {}
    void EndCancellable() override {}
    void EndWrittenLoad(bool AOk) override;

    // The zoom last set.
    double ZoomFactorValue = 1.0;

    // Makes browser controls created from now on use a new fake; Last() is the newest.
    static void Install();
    static void Uninstall();
    static TFakeEngine *Last();
};
