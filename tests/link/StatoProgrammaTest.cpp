// The program-wide state and its one reset, which every test's data folder runs.
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/frmCom.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "tests/support/DataFolder.h"

#include <QPointer>
#include <gtest/gtest.h>

TEST(StatoProgramma, TheResetClosesTheDatabasesDeletesTheTransportWindowAndForgetsTheSession)
{
    DataFolder dati;
    const QString archivio = dati.archivi("LstInstall.pgm");
    os::copyFile(dati.archivi("Instal.pgm"), archivio);
    ApriLstInstall();
    frmCom::Carica();
    frmCom::Collega();
    const QPointer<frmCom> finestra = Comunicazione.get();
    ScegliLingua(2);
    ImpostaPinSessione("1234");
    ASSERT_TRUE(finestra);
    ASSERT_TRUE(dao::isOpen(archivio));

    AzzeraStato();
    EXPECT_FALSE(finestra);  // deleted by its owner, not left behind
    EXPECT_FALSE(Comunicazione);
    EXPECT_FALSE(DbInstall);
    EXPECT_FALSE(dao::isOpen(archivio));  // the file may be copied or removed now
    EXPECT_EQ(Lingua, 0);
    EXPECT_TRUE(PinSessione.isEmpty());
    EXPECT_TRUE(DirDati.isEmpty());
    EXPECT_FALSE(CaricaComunicazione);

    frmCom::Carica();  // a later load makes a new window
    EXPECT_TRUE(Comunicazione);
}
