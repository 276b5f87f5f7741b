#pragma once

#include "data/net/StringMap.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <json/value.h>

class FormMyDialog_ComboBox_C;
class FormMyDialog_LineEdit_C;
class IntPopupModelUploadEditor_AddedPic;
class MyButtonAlphaBack;
class My_button;
class QComboBox;
class QGridLayout;

// The popup "上架到VR场景库" of the overlay (key "FormUserUploadProjectScene"):
// offers one scene plan for sale in the VR scene library. Opened with
// "<a>|<b>": a project id (1 or more) and a plan id for a plan of a
// sibling-tool project, or a number below 1 and a row of the local plan
// table for a plan the scene player saved (read off the GUI thread: the form
// fills in when the store answers). The input is checked in a fixed
// order; a standard plan's files are first uploaded as one configuration
// file; then one roomSave request publishes the scene for review.
class FormUserUploadProjectScene : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserUploadProjectScene(QWidget *parent);

    // Reads the plan file at the path and replaces its "materialList" with the
    // details of its materials (requested once); "" when it lists none.
    QString BuildPlanMaterialList(QString plan_path);

    // The attribute list of the roomSave request: space and style always
    // (joined by "," and a tab), the city only for an id above 0.
    static QString AttributeListText(int space_id, int style_id, int city_id);
    // One attribute object, written compactly in the server's member order.
    static QString AttributeObjectText(int attribute_id, int item_id);
    // The configuration file of a standard plan ({"NB": the plan file's text,
    // "FR": the tool file's GBK bytes in Base64}), written into the temporary
    // picture folder; its path.
    static QString WriteStandardPlanConfig(const QString &plan_path, const QString &frdl_path, qint64 seconds);

    StringMap Params() const { return params; }
    StringMap ImgParams() const { return img_params; }
    const Json::Value &PlanJson() const { return plan_json; }
    bool PlanLoaded() const { return plan_loaded; }
    // Whether the last opening waits for its standard plan's row from the store.
    bool PlanPending() const { return plan_pending; }
    FormMyDialog_LineEdit_C *NameEdit() const { return le_name; }
    FormMyDialog_LineEdit_C *WidthEdit() const { return le_width; }
    FormMyDialog_LineEdit_C *DepthEdit() const { return le_depth; }
    FormMyDialog_LineEdit_C *PriceEdit() const { return le_price; }
    FormMyDialog_ComboBox_C *SpaceBox() const { return cb_space; }
    FormMyDialog_ComboBox_C *StyleBox() const { return cb_style; }
    FormMyDialog_ComboBox_C *TypeBox() const { return cb_type; }
    FormMyDialog_ComboBox_C *CityBox() const { return cb_city; }
    IntPopupModelUploadEditor_AddedPic *AddedPictures() const { return added_pics; }
    MyButtonAlphaBack *OkButton() const { return mbtn_ok; }
    MyButtonAlphaBack *CancelButton() const { return mbtn_cancel; }
    My_button *CloseButton() const { return mbtn_window_close; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_window_mbtn_ok_clicked();
    void slot_qpb_choose_model_path_clicked();

private:
    void setupUi();
    void LoadAttributeCombo(QMap<QString, int> &ids, int key, QComboBox *box);
    void LoadAttributeCombos();
    void ResetForm();
    // A standard plan's row is read on the store's writer; the form is filled
    // from its answer, unless a later opening came first.
    void LoadStandardPlan(int row);
    void ShowStandardPlan(const StringMap &row);
    void ShowPlanLoaded();
    // The first failed check's text; empty when the input passes.
    QString CheckInput() const;
    // A standard plan's fields; false (the user told) when its file did not upload.
    bool PutStandardPlanFields();
    void PutCustomPlanFields();
    void ShowError(const QString &text);

    QGridLayout *layout = nullptr;
    My_button *mbtn_window_close = nullptr;
    FormMyDialog_LineEdit_C *le_name = nullptr;
    FormMyDialog_ComboBox_C *cb_space = nullptr;
    FormMyDialog_ComboBox_C *cb_style = nullptr;
    FormMyDialog_ComboBox_C *cb_type = nullptr;
    FormMyDialog_ComboBox_C *cb_city = nullptr;
    FormMyDialog_LineEdit_C *le_width = nullptr;
    FormMyDialog_LineEdit_C *le_depth = nullptr;
    FormMyDialog_LineEdit_C *le_price = nullptr;
    IntPopupModelUploadEditor_AddedPic *added_pics = nullptr;
    MyButtonAlphaBack *mbtn_ok = nullptr;
    MyButtonAlphaBack *mbtn_cancel = nullptr;
    Json::Value plan_json;
    int form_w = 522;
    int form_h = 598;
    StringMap params;
    StringMap img_params;
    QMap<QString, int> space_ids;
    QMap<QString, int> style_ids;
    QMap<QString, int> type_ids;
    QMap<QString, int> city_ids;
    QString form_key;
    // Whether the last opening loaded its plan: a publish without one would
    // send the fields of a plan loaded earlier, so it is refused.
    bool plan_loaded = false;
    bool plan_pending = false;
    // Counts the openings; a plan's answer shows only for the newest.
    quint64 reload_serial = 0;
};
