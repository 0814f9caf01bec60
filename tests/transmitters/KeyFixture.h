/*
 * Base fixture for the key tests. SetUp builds on the link fixture, opens the virtual list, then
 * plugs a freshly made simulated key labelled "CANTIERE" into the simulated programmer. TearDown
 * undoes these in reverse order. Helpers count the key's requests and read back the stored state
 * of each code and the number of list rows.
 */
#pragma once
// Tests with a simulated virtual-code key in the simulated programmer, the key list open as at
// start-up, and a fresh data folder.
#include "app/Avvio.h"
#include "sim/ChiaveSim.h"
#include "tests/link/LinkFixture.h"
#include "transmitters/DbChiave.h"

#include <QApplication>
#include <QDir>
#include <QMap>


// The window of that class on screen, if any.
template <typename Window>
Window* openWindow()
{
    // Returns the first widget that is both of that class and visible, so a hidden instance is
    // skipped. Returns null when there is none.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<Window*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

inline const QString NoKey = QStringLiteral("0D80") + QString(14, QLatin1Char('0'));

class KeyTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ApriListaVirtuali();
        key = sim::VirtualKey::fresh(7, 1000, 1099);
        key.setLabel(QStringLiteral("CANTIERE"));
        chiave.plug(key);
    }

    void TearDown() override
    {
        // Closes the list before the base teardown, the reverse of the SetUp order.
        ChiudiListaVirtuali();
        LinkTest::TearDown();
    }

    int keyRequests(const QString& sub)
    {
        // Counts only packets that start with "05" followed directly by sub.
        return richieste([&](const sim::Request& r) { return r.packet.startsWith(QStringLiteral("05") + sub); });
    }

    QMap<int, QString> states(int32_t id)
    {
        QMap<int, QString> out;
        auto db = dao::Database::open(PercorsoDbKey(id));
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY Codice"), {}, dao::RecordsetType::Snapshot);
        // Maps each Codice to its Stato text, read from the key's own database.
        for (; !rs->eof(); rs->moveNext())
            out[rs->value(QStringLiteral("Codice")).toInt()] = rs->text(QStringLiteral("Stato"));
        return out;
    }

    int listRows() { return DbLstVirt->scalar(QStringLiteral("SELECT count(*) FROM Lista")).toInt(); }

    sim::ChiaveSim chiave{sim};
    sim::VirtualKey key;
    ui::MsgBoxScript boxes;
};

