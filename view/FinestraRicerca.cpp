/*
 * Searches every installation's data for a transmitter code (modRic_ 0 and 1, digits only) or for
 * a text in the chosen user fields (modRic_ 2). OK builds criterio_ from the box, reads the
 * installations' IDs and PINs, scans their files one by one while events run, counts the matches
 * by PIN class and writes those it lists into the RICERCA table. Then it shows the counts, and
 * VISUALIZZA opens frmVisRic over RICERCA. A file-wide flag and the list of open windows keep one
 * scan at a time across all windows, and a close during the scan stops it and unloads the window
 * once Cerca returns.
 */
#include "view/FinestraRicerca.h"

#include "view/frmVisRic.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/Globali.h"
#include "core/PasswordBox.h"
#include "link/PinDigest.h"
#include "link/Trasferimento.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// A numeric value above this, or below zero, is refused by PreparaCriterio.
constexpr double CodiceMassimo = 251658239;
// Width in twips; labels and the progress bar leave 120 twips on each side, so they are 5400 wide.
constexpr int Larghezza = 5640;

// Every open search window, so that a scan in one disables OK in all of them.
QList<QPointer<FinestraRicerca>>& Finestre()
{
    // The destructor removes each window, and a QPointer that went null is skipped by AggiornaOk.
    static QList<QPointer<FinestraRicerca>> finestre;
    return finestre;
}

// Shared by every window: while it is true no window's OK starts another scan.
bool scansioneInCorso = false;

// Marks the scan as running for as long as it lives.
class ScansioneAttiva {
public:
    // Sets the flag and refreshes every OK button; the destructor clears it and refreshes them
    // again, also when Cerca leaves by an exception.
    explicit ScansioneAttiva(void (*aggiorna)()) : aggiorna_(aggiorna)
    {
        scansioneInCorso = true;
        aggiorna_();
    }
    ~ScansioneAttiva()
    {
        scansioneInCorso = false;
        aggiorna_();
    }

private:
    void (*aggiorna_)();
};

// A label spanning the window's inner width, at the given top.
QLabel* Etichetta(QWidget* padre, int top) { return ui::AtTwips(new QLabel(padre), 120, top, Larghezza - 240, 315); }

}  // namespace

FinestraRicerca::FinestraRicerca(int modRic) : modRic_(modRic)
{
    setFixedBorder(true);
    lblCodice = ui::AtTwips(new QLabel(this), 120, 270, 1335, 315);
    txtCodice = ui::AtTwips(new QLineEdit(this), 1560, 240, 1935, 345);
    // Top of the PIN row: the mode-2 checkboxes take two rows of 420 twips, so from there on
    // everything sits 840 lower (PIN at 1560 instead of 720).
    int riga = 720;
    if (modRic_ == 2) {
        txtCodice->setMaxLength(15);
        chkCognome = ui::AtTwips(new QCheckBox(this), 120, riga, 2640, 315);
        chkNome = ui::AtTwips(new QCheckBox(this), 2880, riga, 2640, 315);
        chkInfAgg = ui::AtTwips(new QCheckBox(this), 120, riga + 420, 2640, 315);
        riga += 840;
    } else {
        txtCodice->setMaxLength(dimensioni::CodTrasm);
        connect(txtCodice, &QLineEdit::textChanged, this, [this] { FiltroNumerico(txtCodice); });
    }
    lblPin = ui::AtTwips(new QLabel(this), 120, riga + 30, 1335, 315);
    txtPin = ui::AtTwips(CasellaPassword(this), 1560, riga, 1935, 345);
    lblInstallazioni = Etichetta(this, riga + 540);
    lblInst2 = Etichetta(this, riga + 900);
    lblInst3 = Etichetta(this, riga + 1260);
    lblManutentori = Etichetta(this, riga + 1620);
    PrgbarRic = ui::AtTwips(new QProgressBar(this), 120, riga + 2040, Larghezza - 240, 255);
    PrgbarRic->setTextVisible(false);
    const int bottoni = riga + 2400;
    cmdOk = ui::AtTwips(new QPushButton(this), 120, bottoni, 1695, 435);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1972, bottoni, 1695, 435);
    cmdVisualizza = ui::AtTwips(new QPushButton(this), 3825, bottoni, 1695, 435);
    // The buttons' 435 twips plus a 400-twip bottom margin.
    setSizeTwips(Larghezza, bottoni + 435 + 400);
    setDefaultButton(cmdOk);
    setCancelButton(cmdAnnulla);
    connect(cmdOk, &QPushButton::clicked, this, &FinestraRicerca::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { Unload(); });
    connect(cmdVisualizza, &QPushButton::clicked, this, &FinestraRicerca::ApriRisultati);
    Finestre().append(this);
}

