/*
 * A dialog that edits an installation's customer data. The boxes from caselle() pair index by
 * index with the strings from proprieta(), which fill them on load and take back what OK accepts.
 * OK stops at the first refused mandatory field and then runs the optional Memorizza under
 * ui::Protetto, closing with 1; ANNULLA closes with 0. The comments button creates the
 * installation's comments file and opens frmFileCommenti on a copy of the strings, with this
 * window disabled until that one sends Chiudi.
 */
#include "archive/frmDatiInst.h"

#include "codelist/frmFileCommenti.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmDatiInst::frmDatiInst()
{
    setSizeTwips(8505, 3615);
    setFixedBorder(true);
    setMovable(false);
    lblID = EtichettaCliente(this, 600, 180, 430);
    txtID = CasellaCliente(this, 1080, 150, 735);
    lblNome = EtichettaCliente(this, 1920, 180, 975);
    txtNome = CasellaCliente(this, 3000, 150, 4095);
    lblVia = EtichettaCliente(this, 360, 780, 675);
    txtVia = CasellaCliente(this, 1080, 750, 6015);
    lblNum = EtichettaCliente(this, 7200, 780, 375);
    txtNum = CasellaCliente(this, 7680, 750, 735);
    lblCap = EtichettaCliente(this, 240, 1380, 790);
    txtCap = CasellaCliente(this, 1080, 1350, 615);
    lblCitta = EtichettaCliente(this, 1800, 1380, 495);
    txtCitta = CasellaCliente(this, 2400, 1350, 4695);
    lblProv = EtichettaCliente(this, 7200, 1380, 495);
    txtProv = CasellaCliente(this, 7800, 1350, 615);
    lblPersona = EtichettaCliente(this, 120, 1980, 910);
    txtPersona = CasellaCliente(this, 1080, 1950, 4575);
    lblTel = EtichettaCliente(this, 5880, 1980, 495);
    txtTelefono = CasellaCliente(this, 6480, 1950, 1935);
    lblCommenti = EtichettaCliente(this, 0, 2580, 1030);
    txtCommenti = CasellaCliente(this, 1080, 2550, 4575);
    cmdFileCom = ui::AtTwips(new QPushButton(this), 6480, 2520, 1455, 435);
    cmdOk = ui::AtTwips(new QPushButton(this), 120, 3120, 1215, 435);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1440, 3120, 1215, 435);
    lblMessage = ui::AtTwips(new QLabel(this), 2880, 3120, 5055, 435);
    lblMessage->setStyleSheet(QStringLiteral("color: #ff0000; font-weight: bold"));
    // The ID is shown but never edited; it is only written back through the comments window.
    txtID->setReadOnly(true);
    txtID->setAlignment(Qt::AlignRight);
    txtID->setStyleSheet(QStringLiteral("background: palette(mid)"));
    setCancelButton(cmdAnnulla);
    connect(cmdOk, &QPushButton::clicked, this, &frmDatiInst::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { chiudiCon(0); });
    connect(cmdFileCom, &QPushButton::clicked, this, &frmDatiInst::cmdFileCom_Click);
    // The dialog sees every key before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

CaselleDatiCliente frmDatiInst::caselle() const
{
    // The order must match proprieta(): index 5 is the province in both.
    return {txtNome, txtVia, txtNum, txtCap, txtCitta, txtProv, txtPersona, txtTelefono, txtCommenti};
}

std::array<QString*, 9> frmDatiInst::proprieta()
{
    return {&Nome, &Via, &Num, &Cap, &Citta, &Prov, &Persona, &Tel, &Commenti};
}

void frmDatiInst::CaricaLingua()
{
    setWindowTitle(capTitoloModificaDatiInst);
    DidascalieCliente({lblID, lblNome, lblVia, lblNum, lblCap, lblCitta, lblProv, lblPersona, lblTel, lblCommenti},
                      {txtID, txtNome, txtVia, txtNum, txtCap, txtCitta, txtProv, txtPersona, txtTelefono, txtCommenti});
    for (const auto& [pulsante, testo] : {std::pair{cmdOk, &capOk}, {cmdAnnulla, &capAnnulla}, {cmdFileCom, &capFileCommenti}})
        pulsante->setText(*testo);
    OrdineTabCliente(caselle(), {cmdFileCom, cmdOk, cmdAnnulla});
}

void frmDatiInst::Form_Load()
{
    CaricaLingua();
    txtID->setText(QString::number(ID));
    const auto testi = proprieta();
    const auto box = caselle();
    for (size_t i = 0; i < box.size(); ++i)
        box[i]->setText(*testi[i]);
    // A DaoError from LimitaCaselleCliente is handed, as text, to AnnullaPerErrore.
    try {
        LimitaCaselleCliente(box);
    } catch (const dao::DaoError& e) {
        AnnullaPerErrore(ui::TestoErrore(e));
    }
}

void frmDatiInst::cmdOk_Click()
{
    const auto box = caselle();
    const auto testi = proprieta();
    // The index of the first refused field, or negative when all are accepted.
    const int mancante = CampoObbligatorioMancante(box);
    // The fields before a refused one are taken all the same (the comments editor sees them).
    const size_t accettati = mancante < 0 ? box.size() : size_t(mancante);
    constexpr size_t provincia = 5;
    for (size_t i = 0; i < accettati; ++i)
        if (i != provincia || ProvinciaMostrata())
            *testi[i] = box[i]->text();
    if (mancante >= 0)
        return;
    // Memorizza is optional. When it fails, Protetto has shown the error and the dialog stays
    // open.
    if (Memorizza && !ui::Protetto(Memorizza))
        return;  // told; what was typed stays for OK again
    chiudiCon(1);
}

void frmDatiInst::cmdFileCom_Click()
{
    // Without its comments file the comments window is not opened.
    try {
        CreaFileCommenti(ID);
    } catch (const os::FileError& e) {
        ui::MostraErrore(e);
        return;
    }
    setFormEnabled(false);
    objFileCommenti = new frmFileCommenti;
    objFileCommenti->ID = ID;
    const auto testi = proprieta();
    // Same order as proprieta(), so each string lands in its namesake.
    QString* destinazioni[] = {&objFileCommenti->Nome,  &objFileCommenti->Via,     &objFileCommenti->Num,
                               &objFileCommenti->Cap,   &objFileCommenti->Citta,   &objFileCommenti->Prov,
                               &objFileCommenti->Persona, &objFileCommenti->Tel,   &objFileCommenti->Commenti};
    for (size_t i = 0; i < testi.size(); ++i)
        *destinazioni[i] = *testi[i];
    // The only path that re-enables this window after the comments window.
    connect(objFileCommenti, &frmFileCommenti::Chiudi, this, [this] { setFormEnabled(true); });
    // Opened 200 twips up and to the left of this window's top-left corner.
    objFileCommenti->place(windowRect().topLeft() - ui::TwipsToPx(QPoint(200, 200)));
    objFileCommenti->Show();
}

bool frmDatiInst::eventFilter(QObject* watched, QEvent* event)
{
    // Any key in any control clears the red message before the base dialog handles the event.
    if (event->type() == QEvent::KeyPress)
        lblMessage->clear();
    return ui::DialogoEsito::eventFilter(watched, event);
}

void frmDatiInst::Form_Unload(ui::CloseReason)
{
    // A comments window still open goes with this one.
    if (objFileCommenti)
        objFileCommenti->Unload();
}
