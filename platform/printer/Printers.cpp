#include "platform/printer/Printers.h"

#include "platform/printer/Printer.h"
#include "platform/Causa.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cups/cups.h>

namespace printer {

namespace {

QString testoRifiutata = QStringLiteral("La stampante %1 non ha accettato il documento: %2");
QString testoNonStampa = QStringLiteral("La stampante %1 non può stampare il documento.");

platform::Error rifiuto(const QString& deviceName, const QString& reason)
{
    return platform::Error(testoRifiutata.arg(deviceName, reason));
}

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
    // A question every scheduler answers, one without printers too ("no default printer").
    bool answers() const override
    {
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
        return cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    }
    void configure(QPrinter& device, const QString& deviceName) const override
    {
        device.setOutputFormat(QPrinter::NativeFormat);
        device.setPrinterName(deviceName);
    }
    // Through the CUPS scheduler: a job is created on the queue, then the document sent into it;
    // a job whose document does not arrive whole is cancelled, so none is left waiting.
    void submit(const QString& deviceName, const QString& title, const QByteArray& pdf) const override
    {
        const QByteArray queue = deviceName.toUtf8();
        const int job = createJob(queue, title.toUtf8());
        if (job == 0)
            refused(deviceName);
        if (!send(queue, job, pdf)) {
            const QString reason = lastError();
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
            refused(deviceName, reason);
        }
    }

private:
    // The scheduler's new job on the queue, or 0. The request goes to the scheduler as it is, so
    // that its own reason for a refusal (no such queue, not accepting jobs) reaches the user.
    static int createJob(const QByteArray& queue, const QByteArray& title)
    {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         queue.constData());
        ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/printers/");  // takes the request
        ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
        const int job = successful(cupsLastError()) && id ? ippGetInteger(id, 0) : 0;
        ippDelete(response);
        return job;
    }
    static bool send(const QByteArray& queue, int job, const QByteArray& pdf)
    {
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, nullptr, CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE)
            return false;
        const bool written =
            cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size())) == HTTP_STATUS_CONTINUE;
        // A started document is always finished: that ends the request, written whole or not.
        return successful(cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData())) && written;
    }
    // Every status of the successful class (0x0000 to 0x00FF) is an accepted request: an answer
    // that some attribute was ignored or substituted still took the job or the document.
    static bool successful(ipp_status_t status) { return status >= IPP_STATUS_OK && status <= 0x00FF; }
    // The reason of the last request's failure, in the user's words where CUPS gives only its own.
    static QString lastError()
    {
        return platform::CausaStampa(cupsLastError(), QString::fromUtf8(cupsLastErrorString()));
    }
    [[noreturn]] static void refused(const QString& deviceName, const QString& reason = lastError())
    {
        throw rifiuto(deviceName, reason);
    }
};

const SystemCatalogue systemCatalogue;
const Catalogue* current = &systemCatalogue;
QString chosenDeviceName;  // "" until the program chooses one: the default printer

}  // namespace

void ImpostaTestiRifiuto(const QString& rifiutata, const QString& nonStampa)
{
    testoRifiutata = rifiutata;
    testoNonStampa = nonStampa;
}

platform::Error nonPuoStampare(const QString& deviceName)
{
    return platform::Error(testoNonStampa.arg(deviceName));
}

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

bool noneInstalled()
{
    return catalogue().deviceNames().isEmpty() && catalogue().answers();
}

TestCatalogue::TestCatalogue(QStringList deviceNames, int defaultIndex)
    : names_(std::move(deviceNames)), default_(names_.value(defaultIndex)), previous_(current)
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
    return names_.contains(default_) ? default_ : QString();
}

void TestCatalogue::configure(QPrinter& device, const QString&) const
{
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void TestCatalogue::submit(const QString& deviceName, const QString&, const QByteArray& pdf) const
{
    if (!names_.contains(deviceName))
        throw rifiuto(deviceName, platform::CausaStampa(IPP_STATUS_ERROR_NOT_FOUND, QStringLiteral("The printer or class does not exist.")));
    const QString name = QStringLiteral("%1-%2.pdf").arg(documents().size() + 1, 3, 10, QLatin1Char('0')).arg(deviceName);
    QFile file(QDir(folder_.path()).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.flush())
        throw platform::Error(QStringLiteral("'%1': %2").arg(file.fileName(), file.errorString()));
}

void TestCatalogue::remove(const QString& deviceName)
{
    names_.removeAll(deviceName);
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
