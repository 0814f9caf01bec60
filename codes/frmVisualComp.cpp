/*
 * Builds a compressed copy of the list in Indice and shows it read-only beside the customer data.
 * On load it copies the template into a scratch file, merges Indice's rows into it by transmitter
 * code under a progress session, and then binds the result to the grid. Closing is refused while
 * the merge runs. On unload the grid, model, recordset and database are released in that order
 * before the scratch file is deleted.
 */
#include "codes/frmVisualComp.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/SessioneProgresso.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"
#include "codelist/DisposizioneCliente.h"
#include "codelist/GrigliaCodici.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// LocMem order makes the grid list the new locations 1, 2, 3… in the order the codes first appear.
const QString PerLocMem = QStringLiteral("SELECT * FROM Codici ORDER BY LocMem");
const char* const Canali[] = {"ChA", "ChB", "ChC", "ChD"};
// Copied from the location where a code first occurs.
const char* const CampiPrimaLocazione[] = {"CodTrasm", "ChA", "ChB", "ChC", "ChD", "CodVirt", "CogUte", "NomeUte"};

}  // namespace

frmVisualComp::frmVisualComp()
{
    setSizeTwips(10065, 7290);
    setFixedBorder(true);
    setMovable(false);
    CreaCampiCliente(this, {&lblID, &lblNome, &lblVia, &lblNum, &lblCap, &lblCitta, &lblProv, &lblPersona, &lblTel, &lblCommenti},
                     {&txtDati[0], &txtDati[1], &txtDati[2], &txtDati[3], &txtDati[4], &txtDati[5], &txtDati[6],
                      &txtDati[7], &txtDati[8], &txtDati[9]});
    dbgrdDati = ui::AtTwips(new QTableView(this), 0, 1860, 9975, 4695);
    dbgrdDati->verticalHeader()->hide();
    dbgrdDati->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdDati->setStyleSheet(QStringLiteral("QTableView { background-color: #FFC0C0; }"));
    cmdChiudi = ui::AtTwips(new QPushButton(this), 0, 6660, 1215, 615);
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { Unload(); });
}

frmVisualComp::~frmVisualComp() = default;

QString frmVisualComp::FileCompatto() { return PercorsoArchivi(QStringLiteral("DatiComp.pgm")); }

void frmVisualComp::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 3));
    CaricaLingua();
    // Same order as the fields passed to CreaCampiCliente, so each value lands in its own box.
    const QString valori[10] = {QString::number(ID), Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti};
    for (int i = 0; i < 10; ++i)
        txtDati[i]->setText(valori[i]);
    // Form_QueryUnload reads this flag, so the view cannot be closed while the merge runs.
    compattando_ = true;
    try {
        Compatta();
        MostraCompatta();
    } catch (const std::exception& e) {
        ui::MostraErrore(e);
        // Leaves the load first: the view closes from the event loop.
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
    compattando_ = false;
}

void frmVisualComp::CaricaLingua()
{
    setWindowTitle(capTitoloVisualizzaCompatto);
    DidascalieCliente({lblID, lblNome, lblVia, lblNum, lblCap, lblCitta, lblProv, lblPersona, lblTel, lblCommenti},
                      txtDati);
    cmdChiudi->setText(capChiudi);
}

// The compressed table, made afresh in the scratch copy of the template from the rows of Indice.
void frmVisualComp::Compatta()
{
    // Any leftover scratch file is removed first, so the copy always starts from the empty
    // template.
    os::removeIfPresent(FileCompatto());
    os::copyFile(PercorsoArchivi(QStringLiteral("Dati.pgm")), FileCompatto());
    dbComp_ = dao::Database::open(FileCompatto());
    rsDati_ = dbComp_->openRecordset(PerLocMem);

    SessioneProgresso sessione(this, capCompattazione);
    // The real total is known only after moveLast, so the session starts at 0 and is restarted
    // with the count before the loop returns to the first row.
    sessione.Inizia(0);
    if (Indice->recordCount() > 0) {
        Indice->moveLast();
        sessione.Inizia(Indice->recordCount());
        Indice->moveFirst();
    }
    // Counts the distinct codes: each new code takes the next location, starting at 1.
    int16_t numero = 0;
    for (; !Indice->eof(); Indice->moveNext()) {
        UnisciRiga(numero);
        sessione.Avanza();
    }
    // Both recordsets are left on their first row, Indice included, since the opener keeps using
    // it.
    if (rsDati_->recordCount() > 0)
        rsDati_->moveFirst();
    if (Indice->recordCount() > 0)
        Indice->moveFirst();
}

void frmVisualComp::UnisciRiga(int16_t& numero)
{
    const QString codice = Indice->text(QStringLiteral("CodTrasm"));
    // An empty table is not searched; its first row is always new.
    if (rsDati_->recordCount() > 0)
        rsDati_->findFirst(QStringLiteral("CodTrasm = ?"), {codice});
    if (rsDati_->recordCount() == 0 || rsDati_->noMatch()) {
        rsDati_->addNew();
        rsDati_->setValue(QStringLiteral("LocMem"), ++numero);
        for (const char* campo : CampiPrimaLocazione)
            rsDati_->setValue(QLatin1String(campo), Indice->value(QLatin1String(campo)));
    } else {
        // Channels are only ever set to X and never cleared. For example, code 500 on ChA at one
        // location and on ChC at another becomes one row with both ChA and ChC.
        rsDati_->edit();
        for (const char* canale : Canali)
            if (Indice->text(QLatin1String(canale)) == QLatin1String("X"))
                rsDati_->setValue(QLatin1String(canale), QStringLiteral("X"));
    }
    rsDati_->update();
}

void frmVisualComp::MostraCompatta()
{
    const auto colonna = [](const char* campo, const QString& titolo) {
        return dao::ModelColumn{QLatin1String(campo), titolo, true};
    };
    // Every column is read-only, and the headers come from the language texts.
    modello_ = std::make_unique<dao::RecordsetModel>(
        *rsDati_, QList<dao::ModelColumn>{colonna("LocMem", capLocazioneMemoria), colonna("ChA", capChA.toUpper()),
                                          colonna("ChB", capChB.toUpper()), colonna("ChC", capChC.toUpper()),
                                          colonna("ChD", capChD.toUpper()), colonna("CodTrasm", capCodiceTrasmettitore),
                                          colonna("CodVirt", QStringLiteral("V")), colonna("CogUte", capCognomeUtente),
                                          colonna("NomeUte", capNomeUtente), colonna("Note", capInfoAggiuntive)});
    dbgrdDati->setModel(modello_.get());
    LarghezzeCodici(dbgrdDati);
    // No whole column stays selected.
    connect(dbgrdDati->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!dbgrdDati->selectionModel()->selectedColumns().isEmpty())
            dbgrdDati->selectionModel()->clearSelection();
    });
}

// Refusing while compattando_ is set keeps the scratch database and Indice in place until the
// merge ends.
bool frmVisualComp::Form_QueryUnload(ui::CloseReason) { return !compattando_; }

void frmVisualComp::Form_Unload(ui::CloseReason)
{
    Q_EMIT Chiudi();
    // Teardown order: the grid drops the model before the model is destroyed, the recordset closes
    // before its database, and the file is deleted only after the database is closed.
    ui::Protetto([&] {
        dbgrdDati->setModel(nullptr);
        modello_.reset();
        rsDati_.reset();
        if (dbComp_)
            dbComp_->close();
        dbComp_.reset();
        os::removeIfPresent(FileCompatto());
    });
}
