#include "transfer/frmImpData.h"

#include "codelist/frmFileCommenti.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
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

namespace {

QLabel* etichetta(QWidget* parent, int left, int top, int width)
{
    auto* l = ui::AtTwips(new QLabel(parent), left, top, width, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* casella(QWidget* parent, int left, int top, int width)
{
    return ui::AtTwips(new QLineEdit(parent), left, top, width, 300);
}

}  // namespace

frmImpData::frmImpData()
{
    setSizeTwips(8460, 3420);
    setFixedBorder(true);
    setMovable(false);
    lblID = etichetta(this, 120, 180, 735);
    txtID = casella(this, 960, 120, 975);
    lblNome = etichetta(this, 2040, 180, 1215);
    txtNome = casella(this, 3360, 120, 4815);
    lblVia = etichetta(this, 120, 600, 735);
    txtVia = casella(this, 960, 540, 5775);
    lblNum = etichetta(this, 6840, 600, 375);
    txtNum = casella(this, 7320, 540, 855);
    lblCap = etichetta(this, 120, 1020, 735);
    txtCap = casella(this, 960, 960, 735);
    lblCitta = etichetta(this, 1800, 1020, 615);
    txtCitta = casella(this, 2520, 960, 4215);
    lblProv = etichetta(this, 6840, 1020, 375);
    txtProv = casella(this, 7320, 960, 855);
    lblPersona = etichetta(this, 120, 1440, 735);
    txtPersona = casella(this, 960, 1380, 4455);
    lblTel = etichetta(this, 5520, 1440, 615);
    txtTelefono = casella(this, 6240, 1380, 1935);
    lblCommenti = etichetta(this, 120, 1860, 735);
    txtCommenti = casella(this, 960, 1800, 4455);
    cmdFileCom = ui::AtTwips(new QPushButton(this), 5520, 1755, 2655, 390);
    cmdOk = ui::AtTwips(new QPushButton(this), 120, 2400, 1215, 495);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1440, 2400, 1215, 495);
    cmdAnnulla->setShortcut(Qt::Key_Escape);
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

    QList<QWidget*> ordine{txtNome, txtVia, txtNum, txtCap, txtCitta, txtProv, txtPersona, txtTelefono, txtCommenti};
    if (Lingua == 2)
        ordine = {txtNome, txtNum, txtVia, txtCitta, txtProv, txtCap, txtPersona, txtTelefono, txtCommenti};
    else if (Lingua == 3)
        ordine = {txtNome, txtNum, txtVia, txtCap, txtCitta, txtProv, txtPersona, txtTelefono, txtCommenti};
    ordine << cmdFileCom << cmdOk << cmdAnnulla;
    for (int i = 1; i < ordine.size(); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

void frmImpData::Form_Load()
{
    CaricaLingua();
    try {
        if (!DbInstall)
            throw os::FileError(msgFileNonTrovato);
        rs_ = DbInstall->openRecordset(QStringLiteral("SELECT * FROM Installazioni ORDER BY ID"));
        const std::pair<QLineEdit*, const char*> campi[] = {
            {txtNome, "Nome"},  {txtVia, "Indir"},      {txtNum, "Num"},         {txtCap, "Cap"},
            {txtCitta, "Citta"}, {txtProv, "Prov"}, {txtPersona, "Nominativo"}, {txtTelefono, "Tel"},
            {txtCommenti, "Commenti"}};
        for (const auto& [box, field] : campi)
            box->setMaxLength(DbInstall->field(QStringLiteral("Installazioni"), QLatin1String(field)).size);
        daContatore_ = ID == 0;
        if (daContatore_)
            ID = NuovoIdInst();
    } catch (const std::exception& e) {
        return fallisce(platform::Descrizione(e));
    }
    txtID->setText(QString::number(ID));
}

// A failure: its message, then the dialog closes reporting that nothing was created.
void frmImpData::fallisce(const QString& messaggio, ui::Icon icon)
{
    ui::MsgBox(messaggio, ui::Buttons::OK, icon);
    Unload();
}

bool frmImpData::campiObbligatoriPresenti()
{
    const bool provinciaMostrata = Lingua != 3 && Lingua != 4;
    const struct {
        QLineEdit* box;
        const QString& messaggio;
        bool provato;
    } campi[] = {{txtNome, msgObblNome, true},       {txtVia, msgObblVia, true},
                 {txtNum, msgObblNumero, true},      {txtCap, msgObblCap, true},
                 {txtCitta, msgObblCitta, true},     {txtProv, msgObblProvincia, provinciaMostrata},
                 {txtPersona, msgObblPersona, true}, {txtTelefono, msgObblTelefono, true},
                 {txtCommenti, msgObblCommenti, true}};
    for (size_t i = 0; i < std::size(campi); ++i) {
        if (campi[i].provato && CampiObbl[i] == 1 && campi[i].box->text().isEmpty()) {
            ui::MsgBox(campi[i].messaggio);
            campi[i].box->setFocus();
            return false;
        }
    }
    return true;
}

void frmImpData::cmdOk_Click()
{
    if (!campiObbligatoriPresenti())
        return;
    try {
        if (!creaInstallazione())
            return;
    } catch (const std::exception& e) {
        return fallisce(platform::Descrizione(e));
    }
    riportato_ = true;
    Q_EMIT Chiudi(1, ID);
}

// Everything that can fail is checked before the counter moves or the row is added: the template,
// the number being free, the code database made from the template. The row comes last; when it
// cannot be stored the code database just made goes again, so no half-made installation remains.
bool frmImpData::creaInstallazione()
{
    const QString modello = PercorsoArchivi(QStringLiteral("Dati.pgm"));
    if (!QFile::exists(modello)) {
        const QString backup = PercorsoDati(QStringLiteral("Backup/Dati.pgm"));
        if (!QFile::exists(backup)) {
            fallisce(QStringLiteral("'Dati.pgm': ") + msgFileNonTrovato, ui::Icon::Critical);
            return false;
        }
        os::copyFile(backup, modello);
    }
    rs_->findFirst(QStringLiteral("ID = ?"), {ID});
    if (!rs_->noMatch()) {
        fallisce(capId.toUpper() + QLatin1Char(' ') + QString::number(ID) + msgCodiceGiaPresente2,
                 ui::Icon::Critical);
        return false;
    }
    const QString archivio = PercorsoArchivi(NomeDatiInstallazione(ID));
    os::copyFile(modello, archivio);
    try {
        if (daContatore_)
            IncIdProg();
        aggiungiRiga();
    } catch (...) {
        os::removeIfPresent(archivio);
        throw;
    }
    return true;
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
