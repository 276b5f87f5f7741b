#pragma once

#include "app/helpers/MessageAsker.h"

#include <QList>
#include <QStringList>

// Answers the program's modal boxes in the user's place while it lives and
// keeps every question it was asked; the answerer it replaced comes back when
// it goes. The answer is the index of the button "chosen" (-1: closed).
class AnsweringAsker
{
public:
    explicit AnsweringAsker(int answer = 0);
    ~AnsweringAsker();
    AnsweringAsker(const AnsweringAsker &) = delete;
    AnsweringAsker &operator=(const AnsweringAsker &) = delete;

    void SetAnswer(int answer) { m_answer = answer; }
    const QList<MessageQuestion> &questions() const { return m_questions; }
    // The texts of the questions, oldest first.
    QStringList texts() const;
    void clear() { m_questions.clear(); }

private:
    int m_answer;
    QList<MessageQuestion> m_questions;
    MessageAsker::Answerer m_previous;
};
