// TZoHTMLEditor: the WYSIWYG HTML editor control over the embedded browser, with its bindable
// commands (TZoHTMLEditorCommand, HTMLEditorCommands).
#pragma once

#include "editor/StringList.h"
#include "editor/ZoHTMLEditorCommand.h"
#include "engine/FileRead.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QIODevice;
class QMetaMethod;
class TWebBrowser;
class IHTMLDocument2;
using IHTMLDocument2Ptr = std::shared_ptr<IHTMLDocument2>;

// A colour as 0x00BBGGRR.
using TColor = int;
// An event handler with the object that raised it as its only argument.
using TNotifyEvent = std::function<void(QObject *Sender)>;
// What a free notification reports.
enum TOperation { opInsert, opRemove };

// A windowed control that turns the embedded browser into a WYSIWYG HTML editor. It renders and
// edits nothing itself: it fetches the browser's current document for every operation, switches
// its design mode, runs the engine's named editing commands on it and moves its content to and
// from files, streams and strings. Operations that need a document do nothing without one.
// Failures are raised as the engine's exception types; the control's own Qt entry points (the
// dispatcher bound to actions and controls) hand them to the application's display.
// The control owns its browser and its two lists; it never owns the actions or controls bound to
// its commands, and forgets a bound object when that object is destroyed.
class TZoHTMLEditor : public QWidget
{
    Q_OBJECT
    // Reads and writes through Qt's property system run guarded: a failure goes to the
    // application's error display instead of crossing Qt's frames.
    Q_PROPERTY(TStrings *HTMLText READ GetHTMLTextGuarded WRITE SetHTMLTextGuarded STORED false)
    Q_PROPERTY(QString HTML READ GetHTMLGuarded WRITE SetHTMLGuarded STORED false)
    Q_PROPERTY(QString Text READ GetTextGuarded STORED false)
    Q_PROPERTY(QString CharSet READ CharSet WRITE SetCharSetGuarded)
    // The largest file LoadFromFile reads, in bytes (512 MB unless set).
    Q_PROPERTY(qint64 MaxLoadSize READ MaxLoadSize WRITE SetMaxLoadSize)

public:
    explicit TZoHTMLEditor(QWidget *AOwner = nullptr);
    ~TZoHTMLEditor() override;

    void LoadFromStream(QIODevice *AStream);
    void SaveToStream(QIODevice *AStream);
    void LoadFromFile(const QString &AFileName);
    void SaveToFile(const QString &AFileName);
    void BulletList();
    void Copy();
    void Paste();
    void Cut();
    void Redo();
    void Undo();
    void SetForegroundColor(TColor AColor);
    void Search();
    void IdentLeft();
    void IdentRight();
    void InsertImage();
    void CreateLink();
    void InsertTable();
    void Italic();
    void NumberedList();
    void UnderLine();
    void AlignLeft();
    void AlignCenter();
    void AlignRight();
    void Bold();
    void SetBackGroundColor(TColor AColor);
    void Edit();
    void Edit(const QString &Text, bool AutoEdit);
    void Save();
    // Binds ACtion: its triggered signal runs EditorCommand. A later binding of the same command
    // replaces this one.
    void ConnectActionToCommand(TZoHTMLEditorCommand EditorCommand, QAction *ACtion);
    // Binds any object whose class has a clicked signal; other objects are refused silently.
    void ConnectClickableControlToCommand(TZoHTMLEditorCommand EditorCommand, QObject *AControl);
    void InsertTable(int Col, int Row);
    void InsertHTML(const QString &html);
    void FontName(const QString &AFontName);
    void FontSize(int AFontSize);
    void SelectAll();
    void Clear();
    bool IsSelected();
    void LineHeight(double height);
    void SaveAs();
    void PrintPreview();
    void PasteAsNoStyle();
    void InsertRow();

