/*
 * A single serial-settings window, tracked in aperta_, that Mostra creates or reuses unless a
 * transfer is running. On load it unloads frmCom first so that window's port is free, then opens
 * and closes each port through ProvaCom and enables only the ports that open. It then checks the
 * stored COM setting if that port is enabled. OK writes the choice through a protected
 * ScriviSetup, Prova runs the link test on the chosen port, and every unload loads frmCom again.
 */
#include "link/frmImpCom.h"

#include "core/BasLingua.h"
#include "core/Setup.h"
#include "link/Trasferimento.h"
#include "link/frmCom.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

// Attempts per link test, each waiting up to AttesaProvaMs, so a silent port takes about 4 s to
// fail.
constexpr int ProveCollegamento = 4;
constexpr int AttesaProvaMs = 1000;
// The link test sends the memory-type request as plain text, not framed.
const QByteArray RichiestaProva = "010000000000000000";

// Clears one option without needing another option to take its place.
void deseleziona(QRadioButton* opzione)
{
    opzione->setAutoExclusive(false);  // an exclusive option cannot be cleared by itself
    opzione->setChecked(false);
    opzione->setAutoExclusive(true);
}

}  // namespace

// A QPointer, so it turns null by itself once the window is deleted.
QPointer<frmImpCom> frmImpCom::aperta_;

void frmImpCom::Mostra()
{
    if (AvvisoTrasferimento::Istanza().Attivo())
        return;
    if (!Aperta())
        aperta_ = new frmImpCom;
    aperta_->Show();
}

frmImpCom* frmImpCom::Aperta()
{
    // A window that exists but has unloaded counts as not open, so Mostra builds a new one.
    return aperta_ && aperta_->isLoaded() ? aperta_.data() : nullptr;
}

frmImpCom::frmImpCom()
{
    setSizeTwips(5160, 2280);
    setFixedBorder(true);
    for (int i = 0; i < comm::NumeroPorte; ++i)
        Com[i] = ui::AtTwips(new QRadioButton(this), 240 + (i % 4) * 1200, 180 + (i / 4) * 420, 1100, 375);
    cmdOk = ui::AtTwips(new QPushButton(this), 240, 1140, 1200, 420);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1560, 1140, 1300, 420);
    cmdProva = ui::AtTwips(new QPushButton(this), 2980, 1140, 1900, 420);
    connect(cmdOk, &QPushButton::clicked, this, &frmImpCom::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmImpCom::cmdAnnulla_Click);
    connect(cmdProva, &QPushButton::clicked, this, &frmImpCom::cmdProva_Click);
}

void frmImpCom::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 4));
    CaricaLingua();
    // Must come before the probe below, or the transport window's own open port would test as
    // unavailable.
    frmCom::Scarica();
    for (int i = 0; i < comm::NumeroPorte; ++i) {
        Com[i]->setText(QStringLiteral("COM%1").arg(i + 1));
        Com[i]->setToolTip(comm::DispositivoPorta(i + 1));
    }
    // Starts from no selection, so a port selected in an earlier load does not stay checked.
    for (int i = 0; i < comm::NumeroPorte; ++i) {
        deseleziona(Com[i]);
        Com[i]->setEnabled(PortaDisponibile(i + 1));
    }
    // 0 is outside 1..NumeroPorte, so a missing setting, one out of range or one naming a disabled
    // port leaves nothing selected.
    int16_t configurata = 0;
    try {
        configurata = LeggiSetupIntero(QStringLiteral("COM"));
    } catch (const std::exception&) {
        // no setting to show: nothing is selected
    }
    if (configurata >= 1 && configurata <= comm::NumeroPorte && Com[configurata - 1]->isEnabled())
        Com[configurata - 1]->setChecked(true);
}

void frmImpCom::CaricaLingua()
{
    setWindowTitle(capImpostazioneSeriale);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    cmdProva->setText(capProvaConnessione);
}

void frmImpCom::Form_Unload(ui::CloseReason)
{
    frmCom::Carica();
}

bool frmImpCom::PortaDisponibile(int n)
{
    // A port that cannot take the number or cannot open is unavailable; one that opens is closed
    // again at once.
    if (!ProvaCom.setPortNumber(n) || !ProvaCom.open())
        return false;
    ProvaCom.close();
    return true;
}

bool frmImpCom::ProvaPorta(int n)
{
    // A port taken by another program since the window loaded fails the test like a silent one.
    if (!ProvaCom.setPortNumber(n) || !ProvaCom.setSettings(QStringLiteral("4800,N,8,1")) || !ProvaCom.open())
        return false;
    bool riuscita = false;
    // Stops at the first attempt that succeeds; only the count of bytes received is checked, not
    // their content.
    for (int prova = 0; prova < ProveCollegamento && !riuscita; ++prova) {
        // Drops bytes left from an earlier attempt, so they cannot make up the next reply.
        ProvaCom.discardInput();
        ProvaCom.write(RichiestaProva);
        riuscita = ProvaCom.collect(RichiestaProva.size(), AttesaProvaMs).size() == RichiestaProva.size();
    }
    // Closed whatever the outcome, so the port is free for the transport window again.
    ProvaCom.close();
    return riuscita;
}

int frmImpCom::PortaScelta() const
{
    // Returns the first checked port, or 0 when none is checked.
    for (int i = 0; i < comm::NumeroPorte; ++i)
        if (Com[i]->isChecked())
            return i + 1;
    return 0;
}

void frmImpCom::cmdOk_Click()
{
    const int porta = PortaScelta();
    if (porta == 0) {
        ui::MsgBox(msgSelezionarePortaCom, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    // If the protected write does not succeed, the window stays open so the user can try again.
    if (!ui::Protetto([&] { ScriviSetup(QStringLiteral("COM"), QStringLiteral("COM=%1").arg(porta)); },
                      msgImpostazioniMemorizzateConErrore))
        return;
    Unload();
}

void frmImpCom::cmdAnnulla_Click()
{
    Unload();
}

void frmImpCom::cmdProva_Click()
{
    const int porta = PortaScelta();
    if (porta == 0) {
        ui::MsgBox(msgSelezionarePortaCom, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    // The reminder comes before the test, so the user can connect the programmer first.
    ui::MsgBox(msgAccertarsiCollegamento, ui::Buttons::OK, ui::Icon::Information);
    if (ProvaPorta(porta))
        ui::MsgBox(msgConnessioneOk, ui::Buttons::OK, ui::Icon::Information);
    else
        ui::MsgBox(msgCollegamentoImpossibile, ui::Buttons::OK, ui::Icon::Exclamation);
}
