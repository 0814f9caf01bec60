#pragma once
// The deletion of one installation: the user types its number again and OK removes its files
// (code database, its backup copy, comments, channel strips) and then its row of Installazioni.
// A file that cannot be removed is named in a warning and the row stays, so the archive never
// lists an installation without files nor keeps files without a row. The opener sets NumId,
// shows and places the dialog, disables itself and waits for Chiudi(Modal): 1 deleted, 0 not.
#include "platform/ui/DialogoEsito.h"

#include <QStringList>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dao {
class Recordset;
}

// The files installation `id` owns, in the order they are deleted.
QStringList FileInstallazione(int32_t id);

class frmElimInst : public ui::DialogoEsito {
    Q_OBJECT
public:
    frmElimInst();
    ~frmElimInst() override;

    int32_t NumId = 0;

    QLabel *Label1, *Label2, *Label3;
    QLineEdit* txtNum;
    QPushButton *cmdOk, *cmdAnnulla;

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void txtNum_Change();
    void cmdOk_Click();
    bool EliminaFile();

    std::unique_ptr<dao::Recordset> rs_;
};
