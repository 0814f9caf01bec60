/*
 * Turns exceptions thrown by event handlers into message boxes. TestoErrore decides what the user
 * reads: the error's own description when PerUtente accepts it, else the program's generic text
 * naming the active window, with the real text sent to the log. The Protetto overloads run a step
 * and catch std::exception, and Applicazione::notify wraps every event dispatch in Protetto as the
 * last catch.
 */
#include "platform/ui/Protetto.h"

#include "platform/Error.h"
#include "platform/os/Files.h"
#include "platform/ui/ChildWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ui {

namespace {

// Defaults, replaced by ImpostaTestiErroreImprevisto for another language.
QString erroreImprevisto = QStringLiteral("Errore imprevisto: l'operazione si è interrotta.");
QString erroreImprevistoIn = QStringLiteral("Errore imprevisto in \"%1\": l'operazione si è interrotta.");

// The caption of the window the user is working in: the active child of the main window, or the
// active window of its own.
QString FinestraAttiva()
{
    // When an MDI area exists only its active child counts; with none active the caption is empty
    // and the text without a window is used.
    if (QMdiArea* area = MdiArea())
        return area->activeSubWindow() ? area->activeSubWindow()->windowTitle() : QString();
    return QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QString();
}

}  // namespace

void ImpostaTestiErroreImprevisto(const QString& senzaFinestra, const QString& inFinestra)
{
    erroreImprevisto = senzaFinestra;
    erroreImprevistoIn = inFinestra;
}

QString TestoErrore(const std::exception& e)
{
    if (platform::PerUtente(e))
        return platform::Descrizione(e);
    qWarning("unexpected error: %s", qUtf8Printable(platform::Descrizione(e)));
    const QString finestra = FinestraAttiva();
    // With "Clienti" active, %1 in erroreImprevistoIn becomes Clienti.
    return finestra.isEmpty() ? erroreImprevisto : erroreImprevistoIn.arg(finestra);
}

void MostraErrore(const std::exception& e, Icon icon)
{
    MsgBox(TestoErrore(e), Buttons::OK, icon);
}

void MostraErrore(const std::exception& e, const QString& esito, Icon icon)
{
    // The CR LF pairs leave a blank line between error and outcome; MsgBox shows them as line
    // breaks.
    MsgBox(TestoErrore(e) + QStringLiteral("\r\n\r\n") + esito, Buttons::OK, icon);
}

bool Protetto(const std::function<void()>& passo, Icon icon)
{
    try {
        passo();
        return true;
    } catch (const std::exception& e) {
        MostraErrore(e, icon);
        return false;
    }
}

bool Protetto(const std::function<void()>& passo, const QString& fatto, Icon icon)
{
    return Protetto(
        [&] {
            // An error returned by putInPlace (the file already in place) is shown with `fatto`
            // and the step counts as done; a thrown one reaches the outer Protetto, shown alone,
            // giving false.
            if (const auto inPosto = os::putInPlace(passo))
                MostraErrore(*inPosto, fatto, icon);
        },
        icon);
}

bool Protetto(const std::function<void()>& passo, const QString& fatto, const QString& nonFatto, Icon icon)
{
    try {
        if (const auto inPosto = os::putInPlace(passo))
            MostraErrore(*inPosto, fatto, icon);
        return true;
    } catch (const std::exception& e) {
        MostraErrore(e, nonFatto, icon);
        return false;
    }
}

bool Applicazione::notify(QObject* receiver, QEvent* event)
{
    // If the handler throws, accettato stays false and the event is reported as not handled.
    bool accettato = false;
    Protetto([&] { accettato = QApplication::notify(receiver, event); });
    return accettato;
}

}  // namespace ui
