#pragma once
// A folder made read-only for a test that drives windows (which a forked child cannot show): the
// test runs again, whole, in a new start of the test program inside a mount namespace of its own
// (as root; any other user inside a user namespace of its own too: nobody else sees its mounts, and
// they go with it), where SolaLetturaMontata mounts a folder over itself read-only. In the test's own
// process RipetutoInSpazioProprio runs that new start (ended after two minutes if it hangs), makes its
// result this test's result and returns true: the test ends there. Inside the new start, or where
// the system allows no such namespace, it returns false and the test goes on; SolaLetturaMontata
// then mounts nothing (never outside the new start) and tells whether it could mount the folder.
//
//   if (RipetutoInSpazioProprio()) return;
//   { SolaLetturaMontata blocco(dati.archivi()); if (blocco.montata()) ok->click(); }
#include <QByteArray>
#include <QString>

bool RipetutoInSpazioProprio();

// The folder mounted over itself read-only while the object lives, as a disk remounted read-only
// after an error; writable again when it goes. A file already open for writing stays on the mount
// it was opened on.
class SolaLetturaMontata {
public:
    explicit SolaLetturaMontata(const QString& cartella);
    ~SolaLetturaMontata();
    SolaLetturaMontata(const SolaLetturaMontata&) = delete;
    SolaLetturaMontata& operator=(const SolaLetturaMontata&) = delete;
    bool montata() const { return montata_; }

private:
    QByteArray cartella_;
    bool montata_ = false;
};
