#include "transmitters/RiportoTx.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/Globali.h"
#include "core/RicercaInstallazioni.h"
#include "platform/Causa.h"
#include "platform/Error.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <optional>

namespace {

const QString FileManutentori = QStringLiteral("DatiMan.pgm");
const QString LogManutentori = QStringLiteral("SostLog_Man.txt");
const QString FileInSospeso = QStringLiteral("RiportoTx.inf");

QString Allineato(int32_t codice) { return QString::number(codice).rightJustified(9, QLatin1Char(' ')).right(9); }

// `seManca`: not when the file already holds the line.
void AccodaRiga(const QString& file, const QString& riga, bool seManca)
{
    const QByteArray testo = (riga + QStringLiteral("\r\n")).toUtf8();
    QFile log(PercorsoArchivi(file));
    if (seManca && log.open(QIODevice::ReadOnly)) {
        const bool presente = (QByteArrayLiteral("\r\n") + log.readAll()).contains(QByteArrayLiteral("\n") + testo);
        log.close();
        if (presente)
            return;
    }
    if (!log.open(QIODevice::Append))
        os::failWithSystemError(file, errno);
    log.write(testo);
}

QList<int32_t> Installazioni(bool solo24LC64)
{
    QList<int32_t> ids;
    auto rs = ArchivioInstallazioni().openRecordset(
        solo24LC64 ? QStringLiteral("SELECT ID FROM Installazioni WHERE TipoMem = 2 ORDER BY ID")
                   : QStringLiteral("SELECT ID FROM Installazioni ORDER BY ID"),
        {}, dao::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext())
        ids << rs->value(QStringLiteral("ID")).toInt();
    return ids;
}

QString ConCausa(const QString& file, platform::Causa causa)
{
    return QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(file), platform::TestoCausa(causa));
}

bool Danneggiato(const std::exception& e)
{
    const auto* errore = dynamic_cast<const dao::DaoError*>(&e);
    return errore && errore->number() == dao::ErrUnrecognizedFormat;
}

// Changes each installation's code file that holds `codice`, in one transaction: `cambia` changes
// the rows it is after and returns whether the file holds the change, and `cambiato` runs once
// that is on disk. The files are first asked side by side whether they hold the code at all (the
// scan of the searches), so only those few are opened here, with those the scan could not read:
// opened here, they tell why (a damaged file, a refused permission). A `ripresa` opens every file:
// those a cut-off carrying changed no longer hold the old code, and may lack their log line. A
// missing file is passed over; a file that cannot be read or changed is noted with its cause, and
// the loop goes on; one the scan found held past the wait is not waited for twice. A failing
// `cambiato` (a log line) does not make a changed installation one not updated; the lines that
// failed are shown together in one box at the end. Events run after each installation.
EsitoRiporto PerOgniInstallazione(const QList<int32_t>& ids, const QString& codice, bool ripresa,
                                  const std::function<bool(dao::Database&)>& cambia,
                                  const std::function<void(int32_t)>& cambiato, const std::function<void()>& avanza = {})
{
    QStringList file;
    for (int32_t id : ids)
        file << PercorsoArchivi(NomeDatiInstallazione(id));
    std::optional<ScansioneCodici> scansione;
    if (!ripresa)
        scansione.emplace(file, CriterioRicerca{.modo = 0, .valore = codice, .campi = {}});
    EsitoRiporto riporto;
    QStringList righeNonScritte;
    for (int i = 0; i < ids.size(); ++i) {
        const EsitoFile esito = scansione ? scansione->Esito(i) : EsitoFile::Illeggibile;  // not asked: opened here
        if (esito == EsitoFile::InUso) {
            riporto.falliti << ConCausa(file.at(i), platform::Causa::InUso);
            riporto.daRiprendere = true;
        }
        if (esito == EsitoFile::Trovato || (esito == EsitoFile::Illeggibile && QFileInfo::exists(file.at(i)))) {
            bool modificato = false, confermato = false;
            try {
                auto db = dao::Database::open(file.at(i));
                dao::Transazione transazione(*db);
                modificato = cambia(*db);
                transazione.Conferma();
                confermato = true;
                db->close();
            } catch (const std::exception& e) {
                // What the scan could not read and the engine cannot make sense of is no code
                // database of ours: no later carrying can change it.
                if (!confermato) {
                    const bool illeggibile = esito == EsitoFile::Illeggibile && !platform::PerUtente(e);
                    riporto.falliti << (illeggibile ? ConCausa(file.at(i), platform::Causa::Danneggiato) + u'.'
                                                    : ui::TestoErrore(e));
                    riporto.daRiprendere = riporto.daRiprendere || !(illeggibile || Danneggiato(e));
                }
            }
            if (confermato && modificato) {
                riporto.aggiornati << QFileInfo(file.at(i)).fileName();
                try {
                    if (cambiato)
                        cambiato(ids.at(i));
                } catch (const std::exception& e) {
                    righeNonScritte << ui::TestoErrore(e);
                }
            }
        }
        if (avanza)
            avanza();
        QCoreApplication::processEvents();
    }
    if (!righeNonScritte.isEmpty())
        ui::MsgBox(righeNonScritte.join(QStringLiteral("\r\n")));
    return riporto;
}

