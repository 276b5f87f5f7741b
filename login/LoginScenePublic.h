#pragma once

#include <QWidget>

// The left half of the login window. This first form is a white panel; the
// banner page and the public scene cards come with the list framework.
class LoginScenePublic : public QWidget
{
    Q_OBJECT

public:
    explicit LoginScenePublic(QWidget *parent);
};
