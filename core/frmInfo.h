#pragma once
// The about box: the product's picture, its name and version, and OK.
#include "platform/ui/ChildWindow.h"

class QLabel;
class QPushButton;

class frmInfo : public ui::ChildWindow {
    Q_OBJECT
public:
    frmInfo();

    QLabel* imgInfo;
    QLabel* lblVersione;
    QPushButton* cmdOk;

protected:
    void Form_Load() override;
};
