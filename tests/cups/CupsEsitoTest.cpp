// How the program reads the scheduler's answers when it submits a printout: every status of the
// successful class is an accepted job, at its creation and at the document's end alike, and only
// a refused document cancels its job; a refusal a user can meet is said in the user's language. A small IPP server of the test's own, on a socket in a
// temporary folder, gives the answers (a real scheduler gives "ignored or substituted attributes"
// only for requests the program never makes).
#include "core/BasLingua.h"
#include "platform/printer/Printers.h"
#include "tests/support/TempDir.h"

#include <QList>
#include <atomic>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The job id that every Create-Job answer carries; the server never reads it back from later
// requests.
constexpr int JobId = 7;

// Answers Create-Job with a job and `creazione`, Send-Document with `fine`, anything else with
// successful-ok, and records the operations it was asked for.
class ServerIpp {
public:
    // Binds and listens before starting the serving thread, so the program can connect as soon as
    // the constructor returns. If bind or listen fails, the test is marked failed and the thread
    // still starts; its first accept fails, which ends it. qstrncpy cuts the path to fit sun_path.
    ServerIpp(ipp_status_t creazione, ipp_status_t fine) : creazione_(creazione), fine_(fine)
    {
        sockaddr_un indirizzo{};
        indirizzo.sun_family = AF_UNIX;
        const QByteArray percorso = socket().toLocal8Bit();
        qstrncpy(indirizzo.sun_path, percorso.constData(), sizeof indirizzo.sun_path);
        ascolto_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(ascolto_, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo) != 0 || ::listen(ascolto_, 4) != 0)
            ADD_FAILURE() << "the test's IPP socket cannot listen";
        filo_ = std::thread([this] { servi(); });
    }
    // The client connection is shut down first, so a rispondi blocked in read gets false back.
    // Shutting the listening socket then makes accept fail and ends servi's loop. Only after both
    // can join return.
    ~ServerIpp()
    {
        if (connessione_ >= 0)
            ::shutdown(connessione_, SHUT_RDWR);
        ::shutdown(ascolto_, SHUT_RDWR);
        ::close(ascolto_);
        filo_.join();
    }
    QString socket() const { return cartella_.file("ipp.sock"); }
    // Copied under the mutex, because the serving thread appends to the list while the test reads
    // it.
    QList<int> operazioni() const
    {
        std::lock_guard lock(mutex_);
        return operazioni_;
    }

