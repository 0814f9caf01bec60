// Printing end to end through a real CUPS scheduler that the test starts itself: the program
// finds the scheduler's queue among the system's printers, prints the installation list on it,
// and the PDF that the queue's device writes is read back; a queue that refuses the job, one
// removed meanwhile and a scheduler that has stopped are each reported to the user in the user's
// language, and the only queue removed meanwhile leaves the program without printers.
//
// This folder is an executable of its own: the CUPS library keeps the server it was first asked
// about, so each test points the library at its own scheduler before anything asks.
#include "tests/archive/ArchivioInstallazioni.h"

#include "archive/frmLstInstall.h"
#include "core/BasLingua.h"
#include "core/Setup.h"
#include "platform/printer/Printer.h"
#include "platform/printer/Printers.h"
#include "platform/ui/MsgBoxScript.h"
#include "reports/frmImpStampa.h"
#include "tests/support/Pdf.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TempDir.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cups/cups.h>
#include <functional>

namespace {

// The one queue: a PPD whose only filter hands the PDF on unchanged to a device that is a file.
const char* const Coda = "Quorix";
const char* const PpdCoda = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QUORIX.PPD"
*Manufacturer: "Quorix"
*Product: "(Quorix)"
*ModelName: "Quorix PDF"
*ShortNickName: "Quorix PDF"
*NickName: "Quorix PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)ppd";

// A scheduler with its configuration, spool, cache, state and logs in a temporary folder,
// listening only on a socket there. avvia() returns "" once it answers, or what went wrong;
// `regole` are further lines of its configuration.
class SchedulerDiProva {
public:
    ~SchedulerDiProva() { ferma(); }

    QString avvia(const QString& regole = {})
    {
        const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"});
        if (cupsd.isEmpty() || QStandardPaths::findExecutable("lpstat").isEmpty())
            return "cupsd or lpstat is not installed: scripts/setup.sh installs cups-daemon, cups-client and "
                   "cups-core-drivers";
        scriviConfigurazione(regole);
        processo_.setProcessChannelMode(QProcess::MergedChannels);
        processo_.start(cupsd, {"-f", "-c", file("cupsd.conf"), "-s", file("cups-files.conf")});
        if (!processo_.waitForStarted(5000))
            return "cupsd does not start: " + processo_.errorString();
        const QDeadlineTimer scadenza(15000);
        while (lpstat({"-p", Coda}).isEmpty()) {  // the queue is known once the scheduler has loaded it
            if (processo_.state() == QProcess::NotRunning)
                return "cupsd ended at once:\n" + QString::fromLocal8Bit(processo_.readAll()) + registro();
            if (scadenza.hasExpired())
                return "cupsd does not answer on " + socket() + registro();
            QThread::msleep(20);
        }
        return {};
    }

