#pragma once
// OK in a new-installation dialog once under each cause that keeps the installation from being made:
// the folder Archivi read-only (where the system lets the test mount it: RipetutoInSpazioProprio),
// the disk full at its code file or at its row in the archive, the archive being changed by another
// program (open the archive within AttesaBreve first). Each time one box names the file and the
// cause in the user's language and says that the installation was not created; the dialog stays
// open with the name typed, and no row and no code file of the installation stay.
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/Causa.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/SpazioProprio.h"
#include "transfer/frmImpData.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

inline void OkSenzaInstallazione(frmImpData* nuova, const QString& archivi)
{
    const QString codici = QDir(archivi).filePath(NomeDatiInstallazione(nuova->txtID->text().toInt()));
    const QString lista = QDir(archivi).filePath("LstInstall.pgm"), nome = nuova->txtNome->text();
    const auto righe = [] { return DbInstall->scalar("SELECT COUNT(*) FROM Installazioni").toInt(); };
    const int righePrima = righe();
    const struct {
        const char* caso;
        QString file;
        platform::Causa causa;
        std::function<std::shared_ptr<void>()> metti;  // nullptr: the cause cannot be set up here
    } casi[] = {
        {"the folder read-only", codici, platform::Causa::SolaLettura,
         [&]() -> std::shared_ptr<void> {
             auto blocco = std::make_shared<SolaLetturaMontata>(archivi);
             return blocco->montata() ? blocco : nullptr;
         }},
        {"the disk full at the code file", codici, platform::Causa::DiscoPieno,
         [&] { return std::make_shared<DiscoCheSiRiempie>(codici); }},
        {"the disk full at the archive's row", lista, platform::Causa::DiscoPieno,
         [&] { return std::make_shared<DiscoCheSiRiempie>(lista); }},
        {"the archive changed by another program", lista, platform::Causa::InUso,
         [&] {
             auto tenuto = std::make_shared<FileTenuto>(lista, "UPDATE Installazioni SET Nome = Nome;",
                                                        FileTenuto::Presa::Scrittura);
             EXPECT_TRUE(tenuto->tiene()) << tenuto->errore().toStdString();
             return tenuto;
         }},
    };
    const QPointer<frmImpData> dialogo(nuova);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        std::shared_ptr<void> causa = c.metti();
        if (!causa)
            continue;
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(c.file) + "': " + platform::TestoCausa(c.causa));
        nuova->cmdOk->click();
        causa.reset();
        boxes.verify();
        EXPECT_TRUE(boxes.shown().size() == 1 && boxes.shown().at(0).text.contains(msgInstallazioneNonCreata));
        ASSERT_TRUE(dialogo && dialogo->isLoaded());
        EXPECT_EQ(nuova->txtNome->text(), nome);
        EXPECT_EQ(righe(), righePrima);
        EXPECT_FALSE(QFile::exists(codici));
    }
}
