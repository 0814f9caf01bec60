#pragma once
// The new-installation dialog: customer data of a new installation, checked against the mandatory
// fields; OK adds its Installazioni row and makes its empty code database Dati<ID>.pgm from the
// template. The opener sets ID (0: take the next free number), TipoMem and PINPalm, places and
// shows it, disables itself and handles Chiudi(Modalita, ID): 1 and the number created (the dialog
// stays loaded: the opener unloads it), or 0 and 0 whenever no installation was created
// (ANNULLA, the close box, or a failure while loading after its message), so the opener is never
// left disabled. A failure in OK creates nothing and keeps the dialog open with what was typed.
#include "codelist/DisposizioneCliente.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"

#include <QPointer>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class frmFileCommenti;

namespace dao {
class Recordset;
}

class frmImpData : public ui::ChildWindow {
    Q_OBJECT
public:
    frmImpData();
    ~frmImpData() override;

    int32_t ID = 0;
    int16_t TipoMem = 0;
    QString PINPalm;

    QLabel *lblID, *lblNome, *lblVia, *lblNum, *lblCap, *lblCitta, *lblProv, *lblPersona, *lblTel, *lblCommenti;
    QLineEdit *txtID, *txtNome, *txtVia, *txtNum, *txtCap, *txtCitta, *txtProv, *txtPersona, *txtTelefono,
        *txtCommenti;
    QPushButton *cmdOk, *cmdAnnulla, *cmdFileCom;

Q_SIGNALS:
    void Chiudi(int16_t Modalita, int32_t ID);

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void CaricaLingua();
    void cmdOk_Click();
    void cmdFileCom_Click();
    CaselleDatiCliente caselle() const;
    QString numeroNonLibero();
    bool creaInstallazione();
    void avanzaContatore();
    void aggiungiRiga();
    void disfa(const QString& archivio);
    void nonCreata(const QString& causa, ui::Icon icon = ui::Icon::None);

    bool daContatore_ = false;  // the number was taken from Idprog.reg at load
    bool riportato_ = false;    // Chiudi was raised
    // What a failed OK could not undo: the counter it moved on (from contatorePrima_) and the empty
    // code file it made.
    bool contatoreAvanzato_ = false;
    int32_t contatorePrima_ = 0;
    bool fileLasciato_ = false;
    std::unique_ptr<dao::Recordset> rs_;
    QPointer<frmFileCommenti> objFileCommenti;
};
