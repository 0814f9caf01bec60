#pragma once
// The printers collection (the printers installed, in the system's order, and the default one)
// and the program's current printer. The program asks the system; tests install a catalogue
// of named printers of their own, each writing its documents as PDF files into a folder.
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QPrinter;

namespace printer {

class Catalogue {
public:
    virtual ~Catalogue() = default;
    // Device names of the printers installed, in the collection's order.
    virtual QStringList deviceNames() const = 0;
    // Device name of the system's default printer, "" when there is none.
    virtual QString defaultDeviceName() const = 0;
    // Sets up `device` to measure a new document for the printer named deviceName.
    virtual void configure(QPrinter& device, const QString& deviceName) const = 0;
    // Hands a finished document (a PDF) to the printer named deviceName as a job named title;
    // returns once the printer has accepted it. A refusal raises platform::Error naming the
    // printer and the printing system's reason.
    virtual void submit(const QString& deviceName, const QString& title, const QByteArray& pdf) const = 0;
    // Whether the printing system answers: an empty collection from one that does not says
    // nothing about the printers installed.
    virtual bool answers() const { return true; }
};

// The words of a refused job, in the user's language: "%1" the printer, "%2" the printing system's
// reason (platform::CausaStampa); `nonStampa` ("%1" the printer): a document the printer cannot
// even compose.
void ImpostaTestiRifiuto(const QString& rifiutata, const QString& nonStampa);
// The error of a printer that cannot print a document before any job is made.
platform::Error nonPuoStampare(const QString& deviceName);

// The catalogue in use: the system's unless a TestCatalogue is alive.
const Catalogue& catalogue();

// The current printer: the device name the program prints to. It starts as the default printer.
QString currentDeviceName();
// Index of the first printer of the collection with the current printer's device name; -1 when
// no printer is installed. When printers exist but none is the current one (a system with no
// default printer), the first printer stands in: 0.
int currentIndex();
// Makes printer number index of the collection the current printer (an invalid index is ignored).
void setCurrent(int index);
// True when the printing system answers and has no printer installed: read anew at each call,
// so a printer removed while the program runs counts.
bool noneInstalled();

// Named printers for tests; while it lives, catalogue() answers with it and the current printer
// starts again from its default. Every document ended on one of its printers becomes a PDF file
// "<n>-<device name>.pdf" (n counting from 001) in a temporary folder of its own, with no page
// margins: the printable area is the whole sheet. Its printers accept every document, until one
// is removed as an administrator removes a queue while the program runs.
class TestCatalogue : public Catalogue {
public:
    // defaultIndex -1: no default printer.
    explicit TestCatalogue(QStringList deviceNames, int defaultIndex = 0);
    ~TestCatalogue() override;
    TestCatalogue(const TestCatalogue&) = delete;
    TestCatalogue& operator=(const TestCatalogue&) = delete;

    QStringList deviceNames() const override { return names_; }
    QString defaultDeviceName() const override;
    void configure(QPrinter& device, const QString& deviceName) const override;
    void submit(const QString& deviceName, const QString& title, const QByteArray& pdf) const override;

    // The PDF files written so far, oldest first (full paths).
    QStringList documents() const;
    // Takes the printer out of the collection; a document sent to it is refused as the printing
    // system refuses one for a queue that does not exist.
    void remove(const QString& deviceName);

private:
    QStringList names_;
    QString default_;
    const Catalogue* previous_;
    QTemporaryDir folder_;
};

}  // namespace printer
