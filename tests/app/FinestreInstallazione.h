#pragma once
// The archive with installation 7 (two codes, also in the programmer's memory and in the search
// results) and the windows the user opens on it; every window still loaded goes at the end.
#include "tests/transfer/MemoriaFixture.h"

#include "archive/frmDownLoad.h"
#include "archive/frmLstInstall.h"
#include "core/Archivi.h"
#include "core/Globali.h"
#include "view/frmVisual.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>

// The list on installation 7 with its button `comando` pressed: the window it opens.
inline ui::ChildWindow* dallaLista(QPushButton* frmLstInstall::*comando)
{
    frmLstInstall* lista = frmLstInstall::Mostra();
    lista->dbgrdInstall->setCurrentIndex(lista->dbgrdInstall->model()->index(0, 1));
    (lista->*comando)->click();
    return lista->vista() ? lista->vista() : static_cast<ui::ChildWindow*>(lista->editor());
}

class FinestreInstallazioneTest : public MemoriaChiaveTest {
protected:
    void SetUp() override
    {
        MemoriaChiaveTest::SetUp();
        DbInstall->close();  // the archive as the program's start brings it up to date
        AggiornaLstInstall();
        ApriLstInstall();
        frmVisual::Collega();
        archivio(7, {{1001, true}, {1002, false, true}, {0}});
        memoria({{1001, true}, {1002, false, true}, {0}}, 7);
        DbInstall->execute("INSERT INTO RICERCA (ID) VALUES (7)");
    }
    void TearDown() override
    {
        ScaricaTutte();
        MemoriaChiaveTest::TearDown();
    }
    static void ScaricaTutte()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* finestra = qobject_cast<ui::ChildWindow*>(top); finestra && finestra->isLoaded())
                finestra->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static int finestreAperte()
    {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* finestra = qobject_cast<ui::ChildWindow*>(top); finestra && finestra->isLoaded())
                n += top->isVisible();
        return n;
    }
};
