#pragma once
// The customer data of one stored installation, edited in a dialog. The opener sets ID and the
// nine texts, and Memorizza, which stores the texts accepted by OK (they are in the properties
// then); it places and shows the dialog, disables itself and handles Chiudi(Modal): with 1 the
// texts were stored, with 0 the dialog was cancelled. When Memorizza fails its error is shown and
// the dialog stays with what was typed, for OK again. The boxes are limited to the sizes of their
// fields in Installazioni and OK refuses an empty box that CampiObbl makes mandatory. FILE
// COMMENTI opens the comments editor.
#include "codelist/DisposizioneCliente.h"
#include "platform/ui/DialogoEsito.h"

#include <QPointer>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class frmFileCommenti;

class frmDatiInst : public ui::DialogoEsito {
    Q_OBJECT
public:
    frmDatiInst();

    int32_t ID = 0;
    QString Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti;
    std::function<void()> Memorizza;

    QLabel *lblID, *lblNome, *lblVia, *lblNum, *lblCap, *lblCitta, *lblProv, *lblPersona, *lblTel, *lblCommenti,
        *lblMessage;
    QLineEdit *txtID, *txtNome, *txtVia, *txtNum, *txtCap, *txtCitta, *txtProv, *txtPersona, *txtTelefono,
        *txtCommenti;
    QPushButton *cmdOk, *cmdAnnulla, *cmdFileCom;

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CaricaLingua();
    void cmdOk_Click();
    void cmdFileCom_Click();
    CaselleDatiCliente caselle() const;
    std::array<QString*, 9> proprieta();

    QPointer<frmFileCommenti> objFileCommenti;
};
