// TApplication: the application object of the demonstration program.
#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

// Owns the forms it creates and runs the message loop. An exception that leaves an event
// handler is shown by the application's exception display and the program keeps running.
// Closing the main form (the first form created) ends the message loop, as the main window
// of a desktop program does, even while other top-level windows are open.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Creates a form of class TFormClass, stores it in AReference and keeps it until the
    // application object ends. The first form created is the main form.
    template<class TFormClass>
    void CreateForm(TFormClass *&AReference)
    {
        auto *Form = new TFormClass();
        AReference = Form;
        FForms.append(Form);
        if (!FMainForm)
            FMainForm = Form;
    }
    QWidget *MainForm() const { return FMainForm; }
    // Shows the main form and runs the message loop until it is closed; returns the loop's code.
    int Run();

    bool MainFormOnTaskBar = false;

    bool notify(QObject *AReceiver, QEvent *AEvent) override;

private:
    QList<QPointer<QWidget>> FForms;
    QPointer<QWidget> FMainForm;
};
