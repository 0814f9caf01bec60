#pragma once
// The password prompt: the main password at start-up, or either password when it is switched off.
// Chiudi reports the result (Modo): 1 start-up password right, 2 start-up cancelled, 3 main password
// switched off, 4 switching off cancelled, 5 database password switched off. Its close box is refused.
#include "platform/ui/ChildWindow.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

class frmPassProg : public ui::ChildWindow {
    Q_OBJECT
public:
    frmPassProg();

    bool DisattivaPW = false;  // false: the start-up prompt
    int16_t TipoPass = 0;      // 0 main password, 1 database password

    QLabel* lblPass;
    QLineEdit* txtPass;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;

Q_SIGNALS:
    void Chiudi(int16_t& Modo);

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;

private:
    void cmdOk_Click();
    void cmdAnnulla_Click();
    void concludi(int16_t Modo);
};
