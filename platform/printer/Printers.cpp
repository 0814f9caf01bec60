#include "platform/printer/Printers.h"

#include "platform/printer/Printer.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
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
    void configure(QPrinter& device, const QString& deviceName) const override
    {
        device.setOutputFormat(QPrinter::NativeFormat);
        device.setPrinterName(deviceName);
    }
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
    Printer::current().KillDoc();  // a document of other printers goes nowhere
}

TestCatalogue::~TestCatalogue()
{
    current = previous_;
    chosenDeviceName.clear();
    Printer::current().KillDoc();
}

QString TestCatalogue::defaultDeviceName() const
{
    return default_ >= 0 && default_ < names_.size() ? names_.at(default_) : QString();
}

void TestCatalogue::configure(QPrinter& device, const QString& deviceName) const
{
    const QString name = QStringLiteral("%1-%2.pdf").arg(documents().size() + 1, 3, 10, QLatin1Char('0')).arg(deviceName);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(QDir(folder_.path()).filePath(name));
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QStringList TestCatalogue::documents() const
{
    const QDir folder(folder_.path());
    QStringList paths;
    for (const QString& name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

}  // namespace printer
