#include "transmitters/DbChiave.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/SessioneProgresso.h"
#include "link/frmProgress.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "transmitters/ComandiChiave.h"
#include "transmitters/frmMessVirt.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <array>
#include <chrono>
#include <optional>
#include <thread>

using dao::FieldDef;
using dao::FieldType;

namespace {

// The bitmaps are read in 4-byte words at offsets 0, 4, ... while the offset is at most 250:
// at most 63 words, 2016 codes.
constexpr int UltimoOffset = 250;
constexpr int CodiciPerParola = 32;

void eventi() { QCoreApplication::processEvents(); }

QString hex4(int value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

// The states of the 32 codes of the word at `offset`: code n of the word is bit n mod 8 of its
// byte n div 8, the first byte being the word's first two digits. False when either bitmap word
// cannot be read: it is never taken as data.
bool leggiParola(int offset, std::array<char, CodiciPerParola>& stati)
{
    const QString riserva = LeggiMemKey(hex4(offset));
    const QString programmati = LeggiMemKey2(hex4(offset + 256));
    if (riserva == QLatin1String("-1") || programmati == QLatin1String("-1"))
        return false;
    for (int n = 0; n < CodiciPerParola; ++n) {
        const auto bit = [&](const QString& word) { return (word.mid(2 * (n / 8), 2).toUInt(nullptr, 16) >> (n % 8)) & 1; };
        stati[size_t(n)] = bit(programmati) == 0 ? '2' : bit(riserva) == 0 ? '1' : '0';
    }
    return true;
}

// Percentage of a position within a range, whole; a range of one code is complete at once.
QString percentuale(double fatto, double totale)
{
    const int p = totale > 0 ? int(fatto / totale * 100) : 100;
    return QString::number(p) + QStringLiteral(" %");
}

// A key database is filled without a stop: its own percentage counts from the range's first code.
void avanza(SessioneProgresso& sessione, const QString& perc)
{
    frmProgress& p = sessione.Finestra();
    p.BarCom->setValue(p.BarCom->value() + 1);
    p.lblPerc->setText(perc);
    eventi();
}

void creaTabellaCodici(dao::Database& db)
{
    db.createTable(QStringLiteral("Codici"), {FieldDef::of("Codice", FieldType::Long), FieldDef::text("Stato", 1)});
}

// Fills a new key database from the key, one row per code in code order: every code free for a
// fresh key (its memory is not read), the states of the bitmaps for a used one. False when a bitmap
// word cannot be read: what was written is rolled back.
bool riempiDbKey(dao::Database& db, const InfoKey& info, ui::ChildWindow* finestra)
{
    const int totale = info.fine - info.inizio + 1;
    SessioneProgresso sessione(finestra, capCreazioneDbChiave, {.fermabile = false});
    sessione.Inizia(totale);
    db.execute(QStringLiteral("BEGIN"));
    const auto aggiungi = [&](int32_t codice, char stato) {
        db.execute(QStringLiteral("INSERT INTO Codici (Codice, Stato) VALUES (?, ?)"),
                   {codice, QString(QChar::fromLatin1(stato))});
    };
    bool completo = true;
    if (info.liberi == totale) {
        for (int32_t c = info.inizio; c <= info.fine; ++c) {
            aggiungi(c, '0');
            avanza(sessione, percentuale(c - info.inizio, info.fine - info.inizio));
        }
    } else {
        std::array<char, CodiciPerParola> stati{};
        int32_t c = info.inizio;
        for (int offset = 0; completo && c <= info.fine && offset <= UltimoOffset; offset += 4) {
            completo = leggiParola(offset, stati);
            for (int n = 0; completo && n < CodiciPerParola && c <= info.fine; ++n, ++c) {
                aggiungi(c, stati[size_t(n)]);
                avanza(sessione, percentuale(c + 1 - info.inizio, info.fine - info.inizio));
            }
        }
    }
    db.execute(completo ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    return completo;
}

}  // namespace

QString PercorsoDbKey(int32_t id) { return PercorsoArchivi(QStringLiteral("Virtuali/Key%1.pgm").arg(id)); }

void CreaLstVirt()
{
    dao::Database::createWhole(PercorsoArchivi(QStringLiteral("Virtuali/LstVirt.pgm")), [](dao::Database& db) {
        db.createTable(QStringLiteral("Lista"), {FieldDef::of("ID", FieldType::Long), FieldDef::text("Etichetta", 16),
                                                 FieldDef::of("CodInizio", FieldType::Long),
                                                 FieldDef::of("CodFine", FieldType::Long)});
    });
}

void CreaDbKey(int32_t id) { dao::Database::createWhole(PercorsoDbKey(id), creaTabellaCodici); }

bool EsisteDbKey(int32_t id)
{
    dao::Recordset& lista = *RsLstVirt;
    lista.requery();
    if (lista.recordCount() == 0)
        return false;
    lista.findFirst(QStringLiteral("ID = ?"), {id});
    if (lista.noMatch())
        return false;
    if (QFileInfo::exists(PercorsoDbKey(id)))
        return true;
    lista.deleteRecord();
    return false;
}

void InfoChiave(InfoKey& info)
{
    if ((info.inizio = LeggiCodInizioKey()) == -1)
        return;
    if ((info.fine = LeggiCodFineKey()) == -1)
        return;
    LeggiContatoriKey(info.primo, info.secondo);
    if (info.primo == -1)
        return;
    info.liberi = info.fine - info.inizio + 1 - info.primo;
    info.etichetta = LeggiEtichettaKey();
}

bool CreaDbChiave(int32_t id, InfoKey& info, ui::ChildWindow* finestra)
{
    InfoChiave(info);
    if (!info.Valida())
        return false;
    // The database is made whole under a temporary name and takes the place of the key's file (of
    // an orphan left without its Lista row too) only once filled, so a failure names the key's file
    // and leaves nothing behind. The key is listed last: it is registered completely or not at all.
    // A file that took its place before the sync of its folder failed is the key's: it is listed.
    struct ParolaNonLetta {};
    std::optional<os::FileReplacedError> senzaSync;
    try {
        senzaSync = os::putInPlace([&] {
            dao::Database::createWhole(PercorsoDbKey(id), [&](dao::Database& db) {
                creaTabellaCodici(db);
                frmMessVirt::Chiudi();
                if (!riempiDbKey(db, info, finestra))
                    throw ParolaNonLetta{};
            });
        });
    } catch (const ParolaNonLetta&) {
        eventi();
        return false;
    }
    eventi();
    try {
        RsLstVirt->addNew();
        RsLstVirt->setValue(QStringLiteral("ID"), id);
        RsLstVirt->setValue(QStringLiteral("Etichetta"), info.etichetta);
        RsLstVirt->setValue(QStringLiteral("CodInizio"), info.inizio);
        RsLstVirt->setValue(QStringLiteral("CodFine"), info.fine);
        RsLstVirt->update();
    } catch (...) {
        // The row refused (the key list held by another program): the key's file goes too, and
        // nothing of the registration stays. A file that cannot go is an orphan without its row,
        // which the next registration replaces.
        if (RsLstVirt->editing())
            RsLstVirt->cancelUpdate();
        QFile::remove(PercorsoDbKey(id));
        throw;
    }
    if (senzaSync)
        qWarning("the registered key's file reported an error after taking its place: %s", qUtf8Printable(senzaSync->description()));
    return true;
}

bool AllineaDbChiave(int32_t id, const InfoKey& info, ui::ChildWindow* finestra)
{
    auto db = dao::Database::open(PercorsoDbKey(id));
    const auto conta = [&](const char* stato) {
        return db->scalar(QStringLiteral("SELECT count(*) FROM Codici WHERE Stato = ?"), {QString::fromLatin1(stato)}).toInt();
    };
    if (conta("2") == info.secondo && conta("0") == info.liberi) {
        db->close();
        frmMessVirt::Chiudi();
        eventi();
        return true;
    }
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY Codice"));
    const int righe = rs->recordCount();
    frmMessVirt::Chiudi();
    SessioneProgresso sessione(finestra, capAllineamentoDbChiave, {.fermabile = false});
    sessione.Inizia(righe);
    bool completo = true;
    std::array<char, CodiciPerParola> stati{};
    // Rows are paired with the bitmap positions by their order; a word that cannot be read
    // leaves its 32 rows as they were.
    for (int offset = 0, riga = 0; riga < righe && offset <= UltimoOffset; offset += 4) {
        const bool letta = leggiParola(offset, stati);
        completo = completo && letta;
        for (int n = 0; n < CodiciPerParola && riga < righe; ++n, ++riga) {
            rs->setAbsolutePosition(riga);
            if (letta && rs->text(QStringLiteral("Stato")) != QChar::fromLatin1(stati[size_t(n)])) {
                rs->edit();
                rs->setValue(QStringLiteral("Stato"), QString(QChar::fromLatin1(stati[size_t(n)])));
                rs->update();
            }
            avanza(sessione, percentuale(riga, righe));
        }
    }
    rs->close();
    db->close();
    sessione.Termina();
    eventi();
    return completo;
}

bool ConfermaCodVirt(dao::Recordset& rsKey, const QString& codice)
{
    const int32_t valore = codice.trimmed().toInt();
    for (;;) {
        if (rsKey.recordCount() == 0)
            return true;
        rsKey.findFirst(QStringLiteral("Codice = ? AND Stato = 'L'"), {valore});
        if (rsKey.noMatch())
            return true;
        const auto scrivi = [&](const char* stato) {
            rsKey.edit();
            rsKey.setValue(QStringLiteral("Stato"), QString::fromLatin1(stato));
            rsKey.update();
        };
        if (UsaCodKey(valore)) {
            scrivi("1");
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const QString stato = StatoCodKey(valore);
        if (stato == QLatin1String("1")) {
            scrivi("1");
            return true;
        }
        if (stato == QLatin1String("2")) {
            scrivi("2");
            return false;
        }
        if (stato == QLatin1String("0") && UsaCodKey(valore)) {
            scrivi("1");
            return true;
        }
        if (!stato.isEmpty() && stato != QLatin1String("0"))
            return false;  // a state the key should not report: the row stays "L"
        const auto risposta = ui::MsgBox(msgCodiceNonPrenotato1 + codice + msgCodiceNonPrenotato2,
                                         ui::Buttons::RetryCancel, ui::Icon::Critical);
        if (risposta != ui::Answer::Retry) {
            scrivi("0");
            return false;
        }
    }
}

bool PrenotaCodice(dao::Recordset& rsKey, const QString& codice)
{
    const bool riservato = UsaCodKey(codice.trimmed().toInt());
    rsKey.edit();
    rsKey.setValue(QStringLiteral("Stato"), riservato ? QStringLiteral("1") : QStringLiteral("0"));
    rsKey.update();
    return riservato;
}

void CodKeyUsato(int32_t idKey, int32_t codice)
{
    if (!QFileInfo::exists(PercorsoDbKey(idKey)))
        return;
    auto db = dao::Database::open(PercorsoDbKey(idKey));
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Codici WHERE Codice = ?"), {codice});
    if (!rs->eof()) {
        rs->edit();
        rs->setValue(QStringLiteral("Stato"), QStringLiteral("2"));
        rs->update();
    }
    rs->close();
    db->close();
}

int32_t AttivaChiave(int32_t id, InfoKey& info, ui::ChildWindow* finestra)
{
    TrasferimentoInCorso occupato;  // the notice and the key's database let events run
    frmMessVirt::Mostra(finestra);
    std::optional<bool> registrata;  // unknown while the key list has not answered
    bool riuscito;
    try {
        registrata = EsisteDbKey(id);
        if (*registrata) {
            InfoChiave(info);
            riuscito = info.Valida() && AllineaDbChiave(id, info, finestra);
        } else {
            info = InfoKey();
            riuscito = CreaDbChiave(id, info, finestra);
        }
    } catch (const std::exception& e) {
        // A file of the keys that cannot be read or written: the file and its cause are told, and
        // the window goes on without the key, as when the key itself cannot be read. Whether the
        // key is registered is said only when the key list told it.
        frmMessVirt::Chiudi();
        const QString& esito = !registrata ? msgCodiciChiaveNonDisponibiliQui
                             : *registrata ? msgCodiciChiaveNonDisponibili
                                           : msgChiaveNonRegistrata;
        ui::MostraErrore(e, esito, ui::Icon::Critical);
        return 0;
    }
    if (riuscito)
        return id;
    frmMessVirt::Chiudi();  // the notice goes with the message
    ui::MsgBox(msgProblemiChiave, ui::Buttons::OK, ui::Icon::Critical);
    return 0;
}
