// The printing module (app/print/PrintModule.h): the default printer from
// Qt's printer list, and the job handed to the CUPS queue through libcups,
// whose refusal the program passes on to the user (Qt's own CUPS printing
// drops a refused job without a word).
#include <cstdlib>
#include <memory>
#include <string>

#include <QFile>
#include <QPrinterInfo>
#include <QtGlobal>

#include <cups/cups.h>

#include "app/print/PrintModule.h"

namespace {

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

struct OptionList {
    int count = 0;
    cups_option_t* options = nullptr;
    OptionList() = default;
    OptionList(const OptionList&) = delete;
    OptionList& operator=(const OptionList&) = delete;
    ~OptionList() { cupsFreeOptions(count, options); }
    void Add(const char* name, const std::string& value)
    {
        count = cupsAddOption(name, value.c_str(), count, &options);
    }
};

TPrintRefusal RefusalOf(ipp_status_t status)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return TPrintRefusal::NotAccepting;
    case IPP_STATUS_ERROR_NOT_FOUND:
        return TPrintRefusal::NotFound;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return TPrintRefusal::Unreachable;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return TPrintRefusal::NotAuthorised;
    default:
        return TPrintRefusal::Other;
    }
}

TPrintAnswer Refused(TPrintRefusal refusal)
{
    TPrintAnswer answer;
    answer.Refusal = refusal;
    const char* reason = cupsLastErrorString();
    if (reason && *reason)
        answer.SpoolerText = QString::fromUtf8(reason);
    return answer;
}

TPrintAnswer Refused()
{
    return Refused(RefusalOf(cupsLastError()));
}

// Whether the print server takes connections at all.
bool ServerAnswers()
{
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

// The reason given when the queue was stopped (cupsdisable -r), empty
// when none was: "Paused", which CUPS writes by itself, says no more than
// "stopped".
QString StoppedReason(const cups_dest_t& dest)
{
    char uri[HTTP_MAX_URI];
    if (const char* supported = cupsGetOption("printer-uri-supported", dest.num_options, dest.options))
        qstrncpy(uri, supported, sizeof uri);
    else
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                         "/printers/%s", dest.name);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    QString reason;
    if (ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")) {
        if (ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            if (const char* text = ippGetString(message, 0, nullptr))
                reason = QString::fromUtf8(text).trimmed();
        ippDelete(response);
    }
    if (reason.compare(QLatin1String("Paused"), Qt::CaseInsensitive) == 0)
        reason.clear();
    return reason;
}

QString DefaultPrinter()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return printer.isNull() ? QString() : printer.printerName();
}

TPrintAnswer Submit(const QString& printer, const QString& pdfFile, const QString& jobName, int copies)
{
    const qsizetype slash = printer.indexOf(u'/');
    const std::string queue = printer.left(slash < 0 ? printer.size() : slash).toStdString();
    const std::string instance = slash < 0 ? std::string() : printer.mid(slash + 1).toStdString();
    // The destination with its saved options (lpoptions), as the print
    // commands of the desktop use it.
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), instance.empty() ? nullptr : instance.c_str()));
    if (!dest) {
        // libcups says "not found" also when it could not ask the server.
        if (!ServerAnswers())
            return Refused(TPrintRefusal::Unreachable);
        return Refused();
    }
    // A stopped queue would keep the job and print it whenever it is
    // started again, maybe during another patient's visit.
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    if (state && std::atoi(state) == IPP_PSTATE_STOPPED) {
        TPrintAnswer stopped;
        stopped.Refusal = TPrintRefusal::Stopped;
        stopped.SpoolerText = StoppedReason(*dest);
        return stopped;
    }

    OptionList options;
    for (int i = 0; i < dest->num_options; ++i)
        options.Add(dest->options[i].name, dest->options[i].value);
    // The report's own settings win over saved ones.
    options.Add("media", "iso_a4_210x297mm");
    options.Add("orientation-requested", "3");  // portrait
    options.Add("sides", "one-sided");
    options.Add("copies", std::to_string(copies));

    const std::string file = QFile::encodeName(pdfFile).toStdString();
    const std::string title = jobName.toStdString();
    if (cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, file.c_str(), title.c_str(), options.count,
                       options.options) == 0)
        return Refused();
    TPrintAnswer done;
    done.Accepted = true;
    return done;
}

constexpr TPrintModule kModule{kPrintModuleVersion, &DefaultPrinter, &Submit, &ServerAnswers};

}  // namespace

extern "C" Q_DECL_EXPORT const TPrintModule* ValorixPrintModule()
{
    return &kModule;
}
