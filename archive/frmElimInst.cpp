#include "archive/frmElimInst.h"

#include "codelist/frmFileCommenti.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "link/Strip.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>

QStringList FileInstallazione(int32_t id)
{
    const QString dati = NomeDatiInstallazione(id);
    return {PercorsoArchivi(dati), PercorsoDati(QStringLiteral("Backup/") + dati), PercorsoCommenti(id),
            PercorsoStrip(id)};
}

frmElimInst::frmElimInst()
{
    setSizeTwips(5520, 2595);
    setFixedBorder(true);
    setMovable(false);
    Label1 = ui::AtTwips(new QLabel(this), 120, 120, 5160, 315);
    Label2 = ui::AtTwips(new QLabel(this), 120, 540, 5160, 735);
    Label2->setWordWrap(true);
    Label3 = ui::AtTwips(new QLabel(this), 120, 1440, 1455, 315);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtNum = ui::AtTwips(new QLineEdit(this), 1680, 1410, 1215, 345);
    for (QWidget* grassetto : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(txtNum)}) {
        QFont f = grassetto->font();
        f.setBold(true);
        grassetto->setFont(f);
    }
    cmdOk = ui::AtTwips(new QPushButton(this), 1320, 1920, 1215, 435);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 2760, 1920, 1215, 435);
    setDefaultButton(cmdOk);
    setCancelButton(cmdAnnulla);
    connect(txtNum, &QLineEdit::textChanged, this, &frmElimInst::txtNum_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmElimInst::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { chiudiCon(0); });
}

frmElimInst::~frmElimInst() = default;

void frmElimInst::Form_Load()
{
    setWindowTitle(capEliminaInstallazione);
    Label2->setText(capDigitareNumeroInst);
    Label3->setText(capNumeroInst);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    Label1->setText(capAvvisoRimozione1 + QString::number(NumId) + capAvvisoRimozione2);
    try {
        rs_ = ArchivioInstallazioni().openRecordset(QStringLiteral("SELECT * FROM Installazioni WHERE ID = ?"), {NumId});
    } catch (const dao::DaoError& e) {
        AnnullaPerErrore(ui::TestoErrore(e));  // nothing can be deleted
    }
}

void frmElimInst::txtNum_Change()
{
    const QString cifre = SoloCifre(txtNum->text());
    if (!txtNum->text().isEmpty() && cifre != txtNum->text())
        txtNum->setText(cifre);
}

void frmElimInst::cmdOk_Click()
{
    if (ValoreNumerico(txtNum->text()) != NumId) {
        ui::MsgBox(msgNumInstNonCorrisponde, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    const QStringList presenti = FilePresenti();
    QStringList rimasti;
    try {
        rimasti = Elimina(presenti);
    } catch (const dao::DaoError& e) {
        if (e.number() == dao::ErrNoCurrentRecord)  // no row to keep: the error alone is true
            return ui::MostraErrore(e);
        return ui::MostraErrore(e, msgInstallazioneNonEliminata, ui::Icon::Exclamation);
    } catch (const std::exception& e) {
        return ui::MostraErrore(e, msgInstallazioneNonEliminata, ui::Icon::Exclamation);
    }
    if (!rimasti.isEmpty())
        AvvisaFileRimasti(presenti, rimasti);
    chiudiCon(1);
}

// The installation's files on disk; a database whose journal alone is left (a deletion cut off)
// is there too, so that the journal goes with it.
QStringList frmElimInst::FilePresenti() const
{
    QStringList presenti = FileInstallazione(NumId);
    presenti.removeIf([](const QString& file) {
        const QStringList compagni = os::companionsOf(file);
        return !QFileInfo::exists(file)
            && std::none_of(compagni.begin(), compagni.end(), [](const QString& c) { return QFileInfo::exists(c); });
    });
    return presenti;
}

// The installation goes whole or not at all. Everything that could stop it is settled while
// nothing has gone yet: the archive list's write lock (waited for as another program's write on
// it), its databases held against other programs, every file's folder ready to let it go. The row
// is then deleted and committed, and only then its files. A failure up to the commit throws and
// leaves it all as it was; a file that still cannot go after it (an I/O error) is returned with
// its cause, the installation being gone from the list.
QStringList frmElimInst::Elimina(const QStringList& presenti)
{
    const auto nessunaRiga = [] { return dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("No current record.")); };
    if (!rs_ || rs_->eof())
        throw nessunaRiga();
    QStringList rimasti;
    dao::Database& lista = ArchivioInstallazioni();
    dao::Transazione riga(lista, dao::Transazione::Blocco::Scrittura);
    dao::whileNoOtherProgramUses(presenti.filter(QRegularExpression(QStringLiteral("\\.pgm$"))), [&] {
        VerificaEliminabili(presenti);
        if (lista.execute(QStringLiteral("DELETE FROM Installazioni WHERE ID = ?"), {NumId}) == 0)
            throw nessunaRiga();  // another program deleted it meanwhile
        riga.Conferma();
        for (const QString& file : presenti) {
            try {
                os::removeIfPresent(file);
            } catch (const std::exception& e) {
                rimasti << ui::TestoErrore(e);
            }
        }
    });
    return rimasti;
}

// Throws one error naming every file whose deletion would be refused, with its cause.
void frmElimInst::VerificaEliminabili(const QStringList& presenti)
{
    QStringList rifiutati;
    for (const QString& file : presenti) {
        try {
            os::checkRemovable(file);
        } catch (const os::FileError& e) {
            rifiutati << e.description();
        }
    }
    if (!rifiutati.isEmpty())
        throw os::FileError(rifiutati.join(QStringLiteral("\r\n")));
}

// The files that went and those kept, each with its cause, once the row has gone.
void frmElimInst::AvvisaFileRimasti(const QStringList& presenti, const QStringList& rimasti)
{
    const QString riga = QStringLiteral("\r\n");
    QString testo = msgFileNonEliminati + riga + rimasti.join(riga);
    QStringList eliminati = presenti;
    eliminati.removeIf([](const QString& file) { return QFileInfo::exists(file); });
    if (!eliminati.isEmpty())
        testo += riga + riga + msgFileEliminati + riga + eliminati.join(riga);
    ui::MsgBox(testo, ui::Buttons::OK, ui::Icon::Exclamation);
}

void frmElimInst::Form_Unload(ui::CloseReason)
{
    rs_.reset();
}
