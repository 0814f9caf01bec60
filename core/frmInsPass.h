#pragma once
// Entry of a new password, typed twice: the main password (TipoPass 0) or the database password (1).
#include "platform/ui/ChildWindow.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class frmInsPass : public ui::ChildWindow {
    Q_OBJECT
public:
    frmInsPass();

    int16_t TipoPass = 0;

    QLabel* lblSpiegIns;
    QLabel* lblPass;
    QLineEdit* txtPass;
    QLabel* lblConfPass;
    QLineEdit* txtConfPass;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

protected:
    void Form_Load() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOk_Click();
};
