#pragma once

#include <QWidget>

class C_TextButton_A;
class QGridLayout;

// The small popup under the album's upload card: a link to the article on
// making SketchUp thumbnails, and the one-click install of the SketchUp
// thumbnail plug-in that lies beside the program. Closes on a click elsewhere.
class PopupWindowToMakeThumb : public QWidget
{
    Q_OBJECT

public:
    explicit PopupWindowToMakeThumb(QWidget *grid);

    // The program folder's "sk_plugin/export_thumb.rbz".
    static QString PluginArchivePath();

    C_TextButton_A *HelpLink() const { return m_help; }
    C_TextButton_A *PluginLink() const { return m_plugin; }

public slots:
    void Slot_click_btn_model_result();
    void Slot_click_btn_texture_result();

private:
    QGridLayout *m_grid = nullptr;
    C_TextButton_A *m_help = nullptr;
    C_TextButton_A *m_plugin = nullptr;
    QWidget *m_owner = nullptr;
};
