// The fixture of the test programs that drive one TZoHTMLEditor in a window.
#include "EditorWindowTest.h"

#include "TestSupport.h"

#include <QTest>

using namespace TestSupport;

void TEditorWindowTest::initTestCase()
{
    CaptureErrors();
}

void TEditorWindowTest::init()
{
    FEditor = OpenEditorWindow(FWindow);
    QVERIFY(FEditor);
    CapturedErrors().clear();
}

void TEditorWindowTest::cleanup()
{
    FWindow.reset();
    FEditor = nullptr;
}
