/*
 * Starts the program and, for each of the three search menu entries, triggers the entry, triggers
 * the code search, then triggers the entry again. It expects exactly one subwindow of that class,
 * active and with its title. For the code search entry the middle step is the same entry, so that
 * entry is triggered three times in a row.
 */
#include "tests/support/ProgrammaAvviato.h"
#include "view/frmRicCodSost.h"
#include "view/frmRicCodice.h"
#include "view/frmRicGlb.h"

#include <QAction>
#include <gtest/gtest.h>

TEST(MenuRicerca, EachEntryShowsItsOneWindowAndASecondChoiceBringsItForward)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    programma.avvia();
    MDIForm1* principale = programma.principale();
    const struct {
        QAction* voce;
        const char* classe;
        const char* titolo;
    } voci[] = {{principale->mnuRicCodice, "frmRicCodice", "Ricerca Codice"},
                {principale->mnuRicCodSost, "frmRicCodSost", "Ricerca Codice Sostituito"},
                {principale->mnuRicAvanzata, "frmRicGlb", "Ricerca Avanzata"}};
    for (const auto& v : voci) {
        SCOPED_TRACE(v.classe);
        v.voce->trigger();
        principale->mnuRicCodice->trigger();  // another window in between
        v.voce->trigger();
        int aperte = 0;
        for (QMdiSubWindow* sotto : principale->Area->subWindowList())
            aperte += QString::fromLatin1(sotto->widget()->metaObject()->className()) == v.classe;
        EXPECT_EQ(aperte, 1);
        QWidget* attiva = principale->Area->activeSubWindow()->widget();
        EXPECT_STREQ(attiva->metaObject()->className(), v.classe);
        EXPECT_EQ(attiva->windowTitle(), v.titolo);
    }
}
