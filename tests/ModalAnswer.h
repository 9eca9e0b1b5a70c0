// AnswerModal: answers the next modal dialog of a class from a polling timer, so that a test can
// run code that blocks in a dialog's exec().
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

// Once a modal dialog of class T is active, AAnswer gets it (and is expected to close it).
template<class T>
void AnswerModal(std::function<void(T *)> AAnswer)
{
    auto *Poll = new QTimer;
    QObject::connect(Poll, &QTimer::timeout, Poll, [Poll, AAnswer] {
        if (auto *Dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            Poll->stop();
            Poll->deleteLater();
            AAnswer(Dialog);
        }
    });
    Poll->start(10);
}

// Closes the next ACount message boxes one after another, appending each one's text to ATexts.
inline void AnswerMessageBoxes(int ACount, QStringList &ATexts)
{
    if (ACount <= 0)
        return;
    AnswerModal<QMessageBox>([ACount, &ATexts](QMessageBox *Box) {
        ATexts << Box->text();
        AnswerMessageBoxes(ACount - 1, ATexts);
        Box->accept();
    });
}
