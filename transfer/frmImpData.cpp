#include "transfer/frmImpData.h"

#include "codelist/frmFileCommenti.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/CopiaLavoro.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "platform/dao/Dao.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"
#include "codelist/DisposizioneCliente.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

frmImpData::frmImpData()
{
    setSizeTwips(8460, 3420);
    setFixedBorder(true);
    setMovable(false);
    lblID = EtichettaCliente(this, 120, 180, 735);
    txtID = CasellaCliente(this, 960, 120, 975);
    lblNome = EtichettaCliente(this, 2040, 180, 1215);
    txtNome = CasellaCliente(this, 3360, 120, 4815);
    lblVia = EtichettaCliente(this, 120, 600, 735);
    txtVia = CasellaCliente(this, 960, 540, 5775);
    lblNum = EtichettaCliente(this, 6840, 600, 375);
    txtNum = CasellaCliente(this, 7320, 540, 855);
    lblCap = EtichettaCliente(this, 120, 1020, 735);
    txtCap = CasellaCliente(this, 960, 960, 735);
    lblCitta = EtichettaCliente(this, 1800, 1020, 615);
    txtCitta = CasellaCliente(this, 2520, 960, 4215);
    lblProv = EtichettaCliente(this, 6840, 1020, 375);
    txtProv = CasellaCliente(this, 7320, 960, 855);
    lblPersona = EtichettaCliente(this, 120, 1440, 735);
    txtPersona = CasellaCliente(this, 960, 1380, 4455);
    lblTel = EtichettaCliente(this, 5520, 1440, 615);
    txtTelefono = CasellaCliente(this, 6240, 1380, 1935);
    lblCommenti = EtichettaCliente(this, 120, 1860, 735);
    txtCommenti = CasellaCliente(this, 960, 1800, 4455);
    cmdFileCom = ui::AtTwips(new QPushButton(this), 5520, 1755, 2655, 390);
    cmdOk = ui::AtTwips(new QPushButton(this), 120, 2400, 1215, 495);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1440, 2400, 1215, 495);
    setCancelButton(cmdAnnulla);
    txtID->setReadOnly(true);
    txtID->setAlignment(Qt::AlignRight);
    txtID->setStyleSheet(QStringLiteral("background: palette(mid)"));
    connect(cmdOk, &QPushButton::clicked, this, &frmImpData::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { Unload(); });
    connect(cmdFileCom, &QPushButton::clicked, this, &frmImpData::cmdFileCom_Click);
}

frmImpData::~frmImpData() = default;

void frmImpData::CaricaLingua()
{
    setWindowTitle(capNuovaInstallazione);
    lblID->setText(capId.toUpper() + QLatin1Char(':'));
    lblNome->setText(capInstallazione + QLatin1Char(':'));
    lblVia->setText(capIndirizzo + QLatin1Char(':'));
    lblNum->setText(capNumero);
    lblCap->setText(capCAP + QLatin1Char(':'));
    lblCitta->setText(capCitta + QLatin1Char(':'));
    lblProv->setText(capPv);
    lblPersona->setText(capPersona + QLatin1Char(':'));
    lblTel->setText(capTel + QLatin1Char(':'));
    lblCommenti->setText(capCommenti + QLatin1Char(':'));
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    cmdFileCom->setText(capFileCommenti);
    DisponiCampiCliente({lblID, txtID, lblVia, txtVia, lblNum, txtNum, lblCap, txtCap, lblCitta, txtCitta, lblProv,
                         txtProv},
                        Lingua);

    OrdineTabCliente(caselle(), {cmdFileCom, cmdOk, cmdAnnulla});
}

void frmImpData::Form_Load()
{
    CaricaLingua();
    try {
        if (!DbInstall)
            throw os::FileError(msgFileNonTrovato);
        LimitaCaselleCliente(caselle());
        rs_ = DbInstall->openRecordset(QStringLiteral("SELECT * FROM Installazioni ORDER BY ID"));
        daContatore_ = ID == 0;
        if (daContatore_)
            ID = NuovoIdInst();
    } catch (const std::exception& e) {
        ui::MostraErrore(e);
        Unload();
        return;
    }
    txtID->setText(QString::number(ID));
}

CaselleDatiCliente frmImpData::caselle() const
{
    return {txtNome, txtVia, txtNum, txtCap, txtCitta, txtProv, txtPersona, txtTelefono, txtCommenti};
}

// A failure in OK keeps the dialog with what was typed (and the opener waiting behind it): the
// user removes the cause and presses OK again. A number that is not free is refused as it is.
void frmImpData::cmdOk_Click()
{
    if (CampoObbligatorioMancante(caselle()) >= 0)
        return;
    try {
        if (const QString rifiuto = numeroNonLibero(); !rifiuto.isEmpty()) {
            ui::MsgBox(rifiuto, ui::Buttons::OK, ui::Icon::Critical);
            return;
        }
        if (!creaInstallazione())
            return;
    } catch (const std::exception& e) {
        return nonCreata(ui::TestoErrore(e));
    }
    riportato_ = true;
    Q_EMIT Chiudi(1, ID);
}

// Why the number cannot be taken, or nothing: it has a row, or the code file of a lost row stands
// there and the template would empty it (a code file this dialog left on an earlier try holds
// nothing, and is replaced). Those refusals are files named with what to do, not failures.
QString frmImpData::numeroNonLibero()
{
    rs_->findFirst(QStringLiteral("ID = ?"), {ID});
    if (!rs_->noMatch())
        return capId.toUpper() + QLatin1Char(' ') + QString::number(ID) + msgCodiceGiaPresente2;
    if (fileLasciato_)
        return {};
    try {
        VerificaNumeroSenzaFile(ID);
    } catch (const os::FileError& e) {
        return e.description();
    }
    return {};
}

