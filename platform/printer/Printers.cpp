#include "platform/printer/Printers.h"

#include <QPrinterInfo>
#include <algorithm>

namespace printer {

namespace {

class SystemCatalogue : public Catalogue {
public:
    QStringList deviceNames() const override
    {
        QStringList names;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            names << info.printerName();
        return names;
    }
    QString defaultDeviceName() const override { return QPrinterInfo::defaultPrinter().printerName(); }
};

const SystemCatalogue systemCatalogue;
const Catalogue* current = &systemCatalogue;
QString chosenDeviceName;  // "" until the program chooses one: the default printer

}  // namespace

const Catalogue& catalogue()
{
    return *current;
}

QString currentDeviceName()
{
    return chosenDeviceName.isEmpty() ? catalogue().defaultDeviceName() : chosenDeviceName;
}

int currentIndex()
{
    const QStringList names = catalogue().deviceNames();
    if (names.isEmpty())
        return -1;
    return std::max(0, static_cast<int>(names.indexOf(currentDeviceName())));
}

void setCurrent(int index)
{
    const QStringList names = catalogue().deviceNames();
    if (index >= 0 && index < names.size())
        chosenDeviceName = names.at(index);
}

TestCatalogue::TestCatalogue(QStringList deviceNames, int defaultIndex)
    : names_(std::move(deviceNames)), default_(defaultIndex), previous_(current)
{
    current = this;
    chosenDeviceName.clear();
}

TestCatalogue::~TestCatalogue()
{
    current = previous_;
    chosenDeviceName.clear();
}

QString TestCatalogue::defaultDeviceName() const
{
    return default_ >= 0 && default_ < names_.size() ? names_.at(default_) : QString();
}

}  // namespace printer
