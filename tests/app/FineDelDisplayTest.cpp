// The display the program's windows are on goes away while it runs (the user logs out, the X server
// ends): the program ends there, as its toolkit ends it, without a crash, and the next start opens
// the same data folder as after any other end. The program is started as a user starts it, on an X
// server of the test's own, with the databases it keeps open for the whole run open.
#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/ServerX.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

TEST(FineDelDisplay, TheProgramEndsWithoutACrashAndTheNextStartOpensTheSameFolder)
{
    ProgrammaAvviato programma;
    ServerX server;
    ASSERT_TRUE(server.avviato());
    QProcess primo;
    primo.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "xcb");
    ambiente.insert("DISPLAY", server.nome());
    primo.setProcessEnvironment(ambiente);
    primo.start(QCoreApplication::applicationDirPath() + "/quorix", {});
    ASSERT_TRUE(primo.waitForStarted());
    // The number file is made at the end of its start, once the main archive is open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(programma.dati("Archivi/Idprog.reg")); }, 30000));

    server.termina();

    ASSERT_TRUE(primo.waitForFinished(30000));
    EXPECT_EQ(primo.exitStatus(), QProcess::NormalExit) << "ended by signal " << primo.exitCode();
    ui::MsgBoxScript nessunMessaggio;
    programma.avvia();
    ASSERT_TRUE(programma.principale());
    EXPECT_EQ(DbInstall->scalar("SELECT COUNT(*) FROM Installazioni").toInt(), 0);
}
