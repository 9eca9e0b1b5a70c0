// TEditorWindowTest: the fixture of the test programs that drive one TZoHTMLEditor in a window.
#pragma once

#include "editor/ZoHTMLEditor.h"
#include "engine/WebBrowser.h"

#include <QObject>
#include <QWidget>

#include <memory>

// Each test function gets a fresh, shown window with one editor over the real engine, its blank
// document ready, and an empty list of captured errors (the application's error display is
// recorded from the start). A test program derives its test class from it and adds its test
// functions; Qt Test runs this class's init and cleanup around each of them.
class TEditorWindowTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<QWidget> FWindow;
    TZoHTMLEditor *FEditor = nullptr;

    TWebBrowser *Browser() const { return FEditor->HTMLEditor(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();
};
