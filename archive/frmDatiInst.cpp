#include "archive/frmDatiInst.h"

#include "codelist/frmFileCommenti.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/Didascalie.h"
#include "platform/ui/MsgBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A label grown for its text may reach the box before it on its row (the number, which French
// puts first on the street row): the label and the box after it then move right, that box
// keeping its right edge.
void FaiPostoEtichetta(QLabel* etichetta, const QWidget* prima, QWidget* casella)
{
    const int manca = prima->geometry().right() + ui::TwipsToPx(30) - etichetta->x();
    if (prima->y() != casella->y() || prima->x() > etichetta->x() || manca <= 0)
        return;
    etichetta->move(etichetta->x() + manca, etichetta->y());
    casella->setGeometry(casella->geometry().adjusted(manca, 0, 0, 0));
}

}  // namespace

frmDatiInst::frmDatiInst()
{
    // The designed layout, 120 twips to the right so the widest labels of the first column have room,
    // reaches 8535 twips across and 3555 down; the frame and title bar come on top.
    setSizeTwips(8760, 4125);
    setFixedBorder(true);
    setMovable(false);
    lblID = EtichettaCliente(this, 720, 180, 430);
    txtID = CasellaCliente(this, 1200, 150, 735);
    lblNome = EtichettaCliente(this, 2040, 180, 975);
    txtNome = CasellaCliente(this, 3120, 150, 4095);
    lblVia = EtichettaCliente(this, 480, 780, 675);
    txtVia = CasellaCliente(this, 1200, 750, 6015);
    lblNum = EtichettaCliente(this, 7320, 780, 375);
    txtNum = CasellaCliente(this, 7800, 750, 735);
    lblCap = EtichettaCliente(this, 360, 1380, 790);
    txtCap = CasellaCliente(this, 1200, 1350, 615);
    lblCitta = EtichettaCliente(this, 1920, 1380, 495);
    txtCitta = CasellaCliente(this, 2520, 1350, 4695);
    lblProv = EtichettaCliente(this, 7320, 1380, 495);
    txtProv = CasellaCliente(this, 7920, 1350, 615);
    lblPersona = EtichettaCliente(this, 240, 1980, 910);
    txtPersona = CasellaCliente(this, 1200, 1950, 4575);
    lblTel = EtichettaCliente(this, 6000, 1980, 495);
    txtTelefono = CasellaCliente(this, 6600, 1950, 1935);
    lblCommenti = EtichettaCliente(this, 120, 2580, 1030);
    txtCommenti = CasellaCliente(this, 1200, 2550, 4575);
    cmdFileCom = ui::AtTwips(new QPushButton(this), 6600, 2520, 1935, 435);
    cmdOk = ui::AtTwips(new QPushButton(this), 240, 3120, 1215, 435);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1560, 3120, 1215, 435);
    lblMessage = ui::AtTwips(new QLabel(this), 3000, 3120, 5055, 435);
    lblMessage->setStyleSheet(QStringLiteral("color: #ff0000; font-weight: bold"));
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
    for (QLabel* l : {lblID, lblNome, lblVia, lblNum, lblCap, lblCitta, lblProv, lblPersona, lblTel, lblCommenti})
        ui::FitLabelLeftward(l);
    FaiPostoEtichetta(lblVia, txtNum, txtVia);
    for (const auto& [pulsante, testo] : {std::pair{cmdOk, &capOk}, {cmdAnnulla, &capAnnulla}, {cmdFileCom, &capFileCommenti}})
        ui::SetButtonCaption(pulsante, *testo);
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
    try {
        LimitaCaselleCliente(box);
    } catch (const dao::DaoError& e) {
        AnnullaPerErrore(e.description());
    }
}

void frmDatiInst::cmdOk_Click()
{
    const auto box = caselle();
    const auto testi = proprieta();
    const int mancante = CampoObbligatorioMancante(box);
    // The fields before a refused one are taken all the same (the comments editor sees them).
    const size_t accettati = mancante < 0 ? box.size() : size_t(mancante);
    constexpr size_t provincia = 5;
    for (size_t i = 0; i < accettati; ++i)
        if (i != provincia || ProvinciaMostrata())
            *testi[i] = box[i]->text();
    if (mancante < 0)
        chiudiCon(1);
}

void frmDatiInst::cmdFileCom_Click()
{
    try {
        CreaFileCommenti(ID);
    } catch (const os::FileError& e) {
        ui::MsgBox(e.description());
        return;
    }
    setFormEnabled(false);
    objFileCommenti = new frmFileCommenti;
    objFileCommenti->ID = ID;
    const auto testi = proprieta();
    QString* destinazioni[] = {&objFileCommenti->Nome,  &objFileCommenti->Via,     &objFileCommenti->Num,
                               &objFileCommenti->Cap,   &objFileCommenti->Citta,   &objFileCommenti->Prov,
                               &objFileCommenti->Persona, &objFileCommenti->Tel,   &objFileCommenti->Commenti};
    for (size_t i = 0; i < testi.size(); ++i)
        *destinazioni[i] = *testi[i];
    connect(objFileCommenti, &frmFileCommenti::Chiudi, this, [this] { setFormEnabled(true); });
    objFileCommenti->place(windowRect().topLeft() - ui::TwipsToPx(QPoint(200, 200)));
    objFileCommenti->Show();
}

bool frmDatiInst::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        lblMessage->clear();
    return ui::DialogoEsito::eventFilter(watched, event);
}

void frmDatiInst::Form_Unload(ui::CloseReason)
{
    if (objFileCommenti)
        objFileCommenti->Unload();
}
