/*
 * Runs the add-codes dialog. It reads a number of transmitters, a start code, the channels and
 * optionally a count of key codes, and keeps them within the list's free locations while the user
 * types. Form_Load opens the list through DialogoCodici, builds an AggiuntaCodici, then opens the
 * key or hides its frame. OK validates with Accettabile; Aggiungi then has AggiuntaCodici build
 * and write the entries, moving the progress bar, and closes with 1. inCorso_ blocks ANNULLA, OK
 * and the close box while that work runs.
 */
#include "codes/frmAddCod.h"

#include "codes/AggiuntaCodici.h"
#include "core/BasLingua.h"
#include "core/CopiaLavoro.h"
#include "link/Trasferimento.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SoloCifre.h"
#include "platform/ui/Protetto.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Highest code accepted; the last code of a request, the start code plus N minus 1, must not
// exceed it.
constexpr qint64 MaxCodice = 149999999;
constexpr int Spazio = 100;  // twips between the rows closed up without a key

// The value of a box, which holds digits only; an empty box is 0.
qint64 ValoreCifre(const QLineEdit* casella)
{
    // Reads digits up to the first non-digit; "0123" gives 123 and an empty box gives 0.
    qint64 valore = 0;
    for (const QChar c : casella->text()) {
        if (c < '0' || c > '9')
            break;
        valore = valore * 10 + (c.unicode() - '0');
    }
    return valore;
}

// A box the user cannot change, on the grey of the system menu.
void Bloccata(QLineEdit* casella)
{
    casella->setReadOnly(true);
    QPalette p = casella->palette();
    // The Base colour takes the button colour, so locked boxes look grey.
    p.setColor(QPalette::Base, casella->palette().color(QPalette::Button));
    casella->setPalette(p);
}

QLabel* Didascalia(QWidget* parent, int left, int top, int width)
{
    // Labels sit 30 twips lower and are 285 high against 315-high boxes, right-aligned toward the
    // box they name.
    auto* label = ui::AtTwips(new QLabel(parent), left, top + 30, width, 285);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

int BordoInferiore(const QWidget* w) { return w->y() + w->height(); }

}  // namespace

frmAddCod::frmAddCod()
{
    setSizeTwips(6810, 3540);
    setFixedBorder(true);
    setMovable(false);
    lblNumTrasm = Didascalia(this, 120, 120, 1900);
    txtNumTrasm = ui::AtTwips(new QLineEdit(this), 2100, 120, 700, 315);
    lblCodPart = Didascalia(this, 2880, 120, 1900);
    txtCodPart = ui::AtTwips(new QLineEdit(this), 4860, 120, 1335, 315);

    frmCodVirt = ui::AtTwips(new QGroupBox(this), 120, 540, 6450, 1200);
    lblEtichetta = Didascalia(frmCodVirt, 60, 300, 1300);
    txtEtichetta = ui::AtTwips(new QLineEdit(frmCodVirt), 1440, 300, 2040, 315);
    lblIntervallo = Didascalia(frmCodVirt, 60, 720, 1300);
    txtInt = ui::AtTwips(new QLineEdit(frmCodVirt), 1440, 720, 2040, 315);
    lblCodVirtDisp = Didascalia(frmCodVirt, 3540, 300, 1920);
    txtCodVirtDisp = ui::AtTwips(new QLineEdit(frmCodVirt), 5520, 300, 780, 315);
    lblNumVirt = Didascalia(frmCodVirt, 3540, 720, 1920);
    txtNumCodVirt = ui::AtTwips(new QLineEdit(frmCodVirt), 5520, 720, 780, 315);
    // Label, range and free count are only shown; the user types just N, the start code and K.
    for (QLineEdit* casella : {txtEtichetta, txtInt, txtCodVirtDisp})
        Bloccata(casella);
    txtEtichetta->setMaxLength(16);
    txtNumCodVirt->setMaxLength(4);

    for (int i = 0; i < 4; ++i) {
        ckCh[i] = ui::AtTwips(new QCheckBox(this), 120 + i * 1620, 1860, 1560, 285);
        connect(ckCh[i], &QCheckBox::clicked, this, [this, i] { ckCh_Click(i); });
    }
    Bar = ui::AtTwips(new QProgressBar(this), 120, 2280, 6450, 255);
    Bar->setTextVisible(false);
    cmdOK = ui::AtTwips(new QPushButton(this), 120, 2700, 1215, 375);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1440, 2700, 1215, 375);
    lblMessage = ui::AtTwips(new QLabel(this), 2760, 2700, 3810, 375);
    lblMessage->setStyleSheet(QStringLiteral("color: #ff0000"));

    connect(txtNumTrasm, &QLineEdit::textChanged, this, &frmAddCod::txtNumTrasm_Change);
    connect(txtCodPart, &QLineEdit::textChanged, this, &frmAddCod::txtCodPart_Change);
    connect(txtNumCodVirt, &QLineEdit::textChanged, this, &frmAddCod::txtNumCodVirt_Change);
    // Only the three typed boxes get the filter that clears the red notice on any key.
    for (QLineEdit* casella : {txtNumTrasm, txtCodPart, txtNumCodVirt})
        casella->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddCod::cmdOK_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        // ANNULLA does nothing while codes are being added.
        if (!inCorso_)
            chiudiCon(0);
    });
}

