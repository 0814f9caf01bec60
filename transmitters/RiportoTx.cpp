#include "transmitters/RiportoTx.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/CopiaLavoro.h"
#include "core/Globali.h"
#include "core/RicercaInstallazioni.h"
#include "link/SessioneProgresso.h"
#include "platform/Causa.h"
#include "platform/Error.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// A code file found missing is restored from its Backup copy first, as its next opening would
// restore it: that copy, still holding the old code, would otherwise come back after the carrying.
// True when the file is there, restored or not; throws when the restore fails.
bool PresenteORipristinato(const CopiaLavoro& copia)
{
    if (!QFileInfo::exists(copia.Archivio()))
        os::putInPlaceNoted([&] { RipristinaDaCopia(copia.Archivio(), copia.Backup()); });
    return QFileInfo::exists(copia.Archivio());
}

// An installation's file that cannot be restored is noted with its cause.
void RipristinaSeManca(const CopiaLavoro& copia, EsitoRiporto& riporto)
{
    try {
        PresenteORipristinato(copia);
    } catch (const std::exception& e) {
        riporto.falliti << ui::TestoErrore(e);
        riporto.daRiprendere = true;
    }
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
// failed are shown together in one box at the end. Events run after each installation. The
// archive's list of installations that cannot be read (held by another program) leaves every
// installation out, to be taken later.
EsitoRiporto PerOgniInstallazione(bool solo24LC64, const QString& codice, bool ripresa,
                                  const std::function<bool(dao::Database&)>& cambia,
                                  const std::function<void(int32_t)>& cambiato, const AvanzamentoRiporto& avanzamento)
{
    EsitoRiporto riporto;
    QList<int32_t> ids;
    try {
        ids = Installazioni(solo24LC64);
    } catch (const std::exception& e) {
        riporto.falliti << ui::TestoErrore(e);
        riporto.daRiprendere = true;
        return riporto;
    }
    if (ids.isEmpty())
        return riporto;
    if (avanzamento.inizia)
        avanzamento.inizia(int(ids.size()));
    QStringList file;
    for (int32_t id : ids) {
        const CopiaLavoro copia = CopiaLavoro::Installazione(id);
        RipristinaSeManca(copia, riporto);
        file << copia.Archivio();
    }
    std::optional<ScansioneCodici> scansione;
    if (!ripresa)
        scansione.emplace(file, CriterioRicerca{.modo = 0, .valore = codice, .campi = {}});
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
                // What the engine cannot make sense of, or what the scan could not read either, is
                // no code database of ours: no later carrying can change it.
                if (!confermato) {
                    const bool danneggiato =
                        Danneggiato(e) || (scansione && esito == EsitoFile::Illeggibile && !platform::PerUtente(e));
                    riporto.falliti << (danneggiato ? ConCausa(file.at(i), platform::Causa::Danneggiato) + u'.'
                                                    : ui::TestoErrore(e));
                    riporto.daRiprendere = riporto.daRiprendere || !danneggiato;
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
        if (avanzamento.avanza)
            avanzamento.avanza();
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

// What one installation's code file takes of `tx`, whether it is an archive file or a window's
// working copy of one: a virtual code loses its mark in any installation; a replacement reaches only
// a 24LC64 one (`lc64`): from the view every row of the old code, from the installers' list its
// first installers' row. `ripresa`: a file that already holds the replacement counts as changed.
bool NelFileInstallazione(dao::Database& db, const TxInSospeso& tx, bool lc64, bool ripresa)
{
    if (tx.tipo == TxInSospeso::Tipo::Virtuale)
        return TogliMarcaVirtuale(db, CodiceDi(tx.vecchio)) > 0;
    if (!lc64)
        return false;
    if (!tx.daLista)
        return SostituisciRighe(db, tx.nuovo, tx.vecchio) > 0 || (ripresa && TieneSostituzione(db, tx.nuovo, tx.vecchio));
    return CambiaPrimaRiga(db, QStringLiteral("U_Man = 'X' AND CodTrasm = ?"), {tx.vecchio},
                           [&](dao::Recordset& rs) { SostituisciRigaCorrente(rs, tx.nuovo); }) ||
           (ripresa && TieneSostituzione(db, tx.nuovo, tx.vecchio, QStringLiteral(" AND U_Man = 'X'")));
}

// What the installers' list's file (or its working copy) takes of `tx`: its first row of the old
// code takes the new one, or its first row of the virtual code loses the mark.
bool NelFileManutentori(dao::Database& db, const TxInSospeso& tx, bool ripresa)
{
    const QString vecchio = QString::number(CodiceDi(tx.vecchio));
    if (tx.tipo == TxInSospeso::Tipo::Virtuale)
        return CambiaPrimaRiga(db, QStringLiteral("CodTrasm = ? AND CodVirt = 'X'"), {vecchio}, [](dao::Recordset& rs) {
            rs.edit();
            rs.setValue(QStringLiteral("CodVirt"), QStringLiteral(" "));
            rs.update();
        });
    return CambiaPrimaRiga(db, QStringLiteral("CodTrasm = ?"), {vecchio},
                           [&](dao::Recordset& rs) { SostituisciRigaCorrente(rs, tx.nuovo); }) ||
           (ripresa && TieneSostituzione(db, tx.nuovo, vecchio));
}

// DatiMan.pgm in place, in one transaction; false when it is missing (and its Backup copy too) or
// nothing changed. A missing list is restored from Backup first, as its window's opening would.
bool CambiaManutentori(const std::function<bool(dao::Database&)>& cambia)
{
    const CopiaLavoro copia = CopiaLavoro::Manutentori();
    if (!PresenteORipristinato(copia))
        return false;
    auto db = dao::Database::open(copia.Archivio());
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
// code's text, the new code (0 for a virtual code). Every line ends in CR LF.
QString PercorsoInSospeso() { return PercorsoArchivi(FileInSospeso); }

// The largest code a code word carries (seven hexadecimal digits): the programmer reports none larger.
constexpr int32_t CodiceMassimo = 0x0FFFFFFF;

// A code as the program writes it: decimal digits alone, 1 to CodiceMassimo.
bool CodiceValido(const QString& testo)
{
    static const QRegularExpression cifre(QStringLiteral("^[0-9]{1,9}$"));
    return cifre.match(testo).hasMatch() && testo.toInt() >= 1 && testo.toInt() <= CodiceMassimo;
}

QByteArray Riga(const TxInSospeso& tx)
{
    const QStringList campi{tx.tipo == TxInSospeso::Tipo::Sostituzione ? QStringLiteral("S") : QStringLiteral("V"),
                            tx.daLista ? QStringLiteral("L") : QStringLiteral("V"), tx.vecchio, QString::number(tx.nuovo)};
    return (campi.join(u'\t') + QStringLiteral("\r\n")).toUtf8();
}

// A line is outside input: one that names no transmitter the program could have programmed is
// none of its own, and is never carried.
std::optional<TxInSospeso> DaRiga(const QString& riga)
{
    const QStringList campi = riga.split(u'\t');
    if (campi.size() != 4 || !QStringList{"S", "V"}.contains(campi[0]) || !QStringList{"V", "L"}.contains(campi[1]))
        return std::nullopt;
    const bool sostituzione = campi[0] == u'S';
    if (!CodiceValido(campi[2]) || (sostituzione ? !CodiceValido(campi[3]) : campi[3] != u'0'))
        return std::nullopt;
    return TxInSospeso{.tipo = sostituzione ? TxInSospeso::Tipo::Sostituzione : TxInSospeso::Tipo::Virtuale,
                       .daLista = campi[1] == u'L',
                       .vecchio = campi[2],
                       .nuovo = campi[3].toInt()};
}

QByteArray Testo(const QList<TxInSospeso>& annotati)
{
    QByteArray testo;
    for (const TxInSospeso& tx : annotati)
        testo += Riga(tx);
    return testo;
}

// At most ten entries, then how many there are in all: a box stays within the screen.
QString Elenco(const QStringList& voci, const QString& separatore = QStringLiteral(", "))
{
    constexpr int Mostrate = 10;
    QString elenco = voci.mid(0, Mostrate).join(separatore);
    if (voci.size() > Mostrate)
        elenco += separatore + QStringLiteral("… (%1)").arg(voci.size());
    return elenco;
}

// The lines of a damaged note as a box shows them, each cut to a line of the box (the log has them
// whole).
QString RigheScartate(const QStringList& scartate)
{
    constexpr int Larghezza = 80;
    QStringList righe;
    for (const QString& riga : scartate)
        righe << (riga.size() > Larghezza ? riga.left(Larghezza) + u'…' : riga);
    return Elenco(righe, QStringLiteral("\r\n"));
}

// The note holding `annotati` alone; the lines it held that named no transmitter go with it: said
// once, whichever change of the note drops them, and noted whole in the log.
void ScriviInSospeso(const NotaTx& letta, const QList<TxInSospeso>& annotati)
{
    if (!letta.scartate.isEmpty()) {
        ui::MsgBox(msgNotaTxRigheScartate.arg(QDir::toNativeSeparators(PercorsoInSospeso())) + QStringLiteral("\r\n") +
                       RigheScartate(letta.scartate),
                   ui::Buttons::OK, ui::Icon::Exclamation);
        qWarning("%s: %d lines that name no transmitter are dropped:\n%s", qUtf8Printable(FileInSospeso),
                 int(letta.scartate.size()), qUtf8Printable(letta.scartate.join(u'\n')));
    }
    if (annotati.isEmpty())
        os::removeIfPresent(PercorsoInSospeso());
    else
        os::putInPlaceNoted([&] { os::writeFileAtomic(PercorsoInSospeso(), Testo(annotati)); });
}

QString Descrizione(const TxInSospeso& tx, const QString& sostituzione, const QString& virtuale)
{
    return tx.tipo == TxInSospeso::Tipo::Sostituzione ? sostituzione.arg(tx.vecchio, QString::number(tx.nuovo))
                                                      : virtuale.arg(tx.vecchio);
}


// The codes a transmitter written down stands for: its old code and, for a replacement, its new one.
QList<int32_t> Codici(const TxInSospeso& tx)
{
    QList<int32_t> codici{CodiceDi(tx.vecchio)};
    if (tx.tipo == TxInSospeso::Tipo::Sostituzione)
        codici << tx.nuovo;
    return codici;
}

// Whether `tx` concerns a code of one of `prima`.
bool Riguarda(const QList<TxInSospeso>& prima, const TxInSospeso& tx)
{
    for (const TxInSospeso& precedente : prima)
        for (int32_t codice : Codici(tx))
            if (Codici(precedente).contains(codice))
                return true;
    return false;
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

EsitoRiporto SostituisciInTutte(int32_t nuovo, int32_t vecchio, bool ripresa, const AvanzamentoRiporto& avanzamento)
{
    const TxInSospeso tx{.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = false, .vecchio = QString::number(vecchio), .nuovo = nuovo};
    return PerOgniInstallazione(
        true, tx.vecchio, ripresa, [&](dao::Database& db) { return NelFileInstallazione(db, tx, true, ripresa); },
        [&](int32_t id) { LogSostituzione(nuovo, vecchio, id, ripresa); }, avanzamento);
}

EsitoRiporto SostituisciManInTutte(int32_t nuovo, const QString& vecchio, bool ripresa, const AvanzamentoRiporto& avanzamento)
{
    const TxInSospeso tx{.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = true, .vecchio = vecchio, .nuovo = nuovo};
    return PerOgniInstallazione(
        true, vecchio, ripresa, [&](dao::Database& db) { return NelFileInstallazione(db, tx, true, ripresa); },
        [&](int32_t id) { LogSostituzione(nuovo, vecchio.toInt(), id, ripresa); }, avanzamento);
}

EsitoRiporto TogliCodVirt(int32_t codice, const AvanzamentoRiporto& avanzamento)
{
    const TxInSospeso tx{.tipo = TxInSospeso::Tipo::Virtuale, .vecchio = QString::number(codice)};
    return PerOgniInstallazione(
        false, tx.vecchio, false, [&](dao::Database& db) { return NelFileInstallazione(db, tx, false, false); }, {},
        avanzamento);
}

bool SostituisciInManutentori(int32_t nuovo, int32_t vecchio, bool ripresa)
{
    const TxInSospeso tx{.tipo = TxInSospeso::Tipo::Sostituzione, .vecchio = QString::number(vecchio), .nuovo = nuovo};
    return CambiaManutentori([&](dao::Database& db) { return NelFileManutentori(db, tx, ripresa); });
}

bool TogliCodVirtManutentori(int32_t codice)
{
    const TxInSospeso tx{.tipo = TxInSospeso::Tipo::Virtuale, .vecchio = QString::number(codice)};
    return CambiaManutentori([&](dao::Database& db) { return NelFileManutentori(db, tx, false); });
}

// A folder at its name holds nothing written down; it only refuses the next programming.
bool NotaTxPresente()
{
    const QFileInfo nota(PercorsoInSospeso());
    return nota.exists() && !nota.isDir();
}

NotaTx LeggiNotaTx()
{
    NotaTx nota;
    if (!NotaTxPresente())
        return nota;
    QString testo = QString::fromUtf8(os::readFile(PercorsoInSospeso()));
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList righe = testo.split(u'\n');
    const QString ultima = righe.takeLast();  // after the last line end: empty, or a line cut short
    for (const QString& riga : righe) {
        if (const auto tx = DaRiga(riga))
            nota.annotati << *tx;
        else if (!riga.trimmed().isEmpty())
            nota.scartate << riga;
    }
    if (!ultima.isEmpty())
        nota.scartate << ultima;
    return nota;
}

QList<TxInSospeso> TxInSospesoAnnotati() { return LeggiNotaTx().annotati; }

void AnnotaInSospeso(const TxInSospeso& tx)
{
    const NotaTx nota = LeggiNotaTx();
    ScriviInSospeso(nota, nota.annotati + QList<TxInSospeso>{tx});
}

QString TogliInSospeso(const TxInSospeso& tx)
{
    try {
        const NotaTx nota = LeggiNotaTx();
        QList<TxInSospeso> annotati = nota.annotati;
        if (annotati.removeOne(tx))
            ScriviInSospeso(nota, annotati);
    } catch (const std::exception& e) {
        // Finished again later, which changes nothing more: a carrying is safe to repeat.
        qWarning("a carried transmitter stays written down: %s", qUtf8Printable(platform::Descrizione(e)));
        return ui::TestoErrore(e);
    }
    return {};
}

namespace {

// A carrying left short stays written down: written again if the programming's note could not
// take it then; else it is said that nothing will finish it.
void RestaAnnotato(const TxInSospeso& tx, EsitoRiporto& riporto)
{
    try {
        if (!TxInSospesoAnnotati().contains(tx))
            AnnotaInSospeso(tx);
    } catch (const std::exception& e) {
        riporto.nonAnnotato = ui::TestoErrore(e);
    }
}

}  // namespace

// The files in the order of each window's rules.
EsitoRiporto RiportaNellArchivio(const TxInSospeso& tx, bool ripresa, const AvanzamentoRiporto& avanzamento)
{
    const int32_t vecchio = CodiceDi(tx.vecchio);
    EsitoRiporto riporto;
    if (tx.tipo == TxInSospeso::Tipo::Virtuale) {
        riporto = TogliCodVirt(vecchio, avanzamento);
        NeiManutentori(riporto, [&] { return TogliCodVirtManutentori(vecchio); });
    } else if (!tx.daLista) {
        riporto = SostituisciInTutte(tx.nuovo, vecchio, ripresa, avanzamento);
        SostituisciNeiManutentori(riporto, tx, ripresa);
    } else {
        SostituisciNeiManutentori(riporto, tx, ripresa);
        Aggiungi(riporto, SostituisciManInTutte(tx.nuovo, tx.vecchio, ripresa, avanzamento));
    }
    if (!riporto.daRiprendere)
        riporto.nonTolto = TogliInSospeso(tx);
    else
        RestaAnnotato(tx, riporto);
    return riporto;
}

bool RiportaNellaCopia(const TxInSospeso& tx, const CopiaAperta& copia)
{
    dao::Transazione transazione(*copia.db);
    const bool cambiata = copia.tipoMem == TipoCopiaManutentori ? NelFileManutentori(*copia.db, tx, false)
                                                                : NelFileInstallazione(*copia.db, tx, copia.tipoMem == 2, false);
    transazione.Conferma();
    return cambiata;
}

namespace {

QString ViaPerCompletare()
{
    return msgRiportoAlProssimoAvvio.arg(TogliAmp(capMenuStrumenti), TogliAmp(capMenuListaManutentori), TogliAmp(capSalva));
}

// What a carrying left out. When the files may take it later: `intestazione`, what holds the change
// and what does not, with the cause. Else the files no carrying can change (damaged), named once the
// carrying is taken off.
QString Mancanti(const QString& intestazione, const EsitoRiporto& esito)
{
    if (!esito.daRiprendere)
        return txtInstNonAggiornate + QStringLiteral(":\r\n") + esito.falliti.join(QStringLiteral("\r\n"));
    QStringList righe{intestazione};
    if (!esito.aggiornati.isEmpty())
        righe << txtRiportoFatto.arg(Elenco(esito.aggiornati));
    righe << txtRiportoMancante << esito.falliti;
    return righe.join(QStringLiteral("\r\n"));
}

}  // namespace

void MostraEsitoRiporto(const TxInSospeso& tx, const EsitoRiporto& esito)
{
    if (esito.falliti.isEmpty())
        return;
    QString testo = Mancanti(Descrizione(tx, msgRiportoIncompletoSost, msgRiportoIncompletoVirt), esito);
    if (esito.daRiprendere)
        testo += QStringLiteral("\r\n") +
                 (esito.nonAnnotato.isEmpty() ? ViaPerCompletare() : msgRiportoNonAnnotato.arg(esito.nonAnnotato));
    ui::MsgBox(testo, ui::Buttons::OK, ui::Icon::Exclamation);
}

EsitoCompletamento CompletaTxInSospeso(const OpzioniCompletamento& opzioni)
{
    NotaTx nota;
    try {
        nota = LeggiNotaTx();
    } catch (const std::exception& e) {
        throw platform::Error(ui::TestoErrore(e) + QStringLiteral("\r\n") + msgNotaTxIlleggibile);
    }
    if (!nota.scartate.isEmpty())
        ui::Protetto([&] { ScriviInSospeso(nota, nota.annotati); });
    std::optional<SessioneProgresso> sessione;
    const AvanzamentoRiporto avanzamento{.inizia =
                                             [&](int voci) {
                                                 if (!sessione)
                                                     sessione.emplace(opzioni.finestra, capAggiornamentoInst,
                                                                      SessioneProgresso::Opzioni{.fermabile = false});
                                                 sessione->Inizia(voci);
                                             },
                                         .avanza = [&] { sessione->Avanza(); }};
    EsitoCompletamento completamento;
    QStringList completati;
    bool copiaCambiata = false;
    for (const TxInSospeso& tx : nota.annotati) {
        if (Riguarda(completamento.rimasti, tx)) {  // after the earlier one, never over it
            completamento.rimasti << tx;
            completamento.manutentori = false;
            continue;
        }
        const EsitoRiporto esito = RiportaNellArchivio(tx, true, avanzamento);
        // The window's SALVA would otherwise write the old code back over what was just finished.
        if (opzioni.copia.db && RiportaNellaCopia(tx, opzioni.copia))
            copiaCambiata = true;
        if (esito.daRiprendere)
            completamento.rimasti << tx;
        completamento.manutentori = completamento.manutentori && !esito.manutentoriFallito;
        if (!esito.falliti.isEmpty())
            completamento.incompleti
                << Mancanti(msgRiportoSospesoIncompleto.arg(Descrizione(tx, txtDescrizioneSost, txtDescrizioneVirt)), esito);
        if (!esito.nonTolto.isEmpty())  // done, but the note still says otherwise
            completamento.notaNonAggiornata = esito.nonTolto;
        // A replacement no file holds is not said done.
        else if (esito.falliti.isEmpty() && (tx.tipo == TxInSospeso::Tipo::Virtuale || !esito.aggiornati.isEmpty()))
            completati << Descrizione(tx, msgRiportoCompletatoSost, msgRiportoCompletatoVirt);
    }
    if (copiaCambiata && opzioni.copia.cambiata)
        opzioni.copia.cambiata();
    if (opzioni.diciIncompleti)
        MostraIncompleti(completamento);
    sessione.reset();
    if (opzioni.diciCompletati && !completati.isEmpty())
        ui::MsgBox(completati.join(QStringLiteral("\r\n")), ui::Buttons::OK, ui::Icon::Information);
    return completamento;
}

void MostraIncompleti(const EsitoCompletamento& completamento, const QString& rifiuto)
{
    QStringList righe = completamento.incompleti;
    if (!rifiuto.isEmpty()) {
        righe << rifiuto;
    } else {
        if (!righe.isEmpty() && !completamento.rimasti.isEmpty())
            righe << ViaPerCompletare();
        if (!completamento.notaNonAggiornata.isEmpty())
            righe << completamento.notaNonAggiornata << msgNotaTxNonAggiornabile;
    }
    if (!righe.isEmpty())
        ui::MsgBox(righe.join(QStringLiteral("\r\n")), ui::Buttons::OK, rifiuto.isEmpty() ? ui::Icon::Exclamation : ui::Icon::Critical);
}

QString MotivoPerNonProgrammare(int32_t codice)
{
    try {
        const NotaTx nota = LeggiNotaTx();
        for (const TxInSospeso& tx : nota.annotati) {
            if (Codici(tx).contains(codice))
                return msgTxInSospeso.arg(Descrizione(tx, txtDescrizioneSost, txtDescrizioneVirt), QString::number(codice)) +
                       QStringLiteral("\r\n") +
                       msgRiprovaDopoRiporto.arg(TogliAmp(capMenuStrumenti), TogliAmp(capMenuListaManutentori), TogliAmp(capSalva));
        }
        const TxInSospeso piuLungo{.vecchio = QString::number(CodiceMassimo), .nuovo = CodiceMassimo};
        os::checkReplaceable(PercorsoInSospeso(), Testo(nota.annotati) + Riga(piuLungo));
    } catch (const std::exception& e) {
        return ui::TestoErrore(e) + QStringLiteral("\r\n") + msgTxNonAnnotabile;
    }
    return {};
}
