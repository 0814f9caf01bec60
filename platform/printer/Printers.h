#pragma once
// The printers collection (the printers installed, in the system's order, and the default one)
// and the program's current printer. The program asks the system; tests install a catalogue
// of named printers of their own.
#include <QString>
#include <QStringList>

namespace printer {

class Catalogue {
public:
    virtual ~Catalogue() = default;
    // Device names of the printers installed, in the collection's order.
    virtual QStringList deviceNames() const = 0;
    // Device name of the system's default printer, "" when there is none.
    virtual QString defaultDeviceName() const = 0;
};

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

// Named printers for tests; while it lives, catalogue() answers with it and the current printer
// starts again from its default.
class TestCatalogue : public Catalogue {
public:
    // defaultIndex -1: no default printer.
    explicit TestCatalogue(QStringList deviceNames, int defaultIndex = 0);
    ~TestCatalogue() override;
    TestCatalogue(const TestCatalogue&) = delete;
    TestCatalogue& operator=(const TestCatalogue&) = delete;

    QStringList deviceNames() const override { return names_; }
    QString defaultDeviceName() const override;

private:
    QStringList names_;
    int default_;
    const Catalogue* previous_;
};

}  // namespace printer
