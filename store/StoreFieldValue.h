#pragma once

#include <QString>

// One value for a placeholder of a prepared statement: kind 0 binds the text as
// it is, kind 1 binds the text read as a decimal integer (0 when it is none);
// any other kind binds nothing.
class StoreFieldValue
{
public:
    enum Kind { Text = 0, Integer = 1 };

    StoreFieldValue() = default;
    explicit StoreFieldValue(const QString &value, int valueKind = Text) : text(value), kind(valueKind) {}
    ~StoreFieldValue() = default;

    void SetText(const QString &value) { text = value; }

    QString text = QString::fromLatin1("");
    int kind = Text;
};