private:
    void servi()
    {
        // Serves one connection at a time until accept fails, which is what the destructor's
        // shutdown causes.
        for (int connessione; (connessione = ::accept(ascolto_, nullptr, nullptr)) >= 0;) {
            // Published so the destructor, on the test's thread, can shut a connection that is
            // blocked in read.
            connessione_ = connessione;
            while (rispondi(connessione)) {
            }
            connessione_ = -1;
            ::close(connessione);
        }
    }
    // One HTTP request on the connection and its answer; false when the client has gone.
    bool rispondi(int connessione)
    {
        // Reads the header one byte at a time, so no byte of the body is taken before its framing
        // is known.
        QByteArray intestazione;
        while (!intestazione.endsWith("\r\n\r\n")) {
            char c;
            if (::read(connessione, &c, 1) != 1)
                return false;
            intestazione += c;
        }
        const QByteArray minuscola = intestazione.toLower();
        // Sends the interim answer so a client that waits for it goes on to send the body.
        if (minuscola.contains("expect: 100-continue"))
            scrivi(connessione, "HTTP/1.1 100 Continue\r\n\r\n");
        QByteArray corpo;
        // Each chunk is a hexadecimal size line, the data, then a CRLF; for example the line
        // "1a\r\n" gives 26 bytes. A size of zero, or a line that does not parse, ends the body.
        // The empty line after it is read so the next request starts at its header.
        if (minuscola.contains("transfer-encoding: chunked")) {
            for (;;) {
                const QByteArray riga = leggiRiga(connessione);
                const int lunghezza = riga.trimmed().toInt(nullptr, 16);
                if (lunghezza == 0) {
                    leggiRiga(connessione);
                    break;
                }
                corpo += leggi(connessione, lunghezza);
                leggiRiga(connessione);
            }
        } else {
            const qsizetype da = minuscola.indexOf("content-length:");
            // 15 is the length of "content-length:", and the value runs to that header line's CR,
            // so "Content-Length: 42\r\n" gives 42. Without the header the body is empty, and the
            // request is dropped below.
            const int lunghezza = da < 0 ? 0 : minuscola.mid(da + 15, minuscola.indexOf('\r', da) - da - 15).trimmed().toInt();
            corpo = leggi(connessione, lunghezza);
        }
        // An IPP request opens with version (2 bytes), operation (2) and request id (4), so fewer
        // than 8 bytes ends the connection.
        if (corpo.size() < 8)
            return false;
        // The operation id is big-endian in bytes 2 and 3.
        const int operazione = (uchar(corpo[2]) << 8) | uchar(corpo[3]);
        {
            std::lock_guard lock(mutex_);
            operazioni_ << operazione;
        }
        // Any other operation, such as Cancel-Job, is answered with successful-ok.
        ipp_status_t stato = IPP_STATUS_OK;
        if (operazione == IPP_OP_CREATE_JOB)
            stato = creazione_;
        else if (operazione == IPP_OP_SEND_DOCUMENT)
            stato = fine_;
        // Echoes the request id (bytes 4 to 7) so the client can pair the answer with its request.
        const QByteArray risposta = rispostaIpp(stato, corpo.mid(4, 4), operazione == IPP_OP_CREATE_JOB);
        scrivi(connessione, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                                QByteArray::number(risposta.size()) + "\r\n\r\n" + risposta);
        return true;
    }
    // Builds an IPP 1.1 answer in this order: version, status, the echoed request id, then the
    // operation group with the charset and natural-language attributes that lead every IPP answer.
    // For Create-Job a job group with job-id follows, and the end tag closes it.
    static QByteArray rispostaIpp(ipp_status_t stato, const QByteArray& richiesta, bool conLavoro)
    {
        QByteArray r("\x01\x01", 2);
        // The status is written big-endian in two bytes.
        r += char(stato >> 8);
        r += char(stato & 0xFF);
        r += richiesta;
        r += char(IPP_TAG_OPERATION);
        attributo(r, IPP_TAG_CHARSET, "attributes-charset", "utf-8");
        attributo(r, IPP_TAG_LANGUAGE, "attributes-natural-language", "en");
        if (conLavoro) {
            r += char(IPP_TAG_JOB);
            // job-id is a 4-byte big-endian integer: with JobId 7 its value bytes are 00 00 00 07.
            attributo(r, IPP_TAG_INTEGER, "job-id", QByteArray("\0\0\0", 3) + char(JobId));
        }
        r += char(IPP_TAG_END);
        return r;
    }
    // Appends the attribute's tag, then its name and its value, each preceded by a 2-byte
    // big-endian length. For example, "job-id" is preceded by 00 06.
    static void attributo(QByteArray& r, ipp_tag_t tipo, const QByteArray& nome, const QByteArray& valore)
    {
        r += char(tipo);
        r += char(nome.size() >> 8);
        r += char(nome.size() & 0xFF);
        r += nome;
        r += char(valore.size() >> 8);
        r += char(valore.size() & 0xFF);
        r += valore;
    }
    // Loops because read may return fewer bytes than asked. On end of input or an error it returns
    // what arrived, which can be shorter than quanti.
    static QByteArray leggi(int connessione, int quanti)
    {
        QByteArray dati(quanti, Qt::Uninitialized);
        for (int letti = 0; letti < quanti;) {
            const ssize_t n = ::read(connessione, dati.data() + letti, size_t(quanti - letti));
            if (n <= 0)
                return dati.left(letti);
            letti += int(n);
        }
        return dati;
    }
    // Returns the line with its CRLF, or whatever came before the connection ended.
    static QByteArray leggiRiga(int connessione)
    {
        QByteArray riga;
        char c;
        while (!riga.endsWith("\r\n") && ::read(connessione, &c, 1) == 1)
            riga += c;
        return riga;
    }
    // Keeps writing after partial writes; on an error it stops without reporting it.
    static void scrivi(int connessione, const QByteArray& dati)
    {
        for (qsizetype scritti = 0; scritti < dati.size();) {
            const ssize_t n = ::write(connessione, dati.constData() + scritti, size_t(dati.size() - scritti));
            if (n <= 0)
                return;
            scritti += n;
        }
    }

    // Declared first, so it is built before the constructor body asks for socket(). It is also
    // destroyed after the destructor body has joined the thread.
    TempDir cartella_;
    const ipp_status_t creazione_, fine_;
    int ascolto_ = -1;
    std::atomic<int> connessione_ = -1;  // the client's, while the server reads it
    std::thread filo_;
    // Mutable so the const operazioni() can lock it.
    mutable std::mutex mutex_;
    QList<int> operazioni_;
};

