#pragma once
// Keys as a user types them, with no pause between: each is queued at once, and reaches the program
// only when the event loop comes to it, through the window that has the keyboard at that moment (a
// box or a dialog that came up meanwhile takes it), as the system's keys do.
//
//   InCoda::tasto(Qt::Key_S, Qt::AltModifier, 10);  // Alt+S held: its press, ten repeats, its release
//   InCoda::testo("Garage");
//   ASSERT_TRUE(InCoda::consegnate());  // the event loop runs until every key has come
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWindow>

namespace InCoda {

// One key going down or up, handed to the window with the keyboard when the loop comes to it.
class Battuta : public QEvent {
public:
    Battuta(QEvent::Type tipo, int tasto, Qt::KeyboardModifiers modificatori, QString testo, bool ripetuto)
        : QEvent(tipoProprio()), tipo_(tipo), tasto_(tasto), modificatori_(modificatori), testo_(std::move(testo)),
          ripetuto_(ripetuto)
    {
    }
    static QEvent::Type tipoProprio()
    {
        static const auto tipo = QEvent::Type(QEvent::registerEventType());
        return tipo;
    }
    void consegna() const
    {
        QWindow* finestra = QGuiApplication::focusWindow();
        if (!finestra && QApplication::activeWindow())
            finestra = QApplication::activeWindow()->windowHandle();
        if (finestra)
            qt_handleKeyEvent(finestra, tipo_, tasto_, modificatori_, testo_, ripetuto_);
    }

private:
    QEvent::Type tipo_;
    int tasto_;
    Qt::KeyboardModifiers modificatori_;
    QString testo_;
    bool ripetuto_;
};

class Tastiera : public QObject {
public:
    static Tastiera* istanza()
    {
        static auto* tastiera = new Tastiera;
        return tastiera;
    }
    void accoda(Battuta* battuta)
    {
        ++inAttesa;
        QCoreApplication::postEvent(this, battuta);
    }
    bool event(QEvent* e) override
    {
        if (e->type() != Battuta::tipoProprio())
            return QObject::event(e);
        --inAttesa;
        static_cast<Battuta*>(e)->consegna();
        return true;
    }
    int inAttesa = 0;  // queued and not yet come
};

inline void battuta(QEvent::Type tipo, int tasto, Qt::KeyboardModifiers modificatori, const QString& testo, bool ripetuto)
{
    Tastiera::istanza()->accoda(new Battuta(tipo, tasto, modificatori, testo, ripetuto));
}

// Runs the event loop until every key queued has come to the program (also those queued meanwhile).
inline bool consegnate()
{
    return QTest::qWaitFor([] { return Tastiera::istanza()->inAttesa == 0; });
}

// `tasto` pressed and released; held, it repeats `ripetizioni` times before its release.
inline void tasto(int tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier, int ripetizioni = 0,
                  const QString& testo = QString())
{
    battuta(QEvent::KeyPress, tasto, modificatori, testo, false);
    for (int i = 0; i < ripetizioni; ++i) {
        battuta(QEvent::KeyRelease, tasto, modificatori, testo, true);
        battuta(QEvent::KeyPress, tasto, modificatori, testo, true);
    }
    battuta(QEvent::KeyRelease, tasto, modificatori, testo, false);
}

// `testo` typed (letters, digits and spaces).
inline void testo(const QString& testo)
{
    for (const QChar c : testo)
        tasto(c == QLatin1Char(' ') ? int(Qt::Key_Space) : c.toUpper().unicode(), Qt::NoModifier, 0, QString(c));
}

}  // namespace InCoda