void ImpostaSostituzione(dao::Recordset& rs, int32_t nuovo, const QString& vecchio)
{
    rs.edit();
    rs.setValue(QStringLiteral("CodiceCHG"), vecchio);
    rs.setValue(QStringLiteral("CHG"), QStringLiteral("+"));
    rs.setValue(QStringLiteral("CodTrasm"), QString::number(nuovo));
    rs.setValue(QStringLiteral("Contatore"), 0);
    rs.update();
}

// The first row of a code database matching `criterio`, changed by `cambia`; false when none.
bool CambiaPrimaRiga(dao::Database& db, const QString& criterio, const QVariantList& valori,
                     const std::function<void(dao::Recordset&)>& cambia)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT * FROM Codici WHERE ") + criterio, valori);
    if (rs->eof())
        return false;
    cambia(*rs);
    return true;
}

// Whether a row of `nuovo` that replaced `vecchio` (and meets `criterio`, when given) is there.
bool TieneSostituzione(dao::Database& db, int32_t nuovo, const QString& vecchio, const QString& criterio = {})
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Codici WHERE CodTrasm = ? AND CodiceCHG = ?") + criterio,
                     {QString::number(nuovo), vecchio})
               .toInt() > 0;
}

// DatiMan.pgm in place, in one transaction; false when it is missing or nothing changed.
bool CambiaManutentori(const std::function<bool(dao::Database&)>& cambia)
{
    const QString file = PercorsoArchivi(FileManutentori);
    if (!QFileInfo::exists(file))
        return false;
    auto db = dao::Database::open(file);
    dao::Transazione transazione(*db);
    const bool modificato = cambia(*db);
    transazione.Conferma();
    return modificato;
}

// A step on DatiMan.pgm within a carrying: one that fails is noted with its cause and the carrying
// goes on.
void NeiManutentori(EsitoRiporto& riporto, const std::function<bool()>& passo)
{
    try {
        if (passo())
            riporto.aggiornati << FileManutentori;
    } catch (const std::exception& e) {
        riporto.falliti << ui::TestoErrore(e);
        riporto.daRiprendere = riporto.manutentoriFallito = true;
    }
}

// DatiMan.pgm's part of a replacement, then its line in SostLog_Man.txt: from the installers' list
// always (its working copy took the change), from the view when the file changed. A line that
// cannot be written is told apart: the files hold the replacement all the same.
void SostituisciNeiManutentori(EsitoRiporto& riporto, const TxInSospeso& tx, bool ripresa)
{
    const int32_t vecchio = CodiceDi(tx.vecchio);
    bool cambiato = false;
    NeiManutentori(riporto, [&] { return cambiato = SostituisciInManutentori(tx.nuovo, vecchio, ripresa); });
    if (!riporto.manutentoriFallito && (cambiato || tx.daLista))
        ui::Protetto([&] { LogSostituzioneMan(tx.nuovo, vecchio, ripresa); });
}

