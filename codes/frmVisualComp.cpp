#include "codes/frmVisualComp.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/frmProgress.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "transfer/DisposizioneCliente.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QString PerLocMem = QStringLiteral("SELECT * FROM Codici ORDER BY LocMem");
const char* const Canali[] = {"ChA", "ChB", "ChC", "ChD"};
// Copied from the location where a code first occurs.
const char* const CampiPrimaLocazione[] = {"CodTrasm", "ChA", "ChB", "ChC", "ChD", "CodVirt", "CogUte", "NomeUte"};

QLabel* etichetta(QWidget* parent, int left, int top, int width)
{
    auto* l = ui::AtTwips(new QLabel(parent), left, top, width, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

frmVisualComp::frmVisualComp()
{
    setSizeTwips(10065, 7290);
    setFixedBorder(true);
    setMovable(false);
    lblID = etichetta(this, 655, 60, 375);
    lblNome = etichetta(this, 1890, 60, 975);
    lblVia = etichetta(this, 415, 420, 615);
    lblNum = etichetta(this, 6960, 420, 375);
    lblCap = etichetta(this, 415, 780, 615);
    lblCitta = etichetta(this, 1800, 780, 495);
    lblProv = etichetta(this, 6960, 780, 495);
    lblPersona = etichetta(this, 175, 1140, 855);
    lblTel = etichetta(this, 5640, 1140, 495);
    lblCommenti = etichetta(this, 30, 1485, 1030);
    const int caselle[10][4] = {{1080, 0, 735, 300},    {2880, 0, 3975, 300},    {1080, 360, 5775, 300},
                                {7440, 360, 735, 300},  {1080, 720, 615, 300},   {2400, 720, 4455, 300},
                                {7560, 720, 615, 300},  {1080, 1080, 4455, 300}, {6240, 1080, 1935, 300},
                                {1080, 1440, 4455, 300}};
    for (int i = 0; i < 10; ++i) {
        txtDati[i] = ui::AtTwips(new QLineEdit(this), caselle[i][0], caselle[i][1], caselle[i][2], caselle[i][3]);
        txtDati[i]->setReadOnly(true);
    }
    txtDati[0]->setAlignment(Qt::AlignRight);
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
    const QString valori[10] = {QString::number(ID), Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti};
    for (int i = 0; i < 10; ++i)
        txtDati[i]->setText(valori[i]);
    try {
        Compatta();
        MostraCompatta();
    } catch (const std::exception& e) {
        if (frmProgress* progress = frmProgress::Istanza(); progress->isLoaded())
            progress->Unload();
        ui::MsgBox(QString::fromUtf8(e.what()));
        // Leaves the load first: the view closes from the event loop.
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
}

void frmVisualComp::CaricaLingua()
{
    setWindowTitle(capTitoloVisualizzaCompatto);
    lblID->setText((capId + QLatin1Char(':')).toUpper());
    const std::pair<QLabel*, const QString*> conDuePunti[] = {
        {lblNome, &capInstallazione}, {lblVia, &capIndirizzo},  {lblCap, &capCAP},      {lblCitta, &capCitta},
        {lblPersona, &capPersona},    {lblTel, &capTel},        {lblCommenti, &capCommenti}};
    for (const auto& [label, testo] : conDuePunti)
        label->setText(*testo + QLatin1Char(':'));
    lblNum->setText(capNumero);
    lblProv->setText(capPv);
    cmdChiudi->setText(capChiudi);
    DisponiCampiCliente({lblID, txtDati[0], lblVia, txtDati[2], lblNum, txtDati[3], lblCap, txtDati[4], lblCitta,
                         txtDati[5], lblProv, txtDati[6]},
                        Lingua);
}

// The compressed table, made afresh in the scratch copy of the template from the rows of Indice.
void frmVisualComp::Compatta()
{
    os::removeIfPresent(FileCompatto());
    os::copyFile(PercorsoArchivi(QStringLiteral("Dati.pgm")), FileCompatto());
    dbComp_ = dao::Database::open(FileCompatto());
    rsDati_ = dbComp_->openRecordset(PerLocMem);

    frmProgress* progress = frmProgress::Istanza();
    progress->Load();
    progress->place(ui::BelowTopCentred(windowRect(), progress->windowSize(), 700));
    progress->setWindowTitle(capCompattazione);
    progress->Inizia(0);
    progress->Show();
    if (Indice->recordCount() > 0) {
        Indice->moveLast();
        progress->Inizia(Indice->recordCount());
        Indice->moveFirst();
    }
    int16_t numero = 0;
    for (; !Indice->eof(); Indice->moveNext()) {
        UnisciRiga(numero);
        progress->Avanza(QString());
    }
    if (rsDati_->recordCount() > 0)
        rsDati_->moveFirst();
    if (Indice->recordCount() > 0)
        Indice->moveFirst();
    progress->Unload();
}

void frmVisualComp::UnisciRiga(int16_t& numero)
{
    const QString codice = Indice->text(QStringLiteral("CodTrasm"));
    if (rsDati_->recordCount() > 0)
        rsDati_->findFirst(QStringLiteral("CodTrasm = ?"), {codice});
    if (rsDati_->recordCount() == 0 || rsDati_->noMatch()) {
        rsDati_->addNew();
        rsDati_->setValue(QStringLiteral("LocMem"), ++numero);
        for (const char* campo : CampiPrimaLocazione)
            rsDati_->setValue(QLatin1String(campo), Indice->value(QLatin1String(campo)));
    } else {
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
    modello_ = std::make_unique<dao::RecordsetModel>(
        *rsDati_, QList<dao::ModelColumn>{colonna("LocMem", capLocazioneMemoria), colonna("ChA", capChA.toUpper()),
                                          colonna("ChB", capChB.toUpper()), colonna("ChC", capChC.toUpper()),
                                          colonna("ChD", capChD.toUpper()), colonna("CodTrasm", capCodiceTrasmettitore),
                                          colonna("CodVirt", QStringLiteral("V")), colonna("CogUte", capCognomeUtente),
                                          colonna("NomeUte", capNomeUtente), colonna("Note", capInfoAggiuntive)});
    dbgrdDati->setModel(modello_.get());
    // No whole column stays selected.
    connect(dbgrdDati->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!dbgrdDati->selectionModel()->selectedColumns().isEmpty())
            dbgrdDati->selectionModel()->clearSelection();
    });
}

void frmVisualComp::Form_Unload(ui::CloseReason)
{
    Q_EMIT Chiudi();
    try {
        dbgrdDati->setModel(nullptr);
        modello_.reset();
        rsDati_.reset();
        if (dbComp_)
            dbComp_->close();
        dbComp_.reset();
        os::removeIfPresent(FileCompatto());
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()));
    }
}
