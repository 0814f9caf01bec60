// The installation list over an archive of 5,000 installations: the window opened, one town
// chosen as filter, and the editor opened on an installation of 1,000 codes; each beside the
// same rows read from plain, unencrypted copies with SQLite in one thread.
#include "archive/frmDownLoad.h"
#include "archive/frmLstInstall.h"
#include "bench/ArchivioBench.h"
#include "bench/Bench.h"
#include "codelist/GrigliaCodici.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <sqlcipher/sqlite3.h>

namespace {

constexpr int Installazioni = 5000;
constexpr int Citta = 50;  // 100 installations in each town
constexpr int CodiciEditor = 1000;
constexpr int IdEditor = 1;
const QString CittaScelta = QStringLiteral("Citta 7");

QString NomeCitta(int id) { return QStringLiteral("Citta %1").arg(id % Citta); }

// A plain copy of an encrypted archive file, with the same tables and rows.
void CopiaSemplice(dao::Database& db, const QString& semplice)
{
    QFile(semplice).open(QIODevice::WriteOnly);  // the archive's connection attaches files, never makes them
    db.execute(QStringLiteral("ATTACH DATABASE ? AS semplice KEY ''"), {semplice});
    db.scalar(QStringLiteral("SELECT sqlcipher_export('semplice')"));
    db.execute(QStringLiteral("DETACH DATABASE semplice"));
}

// The installation list, each installation with its customer data; one transaction.
void CreaInstallazioni()
{
    dao::Transazione t(*DbInstall);
    for (int id = 1; id <= Installazioni; ++id)
        DbInstall->execute(QStringLiteral("INSERT INTO Installazioni (ID, Nome, Indir, Num, Cap, Citta, Prov, Nominativo, "
                                          "Tel, Commenti, TipoMem, DataMod, Manut) VALUES (?, ?, ?, '1', '00100', ?, "
                                          "'RM', 'Sig. Rossi', '06 1234', '', 2, '01-01-2020', ' ')"),
                           {id, QStringLiteral("Impianto %1").arg(id), QStringLiteral("via %1").arg(id % 200),
                            NomeCitta(id)});
    t.Conferma();
}

// The code file of the installation the editor opens, and its plain copy.
void CreaCodiciEditor(const QString& path)
{
    auto db = bench::CreaCodici(path, CodiciEditor, [](int loc) { return QString::number(100000 + loc * 7); });
    CopiaSemplice(*db, PercorsoArchivi(QStringLiteral("Codici.db")));
    db->close();
}

void PreparaArchivio(const QString& cartella)
{
    bench::ArchivioVuoto(cartella);
    CreaInstallazioni();
    CopiaSemplice(*DbInstall, PercorsoArchivi(QStringLiteral("LstInstall.db")));
    CreaCodiciEditor(PercorsoArchivi(NomeDatiInstallazione(IdEditor)));
}

// Every row of `sql` read from a plain file, each column as the grid would show it: the row count.
int LetturaSemplice(const QString& file, const char* sql, const QByteArray& valore = {})
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(PercorsoArchivi(file).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (!valore.isEmpty())
        sqlite3_bind_text(st, 1, valore.constData(), -1, SQLITE_STATIC);
    int righe = 0;
    std::size_t byte = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++righe;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            sqlite3_column_text(st, c);
            byte += sqlite3_column_bytes(st, c);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return byte > 0 ? righe : -1;
}

void Verifica(bool giusto, const char* cosa)
{
    if (!giusto)
        qFatal("%s", cosa);
}

void Scarica(ui::ChildWindow* finestra)
{
    if (finestra)
        finestra->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

QUORIX_BENCH(InstallationList)
{
    QTemporaryDir cartella;
    PreparaArchivio(cartella.path());
    constexpr int Volte = 5;
    const int perCitta = Installazioni / Citta;

    // (a) The list: from the window's construction to the grid painted with its rows.
    QPointer<frmLstInstall> lista;
    const double apertura = bench::median(
        Volte,
        [&] {
            lista = frmLstInstall::Mostra();
            QCoreApplication::processEvents();
            Verifica(lista->dbgrdInstall->model()->rowCount() == Installazioni, "the list shows a wrong count");
        },
        [&] { Scarica(lista); });
    const double aperturaSemplice = bench::median(Volte, [] {
        Verifica(LetturaSemplice(QStringLiteral("LstInstall.db"), "SELECT * FROM Installazioni ORDER BY ID") ==
                     Installazioni,
                 "the plain list read a wrong count");
    });
    bench::report(QStringLiteral("list of 5,000 installations, open to rows shown"), apertura * 1000,
                  aperturaSemplice * 1000, QStringLiteral("ms"), QStringLiteral("plain SQLite"));

    // (b) One town chosen in its combo, through the window's own handler, to the grid painted.
    lista = frmLstInstall::Mostra();
    const int voce = lista->dbcmbCitta->findText(CittaScelta);
    const double filtro = bench::median(Volte, [&] {
        lista->dbcmbCitta->setCurrentIndex(voce);
        Q_EMIT lista->dbcmbCitta->activated(voce);
        QCoreApplication::processEvents();
        Verifica(lista->dbgrdInstall->model()->rowCount() == perCitta, "the filter shows a wrong count");
    });
    const double filtroSemplice = bench::median(Volte, [&] {
        Verifica(LetturaSemplice(QStringLiteral("LstInstall.db"),
                                 "SELECT * FROM Installazioni WHERE Citta = ? ORDER BY ID",
                                 CittaScelta.toUtf8()) == perCitta,
                 "the plain filter read a wrong count");
    });
    bench::report(QStringLiteral("town filter, 100 of 5,000 rows, choice to rows shown"), filtro * 1000,
                  filtroSemplice * 1000, QStringLiteral("ms"), QStringLiteral("plain SQLite"));
    lista->cmdRipristina->click();

    // (c) MODIFICA on an installation of 1,000 codes to its grid painted; the editor's 100 ms
    // start timer is fired at once, as nothing else waits on it.
    const QModelIndex riga = lista->dbgrdInstall->model()->index(IdEditor - 1, 1);
    Verifica(riga.siblingAtColumn(0).data().toInt() == IdEditor, "the list does not start at the installation");
    QPointer<frmDownLoad> editor;
    const double modifica = bench::median(
        Volte,
        [&] {
            lista->dbgrdInstall->setCurrentIndex(riga);
            lista->cmdDownLoad->click();
            editor = lista->editor();
            editor->tmrShow.fire();
            QCoreApplication::processEvents();
            Verifica(editor->dbgrdDati->model()->rowCount() == CodiciEditor, "the editor shows a wrong count");
        },
        [&] {
            editor->cmdChiudi->click();  // ANNULLA: the working copy dropped
            Scarica(nullptr);
        });
    const double modificaSemplice = bench::median(Volte, [] {
        Verifica(LetturaSemplice(QStringLiteral("Codici.db"), "SELECT * FROM Codici ORDER BY LocMem") == CodiciEditor,
                 "the plain code list read a wrong count");
    });
    bench::report(QStringLiteral("editor on 1,000 codes, MODIFICA to rows shown"), modifica * 1000,
                  modificaSemplice * 1000, QStringLiteral("ms"), QStringLiteral("plain SQLite"));

    Scarica(lista);
    DbInstall->close();
    DbInstall.reset();
}