frmAddCod::~frmAddCod() = default;

// ---- opening ----

void frmAddCod::Form_Load()
{
    CaricaLingua();
    txtNumTrasm->setMaxLength(4);
    // Nine digits hold every code up to MaxCodice.
    txtCodPart->setMaxLength(9);
    ApriLista();
    if (!rsDati_)
        return;  // the list could not be opened: the dialog cancels
    try {
        aggiunta_ = std::make_unique<AggiuntaCodici>(*db_, *rsDati_, *rsLettura_, TipoMem, MaxCod);
        if (IdKey < 1)
            SenzaChiave();
        else
            MostraChiave();
    } catch (const dao::DaoError& e) {
        // Reset so that the checks which test aggiunta_ treat the dialog as unopened while it
        // cancels.
        aggiunta_.reset();
        AnnullaPerErrore(ui::TestoErrore(e));
    }
}

void frmAddCod::CaricaLingua()
{
    setWindowTitle(capAggiuntaCodici);
    lblNumTrasm->setText(capNumeroTrasmettitori + QLatin1Char(':'));
    lblCodPart->setText(capCodicePartenza + QLatin1Char(':'));
    const std::array<QString, 4> canali{capCanaleA, capCanaleB, capCanaleC, capCanaleD};
    for (int i = 0; i < 4; ++i)
        ckCh[i]->setText(canali[i]);
    cmdOK->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    frmCodVirt->setTitle(capCodiciVirtuali);
    lblEtichetta->setText(capEtichetta);
    lblIntervallo->setText(capIntervallo);
    lblNumVirt->setText(capNumeroCodici);
    lblCodVirtDisp->setText(capCodiciDisponibili);
}

// No key: the key frame goes and the rest moves up under the first row.
void frmAddCod::SenzaChiave()
{
    frmCodVirt->hide();
    // Each row is placed 100 twips below the bottom of the one above, and the window height ends
    // 400 twips below the buttons.
    const int spazio = ui::TwipsToPx(Spazio);
    for (QCheckBox* ck : ckCh)
        ck->move(ck->x(), BordoInferiore(txtNumTrasm) + spazio);
    Bar->move(Bar->x(), BordoInferiore(ckCh[0]) + spazio);
    cmdOK->move(cmdOK->x(), BordoInferiore(Bar) + spazio);
    cmdAnnulla->move(cmdAnnulla->x(), cmdOK->y());
    lblMessage->move(lblMessage->x(), cmdOK->y());
    setSizeTwips(6810, ui::PxToTwips(BordoInferiore(cmdOK)) + 400);
}

void frmAddCod::MostraChiave()
{
    txtEtichetta->setText(Etichetta);
    txtInt->setText(QString::number(CodVirtDa) + QStringLiteral(" - ") + QString::number(CodVirtA));
    aggiunta_->ApriChiave(CopiaLavoro::Chiave(IdKey).Lavoro());
    // With no free key codes the K box is locked and stays empty, so K is 0.
    if (aggiunta_->CodVirtDisp == 0)
        Bloccata(txtNumCodVirt);
    txtCodVirtDisp->setText(QString::number(aggiunta_->CodVirtDisp));
}

// ---- checks while typing ----

int frmAddCod::N() const { return int(ValoreCifre(txtNumTrasm)); }
int32_t frmAddCod::CodicePartenza() const { return int32_t(ValoreCifre(txtCodPart)); }
int frmAddCod::K() const { return int(ValoreCifre(txtNumCodVirt)); }

int16_t frmAddCod::ContaCanali() const
{
    return int16_t(std::count_if(ckCh.begin(), ckCh.end(), [](const QCheckBox* ck) { return ck->isChecked(); }));
}