void Aggiungi(EsitoRiporto& a, const EsitoRiporto& b)
{
    a.aggiornati << b.aggiornati;
    a.falliti << b.falliti;
    a.daRiprendere = a.daRiprendere || b.daRiprendere;
    a.manutentoriFallito = a.manutentoriFallito || b.manutentoriFallito;
}

// The file of what is written down: one line a transmitter, its fields parted by tabs: the kind
// (S replacement, V virtual code), the window it came from (V view, L installers' list), the old
// code's text, the new code.
QString PercorsoInSospeso() { return PercorsoArchivi(FileInSospeso); }

QByteArray Riga(const TxInSospeso& tx)
{
    const QStringList campi{tx.tipo == TxInSospeso::Tipo::Sostituzione ? QStringLiteral("S") : QStringLiteral("V"),
                            tx.daLista ? QStringLiteral("L") : QStringLiteral("V"), tx.vecchio, QString::number(tx.nuovo)};
    return (campi.join(u'\t') + QStringLiteral("\r\n")).toUtf8();
}

std::optional<TxInSospeso> DaRiga(const QString& riga)
{
    const QStringList campi = riga.split(u'\t');
    bool numero = false;
    if (campi.size() != 4 || !QStringList{"S", "V"}.contains(campi[0]) || !QStringList{"V", "L"}.contains(campi[1]) ||
        CodiceDi(campi[2]) == 0)
        return std::nullopt;
    TxInSospeso tx{.tipo = campi[0] == u'S' ? TxInSospeso::Tipo::Sostituzione : TxInSospeso::Tipo::Virtuale,
                   .daLista = campi[1] == u'L',
                   .vecchio = campi[2],
                   .nuovo = campi[3].toInt(&numero)};
    return numero ? std::optional(tx) : std::nullopt;
}

void ScriviInSospeso(const QList<TxInSospeso>& annotati)
{
    if (annotati.isEmpty()) {
        os::removeIfPresent(PercorsoInSospeso());
        return;
    }
    QByteArray testo;
    for (const TxInSospeso& tx : annotati)
        testo += Riga(tx);
    os::putInPlaceNoted([&] { os::writeFileAtomic(PercorsoInSospeso(), testo); });
}

QString Descrizione(const TxInSospeso& tx, const QString& sostituzione, const QString& virtuale)
{
    return tx.tipo == TxInSospeso::Tipo::Sostituzione ? sostituzione.arg(tx.vecchio, QString::number(tx.nuovo))
                                                      : virtuale.arg(tx.vecchio);
}

// At most ten names, then how many there are in all.
QString Elenco(const QStringList& nomi)
{
    constexpr int Mostrati = 10;
    QString elenco = nomi.mid(0, Mostrati).join(QStringLiteral(", "));
    if (nomi.size() > Mostrati)
        elenco += QStringLiteral(", … (%1)").arg(nomi.size());
    return elenco;
}

}  // namespace

int32_t CodiceDi(const QString& codTrasm)
{
    const double valore = ValoreNumerico(codTrasm);
    return valore > 0 && valore <= 2147483647.0 ? static_cast<int32_t>(valore) : 0;
}

QString RigaSostituzione(int32_t vecchio, int32_t nuovo) { return Allineato(vecchio) + QStringLiteral(" --> ") + Allineato(nuovo); }

void LogSostituzione(int32_t nuovo, int32_t vecchio, int32_t id, bool seManca)
{
    AccodaRiga(QStringLiteral("SostLog%1.txt").arg(id), RigaSostituzione(vecchio, nuovo), seManca);
}

