#pragma once
// The printer choice: the installed printers in the system's order, the current one selected.
// OK stores the chosen printer's name and index in Setup.ini (STAMPANTE, PRN) in one write, which
// the next start selects again, and makes it the current printer at once. With no printer
// installed, at start or now, it says so and offers an empty list and no OK; a current printer
// removed since it was chosen is said as gone, with no entry selected, and a printing system that
// does not answer is said as such.
#include "platform/ui/ChildWindow.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;

class frmImpStampa : public ui::ChildWindow {
    Q_OBJECT
public:
    // The main menu's entry: shows the one window (or brings it to the front) and focuses it.
    static void Mostra();
    static frmImpStampa* Aperta();  // the open window, or nullptr

    QLabel* lblSelStampa = nullptr;
    QComboBox* cmbStampanti = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAnnulla = nullptr;

protected:
    void Form_Load() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmImpStampa();
    void CaricaStampanti();
    void cmdOk_Click();

    static QPointer<frmImpStampa> aperta_;
};