// Whether N transmitters and K key codes would take more locations than the list has free; in a
// 24LC16 list each code takes one location per ticked channel (at least one).
bool frmAddCod::OltreCapacita() const
{
    if (!aggiunta_)
        return false;
    // For a 24LC16 list with MaxCod 300 and 250 in use, N 10 and K 5 on 3 channels need 45 more,
    // so 295 fits; on 4 channels 310 is over. No ticked channel counts as one.
    if (TipoMem == 1) {
        const int canali = std::max<int>(ContaCanali(), 1);
        return aggiunta_->LocUsate + (N() + K()) * canali > MaxCod;
    }
    return aggiunta_->LocUsate + N() + K() > MaxCod;
}

QString frmAddCod::MessaggioCapacita() const
{
    // A 24LC16 list reports its free locations; other lists subtract K too, since the transmitters
    // get what the key codes leave. MaxCod 1000, 900 used and K 30 give MAX 70!!.
    if (TipoMem == 1)
        return capLocazioniDisponibili + QLatin1Char(' ') + QString::number(MaxCod - aggiunta_->LocUsate)
               + QStringLiteral("!!");
    return QStringLiteral("MAX ") + QString::number(MaxCod - aggiunta_->LocUsate - K()) + QStringLiteral("!!");
}

void frmAddCod::txtNumTrasm_Change()
{
    // The check runs only on a non-empty N with a list open. An N over capacity is cleared, and
    // that clear raises this handler again with an empty box.
    if (ui::TieniSoloCifre(txtNumTrasm) || txtNumTrasm->text().isEmpty() || !OltreCapacita())
        return;
    const QString messaggio = MessaggioCapacita();
    txtNumTrasm->clear();
    lblMessage->setText(messaggio);
}

void frmAddCod::txtCodPart_Change()
{
    if (ui::TieniSoloCifre(txtCodPart))
        return;
    // A start code is only accepted after N: with N empty it is cleared and focus goes back to N.
    if (N() < 1) {
        txtCodPart->clear();
        txtNumTrasm->setFocus();
        lblMessage->setText(msgInserireNumTrasmettitori);
    } else if (CodicePartenza() + qint64(N()) - 1 > MaxCodice) {
        txtCodPart->clear();
        lblMessage->setText(msgSuperatoMaxCodici + QString::number(MaxCodice) + QLatin1Char('!'));
    }
}

void frmAddCod::txtNumCodVirt_Change()
{
    if (ui::TieniSoloCifre(txtNumCodVirt) || !aggiunta_)
        return;
    // K is first held to the key's free codes, then the total is held to the list's free
    // locations.
    if (!txtNumCodVirt->text().isEmpty() && K() > aggiunta_->CodVirtDisp) {
        txtNumCodVirt->clear();
        lblMessage->setText(QStringLiteral("MAX ") + QString::number(aggiunta_->CodVirtDisp) + QStringLiteral("!!"));
    }
    if (txtNumTrasm->text().isEmpty() || !OltreCapacita())
        return;
    const QString messaggio = MessaggioCapacita();
    // A 24LC16 list gives up the key codes; the others give up the transmitters.
    (TipoMem == 1 ? txtNumCodVirt : txtNumTrasm)->clear();
    lblMessage->setText(messaggio);
}

void frmAddCod::ckCh_Click(int indice)
{
    // Only a 24LC16 list counts locations per channel, so ticks matter only there; a tick that
    // overflows is taken back.
    if (TipoMem != 1)
        return;
    if (!txtNumTrasm->text().isEmpty() && OltreCapacita()) {
        ckCh[indice]->setChecked(false);
        lblMessage->setText(MessaggioCapacita());
    } else {
        lblMessage->clear();
    }
}

// Any key clears the notice; Esc and Enter press no button here, unlike the other code dialogs.
bool frmAddCod::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        lblMessage->clear();
    return ui::ChildWindow::eventFilter(watched, event);
}

void frmAddCod::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the dialog itself rather than a filtered box clear the notice too.
    lblMessage->clear();
    ui::ChildWindow::keyPressEvent(event);
}

// ---- OK ----

void frmAddCod::cmdOK_Click()
{
    // inCorso_ stops a second OK while Elenco lets window events run between key codes.
    if (inCorso_ || !aggiunta_ || !Accettabile())
        return;
    inCorso_ = true;
    TrasferimentoInCorso occupato;  // window events run between the key codes taken
    try {
        Aggiungi();
    } catch (const std::exception& e) {
        // Cleared before closing so that ANNULLA and the close box work again.
        inCorso_ = false;
        ui::MostraErrore(e);
        chiudiCon(0);
    }
}

