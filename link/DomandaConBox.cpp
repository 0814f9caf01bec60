/*
 * Turns the answer of a critical Abort / Retry / Ignore box into SceltaBlocco; Abort also
 * interrupts the shared progress window, and any other answer counts as Ignore.
 */
#include "link/DomandaConBox.h"

#include "link/frmProgress.h"
#include "platform/ui/MsgBox.h"

SceltaBlocco DomandaConBox(const QString& testoErrore)
{
    switch (ui::MsgBox(testoErrore, ui::Buttons::AbortRetryIgnore, ui::Icon::Critical)) {
    case ui::Answer::Retry:
        return SceltaBlocco::Riprova;
    case ui::Answer::Abort:
        frmProgress::InterrompiCondivisa();
        return SceltaBlocco::Annulla;
    default:
        return SceltaBlocco::Ignora;
    }
}