FinestraRicerca::~FinestraRicerca() { Finestre().removeAll(this); }

void FinestraRicerca::FuocoSulValore() { txtCodice->setFocus(); }

bool FinestraRicerca::ScansioneInCorso() { return scansioneInCorso; }

void FinestraRicerca::AggiornaOk()
{
    for (const QPointer<FinestraRicerca>& f : Finestre())
        if (f)
            f->cmdOk->setEnabled(!scansioneInCorso);
}

void FinestraRicerca::Form_Load()
{
    CaricaLingua();
    cmdVisualizza->setEnabled(false);
    // A scan started in another window keeps this OK disabled too.
    cmdOk->setEnabled(!scansioneInCorso);
    if (PassDb.isEmpty())
        DisponiSenzaPassword();
    // Placed last, after DisponiSenzaPassword may have shrunk it.
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 8));  // on the size it keeps
}

void FinestraRicerca::CaricaLingua()
{
    // Indexed by modRic_, so it must be 0, 1 or 2.
    static const QString* const titoli[] = {&capRicercaCodice, &capMenuRicercaCodSost, &capMenuRicercaAvanzata};
    setWindowTitle(TogliAmp(*titoli[modRic_]));
    lblCodice->setText((modRic_ == 2 ? capTrova : capCodice) + QStringLiteral(":"));
    if (modRic_ == 2) {
        chkCognome->setText(capCognomeUtente);
        chkNome->setText(capNomeUtente);
        chkInfAgg->setText(capInfoAggiuntive);
    }
    lblPin->setText(capPin);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    cmdVisualizza->setText(capVisualizza);
}

// Without a database password the PIN and the two PIN counts go and the rest moves up.
void FinestraRicerca::DisponiSenzaPassword()
{
    for (QWidget* w : {static_cast<QWidget*>(lblPin), static_cast<QWidget*>(txtPin), static_cast<QWidget*>(lblInst2),
                       static_cast<QWidget*>(lblInst3)})
        w->hide();
    // The lowest input still shown; the counts are stacked under it.
    const QWidget* ancora = modRic_ == 2 ? static_cast<QWidget*>(chkInfAgg) : txtCodice;
    // The y just below w plus a gap given in twips.
    const auto sotto = [](const QWidget* w, int spazioTwips) { return w->y() + w->height() + ui::TwipsToPx(spazioTwips); };
    lblInstallazioni->move(lblInstallazioni->x(), sotto(ancora, 200));
    lblManutentori->move(lblManutentori->x(), sotto(lblInstallazioni, 100));
    PrgbarRic->move(PrgbarRic->x(), sotto(lblManutentori, 100));
    const int bottoni = sotto(PrgbarRic, 100);
    for (QPushButton* b : {cmdOk, cmdAnnulla, cmdVisualizza})
        b->move(b->x(), bottoni);
    // Height from the buttons' new bottom plus the same 400-twip margin as the constructor.
    setSizeTwips(Larghezza, ui::PxToTwips(bottoni + cmdOk->height()) + 400);
}

void FinestraRicerca::cmdOk_Click()
{
    // Enter on the default button still reaches here while another window scans.
    if (scansioneInCorso)
        return;
    cmdVisualizza->setEnabled(false);
    for (QLabel* l : {lblInstallazioni, lblInst2, lblInst3, lblManutentori})
        l->clear();
    // An empty box does nothing and gives no message.
    if (txtCodice->text().isEmpty() || !PreparaCriterio())
        return;
    // A false from Protetto, or a stop during the scan, closes the window.
    if (!ui::Protetto([this] { Cerca(); }) || fermata_)
        Unload();
}