void frmAddCod::Rifiuta(QLineEdit* casella, const QString& messaggio)
{
    lblMessage->setText(messaggio);
    casella->setFocus();
    casella->selectAll();
}

bool frmAddCod::Accettabile()
{
    const int n = N(), k = K(), canali = ContaCanali();
    const int32_t partenza = CodicePartenza();
    // N 0 with K 0 is refused. N 0 with K 5 and an empty start code passes as a key-only request.
    // N 0 with a start code typed is refused, because a start code needs transmitters.
    if (k == 0 && n < 1) {
        Rifiuta(txtNumTrasm, msgNumTrasmettitoriZero);
        return false;
    }
    if ((k == 0 || n >= 1) && partenza < 1) {
        Rifiuta(txtCodPart, msgNumCodiceZero);
        return false;
    }
    if (partenza >= 1 && n < 1) {
        Rifiuta(txtNumTrasm, msgNumTrasmettitoriZero);
        return false;
    }
    // The start code is tested while typing, but N may have been raised since.
    if (n >= 1 && partenza + qint64(n) - 1 > MaxCodice) {
        Rifiuta(txtCodPart, msgSuperatoMaxCodici + QString::number(MaxCodice) + QLatin1Char('!'));
        return false;
    }
    // No channel is allowed only for a typed-only request on a list other than 24LC16, whose
    // entries then have all four channels off.
    if (canali == 0 && (k > 0 || TipoMem == 1)) {
        ui::MsgBox(msgSelezionareCanale, ui::Buttons::OK, ui::Icon::Exclamation);
        return false;
    }
    // N 100 on 4 channels in a 300-location list needs 400 entries and is refused.
    if (TipoMem == 1 && (n + k) * canali > MaxCod) {
        ui::MsgBox(msgDiminuireTrasmettitori, ui::Buttons::OK, ui::Icon::Exclamation);
        return false;
    }
    // Without transmitters K is not held to the free locations while typing, but one request
    // makes at most as many entries as a list has locations.
    if (TipoMem != 1 && n + k > AggiuntaCodici::MaxVoci) {
        // N 800 and K 300 give 1100 entries, and the notice offers MAX 200!!.
        Rifiuta(txtNumCodVirt, QStringLiteral("MAX ") + QString::number(AggiuntaCodici::MaxVoci - n) + QStringLiteral("!!"));
        return false;
    }
    return true;
}

void frmAddCod::Aggiungi()
{
    RichiestaCodici richiesta{N(), CodicePartenza(), K(), {}};
    for (int c = 0; c < 4; ++c)
        richiesta.canali[c] = ckCh[c]->isChecked();
    const auto avanza = [this] { Bar->setValue(Bar->value() + 1); };
    // Elenco advances once per code, N plus K steps, and Scrivi advances once per entry, so the
    // bar restarts with the entry count. N 3 on 2 ticked channels in a 24LC16 list gives 3 steps,
    // then 6.
    Bar->setRange(0, richiesta.N + richiesta.K);
    Bar->setValue(0);
    const ElencoCodici voci = aggiunta_->Elenco(richiesta, avanza);
    Bar->setValue(0);
    Bar->setMaximum(int(voci.size()));
    const EsitoAggiunta esito = aggiunta_->Scrivi(voci, avanza);
    if (esito.memoriaPiena)
        lblMessage->setText(msgMemoriaPiena);
    if (!esito.tuttiAggiunti)
        ui::MsgBox(msgNonTuttiCodiciAggiunti, ui::Buttons::OK, ui::Icon::Exclamation);
    inCorso_ = false;
    // Closes with 1 even when some codes were skipped, so the window refreshes whatever was
    // written.
    chiudiCon(1);
}

// ---- closing ----

bool frmAddCod::Form_QueryUnload(ui::CloseReason reason)
{
    if (inCorso_)
        return false;  // the codes are being added: neither the close box nor the main window stops it
    return DialogoCodici::Form_QueryUnload(reason);
}

void frmAddCod::Form_Unload(ui::CloseReason reason)
{
    // A failure to close the key is shown, and unloading still goes on to release the list in
    // DialogoCodici::Form_Unload.
    ui::Protetto([&] {
        if (aggiunta_)
            aggiunta_->ChiudiChiave();
    });
    aggiunta_.reset();
    DialogoCodici::Form_Unload(reason);
}