void LogSostituzioneMan(int32_t nuovo, int32_t vecchio, bool seManca)
{
    AccodaRiga(LogManutentori, RigaSostituzione(vecchio, nuovo), seManca);
}

int SostituisciRighe(dao::Database& db, int32_t nuovo, const QString& vecchio)
{
    return db.execute(QStringLiteral("UPDATE Codici SET CodTrasm = ?, CodiceCHG = ?, CHG = '+', Contatore = 0 WHERE CodTrasm = ?"),
                      {QString::number(nuovo), vecchio, vecchio});
}

void SostituisciRigaCorrente(dao::Recordset& rs, int32_t nuovo)
{
    ImpostaSostituzione(rs, nuovo, rs.text(QStringLiteral("CodTrasm")));
}

int TogliMarcaVirtuale(dao::Database& db, int32_t codice)
{
    return db.execute(QStringLiteral("UPDATE Codici SET CodVirt = ' ' WHERE CodTrasm = ? AND CodVirt = 'X'"),
                      {QString::number(codice)});
}

EsitoRiporto SostituisciInTutte(int32_t nuovo, int32_t vecchio, bool ripresa)
{
    const QString testo = QString::number(vecchio);
    return PerOgniInstallazione(
        Installazioni(true), testo, ripresa,
        [&](dao::Database& db) {
            return SostituisciRighe(db, nuovo, testo) > 0 || (ripresa && TieneSostituzione(db, nuovo, testo));
        },
        [&](int32_t id) { LogSostituzione(nuovo, vecchio, id, ripresa); });
}

EsitoRiporto SostituisciManInTutte(int32_t nuovo, const QString& vecchio, const std::function<void(int)>& inizia,
                                   const std::function<void()>& avanza, bool ripresa)
{
    const QList<int32_t> ids = Installazioni(true);
    if (ids.isEmpty())
        return {};
    if (inizia)
        inizia(int(ids.size()));
    return PerOgniInstallazione(
        ids, vecchio, ripresa,
        [&](dao::Database& db) {
            return CambiaPrimaRiga(db, QStringLiteral("U_Man = 'X' AND CodTrasm = ?"), {vecchio},
                                   [&](dao::Recordset& rs) { SostituisciRigaCorrente(rs, nuovo); }) ||
                   (ripresa && TieneSostituzione(db, nuovo, vecchio, QStringLiteral(" AND U_Man = 'X'")));
        },
        [&](int32_t id) { LogSostituzione(nuovo, vecchio.toInt(), id, ripresa); },
        avanza);
}

EsitoRiporto TogliCodVirt(int32_t codice)
{
    return PerOgniInstallazione(
        Installazioni(false), QString::number(codice), false,
        [&](dao::Database& db) { return TogliMarcaVirtuale(db, codice) > 0; }, {});
}

bool SostituisciInManutentori(int32_t nuovo, int32_t vecchio, bool ripresa)
{
    const QString testo = QString::number(vecchio);
    return CambiaManutentori([&](dao::Database& db) {
        return CambiaPrimaRiga(db, QStringLiteral("CodTrasm = ?"), {testo},
                               [&](dao::Recordset& rs) { SostituisciRigaCorrente(rs, nuovo); }) ||
               (ripresa && TieneSostituzione(db, nuovo, testo));
    });
}

bool TogliCodVirtManutentori(int32_t codice)
{
    return CambiaManutentori([&](dao::Database& db) {
        return CambiaPrimaRiga(db, QStringLiteral("CodTrasm = ? AND CodVirt = 'X'"), {QString::number(codice)},
                               [](dao::Recordset& rs) {
                                   rs.edit();
                                   rs.setValue(QStringLiteral("CodVirt"), QStringLiteral(" "));
                                   rs.update();
                               });
    });
}