void frmImpData::nonCreata(const QString& causa, ui::Icon icon)
{
    ui::MsgBox(causa + QStringLiteral("\r\n\r\n") + msgInstallazioneNonCreata, ui::Buttons::OK, icon);
}

// The code database is made from the template, then the counter moves and the row is added; when
// a step fails, what the earlier ones made goes again, so no half-made installation remains and
// OK pressed again starts afresh.
bool frmImpData::creaInstallazione()
{
    const QString modello = PercorsoArchivi(QStringLiteral("Dati.pgm"));
    if (!RipristinaDaCopia(modello, PercorsoDati(QStringLiteral("Backup/Dati.pgm")))) {
        nonCreata(QStringLiteral("'Dati.pgm': ") + msgFileNonTrovato, ui::Icon::Critical);
        return false;
    }
    const QString archivio = PercorsoArchivi(NomeDatiInstallazione(ID));
    try {
        // Whatever stands at the name from here on is this dialog's (numeroNonLibero let no other
        // file through): the old one when the copy failed before its rename, the new one when only
        // the sync of its folder failed. Either goes with the try, or stays known as ours.
        fileLasciato_ = true;
        os::copyFile(modello, archivio);
        avanzaContatore();
        aggiungiRiga();
    } catch (...) {
        disfa(archivio);
        throw;
    }
    return true;
}

void frmImpData::avanzaContatore()
{
    if (!daContatore_ || contatoreAvanzato_)
        return;
    contatorePrima_ = LeggiIdProg();
    try {
        IncIdProg(ID);
    } catch (const os::FileReplacedError&) {
        contatoreAvanzato_ = true;  // failed at the folder's sync: the file holds the next number
        throw;
    }
    contatoreAvanzato_ = true;
}

// Undoes the code database and the counter of a try that failed. What cannot be undone now (the
// cause may hold these files too) is remembered: the next try replaces the file and leaves the
// counter where it stands, so that it never moves twice for one installation. Only a counter that
// moved is put back, and only one still moved is remembered.
void frmImpData::disfa(const QString& archivio)
{
    try {
        os::removeIfPresent(archivio);
        fileLasciato_ = false;
    } catch (const std::exception& e) {
        qWarning("the code file of a new installation not created stays: %s", qUtf8Printable(platform::Descrizione(e)));
    }
    if (!contatoreAvanzato_)
        return;
    try {
        ScriviIdProg(contatorePrima_);
        contatoreAvanzato_ = false;
    } catch (const os::FileReplacedError&) {
        contatoreAvanzato_ = false;  // put back: only the sync of its folder failed
    } catch (const std::exception& e) {
        qWarning("the counter of a new installation not created stays moved on: %s", qUtf8Printable(platform::Descrizione(e)));
    }
}

void frmImpData::aggiungiRiga()
{
    rs_->addNew();
    try {
        rs_->setValue(QStringLiteral("ID"), ID);
        rs_->setValue(QStringLiteral("Nome"), txtNome->text());
        rs_->setValue(QStringLiteral("Indir"), txtVia->text());
        rs_->setValue(QStringLiteral("Num"), txtNum->text());
        rs_->setValue(QStringLiteral("Cap"), txtCap->text());
        rs_->setValue(QStringLiteral("Citta"), txtCitta->text());
        rs_->setValue(QStringLiteral("Prov"), txtProv->text());
        rs_->setValue(QStringLiteral("Nominativo"), txtPersona->text());
        rs_->setValue(QStringLiteral("Tel"), txtTelefono->text());
        rs_->setValue(QStringLiteral("DataMod"), InvertiData(os::clock().today().toString(QStringLiteral("MM-dd-yyyy"))));
        rs_->setValue(QStringLiteral("TipoMem"), TipoMem);
        rs_->setValue(QStringLiteral("Commenti"), txtCommenti->text());
        if (!PINPalm.isEmpty())
            rs_->setValue(QStringLiteral("PIN"), PINPalm);
        rs_->update();
    } catch (...) {
        rs_->cancelUpdate();
        throw;
    }
}

void frmImpData::cmdFileCom_Click()
{
    if (!ui::Protetto([&] {
        CreaFileCommenti(ID);
    }))
        return;
    setFormEnabled(false);
    objFileCommenti = new frmFileCommenti;
    objFileCommenti->ID = ID;
    objFileCommenti->Nome = txtNome->text();
    objFileCommenti->Via = txtVia->text();
    objFileCommenti->Num = txtNum->text();
    objFileCommenti->Cap = txtCap->text();
    objFileCommenti->Citta = txtCitta->text();
    objFileCommenti->Prov = txtProv->text();
    objFileCommenti->Persona = txtPersona->text();
    objFileCommenti->Tel = txtTelefono->text();
    objFileCommenti->Commenti = txtCommenti->text();
    connect(objFileCommenti, &frmFileCommenti::Chiudi, this, [this] { setFormEnabled(true); });
    const QRect r = windowRect();
    objFileCommenti->place(r.topLeft() - ui::TwipsToPx(QPoint(200, 200)));
    objFileCommenti->Show();
}

void frmImpData::Form_Unload(ui::CloseReason reason)
{
    if (objFileCommenti)
        objFileCommenti->Unload();
    rs_.reset();
    if (!riportato_ && reason != ui::CloseReason::MainWindowClosing) {
        riportato_ = true;
        Q_EMIT Chiudi(0, 0);
    }
}