// The searched value from the box; false, after a message, when there is nothing to search.
bool FinestraRicerca::PreparaCriterio()
{
    if (modRic_ == 2) {
        QStringList campi;
        // Each checkbox names the column of the user data it searches.
        const std::pair<QCheckBox*, const char*> caselle[] = {
            {chkCognome, "CogUte"}, {chkNome, "NomeUte"}, {chkInfAgg, "Note"}};
        for (const auto& [casella, campo] : caselle)
            if (casella->isChecked())
                campi << QLatin1String(campo);
        if (campi.isEmpty()) {
            ui::MsgBox(msgSelezionareOpzione);
            return false;
        }
        CodiceCercato = txtCodice->text();
        CampiCercati = campi;
    } else {
        const double v = ValoreNumerico(txtCodice->text());
        // Example: "251658240" is refused, "0" is accepted.
        if (v < 0 || v > CodiceMassimo) {
            ui::MsgBox(msgCodiceNonValido);
            return false;
        }
        // The value is kept as integer text, its fraction dropped.
        CodiceCercato = QString::number(static_cast<qint64>(v));
    }
    criterio_ = {modRic_, CodiceCercato, CampiCercati};
    return true;
}

void FinestraRicerca::Cerca()
{
    const bool conPassword = !PassDb.isEmpty();
    // The PIN is derived from the typed digits only when the database has a password; otherwise
    // the PIN column is not read.
    const QString pinCercato = conPassword ? CalcolaPin(ValoreNumerico(txtPin->text())) : QString();
    PinCercato = pinCercato;
    QList<int32_t> ids;
    QStringList pin, percorsi;
    auto rs = DbInstall->openRecordset(conPassword ? QStringLiteral("SELECT ID, PIN FROM Installazioni")
                                                   : QStringLiteral("SELECT ID FROM Installazioni"),
                                       {}, dao::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext()) {
        ids << rs->value(QStringLiteral("ID")).toInt();
        pin << (conPassword ? rs->value(QStringLiteral("PIN")).toString() : QString());
        percorsi << PercorsoArchivi(NomeDatiInstallazione(ids.last()));
    }
    // The snapshot is closed before RICERCA is emptied and written.
    rs.reset();
    // Old results go even when there is no installation to search.
    DbInstall->execute(QStringLiteral("DELETE FROM RICERCA"));
    NumTrovate = NumSenzaPin = NumQuestoPin = NumAltriPin = 0;
    if (ids.isEmpty()) {
        ui::MsgBox(msgNessunaInstallazione, ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    // One step per installation.
    PrgbarRic->setRange(0, static_cast<int>(ids.size()));
    PrgbarRic->setValue(0);

    QStringList nonLette, inUso;
    QList<int32_t> elencate;
    {
        // The scan lets events run: the program's close asks, then stops it as ANNULLA does and
        // waits for its end, so that no window is asked to close halfway under it.
        TrasferimentoInCorso occupato;
        // Declared after occupato, so it is destroyed first: OK is re-enabled while the operation
        // still counts as in progress.
        ScansioneAttiva attiva(&FinestraRicerca::AggiornaOk);
        ScansioneCodici scansione(percorsi, criterio_);
        // Lets Form_QueryUnload stop this scan; cleared before the scan object is destroyed.
        scansione_ = &scansione;
        fermata_ = false;
        for (int i = 0; i < ids.size() && !fermata_; ++i) {
            const EsitoFile esito = scansione.Esito(i);
            if (esito == EsitoFile::Trovato && Accetta(pin.at(i), pinCercato, conPassword))
                elencate << ids.at(i);
            else if (esito == EsitoFile::Illeggibile)
                nonLette << QString::number(ids.at(i));
            else if (esito == EsitoFile::InUso)
                inUso << QString::number(ids.at(i));
            PrgbarRic->setValue(i + 1);
            // ANNULLA, the close box and the program's close can only arrive here.
            QCoreApplication::processEvents();
            // The program's close stops the scan as ANNULLA does.
            fermata_ = fermata_ || occupato.Interrotta();
        }
        scansione_ = nullptr;
    }
    // Written even after a stop, so RICERCA keeps the installations listed up to there.
    Elenca(elencate);
    if (fermata_)
        return;  // the window closes; RICERCA keeps what the scan listed so far
    MostraRisultati(conPassword, ManutentoriContengono());
    // Those another program holds apart from the missing or damaged ones: they can be searched again.
    QStringList righe;
    if (!nonLette.isEmpty())
        righe << msgInstallazioniNonLette + nonLette.join(QStringLiteral(", "));
    if (!inUso.isEmpty())
        righe << msgInstallazioniInUso + inUso.join(QStringLiteral(", "));
    if (!righe.isEmpty())
        ui::MsgBox(righe.join(QStringLiteral("\r\n")), ui::Buttons::OK, ui::Icon::Exclamation);
}

// Counts a matching installation; true when it is to be listed (it has no other PIN).
bool FinestraRicerca::Accetta(const QString& pin, const QString& pinCercato, bool conPassword)
{
    bool elencata = true;
    if (!conPassword) {
        ++NumTrovate;
    } else {
        // An installation with another PIN is counted but not listed, so it cannot be seen without
        // its PIN.
        switch (ClassificaPin(pin, pinCercato)) {
        case ClassePin::SenzaPin: ++NumSenzaPin; break;
        case ClassePin::QuestoPin: ++NumQuestoPin; break;
        case ClassePin::AltroPin:
            ++NumAltriPin;
            elencata = false;
            break;
        }
    }
    return elencata;
}

// The installations found go into RICERCA in one transaction: thousands of matches are written
// at the cost of one.
void FinestraRicerca::Elenca(const QList<int32_t>& ids)
{
    dao::Transazione transazione(*DbInstall);
    for (const int32_t id : ids)
        DbInstall->execute(QStringLiteral("INSERT INTO RICERCA (ID) VALUES (?)"), {id});
    transazione.Conferma();
}

bool FinestraRicerca::ManutentoriContengono() const
{
    const QString percorso = PercorsoArchivi(QStringLiteral("DatiMan.pgm"));
    // A missing maintainers' archive shows as 0.
    if (!QFileInfo::exists(percorso))
        return false;
    auto db = dao::Database::open(percorso);
    return ContieneValore(*db, criterio_, false);
}

void FinestraRicerca::MostraRisultati(bool conPassword, bool manutentori)
{
    // The maintainers are shown as 1 or 0, whether the archive holds the value.
    lblManutentori->setText(capListaManutentori.toUpper() + (manutentori ? QStringLiteral(": 1") : QStringLiteral(": 0")));
    if (conPassword) {
        lblInstallazioni->setText(capInstTrovateSenzaPin + QString::number(NumSenzaPin));
        lblInst2->setText(capInstTrovateQuestoPin + QString::number(NumQuestoPin));
        lblInst3->setText(capInstTrovateAltriPin + QString::number(NumAltriPin));
        // Installations with another PIN are not in RICERCA, so they alone do not enable
        // VISUALIZZA.
        cmdVisualizza->setEnabled(NumSenzaPin > 0 || NumQuestoPin > 0);
    } else {
        lblInstallazioni->setText(capInstTrovate + QString::number(NumTrovate));
        cmdVisualizza->setEnabled(NumTrovate > 0);
    }
}

// VISUALIZZA: a new browser over RICERCA with what this window searched; this window stays
// disabled until the browser closes.
void FinestraRicerca::ApriRisultati()
{
    // Re-enabled by the browser's Chiudi.
    setFormEnabled(false);
    objVisRic = new frmVisRic;
    objVisRic->CodicePos = criterio_.valore;
    objVisRic->ModRic = int16_t(modRic_);
    objVisRic->CampiCercati = criterio_.campi;
    objVisRic->PinCercato = PinCercato;
    connect(objVisRic, &frmVisRic::Chiudi, this, [this] { setFormEnabled(true); });
    objVisRic->Show();
}

// ANNULLA and the close box stop a running scan; the window closes once the scan has stopped.
bool FinestraRicerca::Form_QueryUnload(ui::CloseReason)
{
    // Without a scan running the window closes at once.
    if (!scansione_)
        return true;
    // The close is refused now; once Cerca returns, cmdOk_Click sees fermata_ and unloads the
    // window.
    fermata_ = true;
    scansione_->Ferma();
    return false;
}
