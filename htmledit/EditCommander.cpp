// TEditCommander: the formatting and insertion commands of THtmlEdit.
#include "htmledit/EditCommander.h"

#include "engine/EngineCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
// An engine answer that must be there: a missing one is reported, never dereferenced.
template<class I>
std::shared_ptr<I> Required(const IInterfacePtr &AObject, const char *AWhat)
{
    auto Result = Supports<I>(AObject);
    // AWhat completes the message: "text range" gives "The document has no text range".
    if (!Result)
        throw EOleException(QStringLiteral("The document has no %1").arg(QLatin1String(AWhat)));
    return Result;
}
} // namespace

void ReplaceSelection(const IHTMLDocument2Ptr &ADocument, const QString &AHTML)
{
    // The selection object is fetched afresh for each step: clearing replaces it.
    if (ADocument->selection()->type().toLower() != QLatin1String("none"))
        ADocument->selection()->clear();
    // With the old selection cleared, the range is a caret and the paste inserts there. A control
    // selection left in place would give a control range, which has no pasteHTML, and Required
    // would raise.
    Required<IHTMLTxtRange>(ADocument->selection()->createRange(), "text range")->pasteHTML(AHTML);
}

TEditCommander::TEditCommander(IHTMLDocument2Ptr AHTMLDocument)
    : FHTMLDocument(std::move(AHTMLDocument))
{
}

TEditCommander::~TEditCommander() = default;

// The formatting commands all end here. The focus returns to the document only after the command
// has run, so an exception from execCommand leaves the focus where it was.
void TEditCommander::ExecuteCommand(const QString &ACommand, const QVariant &AValue)
{
    FHTMLDocument->execCommand(ACommand, true, AValue);
    SetFocus();
}

void TEditCommander::Format(const QString &Cmd)
{
    // The plain commands have no argument of their own, so true is passed as the value.
    ExecuteCommand(Cmd, QVariant(true));
}

void TEditCommander::Run(TEngineCommand ACommand)
{
    Format(EngineCommands::CommanderName(ACommand));
}

// These methods differ only in the command they name: each goes through Run, Format and
// ExecuteCommand, and so ends by focusing the document's window.
void TEditCommander::Bold() { Run(TEngineCommand::Bold); }
void TEditCommander::CreateLink() { Run(TEngineCommand::CreateLink); }
void TEditCommander::InDent() { Run(TEngineCommand::Indent); }
void TEditCommander::InsertHorizontalRule() { Run(TEngineCommand::InsertHorizontalRule); }
void TEditCommander::InsertImage() { Run(TEngineCommand::InsertImage); }
void TEditCommander::InsertOrderedList() { Run(TEngineCommand::InsertOrderedList); }
void TEditCommander::InsertUnOrderedList() { Run(TEngineCommand::InsertUnorderedList); }
void TEditCommander::Italic() { Run(TEngineCommand::Italic); }
void TEditCommander::JustifyCenter() { Run(TEngineCommand::JustifyCenter); }
void TEditCommander::JustifyFull() { Run(TEngineCommand::JustifyFull); }
void TEditCommander::JustifyLeft() { Run(TEngineCommand::JustifyLeft); }
void TEditCommander::JustifyRight() { Run(TEngineCommand::JustifyRight); }
void TEditCommander::OutDent() { Run(TEngineCommand::Outdent); }
void TEditCommander::RemoveFormat() { Run(TEngineCommand::RemoveFormat); }
void TEditCommander::StrikeThrough() { Run(TEngineCommand::StrikeThrough); }
void TEditCommander::SubScript() { Run(TEngineCommand::Subscript); }
void TEditCommander::SuperScript() { Run(TEngineCommand::Superscript); }
void TEditCommander::UnderLine() { Run(TEngineCommand::Underline); }

TColor TEditCommander::DialogColor()
{
    TColor Color = DefaultColor;
    // The handler receives the colour by reference, already set to DefaultColor. It has no way to
    // call the command off: a dialog closed without a choice still leads to black being applied.
    if (FOnColorDialog)
        FOnColorDialog(this, Color);
    return Color;
}

void TEditCommander::BackColor()
{
    BackColor(DialogColor());
}

void TEditCommander::BackColor(TColor AColor)
{
    // The lowest byte is red: pure red is 0x0000FF and goes out as 255, pure blue is 0xFF0000 and
    // goes out as 16711680.
    ExecuteCommand(EngineCommands::CommanderName(TEngineCommand::BackColor), QVariant(int(AColor)));
}

void TEditCommander::BackColor(const QColor &AColor)
{
    // The cast to TColor selects the integer overload; a value that converted to QColor instead
    // would bring the call back here.
    BackColor(TColor(EngineCommands::ColorValue(AColor)));
}

void TEditCommander::ForeColor(const QColor &AColor)
{
    ForeColor(TColor(EngineCommands::ColorValue(AColor)));
}

void TEditCommander::ForeColor()
{
    ForeColor(DialogColor());
}

void TEditCommander::ForeColor(TColor AColor)
{
    ExecuteCommand(EngineCommands::CommanderName(TEngineCommand::ForeColor), QVariant(int(AColor)));
}

void TEditCommander::FontName(const QString &AFontName)
{
    // The quotes keep a name with blanks, such as Courier New, together as one font name.
    ExecuteCommand(EngineCommands::CommanderName(TEngineCommand::FontName), QVariant(QLatin1Char('"') + AFontName + QLatin1Char('"')));
}