// One case: the status given to Create-Job, the status given to Send-Document, and whether the
// submission should come back without an error.
struct Esito {
    const char* caso;
    ipp_status_t creazione, fine;
    bool accettato;
};

// Lets gtest print a failing case by its name rather than by the struct's bytes.
void PrintTo(const Esito& esito, std::ostream* os) { *os << esito.caso; }

class RispostaCups : public ::testing::TestWithParam<Esito> {};

// Submits a printout to the server; the refusal as the user reads it, "" when it was accepted.
QString Invia(const ServerIpp& server)
{
    // Points the library at the test's socket path for the next requests, so no request of this
    // test reaches the system's scheduler.
    cupsSetServer(server.socket().toLocal8Bit().constData());
    QString detto;
    try {
        // The server reads no attributes, so any printer name, title and bytes are answered the
        // same way.
        printer::catalogue().submit("Quorix", "Lista Installazioni", "%PDF-1.4 di prova");
    } catch (const std::exception& errore) {
        detto = QString::fromUtf8(errore.what());
    }
    cupsSetServer(nullptr);  // closes the library's connection to the test's server
    return detto;
}

// One refusal: the language code set before submitting, the two statuses, and the text the user
// must read.
struct Parole {
    const char* caso;
    int16_t lingua;
    ipp_status_t creazione, fine;
    const char* atteso;
};

void PrintTo(const Parole& parole, std::ostream* os) { *os << parole.caso; }

class RifiutoCups : public ::testing::TestWithParam<Parole> {};

}  // namespace

// Send-Document appears in every case, including the refused one, since the refusal comes only as
// its answer. Cancel-Job must appear exactly when the document was refused.
TEST_P(RispostaCups, EverySuccessfulStatusIsAnAcceptedJobAndOnlyARefusedDocumentIsCancelled)
{
    ServerIpp server(GetParam().creazione, GetParam().fine);
    EXPECT_EQ(Invia(server).isEmpty(), GetParam().accettato);
    const QList<int> chieste = server.operazioni();
    EXPECT_EQ(chieste.contains(IPP_OP_CANCEL_JOB), !GetParam().accettato) << "only a refused document's job is cancelled";
    EXPECT_TRUE(chieste.contains(IPP_OP_SEND_DOCUMENT));
}

// The first five cases put successful-ok-* statuses on either request or both; only the last
// refuses the document.
INSTANTIATE_TEST_SUITE_P(
    Casi, RispostaCups,
    ::testing::Values(Esito{"AllOk", IPP_STATUS_OK, IPP_STATUS_OK, true},
                      Esito{"DocumentWithIgnoredOrSubstitutedAttributes", IPP_STATUS_OK, IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED, true},
                      Esito{"DocumentWithConflictingAttributes", IPP_STATUS_OK, IPP_STATUS_OK_CONFLICTING, true},
                      Esito{"JobWithIgnoredSubscriptions", IPP_STATUS_OK_IGNORED_SUBSCRIPTIONS, IPP_STATUS_OK, true},
                      Esito{"JobAndDocumentWithIgnoredOrSubstitutedAttributes", IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED,
                            IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED, true},
                      Esito{"DocumentRefused", IPP_STATUS_OK, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, false}),
    [](const ::testing::TestParamInfo<Esito>& info) { return std::string(info.param.caso); });

