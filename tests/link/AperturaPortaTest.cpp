// The transport window opening the configured port: every path with its box and flags.
#include "tests/link/LinkFixture.h"

#include "core/BasLingua.h"
#include "link/frmImpCom.h"

#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using ui::Answer;

class AperturaPortaTest : public SimTest {
protected:
    void TearDown() override
    {
        if (frmImpCom::Aperta())
            frmImpCom::Aperta()->Unload();  // reloads the transport window, which the base unloads
        SimTest::TearDown();
    }
};

TEST_F(AperturaPortaTest, OpensTheConfiguredPortSilently)
{
    CaricaTrasporto();
    EXPECT_TRUE(PortaAperta);
    EXPECT_TRUE(AvvioCompletato);
    EXPECT_EQ(Comunicazione->MemoryType(), 2);
    // Loading a loaded window does nothing more.
    frmCom::Carica();
    EXPECT_FALSE(Comunicazione->tmrAvvio.isEnabled());
}

TEST_F(AperturaPortaTest, NoPortSelectedLeadsToTheSettings)
{
    for (const char* setup : {"COM=0\r\n", "COM=-2\r\n", "COM=\r\n", "LINGUA=1\r\n"}) {
        SCOPED_TRACE(setup);
        DataFolder::write(dati.path(QStringLiteral("Setup.ini")), setup);
        PortaAperta = true;
        ui::MsgBoxScript script;
        script.expect(Answer::OK, msgPortaNonSelezionata);
        CaricaTrasporto();
        EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Exclamation);
        EXPECT_FALSE(AvvioCompletato);
        EXPECT_TRUE(PortaAperta);
        ASSERT_TRUE(frmImpCom::Aperta());
        EXPECT_TRUE(frmImpCom::Aperta()->isVisible());
        frmImpCom::Aperta()->Unload();
        frmCom::Scarica();
    }
}

TEST_F(AperturaPortaTest, RefusedNumberOrUnreadableSettingLeadToTheSettings)
{
    const struct { const char* caso; bool conSetup; } casi[] = {
        {"COM=9\r\n", true}, {"COM=3\r\n", true}, {"", false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        QFile::remove(dati.path(QStringLiteral("Setup.ini")));
        if (c.conSetup)
            DataFolder::write(dati.path(QStringLiteral("Setup.ini")), c.caso);
        AvvioCompletato = false;
        PortaAperta = true;
        ui::MsgBoxScript script;
        script.expect(Answer::OK, msgPortaNonValida);
        CaricaTrasporto();
        EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Exclamation);
        EXPECT_TRUE(AvvioCompletato);
        EXPECT_TRUE(PortaAperta);
        ASSERT_TRUE(frmImpCom::Aperta());
        frmImpCom::Aperta()->Unload();
        frmCom::Scarica();
    }
}

TEST_F(AperturaPortaTest, BusyPortGivesTheCriticalBoxOnly)
{
    QSerialPort altroProgramma;
    altroProgramma.setPortName(sim.portPath());
    ASSERT_TRUE(altroProgramma.open(QIODevice::ReadWrite));
    PortaAperta = true;
    ui::MsgBoxScript script;
    script.expect(Answer::OK, msgPortaComGiaAperta);
    CaricaTrasporto();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Critical);
    EXPECT_TRUE(AvvioCompletato);
    EXPECT_FALSE(PortaAperta);
    EXPECT_FALSE(frmImpCom::Aperta());
    EXPECT_EQ(Comunicazione->MemoryType(), -1);  // nothing goes out on a port that is not open
    EXPECT_EQ(richieste(), 0);
}