void TEditCommander::FontSize(int AFontSize)
{
    // A size out of range is not moved to the nearest end: 0 and 8 both become 3, while 1 and 7
    // stay as they are.
    const int Size = AFontSize >= 1 && AFontSize <= 7 ? AFontSize : 3;
    ExecuteCommand(EngineCommands::CommanderName(TEngineCommand::FontSize), QVariant(Size));
}

void TEditCommander::InsertHTML(const QString &AHTML)
{
    ReplaceSelection(FHTMLDocument, AHTML);
    SetFocus();
}

void TEditCommander::InsertLineBreak()
{
    InsertHTML(QStringLiteral("<BR>"));
    Required<IHTMLWindow2>(FHTMLDocument->parentWindow(), "window")->focus();
}

void TEditCommander::InsertTable(int Col, int Row)
{
    QString HTML = QStringLiteral("<TABLE border=1  style=\"border-collapse: collapse;border-color: black\"  >");
    // Col 3 and Row 2 give two TR elements with three TD cells each. A zero or negative count
    // skips its loop, so Row 0 still inserts a TABLE element, with no rows in it. The non-breaking
    // space gives each cell content, so that it keeps the height of a line.
    for (int R = 0; R < Row; ++R) {
        HTML += QLatin1String("<TR>");
        for (int C = 0; C < Col; ++C)
            HTML += QLatin1String("<TD>&nbsp;</TD>");
        HTML += QLatin1String("</TR>");
    }
    HTML += QLatin1String("</TABLE>");
    InsertHTML(HTML);
    SetFocus();
}

void TEditCommander::InsertImage(const QString &AImageName)
{
    const QFileInfo Source(AImageName);
    // An empty ImageFolder fails the directory test too. In each failing case only the focus call
    // at the end is run.
    if (Source.isFile() && QFileInfo(FImageFolder).isDir()) {
        // A folder given without its trailing separator still receives the copy inside it.
        QString Target = FImageFolder;
        if (!Target.endsWith(QLatin1Char('/')))
            Target += QLatin1Char('/');
        // Only the last part of the source path is used: /tmp/a.png with the folder /home/pics
        // becomes /home/pics/a.png. Pictures of the same name from different folders therefore
        // share one target, and the later one replaces the earlier.
        Target += Source.fileName();
        // A picture that already lies in the folder is its own copy: removing the "old copy"
        // first would delete the picture itself.
        const QFileInfo Copy(Target);
        // Canonical paths have links and relative parts resolved, so two spellings of the same
        // file compare as equal.
        if (!Copy.exists() || Copy.canonicalFilePath() != Source.canonicalFilePath()) {
            // QFile::copy does not overwrite, so an earlier copy has to be removed first.
            QFile::remove(Target);
            QFile::copy(AImageName, Target);
        }
        // The path goes into the attribute as an encoded file URL, so that quotes, angle
        // brackets, ampersands and blanks in it stay inside the attribute.
        const QString URL = QUrl::fromLocalFile(QFileInfo(Target).absoluteFilePath()).toString(QUrl::FullyEncoded);
        // Both encodings are needed: the URL form turns a blank into %20 but leaves an ampersand
        // as it is, and the HTML escaping then takes care of that.
        InsertHTML(QStringLiteral("<img src=\"") + URL.toHtmlEscaped() + QStringLiteral("\" >"));
    }
    SetFocus();
}

bool TEditCommander::IsSelected() const
{
    return FHTMLDocument->selection()->type().toLower() != QLatin1String("none");
}

bool TEditCommander::IsTableSelected()
{
    // A table counts only when it is selected as an object; a text selection that runs across one
    // has another type and ends here.
    if (FHTMLDocument->selection()->type().toUpper() != QLatin1String("CONTROL"))
        return false;
    auto Range = Required<IHTMLControlRange>(FHTMLDocument->selection()->createRange(), "control range");
    if (Required<IHTMLElement>(Range->item(0), "selected element")->tagName().toUpper() != QLatin1String("TABLE"))
        return false;
    Range = Required<IHTMLControlRange>(FHTMLDocument->selection()->createRange(), "control range");
    SelectedTable = Required<IHTMLElement>(Range->item(0), "selected element");
    return true;
}

void TEditCommander::ScrollToBottom()
{
    if (!FHTMLDocument)
        return;
    const int Height = Required<IHTMLElement2>(FHTMLDocument->body(), "body")->scrollHeight();
    // scrollBy is relative to the present position. Moving by the full content height reaches past
    // the end from anywhere, and the window stops at the last line.
    Required<IHTMLWindow2>(FHTMLDocument->parentWindow(), "window")->scrollBy(0, Height);
    SetFocus();
}

void TEditCommander::ScrollToTop()
{
    if (!FHTMLDocument)
        return;
    Required<IHTMLWindow2>(FHTMLDocument->parentWindow(), "window")->scrollTo(0, 0);
    SetFocus();
}

void TEditCommander::SetOnColorDialog(TOnColorDialog AValue)
{
    FOnColorDialog = std::move(AValue);
}

void TEditCommander::SetFocus()
{
    // A document without a window raises EOleException here, by which time the command or
    // insertion before it has already taken effect.
    Required<IHTMLWindow2>(FHTMLDocument->parentWindow(), "window")->focus();
}
