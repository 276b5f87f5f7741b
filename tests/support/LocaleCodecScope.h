#pragma once

#include <QByteArray>
#include <QTextCodec>

// Makes another codec the locale codec (the one Qt encodes file names,
// arguments and the environment with) for the life of the object, and puts
// the previous one back. Tests use it to show what a wrong locale codec would
// do to a path check.
class LocaleCodecScope
{
public:
    explicit LocaleCodecScope(const QByteArray &name) : m_previous(QTextCodec::codecForLocale())
    {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(name));
    }
    ~LocaleCodecScope() { QTextCodec::setCodecForLocale(m_previous); }
    LocaleCodecScope(const LocaleCodecScope &) = delete;
    LocaleCodecScope &operator=(const LocaleCodecScope &) = delete;

private:
    QTextCodec *m_previous;
};
