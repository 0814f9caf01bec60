// One step of the result browser to another installation: SUCC. on the last match of an
// installation until the next installation's first match is shown, over code lists of 1,000 codes
// in an archive of 5,000 installations. The grey pause between the two is a fixed wait, reported
// apart and left out of the step.
#include "bench/ArchivioBench.h"
#include "bench/Bench.h"
#include "platform/os/Files.h"
#include "view/frmVisRic.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

constexpr int Installazioni = 5000;
constexpr int Trovate = 25;  // the installations listed in RICERCA, one in 200
constexpr int CodiciPerInstallazione = 1000;
const QString Cercato = QStringLiteral("123456789");

void PreparaArchivio(const QString& cartella)
{
    bench::ArchivioVuoto(cartella);
    const QString conCodice = PercorsoArchivi(QStringLiteral("ConCodice.tmp"));
    bench::CreaCodici(conCodice, CodiciPerInstallazione, [](int loc) {
        return loc == CodiciPerInstallazione / 2 ? Cercato : QString::number(100000 + loc * 7);
    })->close();
    dao::Transazione t(*DbInstall);
    for (int id = 1; id <= Installazioni; ++id)
        DbInstall->execute(QStringLiteral("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) "
                                          "VALUES (?, 'BENCH', 2, '01-01-2020', ' ')"),
                           {id});
    for (int n = 1; n <= Trovate; ++n) {
        const int id = n * (Installazioni / Trovate);
        os::copyFile(conCodice, PercorsoArchivi(NomeDatiInstallazione(id)));
        DbInstall->execute(QStringLiteral("INSERT INTO RICERCA (ID) VALUES (?)"), {id});
    }
    t.Conferma();
}

}  // namespace

QUORIX_BENCH(ResultBrowserStep)
{
    QTemporaryDir cartella;
    PreparaArchivio(cartella.path());
    QPointer<frmVisRic> browser = new frmVisRic;
    browser->CodicePos = Cercato;
    browser->Show();
    browser->tmrLoad.fire();
    browser->tmrPausa.setInterval(0);  // the pause is timed apart
    int mostrata = 1;
    const double passo = bench::median(Trovate - 1, [&] {
        const QString attesa = capContaInstallazione + QStringLiteral("%1/%2").arg(++mostrata).arg(Trovate);
        browser->cmdSucc->click();
        while (!browser->lblProgInst->text().startsWith(attesa) || !browser->formEnabled())
            QCoreApplication::processEvents();
    });
    bench::report(QStringLiteral("result browser: SUCC. to the next installation (1,000 codes), pause apart"),
                  passo * 1000, QStringLiteral("ms"));
    bench::report(QStringLiteral("result browser: the grey pause between installations"), frmVisRic::DurataPausa,
                  QStringLiteral("ms"));
    browser->Unload();
    DbInstall->close();
    DbInstall.reset();
}