    // Published properties.
    TStrings *HTMLText() { return GetHTMLText(); }
    void SetHTMLText(TStrings *AValue);
    QString HTML() { return GetHTML(); }
    void SetHTML(const QString &AValue);
    QString Text() { return GetText(); }
    QString CharSet() const { return FCharSet; }
    void SetCharSet(const QString &AValue);
    // Raised after every refresh of the formatting flags, with the control as sender.
    TNotifyEvent OnCommandChange;
    // Loads refuse a larger file (or a stream of known larger size) with an error that names the
    // limit, and the shown document stays.
    qint64 MaxLoadSize() const { return FMaxLoadSize; }
    void SetMaxLoadSize(qint64 AValue) { FMaxLoadSize = qMax<qint64>(0, AValue); }

    // The embedded browser control.
    TWebBrowser *HTMLEditor() const { return FHTMLEditor; }

    // The formatting state of the selection as last reported by the engine.
    bool IsBold() const { return FIsBold; }
    bool IsItalic() const { return FIsItalic; }
    bool IsAlignLeft() const { return FIsAlignLeft; }
    bool IsAlignCenter() const { return FIsAlignCenter; }
    bool IsAlignRight() const { return FIsAlignRight; }
    bool IsNumberedList() const { return FIsNumberedList; }
    bool IsBulletedList() const { return FIsBulletedList; }
    bool IsUnderLine() const { return FIsUnderLine; }

Q_SIGNALS:
    // How far LoadFromFile has come with a large file (over 4 MB), 0 to 100: reading the file
    // is the first half, 100 comes once the page holds the document.
    void loadProgress(int AProgress);

protected:
    bool HasDocument();
    IHTMLDocument2Ptr GetDocument();
    virtual void DoEdit();
    virtual void DoSave();
    // Called when a bound action or control is destroyed; unbinds it.
    virtual void Notification(QObject *AComponent, TOperation Operation);

private Q_SLOTS:
    // Receives the clicked/triggered signals of bound objects and the destroyed signal.
    void InternalOnBoundObjectSignal();
    void InternalOnBoundObjectDestroyed(QObject *AObject);

private:
    void RegisterDefaultCommands();
    void DoExecuteCommand(const QString &ACommand, bool AShowUI, const QVariant &AValue);
    void InternalOnActionExecute(QObject *Sender);
    void InternalOnBrowserCommandStateChange(QObject *ASender, int Command, bool Enable);
    // Binds AObject to EditorCommand through ASignal (a signal of AObject's class).
    void DoBindCommand(TZoHTMLEditorCommand EditorCommand, QObject *AObject, const QMetaMethod &ASignal);
    void DoColorCommand(TZoHTMLEditorCommand EditorCommand);
    void DoExecWBCommand(int ACommand);

    QString GetHTML();
    QString GetText();
    TStrings *GetHTMLText();
    TStrings *GetHTMLTextGuarded();
    void SetHTMLTextGuarded(TStrings *AValue);
    QString GetHTMLGuarded();
    void SetHTMLGuarded(const QString &AValue);
    QString GetTextGuarded();
    void SetCharSetGuarded(const QString &AValue);

    TWebBrowser *FHTMLEditor = nullptr;
    TStringList *FCommandList = nullptr;
    TStringList *FHTMLText = nullptr;
    bool FHTMLToolBar = false;
    bool FIsBold = false;
    bool FIsItalic = false;
    bool FIsAlignLeft = false;
    bool FIsAlignCenter = false;
    bool FIsAlignRight = false;
    bool FIsNumberedList = false;
    bool FIsBulletedList = false;
    bool FIsUnderLine = false;
    QString FCharSet;
    qint64 FMaxLoadSize = FileRead::DefaultMaxLoadSize;
    // Every object whose signals were connected to this control, bound now or earlier: their
    // connections are cut first thing in the destructor, so that an object destroyed with the
    // control (a button inside it) cannot call back into a half-destroyed control.
    QList<QPointer<QObject>> FConnectedObjects;
};
