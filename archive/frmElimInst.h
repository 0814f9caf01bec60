#pragma once
// The deletion of one installation: the user types its number again and OK removes its row of
// Installazioni and its files (code database, its backup copy, comments, channel strips), all or
// nothing: a file in use or that cannot go is named before anything goes, and the dialog stays
// for another OK. The opener sets NumId, shows and places the dialog, disables itself and waits
// for Chiudi(Modal): 1 deleted (also when a file that failed after the row is named), 0 not.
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
    QStringList FilePresenti() const;
    QStringList Elimina(const QStringList& presenti);
    static void VerificaEliminabili(const QStringList& presenti);
    static void AvvisaFileRimasti(const QStringList& presenti, const QStringList& rimasti);

    std::unique_ptr<dao::Recordset> rs_;
};