// Only a port another program holds is called open, naming the device and who holds it: a device
// that is not there (an unplugged adapter) or that this user may not open is said as such, naming
// it, in the user's language.
TEST_F(AperturaPortaTest, AHeldMissingOrForbiddenDeviceIsNamedWithItsCause)
{
    QTemporaryDir cartella;
    const QString assente = cartella.filePath("ttyUSB0");
    const struct {
        QString dispositivo;
        int16_t lingua;
        QString testo;
        bool soloSenzaRoot;  // root may open any device
        bool tenuto = false;  // another program has it open
    } casi[] = {
        {sim.portPath(), 4,
         "'" + sim.portPath() + "': ein anderes Programm hält das Gerät offen\r\n\r\nACHTUNG! Der gewählte COM- Anschluss "
             "ist schon offen!\r\nEinen anderen seriellen Anschluss wählen!",
         false, true},
        {assente, 3,
         "ATTENTION! Le port COM sélectionné est absent : le périphérique '" + assente +
             "' n'existe pas (un adaptateur USB débranché ?).\r\nBrancher le périphérique ou sélectionner un autre port sériel!",
         false},
        {sim.portPath(), 4,
         "ACHTUNG! Der gewählte COM- Anschluss kann nicht geöffnet werden: '" + sim.portPath() +
             "': Zugriff verweigert: die nötigen Berechtigungen fehlen\r\nEinen anderen seriellen Anschluss wählen!",
         true},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.dispositivo.toStdString());
        if (caso.soloSenzaRoot && geteuid() == 0)
            continue;
        ImpostaLingua(caso.lingua);
        PuntaPorta(1, caso.dispositivo);
        QSerialPort altroProgramma(caso.dispositivo);
        if (caso.tenuto) {
            ASSERT_TRUE(altroProgramma.open(QIODevice::ReadWrite));
        }
        const QFileDevice::Permissions permessi = QFile::permissions(caso.dispositivo);
        if (caso.soloSenzaRoot)
            QFile::setPermissions(caso.dispositivo, {});
        PortaAperta = true;
        ui::MsgBoxScript script;
        script.expect(Answer::OK, caso.testo);
        CaricaTrasporto();
        if (caso.soloSenzaRoot)
            QFile::setPermissions(caso.dispositivo, permessi);
        script.verify();
        EXPECT_EQ(script.shown().at(0).text, caso.testo);
        EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Critical);
        EXPECT_FALSE(PortaAperta);
        frmCom::Scarica();
    }
}

namespace {

// The test program lets go of its terminal, as a program started from the desktop has none:
// /dev/tty then names no device.
void senzaTerminale()
{
    const int terminale = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (terminale < 0)
        return;
    if (getsid(0) != getpid())  // a session leader would hang up the programs of its terminal
        ::ioctl(terminale, TIOCNOTTY);
    ::close(terminale);
}

}  // namespace

// A device that cannot be opened for a cause other than missing or held (not a serial port: a
// device of another kind, a file, a folder; no device behind its name; an input/output error) is
// said as such in the user's language, naming it, not in the system's English.
TEST_F(AperturaPortaTest, ADeviceThatCannotBeOpenedIsSaidInTheUsersWords)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath("ttyUSB0");
    QFile(file).open(QIODevice::WriteOnly);
    senzaTerminale();
    // A terminal whose other side is not unlocked yet answers its opening with an input/output error.
    const int primario = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(primario, 0);
    ASSERT_EQ(grantpt(primario), 0);
    const QString bloccato = QString::fromLocal8Bit(ptsname(primario));
    const struct {
        QString dispositivo;
        int16_t lingua;
        QString testo;
    } casi[] = {
        {"/dev/null", 3,
         "ATTENTION! Le port COM sélectionné ne peut pas être ouvert : '/dev/null' : le périphérique n'est pas un port "
         "sériel\r\nSélectionner un autre port sériel!"},
        {file, 4,
         "ACHTUNG! Der gewählte COM- Anschluss kann nicht geöffnet werden: '" + file +
             "': das Gerät ist kein serieller Anschluss\r\nEinen anderen seriellen Anschluss wählen!"},
        {cartella.path(), 4,
         "ACHTUNG! Der gewählte COM- Anschluss kann nicht geöffnet werden: '" + cartella.path() +
             "': das Gerät ist kein serieller Anschluss\r\nEinen anderen seriellen Anschluss wählen!"},
        {"/dev/tty", 3,
         "ATTENTION! Le port COM sélectionné ne peut pas être ouvert : '/dev/tty' : aucun périphérique ne répond à ce "
         "nom : il n'est pas branché, ou il a été débranché\r\nSélectionner un autre port sériel!"},
        {bloccato, 4,
         "ACHTUNG! Der gewählte COM- Anschluss kann nicht geöffnet werden: '" + bloccato +
             "': das Gerät antwortet mit einem Ein-/Ausgabefehler: hinter dem Anschluss steht keine Hardware, oder das "
             "Gerät ist defekt oder wurde getrennt\r\nEinen anderen seriellen Anschluss wählen!"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.dispositivo.toStdString());
        ImpostaLingua(caso.lingua);
        PuntaPorta(1, caso.dispositivo);
        PortaAperta = true;
        ui::MsgBoxScript script;
        script.expect(Answer::OK, caso.testo);
        CaricaTrasporto();
        script.verify();
        EXPECT_EQ(script.shown().at(0).text.toStdString(), caso.testo.toStdString());
        EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Critical);
        EXPECT_FALSE(PortaAperta);
        frmCom::Scarica();
    }
    ::close(primario);
    ImpostaLingua(1);
}