void AnnotaInSospeso(const TxInSospeso& tx)
{
    try {
        QList<TxInSospeso> annotati = TxInSospesoAnnotati();
        annotati << tx;
        ScriviInSospeso(annotati);
    } catch (const std::exception& e) {
        qWarning("the programmed transmitter was not written down: %s", qUtf8Printable(platform::Descrizione(e)));
    }
}

void TogliInSospeso(const TxInSospeso& tx)
{
    try {
        QList<TxInSospeso> annotati = TxInSospesoAnnotati();
        if (annotati.removeOne(tx))
            ScriviInSospeso(annotati);
    } catch (const std::exception& e) {
        qWarning("a carried transmitter stays written down: %s", qUtf8Printable(platform::Descrizione(e)));
    }
}

// A line that cannot be read is no transmitter of the program's: it goes to the log and is left out.
QList<TxInSospeso> TxInSospesoAnnotati()
{
    QFile file(PercorsoInSospeso());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TxInSospeso> annotati;
    for (const QString& riga : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (const auto tx = DaRiga(riga))
            annotati << *tx;
        else
            qWarning("%s: a line that names no transmitter: %s", qUtf8Printable(FileInSospeso), qUtf8Printable(riga));
    }
    return annotati;
}

// The files in the order of each window's rules.
EsitoRiporto RiportaNellArchivio(const TxInSospeso& tx, bool ripresa, const std::function<void(int)>& inizia,
                                 const std::function<void()>& avanza)
{
    const int32_t vecchio = CodiceDi(tx.vecchio);
    EsitoRiporto riporto;
    if (tx.tipo == TxInSospeso::Tipo::Virtuale) {
        riporto = TogliCodVirt(vecchio);
        NeiManutentori(riporto, [&] { return TogliCodVirtManutentori(vecchio); });
    } else if (!tx.daLista) {
        riporto = SostituisciInTutte(tx.nuovo, vecchio, ripresa);
        SostituisciNeiManutentori(riporto, tx, ripresa);
    } else {
        SostituisciNeiManutentori(riporto, tx, ripresa);
        Aggiungi(riporto, SostituisciManInTutte(tx.nuovo, tx.vecchio, inizia, avanza, ripresa));
    }
    if (!riporto.daRiprendere)
        TogliInSospeso(tx);
    return riporto;
}

void MostraEsitoRiporto(const TxInSospeso& tx, const EsitoRiporto& esito)
{
    if (esito.falliti.isEmpty())
        return;
    const QString nonAggiornate = esito.falliti.join(QStringLiteral("\r\n"));
    if (!esito.daRiprendere) {
        ui::MsgBox(txtInstNonAggiornate + QStringLiteral(":\r\n") + nonAggiornate, ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    QStringList righe{Descrizione(tx, msgRiportoIncompletoSost, msgRiportoIncompletoVirt)};
    if (!esito.aggiornati.isEmpty())
        righe << txtRiportoFatto.arg(Elenco(esito.aggiornati));
    righe << txtRiportoMancante << nonAggiornate
          << msgRiportoAlProssimoAvvio.arg(TogliAmp(capMenuStrumenti), TogliAmp(capMenuListaManutentori), TogliAmp(capSalva));
    ui::MsgBox(righe.join(QStringLiteral("\r\n")), ui::Buttons::OK, ui::Icon::Exclamation);
}

bool CompletaTxInSospeso(bool allAvvio)
{
    bool manutentori = true;
    QStringList completati;
    for (const TxInSospeso& tx : TxInSospesoAnnotati()) {
        const EsitoRiporto esito = RiportaNellArchivio(tx, true);
        manutentori = manutentori && !esito.manutentoriFallito;
        if (esito.falliti.isEmpty())
            completati << Descrizione(tx, msgRiportoCompletatoSost, msgRiportoCompletatoVirt);
        MostraEsitoRiporto(tx, esito);
    }
    if (allAvvio && !completati.isEmpty())
        ui::MsgBox(completati.join(QStringLiteral("\r\n")), ui::Buttons::OK, ui::Icon::Information);
    return manutentori;
}
