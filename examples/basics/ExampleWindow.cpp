// The example's main window.
#include "ExampleWindow.h"

#include <editor/ZoHTMLEditor.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <cstdio>

// Wires an HTML editor control to menus, a window title and a status bar. The menu actions ask for
// a file name or a word and pass it to OpenFile, SaveFileAs or BoldWord, which take it as an
// argument. These catch the editor's exceptions, show them through ShowError and return false.
// FFileName, set only after a successful open or save, decides whether SaveFile has to ask for a
// name.
TExampleWindow::TExampleWindow(QWidget *AParent)
    : QMainWindow(AParent)
{
    FEditor = new TZoHTMLEditor(this);
    setCentralWidget(FEditor);
    setWindowTitle(QStringLiteral("Untitled[*] - ZoHTML example"));

    QMenu *File = menuBar()->addMenu(tr("&File"));
    File->addAction(tr("&Open..."), QKeySequence::Open, this, &TExampleWindow::Open);
    File->addAction(tr("&Save"), QKeySequence::Save, this, [this] { SaveFile(); });
    File->addSeparator();
    File->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    QMenu *Format = menuBar()->addMenu(tr("F&ormat"));
    Format->addAction(tr("&Bold a word..."), this, &TExampleWindow::AskAndBoldWord);
    // The bound command keeps its check mark in step with the selection.
    QAction *Bold = Format->addAction(tr("Bold"));
    Bold->setCheckable(true);
    FEditor->ConnectActionToCommand(TZoHTMLEditorCommand::hecBold, Bold);
    connect(FEditor, &TZoHTMLEditor::commandStateChanged, Bold, [this, Bold] { Bold->setChecked(FEditor->IsBold()); });

    // The title's "[*]" shows while the document has unsaved changes.
    connect(FEditor, &TZoHTMLEditor::modificationChanged, this, &QWidget::setWindowModified);
    connect(FEditor, &TZoHTMLEditor::loadFinished, this, [this](bool AOk) {
        statusBar()->showMessage(AOk ? tr("Loaded") : tr("The document could not be loaded"), 3000);
    });
}

bool TExampleWindow::OpenFile(const QString &AFileName)
{
    try {
        FEditor->LoadFromFile(AFileName);
        FEditor->Edit();
    } catch (const std::exception &Error) {
        ShowError(Error);
        return false;
    }
    // Reached only when loading succeeded, so a failed open keeps the earlier name.
    FFileName = AFileName;
    // The new title needs the placeholder again, or Qt has no place to show the modified mark.
    setWindowTitle(QFileInfo(AFileName).fileName() + QStringLiteral("[*] - ZoHTML example"));
    return true;
}

bool TExampleWindow::SaveFileAs(const QString &AFileName)
{
    try {
        // A failed save leaves the file as it was and the document marked as modified.
        FEditor->SaveToFile(AFileName);
    } catch (const std::exception &Error) {
        ShowError(Error);
        return false;
    }
    FFileName = AFileName;
    return true;
}

bool TExampleWindow::SaveFile()
{
    QString Name = FFileName;
    if (Name.isEmpty())
        Name = QFileDialog::getSaveFileName(this, tr("Save"), QString(), tr("HTML files (*.html *.htm)"));
    // A cancelled dialog gives an empty name, and the result is then false without an attempt to
    // save.
    return !Name.isEmpty() && SaveFileAs(Name);
}

bool TExampleWindow::BoldWord(const QString &AWord)
{
    try {
        // Puts the caret at the start, so that the search does not depend on where the user left
        // it.
        FEditor->SelectText(0, 0);
        if (!FEditor->FindText(AWord, TFindFlag::WholeWords))
            return false;
        // A word that is already bold is left alone, because running the command again could
        // switch it off.
        if (!FEditor->IsBold())
            FEditor->Bold();
    } catch (const std::exception &Error) {
        ShowError(Error);
        return false;
    }
    return true;
}

void TExampleWindow::Open()
{
    const QString Name = QFileDialog::getOpenFileName(this, tr("Open"), QString(), tr("HTML files (*.html *.htm)"));
    if (!Name.isEmpty())
        OpenFile(Name);
}

void TExampleWindow::AskAndBoldWord()
{
    const QString Word = QInputDialog::getText(this, tr("Bold a word"), tr("Word:"));
    // Cancelling and entering nothing both give an empty string, so neither starts a search.
    if (!Word.isEmpty() && !BoldWord(Word))
        statusBar()->showMessage(tr("\"%1\" is not in the document").arg(Word), 3000);
}

void TExampleWindow::closeEvent(QCloseEvent *AEvent)
{
    if (!FEditor->IsModified()) {
        AEvent->accept();
        return;
    }
    const auto Answer = QMessageBox::question(this, tr("Unsaved changes"), tr("Save the changes before closing?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Save closes the window only when SaveFile returns true. A cancelled file dialog or a failed
    // write keeps it open, with the changes still in the editor.
    if (Answer == QMessageBox::Discard || (Answer == QMessageBox::Save && SaveFile()))
        AEvent->accept();
    else
        AEvent->ignore();
}

void TExampleWindow::ShowError(const std::exception &AError)
{
    // A message box waits for an answer, which would stall a run without a user.
    if (FErrorsToConsole)
        std::fprintf(stderr, "%s\n", AError.what());
    else
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(AError.what()));
}
