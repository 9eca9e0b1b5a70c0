// TEditCommander: the formatting and insertion commands of THtmlEdit, over its one document.
#pragma once

#include "engine/EngineCommands.h"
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

    // A commander bound to AHTMLDocument for its whole life; the document is required.
    explicit TEditCommander(IHTMLDocument2Ptr AHTMLDocument);
    // Releases the document and SelectedTable.
    ~TEditCommander() override;

    // The plain commands: each runs the engine command of its name on the selection through
    // Format.

    // Toggles bold on the selection ("Bold").
    void Bold();
    // Asks for an address in the engine's dialog and makes the selection a link to it
    // ("CreateLink").
    void CreateLink();
    // Indents the selected paragraphs one step ("Indent").
    void InDent();
    // Puts a horizontal rule in place of the selection ("InsertHorizontalRule").
    void InsertHorizontalRule();
    // Turns the selected paragraphs into a numbered list, or back ("InsertOrderedList").
    void InsertOrderedList();
    // Turns the selected paragraphs into a bulleted list, or back ("InsertUnOrderedList").
    void InsertUnOrderedList();
    // Toggles italic on the selection ("Italic").
    void Italic();
    // Centres the selected paragraphs ("JustifyCenter").
    void JustifyCenter();
    // Justifies the selected paragraphs to both margins ("JustifyFull").
    void JustifyFull();
    // Aligns the selected paragraphs to the left ("JustifyLeft").
    void JustifyLeft();
    // Aligns the selected paragraphs to the right ("JustifyRight").
    void JustifyRight();
    // Moves the selected paragraphs one step back out ("Outdent").
    void OutDent();
    // Removes the character formatting from the selection ("Removeformat").
    void RemoveFormat();
    // Toggles the strike-through line on the selection ("Strikethrough").
    void StrikeThrough();
    // Toggles lowered (subscript) text on the selection ("Subscript").
    void SubScript();
    // Toggles raised (superscript) text on the selection ("Superscript").
    void SuperScript();
    // Toggles underlining on the selection ("Underline").
    void UnderLine();

    // Runs any engine command by name; no check is made on the name.
    void Format(const QString &Cmd);

    // Gives the selected text a background colour: the one OnColorDialog supplies, else
    // DefaultColor.
    void BackColor();
    // Gives the selected text the background colour AColor (0x00BBGGRR, passed unchanged).
    void BackColor(TColor AColor);
    // Colours the selected text: the colour OnColorDialog supplies, else DefaultColor.
    void ForeColor();
    // Colours the selected text AColor (0x00BBGGRR, passed unchanged).
    void ForeColor(TColor AColor);
    // BackColor with a QColor.
    void BackColor(const QColor &AColor);
    // ForeColor with a QColor.
    void ForeColor(const QColor &AColor);
    // Sets the selection's font to AFontName (passed in double quotes, an empty name included).
    void FontName(const QString &AFontName);
    // Sets the selection's font size on the scale 1 (smallest) to 7; sizes outside it become 3.
    void FontSize(int AFontSize);

    // Copies an existing picture into ImageFolder and inserts an img tag pointing at the copy;
    // a missing picture or folder inserts nothing.
    void InsertImage(const QString &AImageName);
    // Inserts a line break (a BR element) in place of the selection.
    void InsertLineBreak();
    // Inserts in place of the selection a bordered grid of Row rows of Col empty cells; a count
    // below 1 gives no rows or no cells.
    void InsertTable(int Col, int Row);

    // Whether text or an element is selected, not just a caret. The focus stays where it is.
    bool IsSelected() const;
    // True when the selection is one whole table, which then becomes SelectedTable; a false
    // result leaves SelectedTable as it was.
    bool IsTableSelected();

    // Scrolls the document's window down by the height of the body's whole content, to its end.
    void ScrollToBottom();
    // Scrolls the document's window back to its top left.
    void ScrollToTop();

    // The folder into which InsertImage copies pictures; THtmlEdit keeps it equal to its own.
    QString ImageFolder() const { return FImageFolder; }
    // Sets ImageFolder; nothing else changes.
    void SetImageFolder(const QString &AValue) { FImageFolder = AValue; }
    // The handler that supplies the colour of BackColor() and ForeColor(); null when none is set.
    TOnColorDialog OnColorDialog() const { return FOnColorDialog; }
    // Sets the handler that supplies the colour of BackColor() and ForeColor().
    void SetOnColorDialog(TOnColorDialog AValue);

    // The table found by the last successful IsTableSelected; null until then.
    IHTMLElementPtr SelectedTable;

protected:
    // Shows the engine's picture dialog.
    virtual void InsertImage();
    // Replaces the selection (text or control) with AHTML, or inserts it at the caret.
    void InsertHTML(const QString &AHTML);
    // Gives the keyboard focus to the document's window.
    void SetFocus();

private:
    // Runs ACommand through Format under the name the commander passes it by.
    void Run(TEngineCommand ACommand);
    // The colour OnColorDialog supplies, else DefaultColor.
    TColor DialogColor();
    void ExecuteCommand(const QString &ACommand, const QVariant &AValue);

    IHTMLDocument2Ptr FHTMLDocument;
    QString FImageFolder;
    TOnColorDialog FOnColorDialog;
};
