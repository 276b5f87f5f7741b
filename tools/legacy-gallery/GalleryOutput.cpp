/*
 * Writes gallery events to stdout as GBK lines with fields split by "|", and answers the program's
 * message questions with real boxes whose questions are printed the same way.
 */
#include "GalleryOutput.h"

#include "app/helpers/MessageAsker.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCodec>

#include <cstdio>

namespace gallery {

void Print(const QString &line)
{
    const QByteArray bytes = QTextCodec::codecForName("GBK")->fromUnicode(line + "\n");
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Stdout is block-buffered on a pipe, so without the flush a reader would not see the line
    // while a box waits.
    std::fflush(stdout);
}

void Print(const QString &className, const QString &what)
{
    Print(className + "|" + what);
}

void PrintBoxes()
{
    MessageAsker::SetAnswerer([](const MessageQuestion &question) {
        // Printed before exec() blocks, so the line is out while the box is still open.
        Print("box|" + question.title + "|" + question.text);
        QMessageBox box(question.icon == MessageQuestion::Information ? QMessageBox::Information
                                                                      : QMessageBox::Warning,
                        question.title, question.text);
        QList<QAbstractButton *> buttons;
        for (const QString &text : question.buttons)
            buttons << box.addButton(text, QMessageBox::AcceptRole);
        box.exec();
        // The answer is the position in question.buttons: the second text gives 1. With no texts
        // Qt adds its own OK button, which is not in the list, giving -1.
        return int(buttons.indexOf(box.clickedButton()));
    });
}

QLabel *WrappedText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace gallery
