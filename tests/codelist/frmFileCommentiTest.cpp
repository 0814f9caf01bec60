#include "codelist/frmFileCommenti.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class CommentsEditor : public ::testing::Test {
protected:
    CommentsEditor() { ImpostaLingua(1); }
    QPointer<frmFileCommenti> apri(int32_t id)
    {
        QPointer<frmFileCommenti> w = new frmFileCommenti;
        w->ID = id;
        QObject::connect(w, &frmFileCommenti::Chiudi, [this] { ++chiusure; });
        w->Show();
        return w;
    }
    DataFolder dati;
    int chiusure = 0;
};

}  // namespace

TEST_F(CommentsEditor, NewFileOpensEmptyCancelKeepsItAndOkWritesTheText)
{
    CreaFileCommenti(12);
    const QString file = dati.archivi("Dati12.txt");
    ASSERT_TRUE(QFile::exists(file));
    auto w = apri(12);
    EXPECT_EQ(w->windowTitle(), capTitoloFileCommenti);
    EXPECT_TRUE(w->rtbCommenti->toPlainText().isEmpty());
    w->rtbCommenti->setPlainText("da non salvare");
    w->cmdAnnulla->click();
    EXPECT_EQ(QFileInfo(file).size(), 0);

    auto w2 = apri(12);
    w2->rtbCommenti->setPlainText("riga uno\nriga due");
    w2->cmdOk->click();
    EXPECT_EQ(DataFolder::read(file), "riga uno\r\nriga due");
    auto w3 = apri(12);
    EXPECT_EQ(w3->rtbCommenti->toPlainText(), "riga uno\nriga due");
    EXPECT_TRUE(w3->closeBox());
    EXPECT_EQ(chiusure, 3);
}

TEST_F(CommentsEditor, OldWindowsTextIsReadAndAnExistingFileIsNotEmptied)
{
    DataFolder::write(dati.archivi("Dati3.txt"), "Citt\xe0 vecchia\r\n");
    CreaFileCommenti(3);
    auto w = apri(3);
    EXPECT_EQ(w->rtbCommenti->toPlainText(), QString::fromUtf8("Città vecchia"));
}

TEST_F(CommentsEditor, PrintWithoutAPrinterSaysSoAndLosesNothing)
{
    DataFolder::write(dati.archivi("Dati5.txt"), "prima");
    const char* didascalie[] = {"STAM&PA", "&PRINT", "&IMPRIMER", "DRUCKEN"};
    for (int16_t lingua = 1; lingua <= 4; ++lingua) {
        ImpostaLingua(lingua);
        auto w = apri(5);
        EXPECT_EQ(w->cmdStampa->text(), didascalie[lingua - 1]);
        w->Unload();
    }
    ImpostaLingua(1);
    Stampante = -1;
    auto w = apri(5);
    w->rtbCommenti->setPlainText("non ancora salvato");
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "Nessuna stampante installata");
        w->cmdStampa->click();
        boxes.verify();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].icon, ui::Icon::None);
        EXPECT_EQ(boxes.shown()[0].buttons, ui::Buttons::OK);
    }
    EXPECT_TRUE(w->isLoaded());
    EXPECT_EQ(w->rtbCommenti->toPlainText(), "non ancora salvato");
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati5.txt")), "prima");

    Stampante = 0;  // with a printer: no box (printing itself comes with the printer layer)
    {
        ui::MsgBoxScript boxes;
        w->cmdStampa->click();
        EXPECT_TRUE(boxes.shown().empty());
    }
    Stampante = -1;
    EXPECT_TRUE(w->isLoaded());
}

TEST_F(CommentsEditor, TextThatCannotBeWrittenIsReportedAndStaysInTheOpenWindow)
{
    CreaFileCommenti(12);
    auto w = apri(12);
    w->rtbCommenti->setPlainText("da tenere");
    const QString archivi = dati.archivi();
    QDir(archivi).removeRecursively();  // the folder went away meanwhile
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "Dati12.txt");
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    }
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isLoaded());
    EXPECT_EQ(w->rtbCommenti->toPlainText(), "da tenere");
    EXPECT_EQ(chiusure, 0);

    QDir().mkpath(archivi);  // the user may try again
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati12.txt")), "da tenere");
    EXPECT_EQ(chiusure, 1);
}
