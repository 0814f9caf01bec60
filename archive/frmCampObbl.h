#pragma once
// The mandatory-fields window: one box per customer-data field; OK stores the choice in
// CampiObbl and Impost.reg, ANNULLA and the close box leave both as they were.
#include "platform/ui/ChildWindow.h"

#include <QPointer>
#include <array>

class QCheckBox;
class QPushButton;

class frmCampObbl : public ui::ChildWindow {
    Q_OBJECT
public:
    frmCampObbl();

    // The main window's menu entry: shows the one window and gives it the focus.
    static frmCampObbl* Mostra();

    std::array<QCheckBox*, 9> chckCampo;  // box i edits flag i of CampiObbl
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

protected:
    void Form_Load() override;

private:
    void cmdOk_Click();

    static inline QPointer<frmCampObbl> istanza;
};
