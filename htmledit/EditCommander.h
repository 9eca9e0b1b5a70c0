// TEditCommander: the formatting and insertion commands of THtmlEdit, over its one document.
#pragma once

#include "engine/EngineInterfaces.h"

#include <QColor>
#include <QObject>
#include <functional>

// The GUI library's colour value: 0x00BBGGRR.
using TColor = int;

// Replaces ADocument's selection (text or control) with the HTML fragment AHTML, or inserts it at
// the caret. Raises EIntfCastError when the selection's range is no text range.
void ReplaceSelection(const IHTMLDocument2Ptr &ADocument, const QString &AHTML);

// Bound to one HTML document for its whole life, it turns named editing operations into engine
// calls on that document and then gives the keyboard focus back to the document's window. Every
// formatting command is IHTMLDocument2.execCommand with the dialog flag on; the engine's own
// result is not looked at. Engine failures propagate to the caller; nothing is undone.
class TEditCommander : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ImageFolder READ ImageFolder WRITE SetImageFolder)

public:
    // Supplies the colour for BackColor() and ForeColor() without argument.
    using TOnColorDialog = std::function<void(QObject *Sender, TColor &vColor)>;
    // The colour BackColor() and ForeColor() use when no handler is set or the handler leaves
    // the colour as it found it.
    static constexpr TColor DefaultColor = 0x000000;

    explicit TEditCommander(IHTMLDocument2Ptr AHTMLDocument);
    ~TEditCommander() override;

    void Bold();
    void CreateLink();
    void InDent();
    void InsertHorizontalRule();
    void InsertOrderedList();
    void InsertUnOrderedList();
    void Italic();
    void JustifyCenter();
    void JustifyFull();
    void JustifyLeft();
    void JustifyRight();
    void OutDent();
    void RemoveFormat();
    void StrikeThrough();
    void SubScript();
    void SuperScript();
    void UnderLine();

    // Runs any engine command by name; no check is made on the name.
    void Format(const QString &Cmd);

    void BackColor();
    void BackColor(TColor AColor);
    void ForeColor();
    void ForeColor(TColor AColor);
    // The colour commands with a QColor, beside the integer colours.
    void BackColor(const QColor &AColor);
    void ForeColor(const QColor &AColor);
    void FontName(const QString &AFontName);
    // Sizes outside 1 to 7 become 3.
    void FontSize(int AFontSize);

    // Copies an existing picture into ImageFolder and inserts an img tag pointing at the copy;
    // a missing picture or folder inserts nothing.
    void InsertImage(const QString &AImageName);
    void InsertLineBreak();
    void InsertTable(int Col, int Row);

    bool IsSelected() const;
    // True when the selection is one whole table, which then becomes SelectedTable; a false
    // result leaves SelectedTable as it was.
    bool IsTableSelected();

    void ScrollToBottom();
    void ScrollToTop();

    QString ImageFolder() const { return FImageFolder; }
    void SetImageFolder(const QString &AValue) { FImageFolder = AValue; }
    TOnColorDialog OnColorDialog() const { return FOnColorDialog; }
    void SetOnColorDialog(TOnColorDialog AValue);

    // The table found by the last successful IsTableSelected; null until then.
    IHTMLElementPtr SelectedTable;

protected:
    // Shows the engine's picture dialog.
    virtual void InsertImage();
    // Replaces the selection (text or control) with AHTML, or inserts it at the caret.
    void InsertHTML(const QString &AHTML);
    void SetFocus();

private:
    void ExecuteCommand(const QString &ACommand, const QVariant &AValue);

    IHTMLDocument2Ptr FHTMLDocument;
    QString FImageFolder;
    TOnColorDialog FOnColorDialog;
};
