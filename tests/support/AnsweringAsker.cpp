#include "support/AnsweringAsker.h"

AnsweringAsker::AnsweringAsker(int answer) : m_answer(answer)
{
    m_previous = MessageAsker::SetAnswerer([this](const MessageQuestion &question) {
        m_questions << question;
        return m_answer;
    });
}

AnsweringAsker::~AnsweringAsker()
{
    MessageAsker::SetAnswerer(m_previous);
}

QStringList AnsweringAsker::texts() const
{
    QStringList out;
    for (const MessageQuestion &q : m_questions)
        out << q.text;
    return out;
}