    // Waits until the scheduler has finished every job it was given (none left pending and one
    // completed, the one the program sent before this call); false at the deadline.
    bool attendiLavori(int millisecondi)
    {
        const QDeadlineTimer scadenza(millisecondi);
        while (!lpstat({"-o", Coda}).isEmpty() || lpstat({"-W", "completed", "-o", Coda}).isEmpty()) {
            if (scadenza.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // Runs a CUPS administration command (cupsreject, lpadmin) on this scheduler; true when it succeeds.
    bool amministra(const QString& comando, const QStringList& argomenti) const
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable(comando, {"/usr/sbin", "/sbin"}), QStringList{"-h", socket()} + argomenti);
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Adds a queue like the first one whose device is /dev/null; true when the scheduler took it.
    bool aggiungiCoda(const QString& nome) const
    {
        return amministra("lpadmin", {"-p", nome, "-v", "file:///dev/null", "-P", file(QStringLiteral("ppd/%1.ppd").arg(Coda)), "-E"});
    }

    // The titles of every job the scheduler knows, ended or not.
    QStringList titoliLavori() const
    {
        cups_job_t* lavori = nullptr;
        const int quanti = cupsGetJobs2(CUPS_HTTP_DEFAULT, &lavori, nullptr, 0, CUPS_WHICHJOBS_ALL);
        QStringList titoli;
        for (int i = 0; i < quanti; ++i)
            titoli << QString::fromUtf8(lavori[i].title);
        cupsFreeJobs(quanti, lavori);
        return titoli;
    }

    void ferma()
    {
        if (processo_.state() == QProcess::NotRunning)
            return;
        processo_.terminate();
        if (!processo_.waitForFinished(5000)) {
            processo_.kill();
            processo_.waitForFinished(5000);
        }
    }

    QString socket() const { return file("cups.sock"); }
    QString uscita() const { return file("uscita.pdf"); }  // what the queue's device writes
    // The scheduler's error log, for a failure's message.
    QString registro() const
    {
        QFile log(file("log/error_log"));
        return log.open(QIODevice::ReadOnly) ? "\nerror_log:\n" + QString::fromLocal8Bit(log.readAll()) : QString();
    }

private:
    QString file(const QString& nome) const { return cartella_.file(nome); }

    void scriviConfigurazione(const QString& regole)
    {
        for (const char* sotto : {"spool", "cache", "state", "log", "tmp", "ppd"})
            QDir(cartella_.path()).mkpath(sotto);
        scrivi("cupsd.conf", QStringLiteral("Listen %1\n"
                                            "Browsing No\n"
                                            "WebInterface No\n"
                                            "LogLevel info\n"
                                            "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n"
                                            "</Policy>\n")
                                         .arg(socket()) +
                                     regole);
        scrivi("cups-files.conf", QStringLiteral("FileDevice Yes\n"
                                                 "ServerRoot %1\n"
                                                 "RequestRoot %2\n"
                                                 "CacheDir %3\n"
                                                 "StateDir %4\n"
                                                 "TempDir %5\n"
                                                 "ErrorLog %6/error_log\n"
                                                 "AccessLog %6/access_log\n"
                                                 "PageLog %6/page_log\n"
                                                 "Printcap %7\n")
                                      .arg(cartella_.path(), file("spool"), file("cache"), file("state"), file("tmp"),
                                           file("log"), file("printcap")));
        scrivi("printers.conf", QStringLiteral("<DefaultPrinter %1>\n"
                                               "DeviceURI file://%2\n"
                                               "State Idle\n"
                                               "Accepting Yes\n"
                                               "Shared No\n"
                                               "</DefaultPrinter>\n")
                                    .arg(Coda, uscita()));
        scrivi(QStringLiteral("ppd/%1.ppd").arg(Coda), PpdCoda);
    }

    void scrivi(const QString& nome, const QString& testo) const
    {
        QFile f(file(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << nome.toStdString();
        f.write(testo.toUtf8());
    }

    // lpstat's answer from this scheduler; "" when it fails or says nothing.
    QString lpstat(QStringList argomenti) const
    {
        QProcess p;
        p.start("lpstat", QStringList{"-h", socket()} + argomenti);
        if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return {};
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    TempDir cartella_;
    QProcess processo_;
};

// pdfinfo's fields of a document ("Pages", "Page size", ...).
QMap<QString, QString> PdfInfo(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(10000);
    QMap<QString, QString> campi;
    for (const QString& riga : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (const qsizetype due = riga.indexOf(':'); due > 0)
            campi.insert(riga.left(due), riga.mid(due + 1).trimmed());
    return campi;
}

class StampaSuCups : public InstallazioniTest {
protected:
    StampaSuCups() : serverPrima_(qgetenv("CUPS_SERVER"))
    {
        qputenv("CUPS_SERVER", scheduler.socket().toLocal8Bit());
        cupsSetServer(scheduler.socket().toLocal8Bit().constData());
    }
    ~StampaSuCups() override
    {
        if (lista)
            lista->Unload();
        ImpostaLingua(1);  // the language a test chose goes with it
        if (serverPrima_.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", serverPrima_);
        cupsSetServer(nullptr);
    }

    // The installation list with two rows, its printer chosen as at start-up.
    void apriLista()
    {
        aggiungi({3, "Caffè dell'Orso", "L'Aquila", "Via dell'Àncora"});
        aggiungi({8, "Condominio Sant'Agostino", "Roma", "Via Roma"});
        CreaSetup();
        VerificaStampante();  // as at start-up: the default printer becomes the current one
        ASSERT_EQ(Stampante, 0);
        lista = frmLstInstall::Mostra();
    }

    SchedulerDiProva scheduler;
    QPointer<frmLstInstall> lista;

private:
    QByteArray serverPrima_;
};

}  // namespace

TEST_F(StampaSuCups, TheInstallationListArrivesAsALandscapePdfFromTheQueuesDevice)
{
    const QString avvio = scheduler.avvia();
    ASSERT_EQ(avvio, "") << "the printing test needs its own CUPS scheduler";
    ASSERT_EQ(printer::catalogue().deviceNames(), QStringList{Coda}) << "only the test's scheduler is asked";
    EXPECT_EQ(printer::catalogue().defaultDeviceName(), Coda);

    apriLista();
    lista->cmdStampa->click();
    EXPECT_TRUE(lista->tmrStampa.fire());

    ASSERT_TRUE(scheduler.attendiLavori(20000)) << "the job did not end" << scheduler.registro().toStdString();
    EXPECT_EQ(scheduler.titoliLavori(), QStringList{"Lista Installazioni"}) << "the queue names the job";
    const QString pdf = scheduler.uscita();
    ASSERT_TRUE(QFile::exists(pdf)) << scheduler.registro().toStdString();
    const QMap<QString, QString> info = PdfInfo(pdf);
    EXPECT_EQ(info.value("Pages"), "1");
    const QRegularExpressionMatch misure = QRegularExpression(R"(([\d.]+) x ([\d.]+) pts)").match(info.value("Page size"));
    ASSERT_TRUE(misure.hasMatch()) << info.value("Page size").toStdString();
    const bool ruotata = info.value("Page rot").toInt() % 180 == 90;
    EXPECT_NE(misure.captured(1).toDouble() > misure.captured(2).toDouble(), ruotata) << "landscape";

    const QList<QStringList> pagine = PdfRighePagine(pdf);
    ASSERT_EQ(pagine.size(), 1);
    EXPECT_EQ(pagine[0].value(0), "LISTA INSTALLAZIONI");
    EXPECT_EQ(pagine[0].value(1), "ID INSTALLAZIONE INDIRIZZO N° CAP CITTÀ PV PERSONA TEL. COMMENTI MAN.");
    EXPECT_EQ(pagine[0].value(2), "3 Caffè dell'Orso Via dell'Àncora 1 00100 L'Aquila RM Sig. X 06 1234");
    EXPECT_EQ(pagine[0].constLast(), "Pagina 1");
}

// What stands between the program and the queue when STAMPA is clicked.
struct Rifiuto {
    const char* caso;
    int16_t lingua;
    std::function<bool(SchedulerDiProva&)> prepara;
    const char* detto;  // the box's text
};

void PrintTo(const Rifiuto& rifiuto, std::ostream* os) { *os << rifiuto.caso; }

class StampaRifiutata : public StampaSuCups, public ::testing::WithParamInterface<Rifiuto> {};

TEST_P(StampaRifiutata, TheUserIsToldThePrinterAndWhyInTheirLanguageAndNoJobIsLeft)
{
    ASSERT_EQ(scheduler.avvia(), "");
    ImpostaLingua(GetParam().lingua);
    apriLista();
    ASSERT_TRUE(GetParam().prepara(scheduler));
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK);
        lista->cmdStampa->click();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(GetParam().detto));
        EXPECT_EQ(script.shown()[0].icon, ui::Icon::None);
    }
    EXPECT_TRUE(lista->tmrStampa.fire()) << "the notice goes at the timer's tick";
    EXPECT_FALSE(printer::Printer::current().documentOpen()) << "the document is abandoned";
    EXPECT_FALSE(QFile::exists(scheduler.uscita()));
    EXPECT_EQ(scheduler.titoliLavori(), QStringList()) << "no job waits anywhere";
    EXPECT_TRUE(lista->cmdStampa->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, StampaRifiutata,
    ::testing::Values(
        Rifiuto{"AQueueThatRejectsJobs", 3, [](SchedulerDiProva& s) { return s.amministra("cupsreject", {Coda}); },
                "L'imprimante Quorix n'a pas accepté le document : l'imprimante n'accepte pas de documents : il faut la "
                "réactiver dans les réglages d'impression du système"},
        Rifiuto{"TheChosenQueueRemovedWhileAnotherRemains", 4,
                [](SchedulerDiProva& s) { return s.aggiungiCoda("Altra") && s.amministra("lpadmin", {"-x", Coda}); },
                "Der Drucker Quorix hat das Dokument nicht angenommen: der Drucker ist nicht mehr installiert"},
        Rifiuto{"NoScheduler", 4, [](SchedulerDiProva& s) { s.ferma(); return true; },
                "Der Drucker Quorix hat das Dokument nicht angenommen: das Drucksystem antwortet nicht"}),
    [](const ::testing::TestParamInfo<Rifiuto>& info) { return std::string(info.param.caso); });

TEST_F(StampaSuCups, TheOnlyQueueRemovedWhileTheProgramRunsLeavesItWithoutPrinters)
{
    ASSERT_EQ(scheduler.avvia(), "");
    ImpostaLingua(3);
    apriLista();
    ASSERT_TRUE(scheduler.amministra("lpadmin", {"-x", Coda}));
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "Aucune imprimante installée");
        lista->cmdStampa->click();
    }
    EXPECT_FALSE(lista->tmrStampa.fire()) << "no notice, nothing composed";
    EXPECT_EQ(Stampante, -1) << "as at a start without printers";
    EXPECT_EQ(scheduler.titoliLavori(), QStringList());
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "Aucune imprimante installée");
        frmImpStampa::Mostra();
        ASSERT_TRUE(frmImpStampa::Aperta());
        EXPECT_EQ(frmImpStampa::Aperta()->cmbStampanti->count(), 0);
        EXPECT_FALSE(frmImpStampa::Aperta()->cmdOk->isEnabled());
        frmImpStampa::Aperta()->cmdAnnulla->click();
    }
}

TEST_F(StampaSuCups, ADocumentLargerThanTheSchedulerTakesIsSaidSoAndLeavesNoJobWaiting)
{
    ASSERT_EQ(scheduler.avvia("MaxRequestSize 4k\n"), "");
    ImpostaLingua(4);
    apriLista();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK);
    lista->cmdStampa->click();
    EXPECT_EQ(script.boxTexts(), QStringList{"Der Drucker Quorix hat das Dokument nicht angenommen: das Dokument ist "
                                             "größer, als das Drucksystem annimmt"});
    EXPECT_TRUE(scheduler.attendiLavori(20000)) << "the job was cancelled";
    EXPECT_FALSE(QFile::exists(scheduler.uscita()));
}

TEST_F(StampaSuCups, ThePrinterSetUpWithAStoppedSchedulerSaysItDoesNotAnswer)
{
    ASSERT_EQ(scheduler.avvia(), "");
    ImpostaLingua(4);
    apriLista();
    scheduler.ferma();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK);
    frmImpStampa::Mostra();
    ASSERT_TRUE(frmImpStampa::Aperta());
    EXPECT_EQ(script.boxTexts(), QStringList{"'Quorix': das Drucksystem antwortet nicht"});
    EXPECT_EQ(Stampante, 0) << "printers unknown are not printers gone";
    frmImpStampa::Aperta()->cmdAnnulla->click();
}