// The language is set back to 1 right after the submission, before comparing, so later tests start
// from it whatever this one finds.
TEST_P(RifiutoCups, IsSaidInTheUsersLanguageWithTheProgramsWordsWhereItHasThem)
{
    ImpostaLingua(GetParam().lingua);
    ServerIpp server(GetParam().creazione, GetParam().fine);
    const QString detto = Invia(server);
    ImpostaLingua(1);
    EXPECT_EQ(detto, QString::fromUtf8(GetParam().atteso));
}

// Refusals come either at creation or at the document, and lingua chooses the language of each
// expected text. The last case has a status the program has no words for, so its expected text
// ends in the CUPS name of the status.
INSTANTIATE_TEST_SUITE_P(
    Casi, RifiutoCups,
    ::testing::Values(
        Parole{"QueueNotAcceptingJobs", 3, IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, IPP_STATUS_OK,
               "L'imprimante Quorix n'a pas accepté le document : l'imprimante n'accepte pas de documents : il faut la "
               "réactiver dans les réglages d'impression du système"},
        Parole{"PrinterGone", 4, IPP_STATUS_ERROR_NOT_FOUND, IPP_STATUS_OK,
               "Der Drucker Quorix hat das Dokument nicht angenommen: der Drucker ist nicht mehr installiert"},
        Parole{"NotAuthorised", 3, IPP_STATUS_ERROR_NOT_AUTHORIZED, IPP_STATUS_OK,
               "L'imprimante Quorix n'a pas accepté le document : accès refusé : les autorisations nécessaires manquent"},
        Parole{"SchedulerUnavailable", 4, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, IPP_STATUS_OK,
               "Der Drucker Quorix hat das Dokument nicht angenommen: das Drucksystem antwortet nicht"},
        Parole{"DocumentRefused", 3, IPP_STATUS_OK, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED,
               "L'imprimante Quorix n'a pas accepté le document : l'imprimante ne peut pas imprimer des documents de ce type"},
        Parole{"DocumentTooLarge", 4, IPP_STATUS_OK, IPP_STATUS_ERROR_REQUEST_ENTITY,
               "Der Drucker Quorix hat das Dokument nicht angenommen: das Dokument ist größer, als das Drucksystem annimmt"},
        Parole{"QuotaLimitReached", 3, IPP_STATUS_ERROR_NOT_POSSIBLE, IPP_STATUS_OK,
               "L'imprimante Quorix n'a pas accepté le document : le système d'impression n'accepte plus de documents : "
               "le quota d'impression ou le nombre maximal de documents en attente est atteint"},
        Parole{"SchedulerBusy", 4, IPP_STATUS_ERROR_BUSY, IPP_STATUS_OK,
               "Der Drucker Quorix hat das Dokument nicht angenommen: das Drucksystem ist ausgelastet: bitte gleich noch "
               "einmal versuchen"},
        Parole{"JobCancelledWhileSent", 2, IPP_STATUS_OK, IPP_STATUS_ERROR_JOB_CANCELED,
               "The printer Quorix did not accept the document: the print job was cancelled in the printing system"},
        Parole{"AStatusWithoutWordsOfItsOwnKeepsCupsText", 3, IPP_STATUS_ERROR_INTERNAL, IPP_STATUS_OK,
               "L'imprimante Quorix n'a pas accepté le document : server-error-internal-error"}),
    [](const ::testing::TestParamInfo<Parole>& info) { return std::string(info.param.caso); });
