#pragma once
// What every print command shares: the no-printer guard, the printing notice with the printing
// window's 3000 ms timer, the composition with its error report, and the page footer.
//
//   void frmLstInstall::cmdStampa_Click()
//   {
//       if (NessunaStampante())
//           return;
//       MostraAvvisoStampa(*this, tmrStampa);
//       ComponiStampa(capListaInstallazioni, [this] { ... StampaPiePagina(margine, pagina); printer::Printer::current().EndDoc(); });
//   }
//   void frmLstInstall::tmrStampa_Timer() { FineAvvisoStampa(tmrStampa); }
#include <QStringList>
#include <cstdint>
#include <functional>

namespace ui {
class ChildWindow;
class Timer;
}  // namespace ui

// True, after saying so, when no printer is installed: start-up found none, or the printers read
// again now leave none, which from then on counts as a start without printers (a printer installed
// later is used after the next start). Nothing is to be printed.
bool NessunaStampante();

// Shows the printing notice over the printing window, drawn at once, and arms the window's timer
// (3000 ms). Neither this nor the composition that follows runs window events: what the user
// queued behind STAMPA (a close of the window or of the program among it) waits until the
// printout is built, and the notice stays for it all.
void MostraAvvisoStampa(const ui::ChildWindow& finestra, ui::Timer& tmrStampa);

// The tick of a printing window's timer: the timer stops and the notice goes.
void FineAvvisoStampa(ui::Timer& tmrStampa);

// Runs the composition of a printout, whose job carries `titolo` as its name in the printer's
// queue; true when it ran to its end and the printer took it. A run-time error (the printer's
// refusal included) shows its description and abandons the document where it stands, so none of
// it is printed or joins the next printout.
bool ComponiStampa(const QString& titolo, const std::function<void()>& composizione);

// A list's title: "COURIER NEW" 14 points bold, in capitals, centred by its printed width, 400
// twips from the top; then the next line.
void StampaTitolo(const QString& titolo);

// The footer of a page: "Pagina n" in 8 points on the page's last line, ending two blank widths
// (measured in the size in force) short of the right edge, and a rule 100 twips above it from
// the left margin to as far from the right edge; the font size is 10 points afterwards.
void StampaPiePagina(int32_t margine, int16_t pagina);

// Prints lines of plain text as a text box prints itself, and ends the document: "COURIER NEW"
// 10 points from the top left corner of the printable area, each line wrapped at the printable
// width (after its last blank that fits, else where it is full), a new page when a page is full,
// no footers.
void StampaTesto(const QStringList& righe);
