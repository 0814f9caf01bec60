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

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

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
    try {
        if (!rs_ || rs_->eof())
            throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("No current record."));
        // The files go first: a row is only deleted once nothing of its installation is left.
        if (!EliminaFile())
            return;
        rs_->deleteRecord();
    } catch (const dao::DaoError& e) {
        ui::MostraErrore(e);
        return;
    }
    chiudiCon(1);
}

// Deletes each file of the installation that exists. False, after a warning naming the files
// still there, when any of them could not be deleted. None goes while another program is using one
// of its databases (a change it has under way would be lost with the file): the engine waits for it
// as for any held file, and one still held past the wait keeps them all.
bool frmElimInst::EliminaFile()
{
    const QStringList file = FileInstallazione(NumId);
    QStringList rimasti;
    try {
        dao::whileNoOtherProgramUses(file.filter(QRegularExpression(QStringLiteral("\\.pgm$"))), [&] {
            for (const QString& uno : file) {
                try {
                    os::removeIfPresent(uno);
                } catch (const os::FileError& e) {
                    rimasti << ui::TestoErrore(e);
                }
            }
        });
    } catch (const dao::DaoError& e) {
        rimasti << ui::TestoErrore(e);
    }
    if (rimasti.isEmpty())
        return true;
    ui::MsgBox(msgFileNonEliminati + QStringLiteral("\r\n") + rimasti.join(QStringLiteral("\r\n")), ui::Buttons::OK,
               ui::Icon::Exclamation);
    return false;
}

void frmElimInst::Form_Unload(ui::CloseReason)
{
    rs_.reset();
}
