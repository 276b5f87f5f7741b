#pragma once

#include <QWidget>

class MainPageTasksComponent;
class MainPageTasksIndex;
class MyButtonAlphaBack;
class QGridLayout;
class QLabel;

// The task pages of the main window's page host: the project page, the
// component page and a panel for "no project", at most one of them visible.
// Registers with the hub under UI id 315; the hub's task slots reach it by
// name (SwitchPage, ShowProjectIndex, ShowComponents).
class MainPageTasks : public QWidget
{
    Q_OBJECT

public:
    enum { UiId = 315, ProjectPage = 31501, ComponentPage = 31502, NoProjectPanel = 31503 };

    explicit MainPageTasks(int unused = 0);

    MainPageTasksIndex *ProjectIndex() const { return m_index; }
    MainPageTasksComponent *Components() const { return m_component; }
    QWidget *NoProject() const { return m_noProject; }
    QLabel *NoProjectText() const { return m_noProjectText; }

public slots:
    // Shows the sub-page of the code; any other code hides all three.
    void SwitchPage(int code);
    // A negative id shows the no-project panel; otherwise the project page
    // with that project.
    void ShowProjectIndex(int projectId);
    void ShowComponents(int projectId, int componentId);
    void slot_clicked_mbtn_tutorial_txt();

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_spareGrid = nullptr;
    MainPageTasksIndex *m_index = nullptr;
    MainPageTasksComponent *m_component = nullptr;
    QWidget *m_noProject = nullptr;
    QLabel *m_noProjectText = nullptr;
    MyButtonAlphaBack *m_tutorial = nullptr;
};
